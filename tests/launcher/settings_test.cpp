#include "launcher/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "../support/test_files.h"

using namespace std::string_literals;

namespace {

std::string s_dir;

std::string file_with(const std::string& text)
{
    if (s_dir.empty())
        s_dir = test_temp_dir();
    std::string path = s_dir + "settings.ini";
    test_write_text(path, text);
    return path;
}

Settings defaults()
{
    Settings s;
    settings_defaults(&s);
    return s;
}

Settings load_text(const std::string& text)
{
    settings_load_from(file_with(text).c_str());
    return g_settings_pc;
}

bool same(const Settings& a, const Settings& b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(Settings, DefaultsMatchTheTables)
{
    Settings s = defaults();
    EXPECT_EQ(s.launcher_width, 1000);
    EXPECT_EQ(s.window_height, 960);
    EXPECT_EQ(s.internal_scale, 4);
    EXPECT_EQ(s.players[0].device, DEVICE_AUTO);
    EXPECT_EQ(s.players[1].device, DEVICE_NONE);
    EXPECT_EQ(s.players[0].keys[PSX_CROSS], 0x58);
    EXPECT_EQ(s.players[1].keys[PSX_SELECT], 0x60);
    EXPECT_EQ(s.players[1].pad[PSX_R2], PAD_RT);
    EXPECT_STREQ(s.memcard_path, "saves\\memcard1.mcd");
    EXPECT_EQ(s.skip_intro, 1);
}

TEST(Settings, EveryFieldSurvivesASaveAndLoad)
{
    std::string path = file_with("");
    settings_defaults(&g_settings_pc);
    Settings& s = g_settings_pc;
    strcpy(s.disc_path, "/games/Corvane Pool (USA).cue");
    s.launcher_width = 1234;
    s.launcher_height = 777;
    s.window_width = 640;
    s.window_height = 480;
    s.window_mode = 1;
    s.vsync = 0;
    s.internal_scale = 2;
    s.aspect = ASPECT_STRETCH;
    s.video_filter = 3;
    s.precise_vertices = 0;
    s.texture_filtering = 0;
    s.smooth_balls = 0;
    s.volume_master = 7;
    s.volume_music = 8;
    s.volume_effects = 9;
    s.players[0].device = DEVICE_PAD_3;
    s.players[0].keys[PSX_L2] = 0xA0;
    s.players[0].pad[PSX_CROSS] = PAD_LSTICK_RIGHT;
    s.players[0].pad[PSX_SELECT] = PAD_NONE;
    s.players[1].device = DEVICE_KEYBOARD;
    s.players[1].stick_as_dpad = 0;
    strcpy(s.memcard_path, "/saves/card.mcd");
    s.cpu_fast_forward = 0;
    s.skip_intro = 0;
    Settings saved = s;
    ASSERT_EQ(settings_save_to(path.c_str()), 1);
    settings_load_from(path.c_str());
    EXPECT_TRUE(same(g_settings_pc, saved));
}

TEST(Settings, ValuesAreClampedAndTokensIgnoreCase)
{
    Settings s = load_text(
        "[graphics]\nwindow_width = 100\ninternal_scale = 9\nwindow_mode = 2\nvideo_filter = 7\n"
        "window_height = 99999999999\n"
        "[sound]\nmaster = -5\nmusic = 250\n"
        "[player1]\npad_cross = a\npad_circle = NONE\nkey_up = 300\ndevice = 9\n"
        "[player2]\ndevice = -7\n");
    EXPECT_EQ(s.window_width, 320);
    EXPECT_EQ(s.window_height, 16384);
    EXPECT_EQ(s.internal_scale, 4);
    EXPECT_EQ(s.window_mode, 1) << "never the splash mode";
    EXPECT_EQ(s.video_filter, 3);
    EXPECT_EQ(s.volume_master, 0);
    EXPECT_EQ(s.volume_music, 100);
    EXPECT_EQ(s.players[0].pad[PSX_CROSS], PAD_A);
    EXPECT_EQ(s.players[0].pad[PSX_CIRCLE], PAD_NONE);
    EXPECT_EQ(s.players[0].keys[PSX_UP], 255);
    EXPECT_EQ(s.players[0].device, DEVICE_AUTO);
    EXPECT_EQ(s.players[1].device, DEVICE_NONE);
    EXPECT_EQ(load_text("[graphics]\ninternal_scale = 0\n").internal_scale, 1);
    EXPECT_EQ(load_text("[graphics]\nsmooth_filtering = 1\n").video_filter, 1);
}

TEST(Settings, WhatIsNotUnderstoodIsIgnored)
{
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {
        {"player sections 0 and 3", "[player0]\ndevice = 0\n[player3]\ndevice = 0\nkey_up = 1\n"},
        {"keys are case-sensitive", "[disc]\nPath = /x.cue\n"},
        {"lines before any section", "path = /x.cue\nmaster = 3\n"},
        {"unknown sections and keys", "[video]\nwindow_width = 999\n[graphics]\nwidth = 999\n"},
        {"a section without its bracket", "[graphics\nwindow_width = 999\n"},
        {"lines without =", "[graphics]\nwindow_width 999\n"},
        {"comments", "[graphics]\n# window_width = 999\n; window_width = 999\n"},
        {"a missing game section", "[disc]\npath =\n"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(same(load_text(c.text), defaults())) << c.what;
}

TEST(Settings, ByteOrderMarkCarriageReturnsAndIndentsReadTheSame)
{
    Settings plain = load_text("[graphics]\ninternal_scale = 2\n[disc]\npath = /d/game.cue\n");
    Settings dressed = load_text("\xEF\xBB\xBF[graphics]\r\n\t  internal_scale=2 \r\n  [disc]\r\npath =  /d/game.cue\t\r\n");
    EXPECT_TRUE(same(plain, dressed));
    EXPECT_STREQ(plain.disc_path, "/d/game.cue");
}

TEST(Settings, TheRestOfAnOverlongLineIsNotReadAsALine)
{
    std::string text = "[disc]\npath = /" + std::string(3000, 'a') + "\npath = /b" + std::string(2100, 'x') +
                       "path = /injected.cue\n[graphics]\ninternal_scale = 2\n";
    Settings s = load_text(text);
    EXPECT_STREQ(s.disc_path, "") << "paths that do not fit are ignored, never cut short or injected";
    EXPECT_EQ(s.internal_scale, 2);
}

TEST(Settings, ANulByteEndsItsLinesValueButNeverTheNextLine)
{
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"inside a value", "[disc]\npath = a.cue\0.bak\n[sound]\nmaster = 40\n"s},
        {"at the start of a line", "[disc]\npath = a.cue\n\0junk\n[sound]\nmaster = 40\n"s},
        {"in an overlong line", "[disc]\npath = a.cue\n; " + std::string(3000, 'x') + "\0\n[sound]\nmaster = 40\n"s},
    };
    for (const Case& c : cases) {
        Settings s = load_text(c.text);
        EXPECT_STREQ(s.disc_path, "a.cue") << c.what;
        EXPECT_EQ(s.volume_master, 40) << c.what;
    }
}

TEST(Settings, ASaveThatCannotBeWrittenWholeLeavesTheOldFile)
{
    std::string path = test_temp_dir() + "settings.ini";
    settings_load_from(path.c_str());
    ASSERT_EQ(settings_save_to(path.c_str()), 1);
    std::vector<uint8_t> old = test_read_file(path);
    g_settings_pc.volume_master = 7;
    int saved = test_with_file_size_limit(old.size() / 2, [&] { return settings_save_to(path.c_str()); });
    EXPECT_EQ(saved, 0) << "the disk is full: the save reports its failure";
    EXPECT_EQ(test_read_file(path), old);
    struct stat info;
    EXPECT_NE(stat((path + ".tmp").c_str(), &info), 0) << "no half-written file is left behind";
    EXPECT_EQ(settings_save_to(path.c_str()), 1) << "the limit ended with the child";
}

TEST(Settings, AFileThatCannotBeReadIsNeverOverwritten)
{
    std::string dir = test_temp_dir();
    std::string path = dir + "settings.ini";
    // A folder in the file's place: it exists, but cannot be read as a file.
    ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
    settings_load_from(path.c_str());
    EXPECT_TRUE(same(g_settings_pc, defaults()));
    EXPECT_EQ(settings_save_to(path.c_str()), 0);

    std::string fresh = dir + "fresh/settings.ini";
    settings_load_from(fresh.c_str());
    EXPECT_EQ(settings_save_to(fresh.c_str()), 1) << "a missing file is simply created";
}

// The file lives in the player's config folder, made when first saved.
TEST(Settings, TheFileIsKeptInTheConfigFolder)
{
    std::string dir = test_temp_dir();
    TestEnv config("XDG_CONFIG_HOME", (dir + "config").c_str());
    settings_load();
    EXPECT_TRUE(same(g_settings_pc, defaults())) << "no file yet";
    g_settings_pc.volume_music = 40;
    ASSERT_EQ(settings_save(), 1);
    settings_defaults(&g_settings_pc);
    settings_load_from((dir + "config/corvane-pool/settings.ini").c_str());
    EXPECT_EQ(g_settings_pc.volume_music, 40);
    settings_defaults(&g_settings_pc);
    settings_load();
    EXPECT_EQ(g_settings_pc.volume_music, 40);
}

// A config folder too long for a path: the settings are the defaults and are
// never saved, not even under the path cut short.
TEST(Settings, AConfigFolderThatDoesNotFitIsNeitherReadNorWritten)
{
    std::string dir = test_temp_dir();
    std::string long_folder = dir;
    while (long_folder.size() < 4080)
        long_folder += "deep/";
    TestEnv config("XDG_CONFIG_HOME", long_folder.c_str());
    g_settings_pc.volume_music = 40;
    settings_load();
    EXPECT_TRUE(same(g_settings_pc, defaults()));
    EXPECT_EQ(settings_save(), 0);
    struct stat info;
    EXPECT_NE(stat((dir + "deep").c_str(), &info), 0) << "something was written";
}

TEST(Settings, TheDefaultsAreWrittenInTheFilesLayout)
{
    std::string path = test_temp_dir() + "settings.ini";
    settings_load_from(path.c_str());
    ASSERT_EQ(settings_save_to(path.c_str()), 1);
    std::vector<uint8_t> bytes = test_read_file(path);
    std::string text(bytes.begin(), bytes.end());
    std::string player1 =
        "[player1]\n; -1 none, 0 keyboard, 1-4 controller slot, 5 automatic\n"
        "device = 5\nstick_as_dpad = 1\n; keys: Windows virtual key codes\n"
        "key_up = 38\nkey_down = 40\nkey_left = 37\nkey_right = 39\nkey_cross = 88\nkey_circle = 67\n"
        "key_square = 90\nkey_triangle = 83\nkey_l1 = 81\nkey_r1 = 69\nkey_l2 = 49\nkey_r2 = 51\n"
        "key_start = 13\nkey_select = 8\n"
        "pad_up = DPAD_UP\npad_down = DPAD_DOWN\npad_left = DPAD_LEFT\npad_right = DPAD_RIGHT\n"
        "pad_cross = A\npad_circle = B\npad_square = X\npad_triangle = Y\npad_l1 = LB\npad_r1 = RB\n"
        "pad_l2 = LT\npad_r2 = RT\npad_start = START\npad_select = BACK\n\n";
    std::string head =
        "; Corvane Pool PC - settings (written by the launcher)\n\n"
        "[disc]\npath = \n\n"
        "[graphics]\nwindow_width = 1280\nwindow_height = 960\n"
        "; 0 = window, 1 = borderless full screen\nwindow_mode = 0\n"
        "vsync = 1\n; 1..4 times 320x240\ninternal_scale = 4\n"
        "; 0 = 4:3, 1 = stretch\naspect = 0\n"
        "; 0 = sharp, 1 = bilinear, 2 = CRT, 3 = soft TV\nvideo_filter = 0\nprecise_vertices = 1\n"
        "texture_filtering = 1\nsmooth_balls = 1\n\n"
        "[sound]\nmaster = 100\nmusic = 100\neffects = 100\n\n";
    std::string tail =
        "[launcher]\n; its window as it was left (at 96 DPI)\nwidth = 1000\nheight = 600\n\n"
        "[game]\ncpu_fast_forward = 1\nskip_intro = 1\n\n"
        "[memcard]\npath = saves\\memcard1.mcd\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(head.size(), player1.size()), player1);
    EXPECT_NE(text.find("[player2]\n"), std::string::npos);
    EXPECT_NE(text.find("device = -1\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}
