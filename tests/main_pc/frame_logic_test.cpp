#include "main_pc/frame_logic.h"

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "launcher/settings.h"
#include "psx/overlays.h"

TEST(FrameLogic, SkipKinds)
{
    const int16_t lagging[2] = {2, 3};
    const int16_t lag_starting[2] = {2, 1};
    struct Case {
        int allowed, part, state, player;
        const int16_t* lag;
        int kind;
    } cases[] = {
        {1, PART_GAME, GAME_STATE_AIM, PLAYER_COMPUTER, lagging, SKIP_COMPUTER},
        {1, PART_GAME, GAME_STATE_SCORE, PLAYER_COMPUTER, lagging, SKIP_COMPUTER},
        {1, PART_GAME, TRAINING_DEMO, 0, lagging, SKIP_COMPUTER},
        {1, PART_GAME, GAME_STATE_7, 0, lagging, SKIP_SHOT},
        {1, PART_GAME, TRAINING_STROKE, 0, lagging, SKIP_SHOT},
        {1, PART_GAME, GAME_STATE_PLAY, 0, lagging, SKIP_LAG},
        {1, PART_GAME, GAME_STATE_PLAY, 0, lag_starting, SKIP_NOTHING},
        {1, PART_GAME, GAME_STATE_AIM, 0, lagging, SKIP_NOTHING},
        {0, PART_GAME, GAME_STATE_7, 0, lagging, SKIP_NOTHING},
        {1, PART_TITLE, GAME_STATE_7, 0, lagging, SKIP_NOTHING},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host_skip_kind(c.allowed, c.part, c.state, c.player, c.lag), c.kind) << c.state;
}

TEST(FrameLogic, FastForwardFollowsTriangleAndTheComputersTurn)
{
    FastForward ff = {};
    EXPECT_EQ(fast_forward_step(&ff, 1, SKIP_COMPUTER), 1);
    EXPECT_TRUE(ff.on);
    EXPECT_TRUE(ff.hold) << "Triangle is hidden from the game while held";
    EXPECT_EQ(fast_forward_step(&ff, 1, SKIP_COMPUTER), 0);
    EXPECT_EQ(fast_forward_step(&ff, 0, SKIP_COMPUTER), 0);
    EXPECT_FALSE(ff.hold);
    EXPECT_EQ(fast_forward_step(&ff, 0, SKIP_SHOT), 1) << "the computer's turn is over";
    EXPECT_FALSE(ff.on);
    EXPECT_EQ(ff.kind, SKIP_NOTHING);

    EXPECT_EQ(fast_forward_step(&ff, 1, SKIP_NOTHING), 0) << "nothing to skip: Triangle belongs to the game";
    EXPECT_FALSE(ff.hold);
    EXPECT_EQ(fast_forward_step(&ff, 0, SKIP_SHOT), 0);
    EXPECT_EQ(fast_forward_step(&ff, 1, SKIP_SHOT), 1);
    EXPECT_EQ(fast_forward_step(&ff, 0, SKIP_SHOT), 0);
    EXPECT_EQ(fast_forward_step(&ff, 1, SKIP_SHOT), 1) << "a second press switches it off";
    EXPECT_FALSE(ff.on);
}

TEST(FrameLogic, PictureRectangles)
{
    struct Case {
        int w, h, aspect;
        PictureRect rect;
    } cases[] = {
        {1280, 720, ASPECT_4_3, {160, 0, 1120, 720}},
        {640, 800, ASPECT_4_3, {0, 160, 640, 640}},
        {640, 480, ASPECT_4_3, {0, 0, 640, 480}},
        {1280, 720, ASPECT_STRETCH, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        PictureRect r = host_picture_rect(c.w, c.h, c.aspect);
        EXPECT_FLOAT_EQ(r.x0, c.rect.x0);
        EXPECT_FLOAT_EQ(r.y0, c.rect.y0);
        EXPECT_FLOAT_EQ(r.x1, c.rect.x1);
        EXPECT_FLOAT_EQ(r.y1, c.rect.y1);
    }
}

TEST(FrameLogic, LauncherSizeAndStatistics)
{
    int w, h;
    host_launcher_size(1280, 720, 1.5f, &w, &h);
    EXPECT_EQ(w, 853);
    EXPECT_EQ(h, 480);
    char line[128];
    host_stats_line(line, sizeof line, 3600, 60000, 10000, 2, 1);
    EXPECT_STREQ(line, "3600 frames in 50.0 s (72.0 fps), internal resolution 2x, precise");
    host_stats_line(line, sizeof line, 10, 0, 0, 1, 0);
    EXPECT_STREQ(line, "10 frames in 0.0 s (0.0 fps), internal resolution 1x");
}

TEST(FrameLogic, LauncherSizeFitsTheWorkAreaAsTheWindowOpens)
{
    struct Case {
        int width, height;
        float scale;
        int area_w, area_h;
        int fits;
    } cases[] = {
        {1000, 600, 1.0f, 1920, 1040, 1},
        {1000, 600, 2.0f, 1920, 1040, 0},   // opens at 2000 x 1200
        {1000, 600, 2.0f, 2560, 1400, 1},
        {960, 520, 2.0f, 1920, 1040, 1},    // exactly the work area
        {1000, 694, 1.5f, 1500, 1040, 0},   // 1041 lines
        {1280, 700, 1.25f, 1600, 875, 1},
        {719, 600, 1.0f, 1920, 1040, 0},    // below the smallest launcher
        {1000, 431, 1.0f, 1920, 1040, 0},
        {16385, 600, 1.0f, 0, 0, 0},        // beyond any window
        {1000, 600, 3.0f, 0, 0, 1},         // no work area known
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host_launcher_size_fits(c.width, c.height, c.scale, c.area_w, c.area_h), c.fits)
            << c.width << "x" << c.height << " at " << c.scale << " on " << c.area_w << "x" << c.area_h;
    }
}
