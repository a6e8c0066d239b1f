#include "platform/file_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "../support/test_files.h"

namespace {

std::vector<std::string> names_of(const FileBrowser& browser)
{
    std::vector<std::string> names;
    for (int i = 0; i < browser.count; i++)
        names.push_back(std::string(browser.entries[i].name) + (browser.entries[i].is_folder ? "/" : ""));
    return names;
}

int index_of(const FileBrowser& browser, const char* name)
{
    for (int i = 0; i < browser.count; i++) {
        if (std::string(browser.entries[i].name) == name)
            return i;
    }
    return -1;
}

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    std::string old_;
};

FileBrowser s_browser;

}  // namespace

class FileBrowserTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = test_temp_dir();
        mkdir((dir + "Games").c_str(), 0777);
        mkdir((dir + ".hidden").c_str(), 0777);
        for (const char* name : {"b.CUE", "a.bin", "c.iso", "notes.txt", "d.chd", "e.img", ".secret.bin"})
            test_write_text(dir + name, "x");
        test_write_text(dir + "Games/x.iso", "x");
        s_browser = FileBrowser{};
    }
    std::string dir;
};

TEST_F(FileBrowserTest, ListsFoldersFirstThenFilesTheFilterLetsThrough)
{
    ASSERT_EQ(file_browser_open(&s_browser, dir.c_str()), 1);
    EXPECT_EQ(std::string(s_browser.folder), dir);
    EXPECT_EQ(names_of(s_browser), (std::vector<std::string>{"Games/", "a.bin", "b.CUE", "c.iso", "d.chd"}));
    file_browser_set_filter(&s_browser, FILE_BROWSER_ALL_FILES);
    EXPECT_EQ(names_of(s_browser),
              (std::vector<std::string>{"Games/", "a.bin", "b.CUE", "c.iso", "d.chd", "e.img", "notes.txt"}));
    EXPECT_EQ(s_browser.truncated, 0);
}

TEST_F(FileBrowserTest, EntersFoldersGoesUpAndChoosesFiles)
{
    // Without the trailing '/' the folder is taken all the same.
    ASSERT_EQ(file_browser_open(&s_browser, dir.substr(0, dir.size() - 1).c_str()), 1);
    char path[FILE_DIALOG_PATH_MAX] = "untouched";
    EXPECT_EQ(file_browser_choose(&s_browser, index_of(s_browser, "Games"), path, sizeof path), 0);
    EXPECT_EQ(std::string(s_browser.folder), dir + "Games/");
    ASSERT_EQ(names_of(s_browser), (std::vector<std::string>{"x.iso"}));
    EXPECT_EQ(file_browser_choose(&s_browser, 0, path, sizeof path), 1);
    EXPECT_EQ(std::string(path), dir + "Games/x.iso");
    EXPECT_EQ(file_browser_up(&s_browser), 1);
    EXPECT_EQ(std::string(s_browser.folder), dir);
    EXPECT_EQ(file_browser_choose(&s_browser, -1, path, sizeof path), -1);
    EXPECT_EQ(file_browser_choose(&s_browser, s_browser.count, path, sizeof path), -1);
}

TEST_F(FileBrowserTest, APathThatDoesNotFitIsRefusedNotShortened)
{
    ASSERT_EQ(file_browser_open(&s_browser, dir.c_str()), 1);
    std::string full = dir + "a.bin";
    char path[FILE_DIALOG_PATH_MAX] = "untouched";
    EXPECT_EQ(file_browser_choose(&s_browser, index_of(s_browser, "a.bin"), path, (int)full.size()), -1);
    EXPECT_STREQ(path, "untouched");
    EXPECT_EQ(file_browser_choose(&s_browser, index_of(s_browser, "a.bin"), path, (int)full.size() + 1), 1);
    EXPECT_EQ(std::string(path), full);
}

TEST_F(FileBrowserTest, UnreadableFoldersLeaveTheListingAsItWas)
{
    ASSERT_EQ(file_browser_open(&s_browser, dir.c_str()), 1);
    EXPECT_EQ(file_browser_open(&s_browser, (dir + "missing").c_str()), 0);
    EXPECT_EQ(file_browser_open(&s_browser, "relative/folder"), 0);
    EXPECT_EQ(file_browser_open(&s_browser, ""), 0);
    EXPECT_EQ(file_browser_open(&s_browser, (dir + std::string(FILE_DIALOG_PATH_MAX, 'a')).c_str()), 0);
    EXPECT_EQ(std::string(s_browser.folder), dir);
    EXPECT_EQ(s_browser.count, 5);
    ASSERT_EQ(file_browser_open(&s_browser, "/"), 1);
    EXPECT_EQ(file_browser_up(&s_browser), 0);
}

TEST_F(FileBrowserTest, AFolderWithTooManyEntriesIsCutShort)
{
    std::string big = dir + "big/";
    mkdir(big.c_str(), 0777);
    for (int i = 0; i < FILE_BROWSER_ENTRIES + 6; i++)
        test_write_text(big + "disc" + std::to_string(i) + ".iso", "");
    ASSERT_EQ(file_browser_open(&s_browser, big.c_str()), 1);
    EXPECT_EQ(s_browser.count, FILE_BROWSER_ENTRIES);
    EXPECT_EQ(s_browser.truncated, 1);
}

// Stand-ins for the desktop choosers: shell scripts on PATH that record their
// arguments and answer as told.
class DesktopChooserTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = test_temp_dir();
        bin = dir + "bin/";
        mkdir(bin.c_str(), 0777);
        disc = dir + "disc.cue";
        test_write_text(disc, "FILE");
    }

    void fake(const char* program, const std::string& output, int code)
    {
        std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir + program +
                             ".args'\n/bin/sleep 0.1\nprintf '%s' '" + output + "'\nexit " + std::to_string(code) +
                             "\n";
        std::string path = bin + program;
        test_write_text(path, script);
        chmod(path.c_str(), 0755);
    }

    std::vector<std::string> args_of(const char* program)
    {
        std::vector<uint8_t> data = test_read_file(dir + program + ".args");
        std::vector<std::string> lines;
        std::string line;
        for (uint8_t c : data) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += (char)c;
            }
        }
        return lines;
    }

    static void count_idle()
    {
        s_idle_calls++;
    }

    std::string dir, bin, disc;
    static int s_idle_calls;
};

int DesktopChooserTest::s_idle_calls;

TEST_F(DesktopChooserTest, ZenityGetsFixedArgumentsAndItsAnswerIsChecked)
{
    ScopedEnv path_env("PATH", bin.c_str());
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    const struct {
        std::string output;
        int code, size, result;
        std::string path;
    } CASES[] = {
        {disc + "\n", 0, FILE_DIALOG_PATH_MAX, 1, disc},
        {disc, 0, FILE_DIALOG_PATH_MAX, 1, disc},
        {disc + "\n", 1, FILE_DIALOG_PATH_MAX, 0, ""},                // cancelled
        {dir + "missing.cue\n", 0, FILE_DIALOG_PATH_MAX, 0, ""},       // no such file
        {dir + "\n", 0, FILE_DIALOG_PATH_MAX, 0, ""},                  // a folder
        {"\n", 0, FILE_DIALOG_PATH_MAX, 0, ""},                        // nothing chosen
        {disc + "\n", 0, (int)disc.size(), 0, ""},                     // does not fit
        {disc + "\n", 0, (int)disc.size() + 1, 1, disc},               // just fits
        {std::string(FILE_DIALOG_PATH_MAX + 10, 'y'), 0, FILE_DIALOG_PATH_MAX, 0, ""},
    };
    for (const auto& c : CASES) {
        fake("zenity", c.output, c.code);
        char path[FILE_DIALOG_PATH_MAX + 16] = "";
        s_idle_calls = 0;
        EXPECT_EQ(file_dialog_desktop("4242", count_idle, path, c.size), c.result) << c.output;
        EXPECT_EQ(std::string(path), c.path) << c.output;
        EXPECT_GT(s_idle_calls, 0) << "the caller's window is kept alive while the chooser is open";
    }
    EXPECT_EQ(args_of("zenity"), (std::vector<std::string>{
                                     "--file-selection",
                                     "--title=Choose your Corvane Pool (USA) disc",
                                     "--file-filter=PS1 disc image (*.bin, *.cue, *.chd, *.iso) | *.bin *.cue *.chd "
                                     "*.iso *.BIN *.CUE *.CHD *.ISO",
                                     "--file-filter=All files | *",
                                     "--filename=/home/player/",
                                     "--attach=4242",
                                     "--modal",
                                 }));
}

TEST_F(DesktopChooserTest, KdialogStandsInForAFailedOrMissingZenity)
{
    ScopedEnv path_env("PATH", bin.c_str());
    ScopedEnv home("HOME", nullptr);
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
    char path[FILE_DIALOG_PATH_MAX] = "";
    EXPECT_EQ(file_dialog_desktop(nullptr, nullptr, path, sizeof path), -1) << "no chooser at all";
    fake("kdialog", disc + "\n", 0);
    EXPECT_EQ(file_dialog_desktop(nullptr, nullptr, path, sizeof path), 1);
    EXPECT_EQ(std::string(path), disc);
    EXPECT_EQ(args_of("kdialog"),
              (std::vector<std::string>{"--title", "Choose your Corvane Pool (USA) disc", "--getopenfilename", "/",
                                        "*.bin *.cue *.chd *.iso *.BIN *.CUE *.CHD *.ISO|PS1 disc image (*.bin, "
                                        "*.cue, *.chd, *.iso)",
                                        "*|All files"}));
    // A zenity that fails (no display, say) hands over to kdialog.
    fake("zenity", "", 255);
    path[0] = 0;
    EXPECT_EQ(file_dialog_desktop(nullptr, nullptr, path, sizeof path), 1);
    EXPECT_EQ(std::string(path), disc);
}

TEST_F(DesktopChooserTest, KdeDesktopsAskKdialogFirst)
{
    ScopedEnv path_env("PATH", bin.c_str());
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "KDE");
    fake("zenity", "/nowhere\n", 0);
    fake("kdialog", disc + "\n", 0);
    char path[FILE_DIALOG_PATH_MAX] = "";
    EXPECT_EQ(file_dialog_desktop("7", nullptr, path, sizeof path), 1);
    EXPECT_EQ(std::string(path), disc);
    std::vector<std::string> args = args_of("kdialog");
    ASSERT_GE(args.size(), 4u);
    EXPECT_EQ(args[2], "--attach");
    EXPECT_EQ(args[3], "7");
    // kdialog cancelled: zenity is not asked.
    fake("kdialog", "", 1);
    EXPECT_EQ(file_dialog_desktop("7", nullptr, path, sizeof path), 0);
}
