// The whole program in-process and headless, driven by keys the way a player
// drives it: the launcher, PLAY, a run of the demo disc, the in-game
// settings, fast forward, Esc back to the launcher and out; and the quit
// from the title screen.
//
// The build wraps the program's calls to the window layer at link time
// (--wrap), so that a test's script acts on the main thread at exact points:
// before each of the program's event pumps, at each present, and when a run
// starts and ends. Keys pushed before a pump are handled by that pump. The
// program's clock is the test's too: it advances one 60 Hz frame at each
// pump, so that what the host does by the clock is counted in frames.
//
// These tests are of the host, not of the game: what the game shows the
// host (the title's intro, the title screen, a menu, play, a computer's
// turn) is set by the script through the host's view of the game, whatever
// the title and play programs do meanwhile. The game runs underneath as it
// would, and the keys reach it too.

#include <gtest/gtest.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../support/test_files.h"
#include "../../support/test_input.h"
#include "../../support/test_log.h"
#include "demo_disc.h"
#include "game/game_state.h"
#include "launcher/settings.h"
#include "launcher/ui/controls.h"
#include "main_pc/game_entry.h"
#include "main_pc/program/host.h"
#include "platform/files.h"
#include "psx/gpu.h"
#include "psx/libpad.h"
#include "psx/overlays.h"
#include "title/menu.h"

extern "C" {
int __real__Z13platform_pumpv();
void __real__Z16platform_presentv();
uint32_t __real__Z17platform_ticks_msv();
void __real__Z20launcher_set_in_gamei(int in_game);
void __real__Z18psx_set_pad_readerPFiiE(PsxPadReader reader);
void __real__Z14game_view_readP8GameView(GameView* view);
}

namespace {

// A safety net: a script that never ends the program is cut short.
const int PUMP_LIMIT = 2000;
// The program's clock at its start, and its step at each pump.
const uint32_t CLOCK_START_MS = 1000000;
const uint32_t FRAME_MS = 16;

// What the program did, as seen through the wrapped calls.
struct Watch {
    int pumps = 0;
    int in_game = 0;
    int runs = 0;
    int game_pumps = 0;      // pumps in the current run
    int launcher_pumps = 0;  // pumps since the launcher last came back
    uint32_t clock_ms = CLOCK_START_MS;
    int presents = 0;
    int settings_frames = 0;  // presented frames showing the in-game settings
    PsxPadReader pad_reader = nullptr;
    // What the script says the game shows, over what the game's variables say.
    std::function<void(GameView&)> shows;
    bool cut_short = false;
    std::function<void(Watch&)> script;
};

Watch s_watch;

const SDL_Scancode SCRIPT_KEYS[] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F1, SDL_SCANCODE_S,
                                    SDL_SCANCODE_C};

// A script may end the program with a key still down; the next program
// starts with every key up.
void release_keys()
{
    for (SDL_Scancode key : SCRIPT_KEYS)
        push_key(key, false);
}

// What the host's view of the game says, in the shapes the scripts use.
void title_intro(GameView& view, int timer)
{
    view.overlay = PART_TITLE;
    view.menu_screen = MENU_TITLE;
    view.intro_timer = timer;
}

void title_screen(GameView& view)
{
    title_intro(view, -1);
}

void playing(GameView& view, int game_state, int player)
{
    view.overlay = PART_GAME;
    view.game_state = game_state;
    view.player = player;
}

// Runs the program with a script; its exit code.
int run_program(const std::vector<std::string>& args, std::function<void(Watch&)> script)
{
    s_watch = Watch{};
    s_watch.script = std::move(script);
    std::vector<std::string> words = {"corvane_pool"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return host_main((int)words.size(), argv.data());
}

std::string settings_file()
{
    char path[4096];
    EXPECT_EQ(file_folder_path(FILE_FOLDER_CONFIG, SETTINGS_FILE_NAME, path, sizeof path), 1);
    return path;
}

struct ProgramTest : testing::Test {
    static std::string s_disc;

    static void SetUpTestSuite()
    {
        std::string dir = test_temp_dir();
        ASSERT_EQ(demo_disc_write(dir, "demo", false), 1);
        s_disc = dir + "demo.cue";
    }
    void SetUp() override
    {
        remove(settings_file().c_str());
        for (const char* name : {"CV_AUTOSTART", "CV_LEAVE", "CV_NATIVE", "CV_MUTE"})
            unsetenv(name);
    }
    void TearDown() override
    {
        unsetenv("CV_AUTOSTART");
        EXPECT_FALSE(s_watch.cut_short) << "the script did not end the program";
    }
};

std::string ProgramTest::s_disc;

// The current folder is `folder` until the end of the scope.
struct InFolder {
    explicit InFolder(const std::string& folder) : before(getcwd(nullptr, 0))
    {
        EXPECT_EQ(chdir(folder.c_str()), 0);
    }
    ~InFolder()
    {
        EXPECT_EQ(chdir(before), 0);
        free(before);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    char* before;
};

// The lines of `log` that contain the patterns, in this order.
void expect_in_order(const std::vector<std::string>& log, const std::vector<std::string>& patterns)
{
    size_t at = 0;
    for (const std::string& pattern : patterns) {
        while (at < log.size() && log[at].find(pattern) == std::string::npos)
            at++;
        ASSERT_LT(at, log.size()) << "no \"" << pattern << "\" in order";
        at++;
    }
}

}  // namespace

extern "C" int __wrap__Z13platform_pumpv()
{
    Watch& w = s_watch;
    w.pumps++;
    w.clock_ms += FRAME_MS;
    if (w.in_game)
        w.game_pumps++;
    else
        w.launcher_pumps++;
    if (w.pumps > PUMP_LIMIT && !w.cut_short) {
        w.cut_short = true;
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    } else if (w.script && !w.cut_short) {
        if (w.pumps == 1)
            release_keys();
        w.script(w);
    }
    return __real__Z13platform_pumpv();
}

extern "C" void __wrap__Z16platform_presentv()
{
    s_watch.presents++;
    ImGuiWindow* settings = ImGui::FindWindowByName("Settings (the game is paused)");
    if (settings && settings->Active)
        s_watch.settings_frames++;
    __real__Z16platform_presentv();
}

extern "C" uint32_t __wrap__Z17platform_ticks_msv()
{
    return s_watch.clock_ms;
}

extern "C" void __wrap__Z20launcher_set_in_gamei(int in_game)
{
    Watch& w = s_watch;
    if (in_game) {
        w.runs++;
        w.game_pumps = 0;
    } else {
        w.launcher_pumps = 0;
    }
    w.in_game = in_game;
    __real__Z20launcher_set_in_gamei(in_game);
}

extern "C" void __wrap__Z14game_view_readP8GameView(GameView* view)
{
    __real__Z14game_view_readP8GameView(view);
    if (s_watch.shows)
        s_watch.shows(*view);
}

extern "C" void __wrap__Z18psx_set_pad_readerPFiiE(PsxPadReader reader)
{
    s_watch.pad_reader = reader;
    __real__Z18psx_set_pad_readerPFiiE(reader);
}

// PLAY with Enter. The title's intro is skipped: its frames are run unseen,
// with a black frame every 100 ms or so. In play F1 opens the settings and
// Esc closes them without ending the run; Triangle on the computer's turn
// fast-forwards and is hidden from the game while held; Esc (held ten
// frames) ends the run; the launcher stays up until a new Esc press quits
// it.
TEST_F(ProgramTest, PlayThenEscBackToTheLauncherThenQuit)
{
    const int INTRO_PUMPS = 70;
    const int PLAY = INTRO_PUMPS + 1;  // the first pump in play
    int intro_presents = -1, in_game_after_settings = -1;
    int triangle_seen_by_game = -1, triangle_held = -1;
    int launcher_pumps_after_run = 0;
    size_t mark = test_log_mark();
    int code = run_program({"--disc", s_disc}, [&](Watch& w) {
        if (!w.in_game && w.runs == 0) {
            if (w.launcher_pumps == 5)
                push_key(SDL_SCANCODE_RETURN, true);
            if (w.launcher_pumps == 7)
                push_key(SDL_SCANCODE_RETURN, false);
            return;
        }
        if (!w.in_game) {
            launcher_pumps_after_run = w.launcher_pumps;
            if (w.launcher_pumps == 10)
                push_key(SDL_SCANCODE_ESCAPE, true);
            return;
        }
        int since = w.game_pumps - PLAY;
        if (since == -INTRO_PUMPS) {
            w.presents = 0;
            w.shows = [](GameView& view) { title_intro(view, s_watch.game_pumps); };
        }
        if (since == 0) {
            intro_presents = w.presents;
            w.shows = [](GameView& view) { playing(view, GAME_STATE_AIM, 0); };
            push_key(SDL_SCANCODE_F1, true);
        }
        if (since == 2)
            push_key(SDL_SCANCODE_F1, false);
        if (since == 5)
            push_key(SDL_SCANCODE_ESCAPE, true);
        if (since == 8)
            push_key(SDL_SCANCODE_ESCAPE, false);
        if (since == 10)
            in_game_after_settings = w.in_game;
        // The computer's turn.
        if (since == 12) {
            w.shows = [](GameView& view) { playing(view, GAME_STATE_AIM, PLAYER_COMPUTER); };
            push_key(SDL_SCANCODE_S, true);  // Triangle
        }
        if (since == 15) {
            triangle_seen_by_game = w.pad_reader(0) > 0 && (w.pad_reader(0) & PSX_BIT_TRIANGLE);
            triangle_held = (controls_psx_buttons(0) & PSX_BIT_TRIANGLE) != 0;
            push_key(SDL_SCANCODE_S, false);
        }
        if (since == 17)
            w.shows = [](GameView& view) { playing(view, GAME_STATE_0, PLAYER_COMPUTER); };
        if (since == 20)
            push_key(SDL_SCANCODE_ESCAPE, true);
        if (since == 30)
            push_key(SDL_SCANCODE_ESCAPE, false);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(s_watch.runs, 1);
    EXPECT_EQ(in_game_after_settings, 1) << "the Esc that closed the settings ended the run";
    EXPECT_EQ(launcher_pumps_after_run, 10) << "the launcher did not end at the new Esc press alone";
    EXPECT_GT(s_watch.settings_frames, 0);
    EXPECT_EQ(triangle_held, 1);
    EXPECT_EQ(triangle_seen_by_game, 0) << "Triangle reached the game while fast forward held it";
    // The intro lasted INTRO_PUMPS frames of the program's clock.
    const int intro_ms = INTRO_PUMPS * (int)FRAME_MS;
    EXPECT_LE(intro_presents, 1 + intro_ms / 100) << "the skipped intro presented more than ~10 frames a second";
    EXPECT_GE(intro_presents, intro_ms / 200) << "the skipped intro left the window unchanged too long";
    EXPECT_EQ(std::string(g_settings_pc.disc_path), s_disc);

    std::vector<std::string> log = test_log_since(mark);
    expect_in_order(log, {"game started", "fast forward on", "fast forward off", "game stopped", "frames in"});
    auto logged = [&](const std::string& start, const std::string& end) {
        for (const std::string& line : log) {
            if (line.rfind(start, 0) == 0 && line.size() >= end.size() &&
                line.compare(line.size() - end.size(), end.size(), end) == 0)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(logged("fast forward on at frame", "(state 3, player 2)"));
    EXPECT_TRUE(logged("fast forward off at frame", "(state 0, player 2)"));
}

// CV_AUTOSTART runs the disc at once. On the title screen Circle is part of
// the hidden button sequence when the sequence expects it next; otherwise a
// new Circle press quits the program, with no launcher after the run.
TEST_F(ProgramTest, OnTheTitleScreenCircleQuitsUnlessTheHiddenSequenceWantsIt)
{
    setenv("CV_AUTOSTART", "1", 1);
    int in_game_after_first_circle = -1, quit_at = 0;
    int code = run_program({"--disc", s_disc}, [&](Watch& w) {
        if (!w.in_game)
            return;
        // The title screen, where the sequence expects Circle, then starts
        // again.
        if (w.game_pumps >= 3) {
            static int s_progress;
            s_progress = w.game_pumps < 7 ? 11 : 0;
            w.shows = [](GameView& view) {
                title_screen(view);
                view.cheat_progress = s_progress;
            };
        }
        if (w.game_pumps == 3)
            push_key(SDL_SCANCODE_C, true);  // Circle
        if (w.game_pumps == 5) {
            in_game_after_first_circle = w.in_game;
            push_key(SDL_SCANCODE_C, false);
        }
        if (w.game_pumps == 7) {
            push_key(SDL_SCANCODE_C, true);
            quit_at = w.game_pumps;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(s_watch.runs, 1);
    EXPECT_EQ(in_game_after_first_circle, 1);
    EXPECT_EQ(s_watch.game_pumps, quit_at) << "the run went on after the quit";
    EXPECT_EQ(s_watch.in_game, 0);
    EXPECT_EQ(s_watch.launcher_pumps, 0) << "the launcher came back after a quit";
}

// On the title screen a new Esc press ends the program too, not only the run.
TEST_F(ProgramTest, OnTheTitleScreenEscQuits)
{
    setenv("CV_AUTOSTART", "1", 1);
    int code = run_program({"--disc", s_disc}, [&](Watch& w) {
        if (w.in_game && w.game_pumps >= 2)
            w.shows = title_screen;
        if (w.in_game && w.game_pumps == 3)
            push_key(SDL_SCANCODE_ESCAPE, true);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(s_watch.game_pumps, 3);
    EXPECT_EQ(s_watch.launcher_pumps, 0);
}

// A disc that went away after it was chosen: PLAY shows "The disc cannot be
// read." (on standard error when no message box can open) and the launcher
// stays up.
TEST_F(ProgramTest, ADiscGoneAtPlayKeepsTheLauncher)
{
    std::string bin = s_disc.substr(0, s_disc.size() - 4) + ".bin";
    std::string away = bin + ".away";
    // No desktop for the message box, so that it cannot wait for a click.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    int code = run_program({"--disc", s_disc}, [&](Watch& w) {
        if (w.launcher_pumps == 3) {
            ASSERT_EQ(rename(bin.c_str(), away.c_str()), 0);
        }
        if (w.launcher_pumps == 5)
            push_key(SDL_SCANCODE_RETURN, true);
        if (w.launcher_pumps == 7)
            push_key(SDL_SCANCODE_RETURN, false);
        if (w.launcher_pumps == 10)
            push_key(SDL_SCANCODE_ESCAPE, true);
    });
    std::string errors = testing::internal::GetCapturedStderr();
    rename(away.c_str(), bin.c_str());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(s_watch.runs, 0);
    EXPECT_EQ(s_watch.launcher_pumps, 10);
    EXPECT_NE(errors.find("The disc cannot be read."), std::string::npos) << errors;
}

TEST_F(ProgramTest, HelpListsTheOptionsAndAnUnknownOptionFails)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_program({"--help"}, nullptr), 0);
    std::string help = testing::internal::GetCapturedStdout();
    for (const char* word : {"--disc PATH", "CV_AUTOSTART", "CV_MUTE", "CV_NATIVE", "CV_LEAVE",
                             "$XDG_CONFIG_HOME/corvane-pool/", "~/.config/corvane-pool/",
                             "$XDG_DATA_HOME/corvane-pool/", "~/.local/share/corvane-pool/", "portable"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_program({"--frobnicate"}, nullptr), 2);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("usage"), std::string::npos);
}

// A copy of the demo disc's raw image (playable without its cue sheet) in a
// folder deep enough that its path is `length` characters long at least.
static std::string demo_image_copy_at_depth(const std::string& cue, size_t length)
{
    std::string folder = test_temp_dir();
    while (folder.size() + 8 < length)
        folder += "deep/";
    std::filesystem::create_directories(folder);
    std::string copy = folder + "demo.bin";
    std::filesystem::copy_file(cue.substr(0, cue.size() - 4) + ".bin", copy);
    return copy;
}

// CV_AUTOSTART starts only a disc the launcher found playable: with a file
// that is no disc, or the game's disc at a path too long for the settings to
// keep, the launcher opens instead, and the disc the settings name is not
// started in its place.
TEST_F(ProgramTest, AutostartSkipsADiscThatIsNotPlayable)
{
    setenv("CV_AUTOSTART", "1", 1);
    std::string not_a_disc = test_temp_dir() + "notes.iso";
    test_write_text(not_a_disc, "not a disc");
    std::string far = demo_image_copy_at_depth(s_disc, SETTINGS_PATH_SIZE);
    for (const std::string& disc : {not_a_disc, far}) {
        std::string kept = "[disc]\npath = " + s_disc + "\n";
        ASSERT_EQ(file_write(settings_file().c_str(), kept.data(), (int)kept.size()), 1);
        int code = run_program({"--disc", disc}, [&](Watch& w) {
            if (w.launcher_pumps == 5)
                push_key(SDL_SCANCODE_ESCAPE, true);
        });
        EXPECT_EQ(code, 0) << disc;
        EXPECT_EQ(s_watch.runs, 0) << disc;
        EXPECT_EQ(s_watch.launcher_pumps, 5) << disc;
        EXPECT_EQ(std::string(g_settings_pc.disc_path), s_disc) << disc;
    }
}

// CV_LEAVE ends each run at its frame; a value longer than 15 characters
// counts as not set, and Esc ends the run instead. Back in the launcher, Esc
// pressed at once quits.
TEST_F(ProgramTest, LeaveEndsTheRunAtItsFrameUnlessTooLong)
{
    setenv("CV_AUTOSTART", "1", 1);
    const struct {
        const char* leave;
        bool ends_run;
    } CASES[] = {{"5", true}, {"0000000000000005", false}};
    for (const auto& c : CASES) {
        setenv("CV_LEAVE", c.leave, 1);
        size_t mark = test_log_mark();
        int game_pumps_at_launcher = -1;
        int code = run_program({"--disc", s_disc}, [&](Watch& w) {
            // A menu past the title screen: frames are drawn, Esc ends the run.
            if (w.in_game)
                w.shows = [](GameView& view) {
                    title_screen(view);
                    view.menu_screen = MENU_MAIN;
                };
            if (w.in_game && w.game_pumps == 30)
                push_key(SDL_SCANCODE_ESCAPE, true);
            if (w.in_game && w.game_pumps == 31)
                push_key(SDL_SCANCODE_ESCAPE, false);
            if (!w.in_game && w.runs == 1 && game_pumps_at_launcher < 0)
                game_pumps_at_launcher = w.game_pumps;
            // Esc again at once: a new press, whether or not Esc ended the run.
            if (!w.in_game && w.runs == 1 && w.launcher_pumps == 1)
                push_key(SDL_SCANCODE_ESCAPE, true);
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(s_watch.launcher_pumps, 1) << c.leave;
        std::vector<std::string> log = test_log_since(mark);
        if (c.ends_run) {
            EXPECT_LT(game_pumps_at_launcher, 30) << c.leave;
        } else {
            EXPECT_GE(game_pumps_at_launcher, 30) << c.leave;
            EXPECT_NE(std::find(log.begin(), log.end(), "CV_LEAVE is longer than 15 characters: ignored"), log.end());
        }
    }
    unsetenv("CV_LEAVE");
}

// A disc named relative to the current folder is kept by its full path.
TEST_F(ProgramTest, ADiscNamedRelativelyIsKeptByItsFullPath)
{
    int code;
    {
        InFolder in_disc_folder(s_disc.substr(0, s_disc.rfind('/')));
        code = run_program({"--disc", "demo.cue"}, [&](Watch& w) {
            if (w.launcher_pumps == 3)
                push_key(SDL_SCANCODE_ESCAPE, true);
        });
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(std::string(g_settings_pc.disc_path), s_disc);
}

// Player 1's scripted buttons reach the game at the host's frames, and the
// dumps of a drawn frame hold the picture the game displays.
TEST_F(ProgramTest, ScriptedButtonsAndFrameDumps)
{
    TestEnv autostart("CV_AUTOSTART", "1"), input("CV_INPUT", "10-12:cross"), dumps("CV_VRAM_DUMP", "20"),
        leave("CV_LEAVE", "25");
    std::string folder = test_temp_dir();
    std::unique_ptr<InFolder> in_folder = std::make_unique<InFolder>(folder);
    std::vector<int> cross_frames;
    int code = run_program({"--disc", s_disc}, [&](Watch& w) {
        if (w.in_game) {
            // Past the title screen, so that every frame is drawn.
            w.shows = [](GameView& view) { view.menu_screen = MENU_MAIN; };
            int frame = w.game_pumps - 1;  // the host counts a frame after its pump
            int word = w.pad_reader(0);
            if (word > 0 && (word & PSX_BIT_CROSS))
                cross_frames.push_back(frame);
            // The game's picture, as the title program would display one.
            if (frame == 2) {
                gpu_set_display(0, 0, 320, 240, 0);
                gpu_set_display_enabled(1);
                gpu_fill(0, 0, 320, 240, 0x0000FF);
                gpu_fill(16, 16, 32, 8, 0x00FF00);
            }
        } else if (w.runs == 1 && w.launcher_pumps == 1) {
            push_key(SDL_SCANCODE_ESCAPE, true);
        }
    });
    in_folder.reset();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(cross_frames, (std::vector<int>{10, 11, 12}));

    EXPECT_EQ(test_read_file(folder + "vram_20.bmp").size(), 54u + 1024 * 512 * 3);
    int w = 0, h = 0;
    const uint32_t* rgba = gpu_display_rgba(&w, &h);
    ASSERT_NE(rgba, nullptr);
    std::vector<uint8_t> shot = test_read_file(folder + "shot_20.bmp");
    ASSERT_EQ(shot.size(), 54u + (size_t)w * h * 3);
    size_t mismatches = 0;
    for (size_t i = 0; i < (size_t)w * h; i++) {
        const uint8_t* bgr = &shot[54 + i * 3];
        mismatches += bgr[0] != (uint8_t)(rgba[i] >> 16) || bgr[1] != (uint8_t)(rgba[i] >> 8) ||
                      bgr[2] != (uint8_t)rgba[i];
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_FALSE(std::filesystem::exists(folder + "shot_21.bmp"));
}

// Frames that are run but not shown (here the skipped intro, as with fast
// forward) write no dumps.
TEST_F(ProgramTest, SkippedFramesWriteNoDumps)
{
    TestEnv autostart("CV_AUTOSTART", "1"), dumps("CV_VRAM_DUMP", "3,4,5"), leave("CV_LEAVE", "8");
    std::string folder = test_temp_dir();
    std::unique_ptr<InFolder> in_folder = std::make_unique<InFolder>(folder);
    bool intro_seen = false;
    int code = run_program({"--disc", s_disc}, [&](Watch& w) {
        if (w.in_game && w.game_pumps == 4) {
            GameView view;
            game_view_read(&view);
            intro_seen = game_view_intro(view);
        }
        if (!w.in_game && w.runs == 1 && w.launcher_pumps == 1)
            push_key(SDL_SCANCODE_ESCAPE, true);
    });
    in_folder.reset();
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(intro_seen) << "the frames were not skipped";
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}
