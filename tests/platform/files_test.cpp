#include "platform/files.h"

#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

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

// Where the player's files go, decided from the environment's values alone:
// an XDG variable that is empty or relative counts as unset, a portable
// program keeps everything beside itself, and without a home the program's
// folder is all there is.
TEST(Files, FolderChoiceFollowsXdgThenHomeThenTheProgram)
{
    const char* exe = "/opt/cv/";
    struct Case {
        const char* home;
        const char* config_home;
        const char* data_home;
        int portable;
        const char* config;
        const char* data;
    } cases[] = {
        {"/home/ann", nullptr, nullptr, 0, "/home/ann/.config/corvane-pool/", "/home/ann/.local/share/corvane-pool/"},
        {"/home/ann/", nullptr, nullptr, 0, "/home/ann/.config/corvane-pool/", "/home/ann/.local/share/corvane-pool/"},
        {"/", nullptr, nullptr, 0, "/.config/corvane-pool/", "/.local/share/corvane-pool/"},
        {"/home/ann", "/x/conf", "/x/data", 0, "/x/conf/corvane-pool/", "/x/data/corvane-pool/"},
        {"/home/ann", "/x/conf//", "/x/data/", 0, "/x/conf/corvane-pool/", "/x/data/corvane-pool/"},
        {"/home/ann", nullptr, "/x/data", 0, "/home/ann/.config/corvane-pool/", "/x/data/corvane-pool/"},
        {"/home/ann", "", "", 0, "/home/ann/.config/corvane-pool/", "/home/ann/.local/share/corvane-pool/"},
        {"/home/ann", "conf", "./data", 0, "/home/ann/.config/corvane-pool/", "/home/ann/.local/share/corvane-pool/"},
        {"/home/ann", "/x/conf", "/x/data", 1, "/opt/cv/", "/opt/cv/"},
        {nullptr, "/x/conf", nullptr, 0, "/x/conf/corvane-pool/", "/opt/cv/"},
        {nullptr, nullptr, nullptr, 0, "/opt/cv/", "/opt/cv/"},
        {"", nullptr, nullptr, 0, "/opt/cv/", "/opt/cv/"},
        {"ann", nullptr, nullptr, 0, "/opt/cv/", "/opt/cv/"},
    };
    for (const Case& c : cases) {
        FileFolderInputs in = {c.home, c.config_home, c.data_home, exe, c.portable};
        std::string what = std::string("HOME=") + (c.home ? c.home : "(unset)") + " CONFIG=" +
                           (c.config_home ? c.config_home : "(unset)") + " DATA=" +
                           (c.data_home ? c.data_home : "(unset)") + " portable=" + std::to_string(c.portable);
        char out[256];
        EXPECT_EQ(file_choose_folder(FILE_FOLDER_CONFIG, &in, out, sizeof out), 1) << what;
        EXPECT_STREQ(out, c.config) << what;
        EXPECT_EQ(file_choose_folder(FILE_FOLDER_DATA, &in, out, sizeof out), 1) << what;
        EXPECT_STREQ(out, c.data) << what;
    }
    FileFolderInputs in = {"/home/ann", nullptr, nullptr, exe, 0};
    char small[sizeof "/home/ann/.config/corvane-pool/"];
    EXPECT_EQ(file_choose_folder(FILE_FOLDER_CONFIG, &in, small, sizeof small), 1);
    EXPECT_EQ(file_choose_folder(FILE_FOLDER_DATA, &in, small, sizeof small), 0);
    EXPECT_STREQ(small, "");
}

// The same choice from this process's environment: relative paths (the card's
// "saves\memcard1.mcd" among them) start from the chosen folder; a settings
// file beside the program makes it portable at once.
TEST(Files, FolderPathsFollowTheEnvironmentAndASettingsFileBesideTheProgram)
{
    std::string dir = test_temp_dir();
    TestEnv home("HOME", (dir + "home").c_str());
    TestEnv config_home("XDG_CONFIG_HOME", nullptr);
    TestEnv data_home("XDG_DATA_HOME", "");
    auto path_in = [](FileFolder which, const char* path) {
        char out[4096];
        EXPECT_EQ(file_folder_path(which, path, out, sizeof out), 1) << path;
        return std::string(out);
    };
    EXPECT_EQ(path_in(FILE_FOLDER_CONFIG, "settings.ini"), dir + "home/.config/corvane-pool/settings.ini");
    EXPECT_EQ(path_in(FILE_FOLDER_DATA, "saves\\memcard1.mcd"),
              dir + "home/.local/share/corvane-pool/saves/memcard1.mcd");
    EXPECT_EQ(path_in(FILE_FOLDER_DATA, "/srv/cards/one.mcd"), "/srv/cards/one.mcd");
    {
        TestEnv config("XDG_CONFIG_HOME", (dir + "conf").c_str());
        TestEnv data("XDG_DATA_HOME", (dir + "data/").c_str());
        EXPECT_EQ(path_in(FILE_FOLDER_CONFIG, "settings.ini"), dir + "conf/corvane-pool/settings.ini");
        EXPECT_EQ(path_in(FILE_FOLDER_DATA, "saves\\memcard1.mcd"), dir + "data/corvane-pool/saves/memcard1.mcd");

        std::string marker = exe_folder() + "settings.ini";
        test_write_text(marker, "");
        EXPECT_EQ(path_in(FILE_FOLDER_CONFIG, "settings.ini"), marker);
        EXPECT_EQ(path_in(FILE_FOLDER_DATA, "saves\\memcard1.mcd"), exe_folder() + "saves/memcard1.mcd");
        EXPECT_EQ(path_in(FILE_FOLDER_DATA, "corvane_pool.log"), exe_folder() + "corvane_pool.log");
        remove(marker.c_str());
        EXPECT_EQ(path_in(FILE_FOLDER_CONFIG, "settings.ini"), dir + "conf/corvane-pool/settings.ini");
    }
    struct stat info;
    EXPECT_NE(stat((dir + "home").c_str(), &info), 0) << "resolving created a folder";
}

// A folder or a path that does not fit is refused whole.
TEST(Files, FolderPathRefusesWhatDoesNotFit)
{
    std::string dir = test_temp_dir();
    std::string long_folder = dir;
    while (long_folder.size() < 4090)
        long_folder += "deep/";
    TestEnv data("XDG_DATA_HOME", long_folder.c_str());
    TestEnv config("XDG_CONFIG_HOME", dir.c_str());
    char out[4096];
    memset(out, 'x', sizeof out);
    EXPECT_EQ(file_folder_path(FILE_FOLDER_DATA, "corvane_pool.log", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(file_folder_path(FILE_FOLDER_DATA, "/abs/card.mcd", out, sizeof out), 1) << "needs no folder";

    std::string fits = dir + "corvane-pool/settings.ini";
    std::vector<char> exact(fits.size() + 1, 'x');
    EXPECT_EQ(file_folder_path(FILE_FOLDER_CONFIG, "settings.ini", exact.data(), (int)exact.size()), 1);
    EXPECT_EQ(std::string(exact.data()), fits);
    EXPECT_EQ(file_folder_path(FILE_FOLDER_CONFIG, "settings.ini", exact.data(), (int)exact.size() - 1), 0);
    EXPECT_STREQ(exact.data(), "");
}

// New folders are the user's alone; a folder that was there keeps its mode.
TEST(Files, CreatedFoldersArePrivateAndOldOnesKeepTheirMode)
{
    std::string dir = test_temp_dir();
    ASSERT_EQ(mkdir((dir + "shared").c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir + "shared").c_str(), 0755), 0);
    file_create_folders((dir + "shared/new/card.mcd").c_str());
    ASSERT_EQ(file_write((dir + "made/by/write.ini").c_str(), "x", 1), 1);
    struct Case {
        const char* folder;
        unsigned mode;
    } cases[] = {{"shared", 0755}, {"shared/new", 0700}, {"made", 0700}, {"made/by", 0700}};
    for (const Case& c : cases) {
        struct stat info;
        ASSERT_EQ(stat((dir + c.folder).c_str(), &info), 0) << c.folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.folder;
        EXPECT_EQ(info.st_mode & 0777, c.mode) << c.folder;
    }
    struct stat info;
    EXPECT_NE(stat((dir + "shared/new/card.mcd").c_str(), &info), 0) << "only the folders are made";
}
