#include "platform/window_layout.h"

#include <gtest/gtest.h>
#include <math.h>

static bool operator==(PlatformRect a, PlatformRect b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

static std::ostream& operator<<(std::ostream& out, PlatformRect r)
{
    return out << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

TEST(WindowLayout, PlacingIsNeededOnlyForAModeOrSizeChange)
{
    const struct {
        PlatformConfig from, to;
        int needed;
    } CASES[] = {
        {{1280, 720, WINDOW_MODE_WINDOWED, 1}, {1280, 720, WINDOW_MODE_WINDOWED, 0}, 0},
        {{1280, 720, WINDOW_MODE_WINDOWED, 1}, {1280, 800, WINDOW_MODE_WINDOWED, 1}, 1},
        {{1280, 720, WINDOW_MODE_WINDOWED, 1}, {1024, 720, WINDOW_MODE_WINDOWED, 1}, 1},
        {{1280, 720, WINDOW_MODE_BORDERLESS, 1}, {640, 480, WINDOW_MODE_BORDERLESS, 0}, 0},
        {{1280, 720, WINDOW_MODE_WINDOWED, 1}, {1280, 720, WINDOW_MODE_BORDERLESS, 1}, 1},
        {{960, 540, WINDOW_MODE_SPLASH, 1}, {960, 540, WINDOW_MODE_SPLASH, 1}, 0},
        {{960, 540, WINDOW_MODE_SPLASH, 1}, {960, 540, WINDOW_MODE_WINDOWED, 1}, 1},
        {{960, 540, WINDOW_MODE_SPLASH, 1}, {1000, 540, WINDOW_MODE_SPLASH, 1}, 1},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(window_needs_placing(&c.from, &c.to), c.needed)
            << c.from.window_mode << " " << c.from.width << "x" << c.from.height << " -> " << c.to.window_mode << " "
            << c.to.width << "x" << c.to.height;
    }
}

TEST(WindowLayout, PlacementPerModeAndScale)
{
    const PlatformRect DISPLAY = {0, 0, 1920, 1080};
    const PlatformRect WORK = {0, 32, 1920, 1048};  // a panel at the top
    const PlatformFrame FRAME = {2, 30, 2, 2};
    const struct {
        PlatformConfig config;
        float scale;
        PlatformRect work;
        PlatformRect client;
        int min_width, min_height, bordered, fullscreen;
    } CASES[] = {
        // Splash: DPI-scaled and centred in the work area, never below its minimum.
        {{960, 540, WINDOW_MODE_SPLASH, 1}, 1.0f, WORK, {480, 286, 960, 540}, 720, 432, 0, 0},
        {{960, 540, WINDOW_MODE_SPLASH, 1}, 1.5f, WORK, {240, 151, 1440, 810}, 1080, 648, 0, 0},
        {{600, 400, WINDOW_MODE_SPLASH, 1}, 1.5f, WORK, {420, 232, 1080, 648}, 1080, 648, 0, 0},
        {{1001, 601, WINDOW_MODE_SPLASH, 1}, 1.25f, WORK, {334, 180, 1251, 751}, 900, 540, 0, 0},
        // Windowed: the client area exactly as asked, the frame centred around it.
        {{1280, 720, WINDOW_MODE_WINDOWED, 0}, 1.5f, WORK, {320, 210, 1280, 720}, 0, 0, 1, 0},
        // A work area smaller than the window: centring truncates toward zero.
        {{1280, 720, WINDOW_MODE_WINDOWED, 0}, 1.0f, {0, 0, 1001, 600}, {-139, -46, 1280, 720}, 0, 0, 1, 0},
        {{640, 480, 7, 0}, 1.0f, WORK, {640, 330, 640, 480}, 0, 0, 1, 0},
        // Borderless: the whole monitor whatever the size asked.
        {{640, 480, WINDOW_MODE_BORDERLESS, 0}, 2.0f, WORK, DISPLAY, 0, 0, 0, 1},
    };
    for (const auto& c : CASES) {
        WindowPlacement placement = window_place(&c.config, c.scale, DISPLAY, c.work, FRAME);
        SCOPED_TRACE(testing::Message() << "mode " << c.config.window_mode << " " << c.config.width << "x"
                                        << c.config.height << " scale " << c.scale);
        EXPECT_EQ(placement.client, c.client);
        EXPECT_EQ(placement.min_width, c.min_width);
        EXPECT_EQ(placement.min_height, c.min_height);
        EXPECT_EQ(placement.bordered, c.bordered);
        EXPECT_EQ(placement.fullscreen, c.fullscreen);
    }
}

TEST(WindowLayout, SplashHitTestBordersCornersAndDragArea)
{
    const PlatformRect TITLE = {0, 0, 1080, 40};
    const PlatformRect NONE = {};
    const struct {
        int width, height;
        float scale;
        PlatformRect drag;
        int x, y;
        WindowHit hit;
    } CASES[] = {
        // Scale 1: a 7-pixel border.
        {720, 432, 1.0f, NONE, 6, 200, WINDOW_HIT_LEFT},
        {720, 432, 1.0f, NONE, 7, 200, WINDOW_HIT_CLIENT},
        {720, 432, 1.0f, NONE, 713, 200, WINDOW_HIT_RIGHT},
        {720, 432, 1.0f, NONE, 712, 200, WINDOW_HIT_CLIENT},
        // Scale 1.5: 10 pixels; corners before edges.
        {1080, 648, 1.5f, TITLE, 0, 0, WINDOW_HIT_TOP_LEFT},
        {1080, 648, 1.5f, TITLE, 9, 9, WINDOW_HIT_TOP_LEFT},
        {1080, 648, 1.5f, TITLE, 1079, 0, WINDOW_HIT_TOP_RIGHT},
        {1080, 648, 1.5f, TITLE, 0, 647, WINDOW_HIT_BOTTOM_LEFT},
        {1080, 648, 1.5f, TITLE, 1070, 638, WINDOW_HIT_BOTTOM_RIGHT},
        {1080, 648, 1.5f, TITLE, 9, 300, WINDOW_HIT_LEFT},
        {1080, 648, 1.5f, TITLE, 1070, 300, WINDOW_HIT_RIGHT},
        {1080, 648, 1.5f, TITLE, 500, 9, WINDOW_HIT_TOP},
        {1080, 648, 1.5f, TITLE, 500, 638, WINDOW_HIT_BOTTOM},
        {1080, 648, 1.5f, TITLE, 1069, 300, WINDOW_HIT_CLIENT},
        // The drag area, inside the border; the border keeps its edge.
        {1080, 648, 1.5f, TITLE, 500, 10, WINDOW_HIT_DRAG},
        {1080, 648, 1.5f, TITLE, 500, 39, WINDOW_HIT_DRAG},
        {1080, 648, 1.5f, TITLE, 500, 40, WINDOW_HIT_CLIENT},
        {1080, 648, 1.5f, NONE, 500, 20, WINDOW_HIT_CLIENT},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(window_splash_hit(c.width, c.height, c.x, c.y, c.scale, c.drag), c.hit)
            << c.width << "x" << c.height << " scale " << c.scale << " at " << c.x << "," << c.y;
    }
}

TEST(WindowLayout, ScaleFromDpiIsAQuarterStepAtLeastOne)
{
    const struct {
        float dpi, scale;
    } CASES[] = {
        {96, 1.0f},  {120, 1.25f}, {144, 1.5f}, {192, 2.0f}, {100, 1.0f},   {163, 1.5f},
        {80, 1.0f},  {0, 1.0f},    {-5, 1.0f},  {1e9f, 1.0f}, {NAN, 1.0f},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(window_scale_from_dpi(c.dpi), c.scale) << c.dpi;
}

// A counter of 60,000 ticks per second: one frame is 1000 ticks, 1 ms is 60.
enum { FREQ = 60000, PERIOD = 1000, MS = 60 };

TEST(FramePacer, OnTimeAndSlightlyLateFramesKeepTheSchedule)
{
    FramePacer pacer;
    frame_pacer_start(&pacer, FREQ, 0);
    EXPECT_EQ(frame_pacer_advance(&pacer, 300), 1000);
    EXPECT_EQ(frame_pacer_sleep_ticks(&pacer, 1000, 300), 1000 - 300 - MS);
    // Less than a frame late: no wait, and the next frame catches up.
    EXPECT_EQ(frame_pacer_advance(&pacer, 2500), 2000);
    EXPECT_EQ(frame_pacer_sleep_ticks(&pacer, 2000, 2500), 0);
    EXPECT_EQ(frame_pacer_advance(&pacer, 2600), 3000);
    // Exactly one frame late is still on the schedule.
    EXPECT_EQ(frame_pacer_advance(&pacer, 5000), 4000);
}

TEST(FramePacer, AFrameMoreThanAPeriodLateRestartsTheSchedule)
{
    FramePacer pacer;
    frame_pacer_start(&pacer, FREQ, 0);
    EXPECT_EQ(frame_pacer_advance(&pacer, 100), 1000);
    // This frame took two and a half periods: no wait, and the next frame is
    // due a whole period later instead of being hurried.
    EXPECT_EQ(frame_pacer_advance(&pacer, 3500), 3500);
    EXPECT_EQ(frame_pacer_advance(&pacer, 3600), 4500);
}

TEST(FramePacer, SleepsAllButTheLastMillisecond)
{
    FramePacer pacer;
    frame_pacer_start(&pacer, FREQ, 0);
    const struct {
        int64_t due, now, sleep;
    } CASES[] = {{1000, 0, 940}, {1000, 939, 1}, {1000, 940, 0}, {1000, 999, 0}, {1000, 1200, 0}};
    for (const auto& c : CASES)
        EXPECT_EQ(frame_pacer_sleep_ticks(&pacer, c.due, c.now), c.sleep) << c.due << " at " << c.now;
}

TEST(FramePacer, AFakeClockRunsAtSixtyFramesPerSecond)
{
    // Each frame takes 300 ticks of work, then waits until it is due; every
    // tenth frame takes three periods and restarts the schedule.
    FramePacer pacer;
    int64_t now = 0;
    frame_pacer_start(&pacer, FREQ, now);
    int64_t work_total = 0;
    for (int frame = 1; frame <= 60; frame++) {
        int64_t work = frame % 10 == 0 ? 3 * PERIOD : 300;
        work_total += work;
        now += work;
        int64_t due = frame_pacer_advance(&pacer, now);
        ASSERT_GE(due, now);
        ASSERT_LE(due - now, PERIOD);
        now = due;
    }
    // 54 frames of one period each and 6 slow frames of three periods.
    EXPECT_EQ(now, 54 * PERIOD + 6 * 3 * PERIOD);
    EXPECT_EQ(work_total, 54 * 300 + 6 * 3 * PERIOD);
}
