#include "title/menu_training.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../main/screen_2d.h"
#include "../support/test_log.h"
#include "main/globals.h"
#include "psx/libpad.h"
#include "psx/overlays.h"
#include "title/menu.h"
#include "title/texts.h"
#include "title/title_data.h"

namespace {

enum { QUAD = 0x2C };  // a turned or mirrored sprite is drawn as a textured quad

// The training screen frame by frame with chosen buttons, drawing into one
// table that stands for the title's three.
class TrainingMenu : public Screen2d {
protected:
    void SetUp() override
    {
        Screen2d::SetUp();
        pc_overlay_reset(PART_TITLE);
        pc_overlay_reset(PART_MAIN);
        g_title_ot = g_title_ot_front = g_title_ot_middle = g_title_ot_back = &ot;
        open_on(1, 1);
    }

    void open_on(int stage, int top)
    {
        g_training_stage = (int16_t)stage;
        g_training_top = (int16_t)top;
        training_setup();
        g_title_fading = 0;
    }

    void frame(uint32_t pressed, uint32_t held = 0)
    {
        begin_frame();
        g_title_pad.pressed = pressed;
        g_title_pad.held = held | pressed;
        menu_training();
    }

    // Every primitive sorted this frame; a quad is read as its first corner
    // (the sprite's top-left before turning) and its colour table.
    std::vector<Prim> drawn() const
    {
        std::vector<Prim> out = sorted();
        uint32_t at = AREA;
        for (Prim& prim : out) {
            const uint32_t* p = psx_ptr_as<uint32_t>(at);
            if (p[1] >> 24 == QUAD) {
                prim = {};
                prim.op = QUAD;
                prim.x = signed11(p[2]);
                prim.y = signed11(p[2] >> 16);
                prim.clut_x = (int)(p[3] >> 16 & 0x3F) * 16;
                prim.clut_y = (int)(p[3] >> 22 & 0x1FF);
            }
            at += 4 + 4 * (p[0] >> 24);
        }
        return out;
    }

    // The primitives drawn at (x, y).
    std::vector<Prim> at(int x, int y) const
    {
        std::vector<Prim> out;
        for (const Prim& p : drawn())
            if (p.x == x && p.y == y)
                out.push_back(p);
        return out;
    }

    static bool uses_clut_of(const Prim& p, const GsSPRITE& sprite, int row = 0)
    {
        return p.clut_x == sprite.cx && p.clut_y == sprite.cy + row;
    }
};

TEST_F(TrainingMenu, KeysStepTheLessonWithinTheListAndTheWindowFollows)
{
    struct {
        int stage, top;
        uint32_t buttons;
        int expected_stage, expected_top;
    } cases[] = {
        {1, 1, PSX_BIT_UP, 1, 1},           {18, 14, PSX_BIT_DOWN, 18, 14},
        {3, 1, PSX_BIT_L1, 1, 1},           {5, 1, PSX_BIT_L1, 1, 1},
        {14, 13, PSX_BIT_L2, 18, 14},       {16, 14, PSX_BIT_L2, 18, 14},
        {1, 1, PSX_BIT_L2, 6, 2},           {5, 1, PSX_BIT_DOWN, 6, 2},
        {14, 14, PSX_BIT_UP, 13, 13},       {9, 5, PSX_BIT_L1, 4, 4},
        {7, 4, PSX_BIT_UP | PSX_BIT_DOWN, 7, 4},
        {10, 8, PSX_BIT_DOWN | PSX_BIT_L2, 16, 12},  // each key steps from where the one before left it
    };
    for (const auto& c : cases) {
        open_on(c.stage, c.top);
        frame(c.buttons);
        EXPECT_EQ(g_training_stage, c.expected_stage) << "from " << c.stage << " with " << c.buttons;
        EXPECT_EQ(g_training_top, c.expected_top) << "from " << c.stage << " with " << c.buttons;
    }
}

// A press steps at once; held, the key steps again 14 frames later, then
// every 2 frames (Up, Down) or every 5 (L1, L2).
TEST_F(TrainingMenu, AHeldKeyRepeatsAfterItsDelay)
{
    struct {
        uint32_t button;
        int start;
        std::vector<int> steps_at;  // the frames (0 = the press) on which the lesson moves
    } cases[] = {
        {PSX_BIT_DOWN, 1, {0, 14, 16, 18, 20}},
        {PSX_BIT_UP, 18, {0, 14, 16, 18, 20}},
        {PSX_BIT_L2, 1, {0, 14, 19}},
        {PSX_BIT_L1, 18, {0, 14, 19}},
    };
    for (const auto& c : cases) {
        open_on(c.start, c.start > 14 ? 14 : c.start);
        std::vector<int> steps;
        for (int f = 0; f <= 21; f++) {
            int before = g_training_stage;
            frame(f == 0 ? c.button : 0, c.button);
            if (g_training_stage != before)
                steps.push_back(f);
        }
        EXPECT_EQ(steps, c.steps_at) << "button " << c.button;
    }
}

TEST_F(TrainingMenu, RowsShowTheWindowWithTheLessonLit)
{
    open_on(6, 2);
    frame(0);
    const GsSPRITE& bar = g_title_sprites[TRS_LINE];
    const GsSPRITE& digit = g_title_sprites[TRS_DIGITS];
    const SpriteDef& sheet = g_sprite_defs[TITLE_DIGITS_DEF];
    for (int row = 0; row < TRAINING_ROWS; row++) {
        int lesson = 2 + row, y = 56 + 16 * row, lit = lesson == 6;
        std::vector<Prim> bars = at(34, y);
        ASSERT_EQ(bars.size(), 1u) << "row " << row;
        EXPECT_EQ(bars[0].w, bar.w);
        EXPECT_TRUE(uses_clut_of(bars[0], bar, lit)) << "row " << row;
        std::vector<Prim> tens = at(94, y), units = at(102, y);
        ASSERT_EQ(tens.size(), 1u);
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(tens[0].u, sheet.u) << "a leading 0";
        EXPECT_EQ(tens[0].v, sheet.v);
        EXPECT_EQ(units[0].u, sheet.u + 16 * (lesson % 5)) << "lesson " << lesson;
        EXPECT_EQ(units[0].v, sheet.v + 16 * (lesson / 5)) << "lesson " << lesson;
        EXPECT_EQ(units[0].w, 16);
        EXPECT_EQ(units[0].h, 16);
        EXPECT_TRUE(uses_clut_of(units[0], digit, lit)) << "row " << row;
    }
    open_on(18, 14);
    frame(0);
    std::vector<Prim> tens = at(94, 56 + 16 * 4), units = at(102, 56 + 16 * 4);
    ASSERT_EQ(tens.size(), 1u);
    EXPECT_EQ(tens[0].u, sheet.u + 16);
    EXPECT_EQ(units[0].u, sheet.u + 16 * 3);
    EXPECT_EQ(units[0].v, sheet.v + 16) << "8 is on the sheet's second row";
}

// The up arrow shows while lessons lie above the window, the down arrow
// while lessons lie below; a scroll makes that way's arrow flash for three
// frames.
TEST_F(TrainingMenu, ArrowsShowWhereMoreLessonsLieAndFlashOnAScroll)
{
    struct {
        int top;
        bool up, down;
    } cases[] = {{1, false, true}, {2, true, true}, {13, true, true}, {14, true, false}};
    for (const auto& c : cases) {
        open_on(c.top, c.top);
        frame(0);
        EXPECT_EQ(at(64, 40).size(), c.up ? 1u : 0u) << "top " << c.top;
        EXPECT_EQ(at(64, 136).size(), c.down ? 1u : 0u) << "top " << c.top;
    }

    open_on(5, 1);
    frame(PSX_BIT_DOWN);
    ASSERT_EQ(g_training_top, 2);
    for (int f = 1; f <= 4; f++) {
        frame(0);
        EXPECT_EQ(at(64, 136).size(), f <= 3 ? 2u : 1u) << "frame " << f << " after the scroll";
        EXPECT_EQ(at(64, 40).size(), 1u) << "the up arrow does not flash";
    }
    frame(PSX_BIT_L1);
    ASSERT_EQ(g_training_top, 1);
    frame(0);
    std::vector<Prim> up = at(64, 40);
    ASSERT_EQ(up.size(), 1u) << "the flash alone: no lessons lie above";
    EXPECT_TRUE(uses_clut_of(up[0], g_title_sprites[TRS_ARROW_LIT]));
}

// The lesson's balls and cue on the table picture: a ball at preview (x, y)
// has its corner at (216 + x, 93 - y), the cue's end at (221 + x, 94 - y).
TEST_F(TrainingMenu, ThePreviewPlacesTheLessonsBallsAndCue)
{
    struct Ball {
        int picture, x, y;
    };
    struct {
        int lesson;
        int balls;
        Ball ball;  // one of them, placed by hand from the lesson table
        int cue_x, cue_y;
    } cases[] = {
        {1, 2, {1, 216, 93}, 252, 94},   {4, 6, {1, 267, 118}, 220, 98}, {6, 3, {2, 171, 96}, 221, 93},
        {12, 9, {8, 237, 117}, 260, 117}, {14, 3, {2, 272, 119}, 187, 112}, {18, 4, {3, 270, 67}, 251, 99},
    };
    for (const auto& c : cases) {
        open_on(c.lesson, c.lesson > 14 ? 14 : c.lesson);
        frame(0);
        int balls = 0, found = 0;
        for (const Prim& p : sorted()) {
            if (p.w != 8 || p.h != 8)
                continue;
            balls++;
            const SpriteDef& def = g_sprite_defs[TITLE_BALL_DEFS + c.ball.picture];
            found += p.x == c.ball.x && p.y == c.ball.y && p.clut_x == def.cx && p.clut_y == def.cy;
        }
        EXPECT_EQ(balls, c.balls) << "lesson " << c.lesson;
        EXPECT_EQ(found, 1) << "lesson " << c.lesson << " ball " << c.ball.picture;
        // The turned cue is a quad whose first corner is the cue's end.
        std::vector<Prim> cue = at(c.cue_x, c.cue_y);
        ASSERT_EQ(cue.size(), 1u) << "lesson " << c.lesson;
        if (g_training_cues[c.lesson - 1].rotate == 0) {
            EXPECT_EQ(cue[0].w, 88);
            EXPECT_EQ(cue[0].h, 4);
        } else {
            EXPECT_EQ(cue[0].op, (uint32_t)QUAD);
        }
        EXPECT_EQ(g_training_text_box.text, g_menu_texts[c.lesson - 1]);
    }
    EXPECT_EQ(g_menu_texts[0], g_text_lesson_1);
    EXPECT_EQ(g_menu_texts[17], g_text_lesson_18);
}

TEST_F(TrainingMenu, CrossStartsTheLessonOnceTheFadeIsOver)
{
    struct {
        uint32_t buttons;
        int lesson;
    } cases[] = {{PSX_BIT_CROSS, 1}, {PSX_BIT_CROSS, 18}, {PSX_BIT_CROSS | PSX_BIT_CIRCLE, 7}};
    for (const auto& c : cases) {
        open_on(c.lesson, c.lesson > 14 ? 14 : c.lesson);
        g_settings = {};
        g_menu_request = MENU_MAIN;
        g_title_done = 0;
        frame(c.buttons);
        EXPECT_EQ(g_title_fading, 1);
        EXPECT_EQ(g_title_done, 0) << "the screen fades out first";
        frame(PSX_BIT_UP);  // still fading: no input
        EXPECT_EQ(g_training_stage, c.lesson);
        g_title_fading = 0;
        frame(0);
        EXPECT_EQ(g_settings.mode, GAME_TYPE_TRAINING);
        EXPECT_EQ(g_settings.rule, c.lesson + 4);
        EXPECT_EQ(g_title_done, 1);
        EXPECT_EQ(g_game_mode, GAME_MODE_GAME);
        EXPECT_EQ(g_menu_request, MENU_TRAINING) << "the title comes back to this screen";
        EXPECT_TRUE(sorted().empty()) << "nothing drawn on the frame it leaves";
    }
}

TEST_F(TrainingMenu, CircleBuildsTheMainMenuOnceTheFadeIsOver)
{
    g_menu_screen = MENU_TRAINING;
    frame(PSX_BIT_CIRCLE);
    EXPECT_EQ(g_menu_screen, MENU_TRAINING);
    g_title_fading = 0;
    frame(0);
    EXPECT_EQ(g_menu_screen, MENU_MAIN);
    EXPECT_EQ(g_title_setup, SETUP_NONE);
    EXPECT_EQ(g_title_fading, 1) << "the main menu fades in";
    EXPECT_EQ(g_title_done, 0);
    const SpriteDef& item = g_sprite_defs[g_title_screen_sprite_defs[2]];
    EXPECT_EQ(g_title_sprites[3].x, item.x) << "the main menu's sprites are built";
    EXPECT_EQ(g_title_sprites[3].w, item.w);
}

// The title program opens the screen on the lesson a training game played;
// one outside the list is logged and the list starts afresh.
TEST_F(TrainingMenu, TheEntryLessonIsKeptInsideTheList)
{
    struct {
        int stage, top;
        int expected_stage, expected_top;
        bool logged;
    } cases[] = {
        {17, 14, 17, 14, false}, {13, 13, 13, 13, false}, {16, 1, 16, 14, false},
        {0, 0, 1, 1, true},      {19, 14, 1, 1, true},    {-4, -4, 1, 1, true},
    };
    for (const auto& c : cases) {
        size_t mark = test_log_mark();
        open_on(c.stage, c.top);
        EXPECT_EQ(g_training_stage, c.expected_stage) << "entering on " << c.stage;
        EXPECT_EQ(g_training_top, c.expected_top) << "entering on " << c.stage;
        EXPECT_EQ(!test_log_since(mark).empty(), c.logged) << "entering on " << c.stage;
        frame(0);
        EXPECT_EQ(g_training_stage, c.expected_stage);
    }
}

}  // namespace
