#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../support/test_disc.h"
#include "../../support/test_files.h"
#include "../../support/test_input.h"
#include "launcher/settings.h"
#include "launcher/ui/launcher.h"
#include "launcher/ui/launcher_parts.h"
#include "launcher/ui/ui.h"
#include "platform/file_dialog.h"
#include "platform/sdl/platform_sdl.h"
#include "screenshot.h"

namespace {

// Disc images: the game's (another copy than the known one) and another
// game's, told apart by the boot file SYSTEM.CNF names.
std::string write_disc(const std::string& name, const char* boot)
{
    std::string text = std::string("BOOT = cdrom:\\") + boot + ";1\r\nTCB = 4\r\n";
    return test_write_disc({{"SYSTEM.CNF", std::vector<uint8_t>(text.begin(), text.end())}}, name, "DISC");
}

void push_drop(const std::string& path)
{
    SDL_Event event = {};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(path.c_str());
    event.drop.windowID = SDL_GetWindowID(platform_window());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The status dot's centre in a 1000 x 600 window.
const int DOT_X = 56;
const int DOT_Y = 533;

}  // namespace

TEST(LauncherScale, TheLayoutFitsTheWindowWithinLimits)
{
    const struct {
        int width, height;
        float dpi, k;
    } CASES[] = {
        {1000, 600, 1.0f, 1.0f},  {500, 300, 1.0f, 0.6f},  {2000, 1200, 1.0f, 2.0f}, {2000, 600, 1.0f, 1.0f},
        {1000, 1200, 1.0f, 1.0f}, {8000, 4800, 1.0f, 4.0f}, {1500, 900, 1.5f, 1.0f},  {100, 100, 1.0f, 0.6f},
    };
    for (const auto& c : CASES)
        EXPECT_FLOAT_EQ(launcher_scale_factor(c.width, c.height, c.dpi), c.k) << c.width << "x" << c.height;
}

TEST(LauncherBindings, AssigningABindingInUseSwapsTheTwo)
{
    ControllerConfig c = {};
    settings_default_keys(&c, 0);
    settings_default_pad(&c);
    // Square's key (Z) to Cross: Square gets Cross's old key (X).
    launcher_assign_binding(c.keys, PSX_CROSS, 0x5A);
    EXPECT_EQ(c.keys[PSX_CROSS], 0x5A);
    EXPECT_EQ(c.keys[PSX_SQUARE], 0x58);
    // A key nobody has changes one button only.
    launcher_assign_binding(c.keys, PSX_CROSS, 0x4D);
    EXPECT_EQ(c.keys[PSX_CROSS], 0x4D);
    EXPECT_EQ(c.keys[PSX_SQUARE], 0x58);
    // The same on the controller, and with an unbound button's "none".
    launcher_assign_binding(c.pad, PSX_CIRCLE, PAD_Y);
    EXPECT_EQ(c.pad[PSX_CIRCLE], PAD_Y);
    EXPECT_EQ(c.pad[PSX_TRIANGLE], PAD_B);
    c.pad[PSX_L2] = PAD_NONE;
    launcher_assign_binding(c.pad, PSX_L2, PAD_RB);
    EXPECT_EQ(c.pad[PSX_L2], PAD_RB);
    EXPECT_EQ(c.pad[PSX_R1], PAD_NONE);
    // Out of range, nothing moves.
    ControllerConfig before = c;
    launcher_assign_binding(c.pad, PSX_BUTTON_COUNT, PAD_A);
    launcher_assign_binding(c.pad, -1, PAD_A);
    EXPECT_EQ(memcmp(&before, &c, sizeof c), 0);
}

class LauncherTest : public UiWindowTest {
protected:
    std::vector<SDL_Joystick*> pads_;

    void SetUp() override
    {
        settings_defaults(&g_settings_pc);
        start();
    }
    void TearDown() override
    {
        for (SDL_Joystick* pad : pads_)
            detach_virtual_pad(pad);
        pads_.clear();
        release_keys();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    static void TearDownTestSuite()
    {
        launcher_shutdown();
        UiWindowTest::TearDownTestSuite();
    }
    // The launcher anew; a CHOOSE DISC in a test cancels at once (no
    // desktop chooser, and no in-window browser).
    void start()
    {
        launcher_init();
        platform_set_file_browser(nullptr);
    }
    void release_keys()
    {
        for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
                                 SDL_SCANCODE_RIGHT, SDL_SCANCODE_Z})
            push_key(key, false);
        frame();
    }
    // One launcher frame as the host draws it.
    int frame(Frame* picture = nullptr)
    {
        platform_pump();
        input_poll();
        platform_clear(0x0D1712);
        ui_begin_frame();
        int action = launcher_frame();
        ui_end_frame();
        if (picture)
            *picture = read_frame();
        platform_present();
        return action;
    }
    // A key pressed for one frame and let go in the next, in which the
    // navigation lands; the actions of both frames, or-ed.
    int tap(SDL_Scancode key)
    {
        push_key(key, true);
        int action = frame();
        push_key(key, false);
        return action | frame();
    }
    Frame settle()
    {
        Frame picture;
        frame(&picture);
        return picture;
    }
    SDL_Joystick* attach()
    {
        SDL_Joystick* pad = attach_virtual_pad();
        pads_.push_back(pad);
        return pad;
    }
    int press(SDL_Joystick* pad, SDL_GameControllerButton button)
    {
        SDL_JoystickSetVirtualButton(pad, button, 1);
        int action = frame();
        SDL_JoystickSetVirtualButton(pad, button, 0);
        return action | frame();
    }
    // From the menu page without a disc (focus on CHOOSE DISC) to the
    // settings page.
    void open_settings()
    {
        frame();
        tap(SDL_SCANCODE_DOWN);
        tap(SDL_SCANCODE_RETURN);
    }
};

TEST_F(LauncherTest, PlayNeedsAPlayableDiscAndTheFocusStartsOnIt)
{
    std::string game = write_disc("corvane.iso", "SKOR_375.19");
    const struct {
        const char* disc;
        int plays;
    } CASES[] = {{"", 0}, {game.c_str(), 1}};
    for (const auto& c : CASES) {
        snprintf(g_settings_pc.disc_path, sizeof g_settings_pc.disc_path, "%s", c.disc);
        start();
        EXPECT_EQ(frame(), LAUNCHER_STAY);
        // Up cannot reach a disabled PLAY; Enter chooses what has the focus.
        EXPECT_EQ(tap(SDL_SCANCODE_UP), LAUNCHER_STAY);
        EXPECT_EQ(tap(SDL_SCANCODE_RETURN), c.plays ? LAUNCHER_PLAY : LAUNCHER_STAY) << c.disc;
        release_keys();
    }
}

TEST_F(LauncherTest, TheMenuPageWithoutADisc)
{
    frame();  // the focus is placed
    Frame picture = settle();
    EXPECT_EQ(compare_with_reference(picture, "launcher_menu"), "");
}

TEST_F(LauncherTest, EachSettingsTabLooksAsItsReference)
{
    open_settings();
    const char* const TABS[TAB_COUNT] = {"settings_graphics", "settings_controls", "settings_sound",
                                         "settings_gameplay", "settings_saves"};
    for (int tab = 0; tab < TAB_COUNT; tab++) {
        if (tab > 0)
            tap(SDL_SCANCODE_DOWN);  // moving the focus onto a tab shows it
        EXPECT_EQ(compare_with_reference(settle(), TABS[tab]), "") << TABS[tab];
    }
    // Back to the menu with Esc, and Esc again quits.
    EXPECT_EQ(tap(SDL_SCANCODE_ESCAPE), LAUNCHER_STAY);
    EXPECT_EQ(tap(SDL_SCANCODE_ESCAPE), LAUNCHER_QUIT);
}

TEST_F(LauncherTest, ADroppedDiscIsCheckedAndOnlyAPlayableOneIsKept)
{
    std::string game = write_disc("corvane.iso", "SKOR_375.19");
    std::string other = write_disc("other.iso", "SLUS_000.01");
    snprintf(g_settings_pc.disc_path, sizeof g_settings_pc.disc_path, "%s", game.c_str());
    start();

    push_drop(other);
    Frame picture = settle();
    EXPECT_EQ(std::string(g_settings_pc.disc_path), game) << "another game leaves the disc as it was";
    const uint8_t* dot = picture.at(DOT_X, DOT_Y);
    EXPECT_GT(dot[0], 200);
    EXPECT_LT(dot[1], 150) << "the status shows in red";

    std::string copy = write_disc("copy.iso", "SKOR_375.19");
    push_drop(copy);
    picture = settle();
    EXPECT_EQ(std::string(g_settings_pc.disc_path), copy);
    dot = picture.at(DOT_X, DOT_Y);
    EXPECT_GT(dot[0], 200);
    EXPECT_GT(dot[1], 180) << "another copy of the game shows in yellow";
    g_settings_pc.disc_path[0] = 0;
    settings_load();
    EXPECT_EQ(std::string(g_settings_pc.disc_path), copy) << "and is saved";
}

// A disc whose path the settings can keep (up to 1023 characters) is
// checked and kept; a longer one is refused like a file that is no disc,
// and PLAY is not offered, rather than starting the disc kept before.
TEST_F(LauncherTest, ADiscWhosePathCannotBeKeptIsRefused)
{
    std::string game = write_disc("corvane.iso", "SKOR_375.19");
    const struct {
        size_t length;
        int kept;
    } CASES[] = {{SETTINGS_PATH_SIZE - 1, 1}, {SETTINGS_PATH_SIZE, 0}, {3000, 0}};
    for (const auto& c : CASES) {
        std::string folder = test_temp_dir();
        while (folder.size() + 100 < c.length)
            folder += "long/";
        std::filesystem::create_directories(folder);
        std::string far = folder + std::string(c.length - folder.size() - 4, 'c') + ".iso";
        ASSERT_EQ(far.size(), c.length);
        std::filesystem::copy_file(game, far);
        snprintf(g_settings_pc.disc_path, sizeof g_settings_pc.disc_path, "%s", game.c_str());
        start();
        launcher_choose_disc(far.c_str());
        EXPECT_EQ(launcher_disc_playable(), c.kept) << c.length;
        EXPECT_EQ(std::string(g_settings_pc.disc_path), c.kept ? far : game) << c.length;
        Frame picture = settle();
        const uint8_t* dot = picture.at(DOT_X, DOT_Y);
        if (!c.kept) {
            EXPECT_GT(dot[0], 200) << c.length;
            EXPECT_LT(dot[1], 150) << "the status shows in red";
        }
    }
}

TEST_F(LauncherTest, TheControllerNavigatesTheLauncher)
{
    SDL_Joystick* pad = attach();
    frame();
    EXPECT_EQ(press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN), LAUNCHER_STAY);
    EXPECT_EQ(press(pad, SDL_CONTROLLER_BUTTON_A), LAUNCHER_STAY);
    // The controller's own line on the controls tab needs no controller
    // here: the graphics tab is the same as with the keyboard.
    EXPECT_EQ(compare_with_reference(settle(), "settings_graphics"), "");
    EXPECT_EQ(press(pad, SDL_CONTROLLER_BUTTON_B), LAUNCHER_STAY);
    EXPECT_EQ(compare_with_reference(settle(), "launcher_menu"), "") << "B goes back to the menu";
    EXPECT_EQ(press(pad, SDL_CONTROLLER_BUTTON_B), LAUNCHER_QUIT);
}

TEST_F(LauncherTest, ACapturedKeyIsBoundAndEscCancelsWithoutLeavingTheSettings)
{
    open_settings();
    tap(SDL_SCANCODE_DOWN);   // the controls tab
    tap(SDL_SCANCODE_RIGHT);  // into its panel, at the table's head
    for (int row = 0; row <= PSX_CROSS; row++)
        tap(SDL_SCANCODE_DOWN);  // down the keyboard column to Cross
    ControllerConfig& player = g_settings_pc.players[0];

    EXPECT_EQ(tap(SDL_SCANCODE_RETURN), LAUNCHER_STAY);
    ASSERT_EQ(settings_capturing(), 1);
    EXPECT_EQ(tap(SDL_SCANCODE_Z), LAUNCHER_STAY);
    EXPECT_EQ(settings_capturing(), 0);
    EXPECT_EQ(player.keys[PSX_CROSS], 0x5A) << "Z, which Square had";
    EXPECT_EQ(player.keys[PSX_SQUARE], 0x58) << "X, which Cross had";

    EXPECT_EQ(tap(SDL_SCANCODE_RETURN), LAUNCHER_STAY);
    ASSERT_EQ(settings_capturing(), 1);
    EXPECT_EQ(tap(SDL_SCANCODE_ESCAPE), LAUNCHER_STAY);
    EXPECT_EQ(settings_capturing(), 0);
    EXPECT_EQ(player.keys[PSX_CROSS], 0x5A) << "Esc binds nothing";
    // Still on the settings page: one Esc goes back to the menu, the next
    // one quits.
    EXPECT_EQ(tap(SDL_SCANCODE_ESCAPE), LAUNCHER_STAY);
    EXPECT_EQ(tap(SDL_SCANCODE_ESCAPE), LAUNCHER_QUIT);
}

class BrowserTest : public LauncherTest {
protected:
    std::unique_ptr<FileBrowser> browser_ = std::make_unique<FileBrowser>();
    char path_[SETTINGS_PATH_SIZE] = "";

    // One frame of the browser as the platform's loop runs it.
    int step()
    {
        platform_pump();
        int result = launcher_browser_frame(browser_.get(), path_, (int)sizeof path_);
        platform_present();
        return result;
    }
    // A key tapped; the first result other than "still open".
    int tap_in_browser(SDL_Scancode key)
    {
        push_key(key, true);
        int result = step();
        push_key(key, false);
        for (int i = 0; i < 2 && result == 0; i++)
            result = step();
        return result;
    }
};

TEST_F(BrowserTest, FoldersOpenAndADiscImageIsChosen)
{
    std::string dir = test_temp_dir();
    std::filesystem::create_directory(dir + "saves");
    test_write_text(dir + "saves/card.mcd", "");
    test_write_text(dir + "game.cue", "FILE \"game.bin\" BINARY\n");
    test_write_text(dir + "notes.txt", "");
    ASSERT_EQ(file_browser_open(browser_.get(), dir.c_str()), 1);

    // The list: "saves/", then "game.cue" (the text file is filtered out).
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(tap_in_browser(SDL_SCANCODE_DOWN), 0);
    EXPECT_EQ(tap_in_browser(SDL_SCANCODE_RETURN), 1);
    EXPECT_EQ(std::string(path_), dir + "game.cue");

    // Enter on a folder opens it; Esc leaves without a choice.
    ASSERT_EQ(file_browser_open(browser_.get(), dir.c_str()), 1);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(tap_in_browser(SDL_SCANCODE_RETURN), 0);
    EXPECT_EQ(std::string(browser_->folder), dir + "saves/");
    EXPECT_EQ(tap_in_browser(SDL_SCANCODE_ESCAPE), -1);
}

TEST_F(LauncherTest, TheInGameSettingsWindowHoldsTheTabs)
{
    launcher_set_in_game(1);
    // As the host draws it over the paused game, focused when it opens.
    auto draw = [](int first, Frame* picture) {
        platform_pump();
        input_poll();
        platform_clear(0);
        ui_begin_frame();
        ImGui::SetNextWindowSize(ImVec2(760, 560));
        ImGui::SetNextWindowPos(ImVec2(120, 20));
        if (first)
            ImGui::SetNextWindowFocus();
        ImGui::Begin("Settings (the game is paused)", nullptr,
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoSavedSettings);
        int open = settings_screen();
        ImGui::End();
        ui_end_frame();
        if (picture)
            *picture = read_frame();
        platform_present();
        return open;
    };
    EXPECT_EQ(draw(1, nullptr), 1);
    // The keyboard moves from the first setting to the second.
    push_key(SDL_SCANCODE_DOWN, true);
    draw(0, nullptr);
    push_key(SDL_SCANCODE_DOWN, false);
    draw(0, nullptr);
    Frame picture;
    EXPECT_EQ(draw(0, &picture), 1);
    launcher_set_in_game(0);
    EXPECT_EQ(compare_with_reference(picture, "ingame_settings"), "");
}

TEST_F(LauncherTest, ResetAllRestoresTheDefaultsButKeepsTheDisc)
{
    open_settings();
    snprintf(g_settings_pc.disc_path, sizeof g_settings_pc.disc_path, "%s", "/games/corvane.cue");
    g_settings_pc.volume_music = 5;
    g_settings_pc.players[1].device = DEVICE_KEYBOARD;
    // Down the column past the tabs and BACK to "Reset all".
    for (int item = 0; item < TAB_COUNT + 1; item++)
        tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    Settings defaults;
    settings_defaults(&defaults);
    Settings actual = g_settings_pc;
    EXPECT_EQ(std::string(actual.disc_path), "/games/corvane.cue");
    memset(actual.disc_path, 0, sizeof actual.disc_path);
    EXPECT_EQ(memcmp(&actual, &defaults, sizeof defaults), 0);
}

TEST_F(LauncherTest, EscClosingAListStaysOnTheSettingsPage)
{
    open_settings();
    tap(SDL_SCANCODE_RIGHT);   // the display mode list
    tap(SDL_SCANCODE_RETURN);  // opens it
    frame();
    EXPECT_EQ(tap(SDL_SCANCODE_ESCAPE), LAUNCHER_STAY);  // closes it
    EXPECT_EQ(tap(SDL_SCANCODE_ESCAPE), LAUNCHER_STAY);  // back to the menu
    EXPECT_EQ(tap(SDL_SCANCODE_ESCAPE), LAUNCHER_QUIT);
}
