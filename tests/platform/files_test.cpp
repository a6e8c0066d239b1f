#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "../support/test_files.h"

static std::string exe_folder()
{
    std::string exe = file_exe_path();
    return exe.substr(0, exe.rfind('/') + 1);
}

TEST(Files, WriteCreatesMissingFoldersAndReadsBack)
{
    std::string path = test_temp_dir() + "saves/deep/card.mcd";
    const char data[] = "memory card";
    ASSERT_EQ(file_write(path.c_str(), data, sizeof data), 1);
    char back[64] = {};
    EXPECT_EQ(file_read(path.c_str(), back, sizeof back), (int)sizeof data);
    EXPECT_STREQ(back, data);
    struct stat info;
    EXPECT_NE(stat((path + ".tmp").c_str(), &info), 0) << "the temporary file must be gone";
}

TEST(Files, WriteReplacesAndAFailedWriteKeepsTheOldContent)
{
    std::string path = test_temp_dir() + "settings.ini";
    ASSERT_EQ(file_write(path.c_str(), "old", 3), 1);
    ASSERT_EQ(file_write(path.c_str(), "newer", 5), 1);
    EXPECT_EQ(test_read_file(path), (std::vector<uint8_t>{'n', 'e', 'w', 'e', 'r'}));
    // A temporary name that cannot be created makes the write fail.
    ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0777), 0);
    EXPECT_EQ(file_write(path.c_str(), "lost", 4), 0);
    EXPECT_EQ(test_read_file(path), (std::vector<uint8_t>{'n', 'e', 'w', 'e', 'r'}));
}

TEST(Files, AWriteTheDiskCannotHoldKeepsTheOldContent)
{
    std::string path = test_temp_dir() + "card.mcd";
    std::vector<uint8_t> old(4096, 0x11), wanted(8192, 0x22);
    ASSERT_EQ(file_write(path.c_str(), old.data(), (int)old.size()), 1);
    struct Case {
        const char* what;
        uint64_t limit;
    } cases[] = {{"nothing fits", 0}, {"a part fits", 5000}, {"all but one byte fits", 8191}};
    for (const Case& c : cases) {
        int written = test_with_file_size_limit(
            c.limit, [&] { return file_write(path.c_str(), wanted.data(), (int)wanted.size()); });
        EXPECT_EQ(written, 0) << c.what;
        EXPECT_EQ(test_read_file(path), old) << c.what;
        struct stat info;
        EXPECT_NE(stat((path + ".tmp").c_str(), &info), 0) << c.what;
    }
    EXPECT_EQ(test_with_file_size_limit(8192, [&] { return file_write(path.c_str(), wanted.data(), 8192); }), 1);
    EXPECT_EQ(test_read_file(path), wanted) << "a write that just fits goes through";
}

TEST(Files, ReadIsBoundedAndReportsMissingFiles)
{
    std::string dir = test_temp_dir();
    test_write_text(dir + "ten", "0123456789");
    char buffer[8] = {};
    EXPECT_EQ(file_read((dir + "ten").c_str(), buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(file_read((dir + "missing").c_str(), buffer, 4), -1);
    EXPECT_EQ(file_read(dir.c_str(), buffer, 4), -1) << "a folder opens but cannot be read";
}

TEST(Files, ExeRelativeKeepsAbsolutePathsAndPrefixesTheRest)
{
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"C:\\games\\card.mcd", "C:\\games\\card.mcd"},
        {"\\share\\card.mcd", "\\share\\card.mcd"},
        {"/home/player/card.mcd", "/home/player/card.mcd"},
        {"saves/memcard1.mcd", exe_folder() + "saves/memcard1.mcd"},
        {"saves\\memcard1.mcd", exe_folder() + "saves/memcard1.mcd"},
        {"", exe_folder()},
    };
    for (const Case& c : cases) {
        char out[4096];
        file_exe_relative(c.path, out, sizeof out);
        EXPECT_EQ(std::string(out), c.expected) << c.path;
    }
    char small[4];
    file_exe_relative("/abcdef", small, sizeof small);
    EXPECT_STREQ(small, "/ab");
}
