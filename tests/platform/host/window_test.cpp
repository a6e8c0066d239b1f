#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../../support/test_files.h"
#include "platform/file_dialog.h"
#include "platform/sdl/platform_sdl.h"

namespace {

const PlatformConfig WINDOWED = {800, 600, WINDOW_MODE_WINDOWED, 0};

SDL_Rect display_bounds()
{
    SDL_Rect bounds;
    EXPECT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    return bounds;
}

SDL_Point window_position()
{
    SDL_Point at;
    SDL_GetWindowPosition(platform_window(), &at.x, &at.y);
    return at;
}

void push_drop(Uint32 type, const char* file)
{
    SDL_Event event = {};
    event.type = type;
    event.drop.file = file ? SDL_strdup(file) : nullptr;
    event.drop.windowID = SDL_GetWindowID(platform_window());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

std::vector<Uint32> s_hook_events;

void record_event(const SDL_Event* event)
{
    s_hook_events.push_back(event->type);
}

}  // namespace

class WindowTest : public testing::Test {
protected:
    void open(const PlatformConfig& config)
    {
        ASSERT_EQ(platform_init(&config), 1);
    }
    void TearDown() override
    {
        platform_set_message_hook(nullptr);
        platform_shutdown();
    }
};

TEST_F(WindowTest, WindowedClientAreaIsExactAndCentred)
{
    open(WINDOWED);
    int width, height;
    platform_client_size(&width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    SDL_Rect display = display_bounds();
    SDL_Point at = window_position();
    EXPECT_EQ(at.x, display.x + (display.w - 800) / 2);
    EXPECT_EQ(at.y, display.y + (display.h - 600) / 2);
    EXPECT_FALSE(SDL_GetWindowFlags(platform_window()) & SDL_WINDOW_BORDERLESS);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(platform_window())), "Corvane Pool");
    EXPECT_NE(platform_gl_context(), nullptr);
    EXPECT_EQ(platform_dpi_scale(), 1.0f) << "the offscreen display reports no DPI";
}

TEST_F(WindowTest, SplashIsFramelessWithItsMinimumAndBorderlessCoversTheDisplay)
{
    open(PlatformConfig{960, 540, WINDOW_MODE_SPLASH, 1});
    SDL_Window* window = platform_window();
    int width, height;
    platform_client_size(&width, &height);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 540);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);
    SDL_GetWindowMinimumSize(window, &width, &height);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 432);

    // (The offscreen driver cannot add or remove a frame later, so the frame
    // is checked at creation only.)
    platform_apply_config(&WINDOWED);
    platform_client_size(&width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    PlatformConfig borderless = {640, 480, WINDOW_MODE_BORDERLESS, 1};
    platform_apply_config(&borderless);
    SDL_Rect display = display_bounds();
    platform_client_size(&width, &height);
    EXPECT_EQ(width, display.w);
    EXPECT_EQ(height, display.h);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);

    // Another size in the same borderless mode changes nothing.
    borderless.width = 1280;
    borderless.height = 720;
    platform_apply_config(&borderless);
    platform_client_size(&width, &height);
    EXPECT_EQ(width, display.w);
    EXPECT_EQ(height, display.h);

    // Back to splash: framed no more, full screen no more.
    platform_apply_config(&WINDOWED);
    PlatformConfig splash = {960, 540, WINDOW_MODE_SPLASH, 1};
    platform_apply_config(&splash);
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    platform_client_size(&width, &height);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 540);
}

TEST_F(WindowTest, ApplyConfigReplacesTheWindowOnlyWhenNeeded)
{
    open(WINDOWED);
    SDL_SetWindowPosition(platform_window(), 10, 20);
    PlatformConfig vsync_only = WINDOWED;
    vsync_only.vsync = 1;
    platform_apply_config(&vsync_only);
    EXPECT_EQ(window_position().x, 10) << "a vsync change leaves the window where the user put it";
    EXPECT_EQ(window_position().y, 20);

    PlatformConfig smaller = {640, 480, WINDOW_MODE_WINDOWED, 1};
    platform_apply_config(&smaller);
    int width, height;
    platform_client_size(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    SDL_Rect display = display_bounds();
    EXPECT_EQ(window_position().x, display.x + (display.w - 640) / 2);
}

TEST_F(WindowTest, TheHookSeesEveryEventAndCloseEndsTheProgram)
{
    open(WINDOWED);
    s_hook_events.clear();
    platform_set_message_hook(record_event);
    SDL_Event user = {};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    EXPECT_EQ(platform_pump(), 1);
    EXPECT_EQ(std::count(s_hook_events.begin(), s_hook_events.end(), (Uint32)SDL_USEREVENT), 1);

    platform_set_message_hook(nullptr);
    s_hook_events.clear();
    SDL_PushEvent(&user);
    EXPECT_EQ(platform_pump(), 1);
    EXPECT_TRUE(s_hook_events.empty());

    // The hook sees the close request, and the window still acts on it.
    platform_set_message_hook(record_event);
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(platform_window());
    SDL_PushEvent(&close);
    EXPECT_EQ(platform_pump(), 0);
    EXPECT_EQ(std::count(s_hook_events.begin(), s_hook_events.end(), (Uint32)SDL_WINDOWEVENT), 1);
    EXPECT_EQ(platform_pump(), 0) << "quitting is never taken back";
}

TEST_F(WindowTest, QuitRequestEndsTheProgramAndANewWindowStartsAfresh)
{
    open(WINDOWED);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(platform_pump(), 0);
    platform_shutdown();
    open(WINDOWED);
    EXPECT_EQ(platform_pump(), 1);
}

TEST_F(WindowTest, OnlyTheFirstOfSeveralDroppedFilesIsTaken)
{
    open(WINDOWED);
    char path[64];
    EXPECT_EQ(platform_take_dropped_file(path, sizeof path), 0);

    push_drop(SDL_DROPBEGIN, nullptr);
    push_drop(SDL_DROPFILE, "/discs/first.cue");
    push_drop(SDL_DROPFILE, "/discs/second.cue");
    push_drop(SDL_DROPCOMPLETE, nullptr);
    platform_pump();
    ASSERT_EQ(platform_take_dropped_file(path, sizeof path), 1);
    EXPECT_STREQ(path, "/discs/first.cue");
    EXPECT_EQ(platform_take_dropped_file(path, sizeof path), 0) << "taken once";

    // A drop announced file by file, without a start and an end.
    push_drop(SDL_DROPFILE, "/discs/single.iso");
    platform_pump();
    ASSERT_EQ(platform_take_dropped_file(path, sizeof path), 1);
    EXPECT_STREQ(path, "/discs/single.iso");
}

TEST_F(WindowTest, DroppedPathsThatDoNotFitAreIgnored)
{
    open(WINDOWED);
    char path[FILE_DIALOG_PATH_MAX];
    // Longer than the window keeps: nothing is taken, nor the next file.
    std::string huge = "/" + std::string(FILE_DIALOG_PATH_MAX, 'a');
    push_drop(SDL_DROPBEGIN, nullptr);
    push_drop(SDL_DROPFILE, huge.c_str());
    push_drop(SDL_DROPFILE, "/discs/second.cue");
    push_drop(SDL_DROPCOMPLETE, nullptr);
    platform_pump();
    EXPECT_EQ(platform_take_dropped_file(path, sizeof path), 0);

    // Longer than the caller's buffer: refused and forgotten, never shortened.
    push_drop(SDL_DROPFILE, "/discs/game.cue");
    platform_pump();
    char small[8] = "same";
    EXPECT_EQ(platform_take_dropped_file(small, sizeof small), 0);
    EXPECT_STREQ(small, "same");
    EXPECT_EQ(platform_take_dropped_file(path, sizeof path), 0);
}

TEST_F(WindowTest, AClearedFrameReadsBackInItsColour)
{
    open(PlatformConfig{320, 240, WINDOW_MODE_WINDOWED, 0});
    platform_clear(0x3366CC);
    std::vector<uint8_t> pixels(320 * 240 * 4);
    int width = 0, height = 0;
    ASSERT_EQ(platform_read_pixels(pixels.data(), (int)pixels.size(), &width, &height), 1);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    const uint8_t expected[4] = {0x33, 0x66, 0xCC, 0xFF};
    for (size_t i = 0; i < pixels.size(); i++)
        ASSERT_EQ(pixels[i], expected[i % 4]) << "byte " << i;
    EXPECT_EQ(platform_read_pixels(pixels.data(), (int)pixels.size() - 1, &width, &height), 0);
    platform_present();
}

// Sixty frames presented after the one that starts the schedule, in seconds.
static double time_sixty_frames()
{
    const uint32_t COLOURS[2] = {0x102030, 0x405060};
    platform_clear(COLOURS[0]);
    platform_present();
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 60; frame++) {
        platform_pump();
        platform_clear(COLOURS[frame & 1]);
        platform_present();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Headless windows present at once, so that whole-program tests run as fast
// as the machine allows; pacing is there when asked for, and each new window
// decides again.
TEST_F(WindowTest, HeadlessPresentsAreUnpacedUnlessAsked)
{
    open(WINDOWED);
    EXPECT_EQ(platform_paced(), 0) << SDL_GetCurrentVideoDriver();
    platform_set_paced(1);
    EXPECT_EQ(platform_paced(), 1);
    platform_shutdown();
    open(WINDOWED);
    EXPECT_EQ(platform_paced(), 0);
}

// The time is the very thing tested here, so it is measured; the bounds are
// wide. A frame never comes early, whatever the load, so sixty take at least
// 59/60 s less a little. A busy machine (valgrind, other builds) can hold the
// test up for more than a frame, which rightly restarts the schedule: the
// best of three runs counts, and only a pacer that waits about a frame too
// long each time (two seconds) fails the upper bound.
TEST_F(WindowTest, SixtyPacedFramesTakeOneSecond)
{
    open(PlatformConfig{320, 240, WINDOW_MODE_WINDOWED, 0});
    platform_set_paced(1);
    double best = 0;
    for (int run = 0; run < 3 && fabs(best - 1.0) > 0.05; run++) {
        double seconds = time_sixty_frames();
        EXPECT_GE(seconds, 0.97) << "run " << run << ": frames came early";
        if (fabs(seconds - 1.0) < fabs(best - 1.0))
            best = seconds;
    }
    EXPECT_LT(best, 1.6);
    // Still the last colour when read back before the next present.
    platform_clear(0x00FF00);
    uint8_t pixels[320 * 240 * 4];
    int width, height;
    ASSERT_EQ(platform_read_pixels(pixels, sizeof pixels, &width, &height), 1);
    EXPECT_EQ(pixels[(120 * 320 + 160) * 4 + 1], 0xFF);
}

namespace {

std::string s_home;
int s_browser_frames;

int choose_the_cue(FileBrowser* browser, char* path, int size)
{
    s_browser_frames++;
    platform_clear(0x0D1712);
    if (std::string(browser->folder) != s_home)
        return -1;
    for (int i = 0; i < browser->count; i++) {
        if (std::string(browser->entries[i].name) == "game.cue")
            return file_browser_choose(browser, i, path, size);
    }
    return -1;
}

int cancel_on_third_frame(FileBrowser*, char*, int)
{
    return ++s_browser_frames == 3 ? -1 : 0;
}

}  // namespace

TEST_F(WindowTest, WithoutADesktopTheInWindowBrowserChooses)
{
    s_home = test_temp_dir();
    test_write_text(s_home + "game.cue", "FILE");
    const char* old_home = getenv("HOME");
    std::string saved = old_home ? old_home : "";
    setenv("HOME", s_home.c_str(), 1);
    open(WINDOWED);
    char path[FILE_DIALOG_PATH_MAX] = "";
    EXPECT_EQ(platform_open_file_dialog(path, sizeof path), 0) << "no browser installed";

    platform_set_file_browser(choose_the_cue);
    s_browser_frames = 0;
    EXPECT_EQ(platform_open_file_dialog(path, sizeof path), 1);
    EXPECT_EQ(std::string(path), s_home + "game.cue");
    EXPECT_EQ(s_browser_frames, 1);

    platform_set_file_browser(cancel_on_third_frame);
    s_browser_frames = 0;
    EXPECT_EQ(platform_open_file_dialog(path, sizeof path), 0);
    EXPECT_EQ(s_browser_frames, 3);

    // Closing the window ends the browser as a cancel.
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    s_browser_frames = 0;
    EXPECT_EQ(platform_open_file_dialog(path, sizeof path), 0);
    EXPECT_EQ(s_browser_frames, 0);
    platform_set_file_browser(nullptr);
    if (old_home)
        setenv("HOME", saved.c_str(), 1);
}
