#include "main/fade.h"

#include <gtest/gtest.h>

#include "../support/test_golden.h"
#include "screen_2d.h"

namespace {

class Fade : public Screen2d {};

const uint32_t SUBTRACT = 2, ADD = 1;  // semi-transparency modes in the 0xE1 word

TEST_F(Fade, EachFadeWalksItsLevelsOverItsFrames)
{
    struct Case {
        int type;
        int speed;
        bool fade_in;
        uint32_t mode;
    } cases[] = {
        {FADE_IN_FROM_BLACK, 1, true, SUBTRACT},
        {FADE_OUT_TO_BLACK, 2, false, SUBTRACT},
        {FADE_IN_FROM_WHITE, 3, true, ADD},
        {FADE_OUT_TO_WHITE, 1, false, ADD},
    };
    for (const Case& c : cases) {
        fade_start(c.type, c.speed);
        int frames = 0, result = 1;
        while (result && frames < 1000) {
            begin_frame();
            int at_origin = frames % 2;
            result = fade_draw(&ot, 3, at_origin);
            std::vector<Prim> prims = sorted();
            ASSERT_EQ(prims.size(), 1u);
            const Prim& box = prims[0];
            int step = frames / c.speed;
            int level = c.fade_in ? 16 - step : step;
            int grey = level == 0 ? 0 : 16 * level - 1;
            SCOPED_TRACE(testing::Message() << "type " << c.type << " frame " << frames);
            EXPECT_EQ(box.colour, (uint32_t)(grey | grey << 8 | grey << 16));
            EXPECT_EQ(box.op, 0x62u);  // semi-transparent fill
            EXPECT_EQ(box.mode >> 5 & 3, c.mode);
            EXPECT_EQ(box.x, at_origin ? 0 : -160);
            EXPECT_EQ(box.y, at_origin ? 0 : -120);
            EXPECT_EQ(box.w, 320);
            EXPECT_EQ(box.h, 240);
            frames++;
        }
        EXPECT_EQ(frames, 17 * c.speed) << "type " << c.type;
        EXPECT_EQ(g_fade_level, 16u) << "type " << c.type;
    }
}

TEST_F(Fade, ASpeedBelowOneCountsAsOne)
{
    for (int speed : {0, -5}) {
        fade_start(FADE_OUT_TO_BLACK, speed);
        int frames = 1;
        while (fade_draw(&ot, 0, 0) && frames < 100)
            frames++;
        EXPECT_EQ(frames, 17) << "speed " << speed;
    }
}

TEST_F(Fade, BoxesDarkenAndBrightenThePicture)
{
    // Four cells: to black at levels 4 and 12, from white at levels 12 and 4.
    struct Case {
        int type;
        int frames;  // drawn before the pictured one, at speed 1
        int cell_x, cell_y;
    } cases[] = {
        {FADE_OUT_TO_BLACK, 4, 0, 0},
        {FADE_OUT_TO_BLACK, 12, 320, 0},
        {FADE_IN_FROM_WHITE, 4, 0, 240},
        {FADE_IN_FROM_WHITE, 12, 320, 240},
    };
    for (const Case& c : cases) {
        load_backdrop(c.cell_x, c.cell_y);
        fade_start(c.type, 1);
        for (int i = 0; i < c.frames; i++)
            fade_draw(&ot, 0, 1);
        begin_frame();
        fade_draw(&ot, 0, 0);
        draw_into(c.cell_x, c.cell_y);
    }
    EXPECT_TRUE(vram_matches_golden("main/fade_levels", {0, 0, 640, 480}));
}

}  // namespace
