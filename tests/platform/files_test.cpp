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
        EXPECT_EQ(file_exe_relative(c.path, out, sizeof out), 1) << c.path;
        EXPECT_EQ(std::string(out), c.expected) << c.path;
    }
}

// A path one byte too long for the buffer is refused whole, never cut short
// into the name of another file.
TEST(Files, ExeRelativeRefusesAPathThatDoesNotFit)
{
    std::string name = "saves/memcard1.mcd";
    size_t fits = exe_folder().size() + name.size() + 1;
    struct Case {
        const char* path;
        size_t size;
        int ok;
        std::string expected;
    } cases[] = {
        {"/abc", 5, 1, "/abc"},
        {"/abcdef", 4, 0, ""},
        {"/abc", 4, 0, ""},
        {name.c_str(), fits, 1, exe_folder() + name},
        {name.c_str(), fits - 1, 0, ""},
        {"saves\\memcard1.mcd", fits - 1, 0, ""},
    };
    for (const Case& c : cases) {
        std::string out(c.size, 'x');
        EXPECT_EQ(file_exe_relative(c.path, out.data(), (int)c.size), c.ok) << c.path << " in " << c.size;
        EXPECT_EQ(std::string(out.c_str()), c.expected) << c.path << " in " << c.size;
    }
}
