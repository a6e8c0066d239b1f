/*
 * Tests the match HUD in-process. The Hud fixture loads the demo disc's HUD image into video
 * memory, resets both overlays' globals and sets an 8-ball match of one player against the
 * computer, with names. Tests then either draw whole screens and compare video memory against
 * golden pictures, or look at the primitives sorted in a frame and check their places, colour
 * tables, sizes and texture coordinates. HudTypewriter places a glyph-code text in console memory
 * and steps typewriter_update frame by frame. HudBg writes cell tables and maps into console
 * memory to see which ones game_bg_init accepts and which it refuses.
 */
#include "game/hud.h"

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../main/screen_2d.h"
#include "../support/test_demo_exe.h"
#include "../support/test_golden.h"
#include "../support/test_log.h"
#include "demo_files.h"
#include "game/game_data.h"
#include "game/game_state.h"
#include "game/hud_art.h"
#include "game/scene.h"
#include "main/disc_layout.h"
#include "main/globals.h"
#include "main/lz.h"
#include "psx/libgte.h"
#include "psx/overlays.h"

namespace {

// Glyph codes of a few letters and digits.
uint16_t cap(char c)
{
    // The capitals are taken to run on from HUD_GLYPH_CAPITAL_A in alphabetical order, and the
    // small letters from HUD_GLYPH_SMALL_A in the same way.
    return (uint16_t)(HUD_GLYPH_CAPITAL_A + (c - 'A'));
}
uint16_t small(char c)
{
    return (uint16_t)(HUD_GLYPH_SMALL_A + (c - 'a'));
}

// A name in glyph codes, ended and padded to the record's ten codes.
void set_name(uint16_t (&name)[10], const char* text)
{
    // Filling with the end code first ends any name shorter than ten. A ten-letter name such as
    // "MAXIMILIAN" fills every code and has no end code.
    std::fill(std::begin(name), std::end(name), GLYPH_CODE_END);
    for (int i = 0; i < 10 && text[i]; i++)
        name[i] = text[i] >= 'a' ? small(text[i]) : cap(text[i]);
}

// The HUD in-process: the demo disc's HUD image in video memory as the play
// program loads it, the match records set by each test, match_draw sorting
// into the fixture's table.
class Hud : public Screen2d {
protected:
    void SetUp() override
    {
        Screen2d::SetUp();
        // Both overlays are reset so that no test inherits the globals of another.
        pc_overlay_reset(PART_GAME);
        pc_overlay_reset(PART_MAIN);
        load_hud_image();
        // Primitives from match_draw go into the fixture's ordering table, which is what sorted()
        // and draw_into read.
        g_ot_hud = &ot;
        g_settings.mode = GAME_TYPE_POCKET_GAME;
        g_settings.rule = GAME_RULE_8_BALL;
        g_settings.players = PLAYERS_1P_VS_CPU;
        g_settings.set_number = 1;
        g_options.ball_icons = 1;
        player_set_current(SLOT_PLAYER_1);
        for (int i = 0; i < BALL_COUNT; i++)
            g_balls[i].flags = BALL_RACKED;
        g_balls[BALL_LAG_2].flags = BALL_UNUSED;
        set_name(g_player_stats[SLOT_PLAYER_1].name, "Kim");
        set_name(g_player_stats[SLOT_PLAYER_2].name, "Wolfgang");
        set_name(g_player_stats[SLOT_COMPUTER].name, "MAXIMILIAN");
    }

    static void load_hud_image()
    {
        PackFile data = demo_game_data();
        ASSERT_FALSE(data.failed);
        // The packed game data must fit between GAME_DATA_ADDRESS and GAME_DATA_END before it is
        // copied there.
        ASSERT_LE(data.bytes.size(), GAME_DATA_END - GAME_DATA_ADDRESS);
        std::copy(data.bytes.begin(), data.bytes.end(), psx_ptr_as<uint8_t>(GAME_DATA_ADDRESS));
        // Only the HUD image is unpacked: the bytes from GAME_DATA_HUD_IMAGE up to
        // GAME_DATA_MODE_IMAGES, into the unpack buffer.
        int size = lz_decompress(psx_ptr_as<uint8_t>(GAME_DATA_ADDRESS + GAME_DATA_HUD_IMAGE),
                                 GAME_DATA_MODE_IMAGES - GAME_DATA_HUD_IMAGE, psx_ptr_as<uint8_t>(GAME_UNPACK_BUFFER),
                                 GAME_IMAGE_CAPACITY);
        // The image's header starts 4 bytes in, past its ID word, so anything of 4 bytes or fewer
        // holds no image.
        ASSERT_GT(size, 4);
        GsIMAGE tim;
        GsGetTimInfo(psx_ptr_as<uint32_t>(GAME_UNPACK_BUFFER + 4), &tim);
        // The pixel and colour-table blocks that the header names must lie within the unpacked
        // size before LoadImage reads them.
        ASSERT_TRUE(gs_tim_fits(&tim, GAME_UNPACK_BUFFER, (uint32_t)size));
        RECT pixels = {tim.px, tim.py, (int16_t)tim.pw, (int16_t)tim.ph};
        LoadImage(&pixels, psx_ptr_as<uint32_t>(tim.pixel));
        RECT clut = {tim.cx, tim.cy, (int16_t)tim.cw, (int16_t)tim.ch};
        LoadImage(&clut, psx_ptr_as<uint32_t>(tim.clut));
    }

    static void set_state(int state, int substate = 0)
    {
        g_game_state = state;
        g_game_substate = substate;
    }

    // One frame of the HUD drawn into the screen cell at (0, y) over the
    // cloth's green.
    void draw_screen(int y)
    {
        begin_frame();
        match_draw();
        RECT cell = {0, (int16_t)y, 320, 240};
        // The cell is cleared to the cloth's green after match_draw and before the HUD is drawn
        // into it.
        ClearImage(&cell, 16, 72, 40);
        draw_into(0, y);
    }

    // The sprites sorted since the frame began that show `art`.
    std::vector<Prim> showing(const HudArt& art) const
    {
        std::vector<Prim> out;
        for (const Prim& p : sorted())
            if (p.clut_x == art.cx && (p.clut_y == art.cy || p.clut_y == art.cy + 1) && p.u == art.u)
                out.push_back(p);
        return out;
    }

    // Screen positions of the sorted primitives with this colour table.
    std::vector<std::pair<int, int>> places_with_clut(int cx, int cy) const
    {
        std::vector<std::pair<int, int>> out;
        for (const Prim& p : sorted())
            if (p.clut_x == cx && p.clut_y == cy)
                out.push_back({p.x + 160, p.y + 120});
        return out;
    }
};

using Places = std::vector<std::pair<int, int>>;

// Golden pictures: each holds two screens, one above the other.

TEST_F(Hud, AimingAgainstTheComputerShowsPanelsIconsAndTheScoreboard)
{
    // 8-ball, the player setting the tip offset; balls 3 and 12 down.
    g_player->spin_x = 14;
    g_player->spin_y = -9;
    g_balls[3].flags = BALL_POCKETED;
    g_balls[12].flags = BALL_POCKETED;
    g_player_stats[SLOT_PLAYER_1].sets = 2;
    g_player_stats[SLOT_COMPUTER].sets = 13;
    set_state(GAME_STATE_AIM);
    // The spin panel shows only in a frame where this flag is set.
    g_hud_spin = 1;
    draw_screen(0);
    // The computer's turn, its prompt on: 9-ball, nine icons in the short frame.
    g_settings.rule = GAME_RULE_9_BALL;
    for (int b = 10; b < BALL_COUNT; b++)
        g_balls[b].flags = BALL_UNUSED;
    player_set_current(SLOT_COMPUTER);
    // A turn's first frame falls in the prompt's lit phase.
    g_turn_frames = 0;
    draw_screen(240);
    EXPECT_TRUE(vram_matches_golden("game/hud_aim", {0, 0, 320, 480}));
}

TEST_F(Hud, NoticesAndGaugesOfTheShot)
{
    // Two humans at 14.1, a penalty of 12 points; scores -3 and 125.
    g_settings.rule = GAME_RULE_14_1;
    g_settings.players = PLAYERS_1P_VS_2P;
    player_set_current(SLOT_PLAYER_2);
    g_player_stats[SLOT_PLAYER_1].points = -3;
    g_player_stats[SLOT_PLAYER_2].points = 125;
    // The low bits carry the 12 points of the penalty, and the high flags choose the notice.
    g_shot_result = SHOT_SHOW_PENALTY | SHOT_FOUL | 12;
    set_state(GAME_STATE_SCORE, 1);
    draw_screen(0);
    // The lag against the computer: both gauges rising.
    g_settings.rule = GAME_RULE_ROTATION;
    g_settings.players = PLAYERS_2P_VS_CPU;
    // Both players are in the gauge phase of the lag, with powers of 50 and 17.
    g_lag_state[0] = g_lag_state[1] = LAG_GAUGE;
    g_players[SLOT_PLAYER_1].aim.power = 50;
    g_players[SLOT_PLAYER_2].aim.power = 17;
    set_state(GAME_STATE_PLAY, 2);
    draw_screen(240);
    EXPECT_TRUE(vram_matches_golden("game/hud_notices", {0, 0, 320, 480}));
}

TEST_F(Hud, SetAndMatchResults)
{
    // Basic, set 9 just played: 1 set to 2, ball counts 7 and 11.
    g_settings.rule = GAME_RULE_BASIC;
    g_settings.set_number = 9;
    g_player_stats[SLOT_PLAYER_1].sets = 1;
    g_player_stats[SLOT_COMPUTER].sets = 2;
    g_player_stats[SLOT_PLAYER_1].points = 7;
    g_player_stats[SLOT_COMPUTER].points = 11;
    set_state(POCKET_SET_END, 1);
    draw_screen(0);
    set_state(POCKET_MATCH_END, MATCH_END_CPU_WINS);
    draw_screen(240);
    EXPECT_TRUE(vram_matches_golden("game/hud_results", {0, 0, 320, 480}));
}

TEST_F(Hud, AContestMatchNamesThePlayersInText)
{
    // Round 3, the scratch notice; then the set result with names.
    g_settings.mode = GAME_TYPE_POOL_CONTEST;
    g_settings.round = 3;
    g_settings.rule = GAME_RULE_9_BALL;
    g_player_stats[SLOT_COMPUTER].sets = 1;
    set_state(GAME_STATE_8, 2);
    draw_screen(0);
    set_state(POCKET_SET_END, 1);
    // Only the set result and the scoreboard are drawn for the second screen, not the rest of
    // match_draw.
    begin_frame();
    hud_draw_set_result();
    hud_draw_scoreboard();
    RECT cell = {0, 240, 320, 240};
    ClearImage(&cell, 16, 72, 40);
    draw_into(0, 240);
    EXPECT_TRUE(vram_matches_golden("game/hud_contest", {0, 0, 320, 480}));
}

// Positions and rules that a picture shows less plainly.

TEST_F(Hud, ScoresGrowAwayFromTheMiddleWithTheirSigns)
{
    const HudArt& minus = g_hud_score_minus;
    struct Case {
        int left, right;
        Places left_digits;  // units digit first
        Places right_digits;
        Places minus_signs;
    } cases[] = {
        {-3, 0, {{116, 29}}, {{162, 29}}, {{108, 29}}},
        {0, -3, {{116, 29}}, {{162, 29}}, {{154, 29}}},
        {125, 40, {{116, 29}, {108, 29}, {100, 29}}, {{170, 29}, {162, 29}}, {}},
        {-40, -125, {{116, 29}, {108, 29}}, {{178, 29}, {170, 29}, {162, 29}}, {{100, 29}, {154, 29}}},
    };
    g_settings.rule = GAME_RULE_14_1;
    g_settings.players = PLAYERS_1P_VS_2P;
    set_state(GAME_STATE_AIM);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " to " << c.right);
        g_player_stats[SLOT_PLAYER_1].points = (int16_t)c.left;
        g_player_stats[SLOT_PLAYER_2].points = (int16_t)c.right;
        begin_frame();
        hud_draw_scoreboard();
        Places digits;
        for (const Prim& p : sorted())
            if (p.clut_x == 176 && p.clut_y == 485 && p.v == 88 && p.w == 8 && p.h == 9 && p.u != minus.u &&
                p.u != g_hud_plate_pieces[1].u)
                digits.push_back({p.x + 160, p.y + 120});
        // The left score's digits come before the right's in sorted order.
        Places expected = c.left_digits;
        expected.insert(expected.end(), c.right_digits.begin(), c.right_digits.end());
        EXPECT_EQ(digits, expected);
        Places signs;
        for (const Prim& p : showing(minus))
            signs.push_back({p.x + 160, p.y + 120});
        EXPECT_EQ(signs, c.minus_signs);
    }
}

TEST_F(Hud, ThePointsNoticePlacesOneDigitOrAColumnFromTheUnits)
{
    struct Case {
        uint32_t result;
        const HudArt* panel;
        Places digits;
    } cases[] = {
        {SHOT_SHOW_POINTS | 7, &g_hud_points_panel, {{82, 100}}},
        {SHOT_SHOW_POINTS | 0, &g_hud_points_panel, {{82, 100}}},
        {SHOT_SHOW_PENALTY | 15, &g_hud_penalty_panel, {{90, 100}, {72, 100}}},
        {SHOT_SHOW_POINTS | SHOT_SET_WON | 105, &g_hud_points_panel, {{90, 100}, {72, 100}, {54, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        g_shot_result = c.result;
        set_state(GAME_STATE_SCORE, 1);
        begin_frame();
        match_draw();
        std::vector<Prim> panel = showing(*c.panel);
        ASSERT_EQ(panel.size(), 1u);
        // The panel sits at (50, 100) whichever notice is shown.
        EXPECT_EQ(std::make_pair(panel[0].x + 160, panel[0].y + 120), std::make_pair(50, 100));
        EXPECT_EQ(places_with_clut(176, 489), c.digits);
    }
}

TEST_F(Hud, ThePowerBarRisesTwoPixelsAPowerFromTheGaugeBottom)
{
    struct Case {
        int power;
        int bar_h;  // 0: no bar
    } cases[] = {{50, 100}, {1, 2}, {0, 0}, {-4, 0}, {80, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        begin_frame();
        hud_draw_power_gauge(4, 50, c.power);
        std::vector<std::pair<int, int>> bars = places_with_clut(g_hud_gauge_bar.cx, g_hud_gauge_bar.cy);
        ASSERT_EQ(bars.size(), c.bar_h ? 1u : 0u);
        ASSERT_EQ(places_with_clut(g_hud_gauge_frame.cx, g_hud_gauge_frame.cy), Places({{4, 50}}));
        if (!c.bar_h)
            continue;
        // The bar is the first primitive sorted in the frame.
        const Prim bar = sorted()[0];
        // With the gauge at (4, 50), the bar sits 6 pixels right at x 10. Its bottom stays at 170
        // and its top is 170 minus its height.
        EXPECT_EQ(bars[0], std::make_pair(10, 170 - c.bar_h));
        EXPECT_EQ(bar.h, c.bar_h);
        EXPECT_EQ(bar.v + bar.h, 112) << "cut from the strip's bottom";
    }
}

TEST_F(Hud, BallIconsFollowTheOptionAndTheRule)
{
    struct Case {
        int rule;
        int state;
        int icons;
        int frame_h;  // 0: no frame
    } cases[] = {
        {GAME_RULE_9_BALL, GAME_STATE_AIM, 9, 128},
        {GAME_RULE_8_BALL, GAME_STATE_AIM, 15, 192},
        {GAME_RULE_8_BALL, GAME_STATE_PLAY, 0, 0},
        {GAME_RULE_8_BALL, GAME_STATE_9, 0, 0},
        {GAME_RULE_8_BALL, POCKET_SET_END, 15, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " state " << c.state);
        g_settings.rule = c.rule;
        for (int b = 1; b < BALL_COUNT; b++)
            g_balls[b].flags = c.rule == GAME_RULE_9_BALL && b > 9 ? BALL_UNUSED : BALL_RACKED;
        g_balls[2].flags = BALL_POCKETED;
        set_state(c.state);
        begin_frame();
        match_draw();
        int icons = 0, frame_h = 0, dimmed = 0;
        for (const Prim& p : sorted()) {
            // Icons are 12 wide at x 296 and stack every 12 pixels from y 36, so the n-th one
            // found must be at 36 + 12n.
            if (p.x + 160 == 296 && p.w == 12) {
                EXPECT_EQ(p.y + 120, 36 + 12 * icons);
                // The dimmed icon uses the row just below its normal colour table.
                dimmed += p.clut_y == g_ball_icons[icons].cy + 1;
                icons++;
            }
            if (p.x + 160 == 290 && p.y + 120 == 34)
                frame_h = p.h;
        }
        EXPECT_EQ(icons, c.icons);
        EXPECT_EQ(frame_h, c.frame_h);
        EXPECT_EQ(dimmed, c.icons ? 1 : 0) << "ball 2 is off the table";
    }
    // Switched off: none in any state.
    g_options.ball_icons = 0;
    for (int state : {GAME_STATE_AIM, GAME_STATE_POWER, GAME_STATE_8, GAME_STATE_SCORE, POCKET_MATCH_END}) {
        set_state(state, 1);
        begin_frame();
        match_draw();
        for (const Prim& p : sorted())
            EXPECT_FALSE(p.x + 160 >= 290 && p.y + 120 >= 34 && p.y + 120 < 36 + 12 * 16) << "state " << state;
    }
}

TEST_F(Hud, PromptsBlinkTenFramesOnAndTenOff)
{
    struct Case {
        int state;
        int slot;
        const HudArt* prompt;  // null: none
    } cases[] = {
        {GAME_STATE_SET_START, SLOT_PLAYER_1, &g_hud_place_prompt},
        {GAME_STATE_9, SLOT_PLAYER_1, &g_hud_place_prompt},
        {GAME_STATE_9, SLOT_COMPUTER, nullptr},
        {GAME_STATE_AIM, SLOT_COMPUTER, &g_hud_cpu_prompt},
        {GAME_STATE_AIM, SLOT_PLAYER_1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " slot " << c.slot);
        player_set_current(c.slot);
        set_state(c.state);
        g_turn_frames = 0;
        std::string seen;
        for (int frame = 0; frame < 40; frame++) {
            begin_frame();
            match_draw();
            seen += c.prompt && !showing(*c.prompt).empty() ? '#' : '.';
        }
        // Forty frames from a turn's start: 9 lit, 10 dark, 10 lit, 10 dark, then 1 lit.
        std::string blink = std::string(9, '#') + std::string(10, '.') + std::string(10, '#') +
                            std::string(10, '.') + '#';
        EXPECT_EQ(seen, c.prompt ? blink : std::string(40, '.'));
    }
}

TEST_F(Hud, PanelsShowForTheFrameTheirFlagIsSetAndClearIt)
{
    set_state(GAME_STATE_AIM);
    g_player->spin_x = -19;  // 12 * -19 / 20 = -11.4, truncated to -11
    g_player->spin_y = 19;
    g_hud_spin = 1;
    begin_frame();
    match_draw();
    // 12 * 19 / 20 truncates to 11 in size. The dot lands at (17, 219) within the panel frame at
    // (14, 186).
    EXPECT_EQ(places_with_clut(g_hud_spin_dot.cx, g_hud_spin_dot.cy), Places({{17, 219}}));
    EXPECT_EQ(places_with_clut(g_hud_panel_frame.cx, g_hud_panel_frame.cy), Places({{14, 186}}));
    // Drawing the panel clears its flag, so the next frame draws neither dot nor frame.
    EXPECT_EQ(g_hud_spin, 0);
    begin_frame();
    match_draw();
    EXPECT_TRUE(places_with_clut(g_hud_spin_dot.cx, g_hud_spin_dot.cy).empty());
    EXPECT_TRUE(places_with_clut(g_hud_panel_frame.cx, g_hud_panel_frame.cy).empty());
    // The elevation panel at rest: the cue flat at its place.
    g_player->elevation = 0;
    g_hud_elevation = 1;
    begin_frame();
    match_draw();
    // At an elevation of 0 the cue lies flat at (30, 207).
    EXPECT_EQ(places_with_clut(g_hud_elevation_cue.cx, g_hud_elevation_cue.cy), Places({{30, 207}}));
    EXPECT_EQ(g_hud_elevation, 0);
}

TEST_F(Hud, TheElevationCueRisesAboutThePointLeftOfIt)
{
    // Raised a quarter turn, the cue stands upright above the point 15
    // pixels left of its resting place, 2 below its top: x 13..21, y 178..194.
    g_player->elevation = 1024;
    test_load_demo_executable();  // its sine table turns sprites
    SetGeomScreen(512);           // the camera's projection, which leaves a sprite's size as it is
    begin_frame();
    hud_draw_elevation();
    // AREA holds the raw primitive words written this frame, in order.
    const uint32_t* words = psx_ptr_as<uint32_t>(AREA);
    // The frame's sprite (5 words and its tag), then the cue's quadrilateral.
    const uint32_t* quad = words + 6;
    // The command byte is the top byte of word 1. Its low two option bits are masked off before it
    // is compared.
    ASSERT_EQ(quad[1] >> 24 & 0xFC, 0x2Cu);
    int min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;
    for (int corner = 0; corner < 4; corner++) {
        // Each corner is an xy word followed by a texture word, so the corners are words 2, 4, 6
        // and 8. x is the low 11-bit signed field and y the one 16 bits up.
        uint32_t xy = quad[2 + 2 * corner];
        min_x = std::min(min_x, signed11(xy) + 160), max_x = std::max(max_x, signed11(xy) + 160);
        min_y = std::min(min_y, signed11(xy >> 16) + 120), max_y = std::max(max_y, signed11(xy >> 16) + 120);
    }
    EXPECT_EQ(std::make_tuple(min_x, max_x, min_y, max_y), std::make_tuple(13, 21, 178, 194));
}

TEST_F(Hud, GlyphWidthsComeFromTheTableForLettersAndDigitsOnly)
{
    struct Case {
        uint16_t code;
        int width;
    } cases[] = {
        {cap('A'), 10}, {cap('I'), 6}, {cap('M'), 10}, {cap('Z'), 8}, {small('a'), 8}, {small('i'), 4},
        {small('z'), 6}, {HUD_GLYPH_DIGIT_0, 8}, {HUD_GLYPH_DIGIT_0 + 1, 6}, {HUD_GLYPH_DIGIT_0 + 9, 8},
        {HUD_GLYPH_DIGIT_0 - 1, 8}, {HUD_GLYPH_DIGIT_0 + 10, 8}, {(uint16_t)(small('z') + 1), 8}, {0, 8}, {0xFFFF, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hud_glyph_width(c.code), c.width) << "code " << c.code;
}

TEST_F(Hud, TextsAlignLeftOrRightAndStayWithinTheirCodes)
{
    auto glyph_xs = [&] {
        std::vector<int> xs;
        for (const std::pair<int, int>& place : places_with_clut(g_hud_glyph_sheet.cx, g_hud_glyph_sheet.cy))
            xs.push_back(place.first);
        return xs;
    };
    // "Mi1" is 10 + 4 + 6 wide.
    const uint16_t mi1[] = {cap('M'), small('i'), HUD_GLYPH_DIGIT_0 + 1, GLYPH_CODE_END};
    begin_frame();
    hud_draw_text(mi1, 100, 16, 128, HUD_ALIGN_LEFT);
    // Left-aligned, M starts at 100, i at 100 + 10 = 110, and 1 at 110 + 4 = 114.
    EXPECT_EQ(glyph_xs(), std::vector<int>({100, 110, 114}));
    begin_frame();
    hud_draw_text(mi1, 100, 16, 128, HUD_ALIGN_RIGHT);
    EXPECT_EQ(glyph_xs(), std::vector<int>({100, 96, 86})) << "last glyph at x, each earlier by its own advance";
    // A line end stops a text; a text with no end stops at ten glyphs, or
    // five when right-aligned.
    const uint16_t two_lines[] = {cap('A'), GLYPH_CODE_NEW_LINE, cap('B'), GLYPH_CODE_END};
    begin_frame();
    hud_draw_text(two_lines, 0, 0, 128, HUD_ALIGN_LEFT);
    EXPECT_EQ(glyph_xs().size(), 1u);
    uint16_t endless[10];
    std::fill(std::begin(endless), std::end(endless), small('o'));
    begin_frame();
    hud_draw_text(endless, 0, 0, 128, HUD_ALIGN_LEFT);
    EXPECT_EQ(glyph_xs().size(), 10u);
    begin_frame();
    hud_draw_text(endless, 200, 0, 128, HUD_ALIGN_RIGHT);
    // Right-aligned, drawing stops at five 'o's of width 8, from 200 back to 168.
    EXPECT_EQ(glyph_xs(), std::vector<int>({200, 192, 184, 176, 168}));
    // A glyph at brightness 255 is drawn lit; a code past the sheet is blank.
    const uint16_t odd[] = {cap('A'), 4000, cap('B'), GLYPH_CODE_END};
    begin_frame();
    hud_draw_text(odd, 0, 0, 255, HUD_ALIGN_LEFT);
    std::vector<Prim> glyphs = sorted();
    ASSERT_EQ(glyphs.size(), 2u);
    // A is 10 wide and the blank code still moves on 8, so B starts at 18.
    EXPECT_EQ(glyphs[1].x + 160, 18) << "the blank still advances";
    EXPECT_EQ(glyphs[0].colour, 0xFFFFFFu);
}

// ------------------------------------------------------------ typewriter

class HudTypewriter : public Hud {
protected:
    // An address in console memory that holds the test's text.
    static constexpr uint32_t TEXT = 0x80110000u;

    void start(const std::vector<uint16_t>& codes, int delay)
    {
        std::copy(codes.begin(), codes.end(), psx_ptr_as<uint16_t>(TEXT));
        g_typewriter = {};
        // The typewriter needs both the runs flag and active set before typewriter_update does
        // anything.
        g_typewriter.flags = TYPEWRITER_RUNS;
        g_typewriter.active = 1;
        g_typewriter.text = TEXT;
        g_typewriter.delay = delay;
        g_typewriter.x0 = g_typewriter.x = 512;
        g_typewriter.y0 = g_typewriter.y = 300;
    }

    // Runs frames until the text ends or `limit` frames; the frames run.
    int run(int limit)
    {
        int frames = 0;
        while (g_typewriter.active && frames < limit) {
            typewriter_update();
            frames++;
        }
        return frames;
    }

    static std::vector<uint16_t> vram_block(int x, int y, int w, int h)
    {
        std::vector<uint16_t> out;
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++)
                out.push_back(g_vram[y + j][x + i]);
        return out;
    }

    // The video memory cell the typewriter copies for a code.
    static std::vector<uint16_t> glyph_cell(uint16_t code)
    {
        // The sheet holds 18 glyphs to a row, each 10 pixels apart starting at 76, and 12 rows
        // high. The pixel column divided by four gives the 16-bit word in video memory, and each
        // glyph is copied as 3 words by 12 lines.
        return vram_block(640 + (76 + 10 * (code % 18)) / 4, 12 * (code / 18), 3, 12);
    }
};

TEST_F(HudTypewriter, RevealsAGlyphEachDelayAndTakesBlanksAndLineEndsAtOnce)
{
    const uint16_t a = cap('A'), b = cap('B'), c = cap('C');
    start({a, GLYPH_CODE_SPACE, b, GLYPH_CODE_NEW_LINE, c, GLYPH_CODE_HOME, a, GLYPH_CODE_END}, 2);
    struct Step {
        int frames;  // run before looking
        int x, y;    // the next glyph's place
        int pos;
    } steps[] = {
        {2, 512, 300, 0},  // the delay not yet passed
        {1, 515, 300, 1},  // A shown
        {3, 521, 300, 3},  // the blank, then B
        {3, 515, 316, 5},  // the line end, then C on the next line
        {3, 512, 300, 6},  // back to the start
        {3, 515, 300, 7},
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.frames; i++)
            typewriter_update();
        EXPECT_EQ(std::make_tuple((int)g_typewriter.x, (int)g_typewriter.y, g_typewriter.pos),
                  std::make_tuple(s.x, s.y, s.pos));
    }
    // Three frames of delay and then the end code finish the text.
    EXPECT_EQ(run(10), 3) << "ends at the end code";
    EXPECT_EQ(vram_block(512, 300, 3, 12), glyph_cell(a)) << "A, over the first A";
    EXPECT_EQ(vram_block(518, 300, 3, 12), glyph_cell(b));
    EXPECT_EQ(vram_block(512, 316, 3, 12), glyph_cell(c));
}

TEST_F(HudTypewriter, ATextThatDoesNotEndProperlyIsStopped)
{
    struct Case {
        const char* what;
        uint32_t text;
        std::vector<uint16_t> codes;
    } cases[] = {
        {"runs past the end of console memory", PSX_RAM_END - 4, {}},
        {"names a code past the sheet", TEXT, {cap('A'), HUD_GLYPH_CODES, cap('B'), GLYPH_CODE_END}},
        {"blanks without an end", TEXT, std::vector<uint16_t>(TYPEWRITER_TEXT_MAX + 8, GLYPH_CODE_SPACE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.codes, 0);
        g_typewriter.text = c.text;
        if (c.text != TEXT)
            std::fill_n(psx_ptr_as<uint16_t>(c.text), 2, cap('A'));
        size_t mark = test_log_mark();
        EXPECT_LT(run(100), 100);
        EXPECT_EQ(test_log_since(mark).size(), 1u);
    }
    start({cap('A'), GLYPH_CODE_END}, 0);
    g_typewriter.text = 0;
    typewriter_update();
    // A text address of 0 clears the flags on the first update.
    EXPECT_EQ(g_typewriter.flags, 0) << "a missing text stops the typewriter";
}

// ------------------------------------------------------------ cell background

class HudBg : public Hud {
protected:
    static constexpr uint32_t CELLS = 0x80140000u;
    static constexpr uint32_t MAP = 0x80140100u;
    static constexpr uint32_t RECORD = 0x80141000u;  // the GameBg, in console memory

    // A cell table of `count` cells and a map of w x h cells of 16 x 8
    // pixels numbered from `first`.
    static void write(int count, int w, int h, int first)
    {
        uint8_t* cells = psx_ptr_as<uint8_t>(CELLS);
        for (int i = 0; i < count; i++) {
            GsCELL cell = {(uint8_t)(16 * (i % 4)), (uint8_t)(8 * (i / 4)), hud_art_clut(g_hud_glyph_sheet), 0, 10};
            memcpy(cells + 8 + 8 * i, &cell, sizeof cell);
        }
        uint8_t* map = psx_ptr_as<uint8_t>(MAP);
        map[4] = (uint8_t)w, map[5] = (uint8_t)h, map[6] = 16, map[7] = 8;
        for (int i = 0; i < w * h; i++)
            psx_write16(map + 8 + 2 * i, (uint16_t)(first + i));
    }
};

TEST_F(HudBg, AMapThatLeavesItsDataOrItsCellTableIsLeftEmpty)
{
    GameBg* bg = psx_ptr_as<GameBg>(RECORD);
    struct Case {
        const char* what;
        int cells, w, h, first;
        uint32_t map_size, cells_size;
        int drawn;  // cells sorted, -1: refused
    } cases[] = {
        {"a whole map", 12, 4, 3, 0, 8 + 24, 8 + 96, 12},
        {"one cell past the table", 12, 4, 3, 1, 8 + 24, 8 + 96, -1},
        {"more cells than its bytes", 12, 4, 3, 0, 8 + 23, 8 + 96, -1},
        {"a header cut short", 12, 4, 3, 0, 7, 8 + 96, -1},
        {"a cell table cut short", 12, 4, 3, 0, 8 + 24, 7, -1},
        {"a map wider than a background", 12, 255, 1, 0, 8 + 510, 8 + 96, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        psx_memory_clear();
        write(c.cells, c.w, c.h, c.first);
        size_t mark = test_log_mark();
        game_bg_init(bg, MAP, c.map_size, CELLS, c.cells_size);
        begin_frame();
        // A refused map must still be safe to draw, and must draw nothing.
        game_bg_draw(bg, 0, 0, &ot, 1);
        if (c.drawn < 0) {
            EXPECT_EQ(test_log_since(mark).size(), 1u);
            EXPECT_TRUE(sorted().empty());
            continue;
        }
        EXPECT_TRUE(test_log_since(mark).empty());
        EXPECT_EQ((int)sorted().size(), c.drawn);
        // 4 cells of 16 pixels by 3 cells of 8 pixels give 64 x 24.
        EXPECT_EQ(std::make_pair((int)bg->bg.w, (int)bg->bg.h), std::make_pair(64, 24));
        EXPECT_EQ(bg->bg.attribute, 0x40C00000u);
        const uint32_t* first_cell = psx_ptr_as<uint32_t>(AREA);  // a quad: its first corner in word 2
        // Drawn at (0, 0), the first cell's corner lands at the centred origin, (-160, -120).
        EXPECT_EQ(std::make_pair(signed11(first_cell[2]), signed11(first_cell[2] >> 16)), std::make_pair(-160, -120));
    }
}

TEST_F(HudBg, ABackgroundOutsideConsoleMemoryIsRefused)
{
    write(12, 4, 3, 0);
    // This GameBg lives in the test's own memory rather than in console memory, so the call must
    // refuse it and leave its map at 0.
    GameBg native;
    size_t mark = test_log_mark();
    game_bg_init(&native, MAP, 8 + 24, CELLS, 8 + 96);
    EXPECT_EQ(test_log_since(mark).size(), 1u);
    EXPECT_EQ(native.bg.map, 0u);
}

}  // namespace
