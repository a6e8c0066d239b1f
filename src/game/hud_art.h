#pragma once

#include <stdint.h>

#include <iterator>

#include "game/game_data.h"

// The play program's fixed pictures in video memory: every sprite and decal
// it cuts from the images that game_load_data uploads (the HUD image over the
// top halves of pages 7..15, x 448..1023, y 0..255, and its colour tables at
// x 48..319 of rows 480..511).
//
// Each picture is 4-bit: a texture page p of the top half (video memory
// x 64·p, y 0), a texel rectangle inside the page (video memory column
// 64·p + u/4) and the position of its 16-colour table. Where the program
// draws a picture highlighted or dimmed it takes the colour row below its
// own (cy + 1); `twin` says which pictures do, so that the row is filled.
//
// Repeated pictures (digits, ball icons, banners chosen by a number) are
// arrays in the order the program indexes them. A few pictures are used by
// two screens; those entries are copies of one another, never two places.
// g_hud_art_groups lists every array once, for whoever has to walk them all
// (the demo disc paints them, its tests check them).
//
// The contest chart's sprites, font and glyph widths are not fixed here:
// they are the chart's own layout data.

// HudArt::twin: what colour row cy + 1 holds.
enum : uint8_t {
    HUD_TWIN_NONE = 0,
    HUD_TWIN_LIT = 1,  // highlighted: a chosen menu item, an equipped technique
    HUD_TWIN_DIM = 2,  // dimmed: the icon of a ball off the table
};

struct HudArt {
    const char* label;  // a short name, painted on the demo disc's placeholder
    uint8_t page;       // texture page 0..15 of the top half, 4-bit texels
    uint8_t u, v;       // texel origin inside the page
    uint16_t w, h;      // in texels
    uint16_t cx, cy;    // colour table position in video memory
    uint8_t twin;       // HUD_TWIN_*
};

enum {
    HUD_PAGE_WIDTH = 64,  // video memory units per texture page
    HUD_TEXELS_PER_UNIT = 4,
};

// Video memory column of the picture's first texel.
constexpr int hud_art_vram_x(const HudArt& art)
{
    return art.page * HUD_PAGE_WIDTH + art.u / HUD_TEXELS_PER_UNIT;
}

// The GPU's colour table word for the picture.
constexpr uint16_t hud_art_clut(const HudArt& art)
{
    return (uint16_t)(art.cy << 6 | art.cx >> 4);
}

// ---------------------------------------------------------------------------
// Scene decals

// A ball's shadow, drawn darkening (blend mode 2); its 33 rows run from v 136
// to v 168 inclusive.
inline constexpr HudArt g_marker_image = {"SHADOW", 7, 64, 136, 32, 33, 48, 481, HUD_TWIN_NONE};

// The number decal of each ball 0..16. In the first table the cue ball,
// the stripes 9..15 and ball 16 share one plain 48 x 48 image; the second
// table has 24 x 24 numbers for balls 1..15.
inline constexpr HudArt BALL_DECAL_PLAIN = {"", 9, 24, 168, 48, 48, 48, 490, HUD_TWIN_NONE};
inline constexpr HudArt g_ball_number_images[BALL_COUNT] = {
    BALL_DECAL_PLAIN,
    {"1", 7, 0, 0, 48, 48, 48, 482, HUD_TWIN_NONE},
    {"2", 7, 48, 0, 48, 48, 48, 483, HUD_TWIN_NONE},
    {"3", 7, 96, 0, 48, 48, 48, 484, HUD_TWIN_NONE},
    {"4", 7, 144, 0, 48, 48, 48, 485, HUD_TWIN_NONE},
    {"5", 7, 0, 48, 48, 48, 48, 486, HUD_TWIN_NONE},
    {"6", 7, 48, 48, 48, 48, 48, 487, HUD_TWIN_NONE},
    {"7", 7, 96, 48, 48, 48, 48, 488, HUD_TWIN_NONE},
    {"8", 7, 144, 48, 48, 48, 48, 489, HUD_TWIN_NONE},
    BALL_DECAL_PLAIN, BALL_DECAL_PLAIN, BALL_DECAL_PLAIN, BALL_DECAL_PLAIN,
    BALL_DECAL_PLAIN, BALL_DECAL_PLAIN, BALL_DECAL_PLAIN, BALL_DECAL_PLAIN,
};
inline constexpr HudArt g_ball_number_images_2[BALL_COUNT] = {
    BALL_DECAL_PLAIN,
    {"1", 11, 208, 144, 24, 24, 224, 480, HUD_TWIN_NONE},
    {"2", 8, 120, 232, 24, 24, 224, 481, HUD_TWIN_NONE},
    {"3", 10, 40, 232, 24, 24, 224, 482, HUD_TWIN_NONE},
    {"4", 10, 64, 232, 24, 24, 224, 483, HUD_TWIN_NONE},
    {"5", 10, 88, 232, 24, 24, 224, 484, HUD_TWIN_NONE},
    {"6", 10, 112, 232, 24, 24, 224, 485, HUD_TWIN_NONE},
    {"7", 10, 136, 232, 24, 24, 224, 486, HUD_TWIN_NONE},
    {"8", 10, 160, 232, 24, 24, 224, 487, HUD_TWIN_NONE},
    {"9", 10, 184, 232, 24, 24, 224, 488, HUD_TWIN_NONE},
    {"10", 10, 208, 232, 24, 24, 224, 489, HUD_TWIN_NONE},
    {"11", 10, 232, 232, 24, 24, 224, 490, HUD_TWIN_NONE},
    {"12", 8, 208, 232, 24, 24, 224, 491, HUD_TWIN_NONE},
    {"13", 8, 232, 232, 24, 24, 224, 492, HUD_TWIN_NONE},
    {"14", 11, 232, 144, 24, 24, 224, 493, HUD_TWIN_NONE},
    {"15", 11, 208, 168, 24, 24, 224, 494, HUD_TWIN_NONE},
    BALL_DECAL_PLAIN,
};

// ---------------------------------------------------------------------------
// The HUD of a match

// Notices, prompts and banners of the match flow.
inline constexpr HudArt g_hud_lag_banner = {"LAG", 9, 144, 152, 112, 16, 128, 493, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_place_prompt = {"PLACE", 8, 200, 200, 56, 16, 160, 481, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_cpu_prompt = {"CPU TURN", 10, 0, 216, 96, 16, 160, 493, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_foul_banner = {"FOUL", 8, 184, 160, 72, 16, 128, 492, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_scratch_banner = {"SCRATCH", 10, 96, 200, 108, 16, 160, 492, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_change_banner = {"CHANGE PLAYER", 8, 0, 200, 200, 16, 128, 490, HUD_TWIN_NONE};

// The points notice: its panel (points or penalty) and 24 x 24 digits.
inline constexpr HudArt g_hud_points_panel = {"POINTS", 8, 64, 104, 184, 24, 160, 489, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_penalty_panel = {"PENALTY", 8, 64, 80, 184, 24, 160, 490, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_points_digits[10] = {
    {"0", 9, 128, 40, 24, 24, 176, 489, HUD_TWIN_NONE}, {"1", 9, 152, 40, 24, 24, 176, 489, HUD_TWIN_NONE},
    {"2", 9, 176, 40, 24, 24, 176, 489, HUD_TWIN_NONE}, {"3", 9, 200, 40, 24, 24, 176, 489, HUD_TWIN_NONE},
    {"4", 9, 224, 40, 24, 24, 176, 489, HUD_TWIN_NONE}, {"5", 9, 128, 64, 24, 24, 176, 489, HUD_TWIN_NONE},
    {"6", 9, 152, 64, 24, 24, 176, 489, HUD_TWIN_NONE}, {"7", 9, 176, 64, 24, 24, 176, 489, HUD_TWIN_NONE},
    {"8", 9, 200, 64, 24, 24, 176, 489, HUD_TWIN_NONE}, {"9", 9, 224, 64, 24, 24, 176, 489, HUD_TWIN_NONE},
};

// Scoreboard: the name plates of slots 0 and 1, the computer's plate, the
// two fixed pieces between the plates (16 x 8 above, 8 x 8 below).
inline constexpr HudArt g_hud_name_plates[2] = {
    {"P1", 8, 144, 244, 56, 12, 144, 483, HUD_TWIN_NONE},
    {"P2", 8, 144, 232, 56, 12, 144, 486, HUD_TWIN_NONE},
};
inline constexpr HudArt g_hud_cpu_plate = {"CPU", 9, 228, 168, 24, 12, 224, 495, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_plate_pieces[2] = {
    {"VS", 10, 240, 216, 16, 8, 144, 484, HUD_TWIN_NONE},
    {"-", 9, 208, 88, 8, 8, 176, 485, HUD_TWIN_NONE},
};

// The rule's name, 16 high, by GameRule (9-ball, 8-ball, basic, rotation, 14.1).
inline constexpr HudArt g_hud_rule_banners[GAME_RULE_COUNT] = {
    {"9-BALL", 15, 104, 240, 60, 16, 288, 504, HUD_TWIN_NONE},
    {"8-BALL", 15, 184, 56, 60, 16, 304, 501, HUD_TWIN_NONE},
    {"BASIC", 14, 200, 24, 52, 16, 304, 494, HUD_TWIN_NONE},
    {"ROTATION", 15, 104, 160, 72, 16, 288, 497, HUD_TWIN_NONE},
    {"14.1", 15, 104, 176, 72, 16, 288, 495, HUD_TWIN_NONE},
};

// In the contest the round's name replaces the rule's, by round 1..5 (index
// round - 1).
inline constexpr HudArt g_hud_round_banners[5] = {
    {"ROUND 1", 15, 0, 104, 96, 16, 304, 508, HUD_TWIN_NONE},
    {"ROUND 2", 15, 0, 88, 96, 16, 272, 511, HUD_TWIN_NONE},
    {"QUARTER FINAL", 14, 128, 240, 112, 16, 288, 493, HUD_TWIN_NONE},
    {"SEMI FINAL", 15, 0, 136, 92, 16, 304, 493, HUD_TWIN_NONE},
    {"FINAL", 15, 200, 16, 48, 16, 304, 495, HUD_TWIN_NONE},
};

// Scores: 8 x 9 digits and the minus sign; basic's 16 x 8 ball-count label.
inline constexpr HudArt g_hud_score_digits[10] = {
    {"0", 9, 128, 88, 8, 9, 176, 485, HUD_TWIN_NONE}, {"1", 9, 136, 88, 8, 9, 176, 485, HUD_TWIN_NONE},
    {"2", 9, 144, 88, 8, 9, 176, 485, HUD_TWIN_NONE}, {"3", 9, 152, 88, 8, 9, 176, 485, HUD_TWIN_NONE},
    {"4", 9, 160, 88, 8, 9, 176, 485, HUD_TWIN_NONE}, {"5", 9, 168, 88, 8, 9, 176, 485, HUD_TWIN_NONE},
    {"6", 9, 176, 88, 8, 9, 176, 485, HUD_TWIN_NONE}, {"7", 9, 184, 88, 8, 9, 176, 485, HUD_TWIN_NONE},
    {"8", 9, 192, 88, 8, 9, 176, 485, HUD_TWIN_NONE}, {"9", 9, 200, 88, 8, 9, 176, 485, HUD_TWIN_NONE},
};
inline constexpr HudArt g_hud_score_minus = {"-", 9, 216, 88, 8, 9, 176, 485, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_basic_label = {"B", 9, 224, 88, 16, 8, 240, 495, HUD_TWIN_NONE};

// The column of ball icons, by ball 1..16 (index ball - 1); ball 16 has
// none (w 0). A ball off the table takes the dimmed row below its colours.
inline constexpr HudArt g_ball_icons[16] = {
    {"1", 8, 184, 176, 12, 12, 80, 480, HUD_TWIN_DIM},  {"2", 8, 196, 176, 12, 12, 80, 482, HUD_TWIN_DIM},
    {"3", 8, 208, 176, 12, 12, 80, 484, HUD_TWIN_DIM},  {"4", 8, 220, 176, 12, 12, 80, 486, HUD_TWIN_DIM},
    {"5", 8, 232, 176, 12, 12, 80, 488, HUD_TWIN_DIM},  {"6", 8, 244, 176, 12, 12, 80, 490, HUD_TWIN_DIM},
    {"7", 8, 184, 188, 12, 12, 80, 492, HUD_TWIN_DIM},  {"8", 8, 196, 188, 12, 12, 80, 494, HUD_TWIN_DIM},
    {"9", 8, 208, 188, 12, 12, 96, 480, HUD_TWIN_DIM},  {"10", 8, 220, 188, 12, 12, 96, 482, HUD_TWIN_DIM},
    {"11", 8, 232, 188, 12, 12, 96, 484, HUD_TWIN_DIM}, {"12", 8, 244, 188, 12, 12, 96, 486, HUD_TWIN_DIM},
    {"13", 9, 244, 232, 12, 12, 96, 488, HUD_TWIN_DIM}, {"14", 9, 244, 244, 12, 12, 96, 490, HUD_TWIN_DIM},
    {"15", 10, 64, 0, 12, 12, 96, 492, HUD_TWIN_DIM},   {"", 0, 0, 0, 0, 0, 0, 0, HUD_TWIN_NONE},
};
// The frame behind the icons: 128 high for 9-ball, 192 for the other rules.
inline constexpr HudArt g_hud_icon_frame_9_ball = {"ICONS", 9, 0, 128, 24, 128, 112, 491, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_icon_frame = {"ICONS", 8, 0, 0, 24, 192, 144, 489, HUD_TWIN_NONE};

// Power gauge: its frame, and the strip the bar is cut from (v 12..111; a
// bar of power p takes its bottom 2·p rows).
inline constexpr HudArt g_hud_gauge_frame = {"POWER", 8, 24, 0, 40, 128, 160, 483, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_gauge_bar = {"BAR", 10, 64, 12, 8, 100, 160, 482, HUD_TWIN_NONE};

// Elevation and spin panels: the small cue, the spin dot and the frame both
// panels share.
inline constexpr HudArt g_hud_elevation_cue = {"CUE", 10, 240, 224, 16, 8, 144, 485, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_spin_dot = {"O", 10, 64, 116, 8, 8, 160, 484, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_panel_frame = {"AIM", 9, 24, 216, 40, 40, 144, 488, HUD_TWIN_NONE};

// Set result: the set's number s = 1..14 (index s - 1; seven a row, the
// second row's v wraps to the top of the page), the panel, the plates of
// slots 0 and 1, the computer's plate, 12 x 16 digits, the minus sign and
// the separator.
inline constexpr HudArt g_hud_set_numbers[14] = {
    {"1", 9, 64, 232, 12, 24, 160, 486, HUD_TWIN_NONE},  {"2", 9, 76, 232, 12, 24, 160, 486, HUD_TWIN_NONE},
    {"3", 9, 88, 232, 12, 24, 160, 486, HUD_TWIN_NONE},  {"4", 9, 100, 232, 12, 24, 160, 486, HUD_TWIN_NONE},
    {"5", 9, 112, 232, 12, 24, 160, 486, HUD_TWIN_NONE}, {"6", 9, 124, 232, 12, 24, 160, 486, HUD_TWIN_NONE},
    {"7", 9, 136, 232, 12, 24, 160, 486, HUD_TWIN_NONE}, {"8", 9, 64, 0, 12, 24, 160, 486, HUD_TWIN_NONE},
    {"9", 9, 76, 0, 12, 24, 160, 486, HUD_TWIN_NONE},    {"10", 9, 88, 0, 12, 24, 160, 486, HUD_TWIN_NONE},
    {"11", 9, 100, 0, 12, 24, 160, 486, HUD_TWIN_NONE},  {"12", 9, 112, 0, 12, 24, 160, 486, HUD_TWIN_NONE},
    {"13", 9, 124, 0, 12, 24, 160, 486, HUD_TWIN_NONE},  {"14", 9, 136, 0, 12, 24, 160, 486, HUD_TWIN_NONE},
};
inline constexpr HudArt g_hud_set_panel = {"SET", 15, 104, 104, 72, 24, 288, 499, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_set_plates[2] = {
    {"PLAYER 1", 9, 168, 112, 88, 16, 144, 480, HUD_TWIN_NONE},
    {"PLAYER 2", 9, 152, 232, 88, 16, 144, 481, HUD_TWIN_NONE},
};
inline constexpr HudArt g_hud_set_cpu_plate = {"CPU", 13, 216, 56, 40, 16, 304, 502, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_set_digits[10] = {
    {"0", 9, 72, 184, 12, 16, 144, 487, HUD_TWIN_NONE},  {"1", 9, 84, 184, 12, 16, 144, 487, HUD_TWIN_NONE},
    {"2", 9, 96, 184, 12, 16, 144, 487, HUD_TWIN_NONE},  {"3", 9, 108, 184, 12, 16, 144, 487, HUD_TWIN_NONE},
    {"4", 9, 120, 184, 12, 16, 144, 487, HUD_TWIN_NONE}, {"5", 9, 132, 184, 12, 16, 144, 487, HUD_TWIN_NONE},
    {"6", 9, 144, 184, 12, 16, 144, 487, HUD_TWIN_NONE}, {"7", 9, 156, 184, 12, 16, 144, 487, HUD_TWIN_NONE},
    {"8", 9, 168, 184, 12, 16, 144, 487, HUD_TWIN_NONE}, {"9", 9, 180, 184, 12, 16, 144, 487, HUD_TWIN_NONE},
};
inline constexpr HudArt g_hud_set_minus = {"-", 9, 204, 184, 12, 16, 144, 487, HUD_TWIN_NONE};
inline constexpr HudArt g_hud_set_separator = {":", 9, 192, 184, 12, 16, 144, 487, HUD_TWIN_NONE};

// Match result, by POCKET_MATCH_END's sub-step 1..4 (index sub-step - 1):
// player 1 wins, player 2 wins, the player wins, the computer wins.
inline constexpr HudArt g_hud_match_banners[4] = {
    {"PLAYER 1 WINS", 8, 64, 0, 192, 40, 112, 493, HUD_TWIN_NONE},
    {"PLAYER 2 WINS", 8, 64, 40, 192, 40, 112, 494, HUD_TWIN_NONE},
    {"YOU WIN", 9, 0, 96, 168, 32, 112, 489, HUD_TWIN_NONE},
    {"YOU LOSE", 8, 24, 128, 168, 32, 112, 490, HUD_TWIN_NONE},
};

// The glyph sheet of the game's texts: 10 x 12 cells, 18 a row from u 76 of
// page 10, cell of code c at u 76 + 10·(c mod 18), v 12·(c / 18). Its 15 rows
// hold codes 0..269; the digits are codes 163..172, the capitals 209..234
// and the small letters 235..260. The sheet's colours are this table's
// choice: a colour table no other picture uses.
enum {
    HUD_GLYPH_PAGE = 10,
    HUD_GLYPH_U = 76,
    HUD_GLYPH_W = 10,
    HUD_GLYPH_H = 12,
    HUD_GLYPH_COLUMNS = 18,
    HUD_GLYPH_ROWS = 15,
    HUD_GLYPH_CODES = HUD_GLYPH_COLUMNS * HUD_GLYPH_ROWS,
    HUD_GLYPH_DIGIT_0 = 163,
    HUD_GLYPH_CAPITAL_A = 209,
    HUD_GLYPH_SMALL_A = 235,
    HUD_GLYPH_OTHER_WIDTH = 8,  // the advance of a code without an entry
    HUD_GLYPH_LETTER_WIDTHS = 52,
    HUD_GLYPH_WIDTH_COUNT = HUD_GLYPH_LETTER_WIDTHS + 10,
};
inline constexpr HudArt g_hud_glyph_sheet = {
    "GLYPHS", HUD_GLYPH_PAGE, HUD_GLYPH_U, 0, HUD_GLYPH_COLUMNS * HUD_GLYPH_W, HUD_GLYPH_ROWS * HUD_GLYPH_H,
    128, 480, HUD_TWIN_NONE};

// The advance after each glyph: codes 209..260, then codes 163..172.
inline constexpr uint8_t g_hud_glyph_widths[HUD_GLYPH_WIDTH_COUNT] = {
    10, 8, 9, 9, 8, 8, 9, 8, 6, 8, 8, 8, 10, 8, 9, 8, 9, 8, 8, 8, 9, 8, 10, 9, 10, 8,  // A..Z
    8,  8, 8, 8, 8, 6, 8, 8, 4, 5, 7, 4, 10, 8, 8, 8, 8, 6, 8, 6, 8, 8, 10, 8, 8, 6,  // a..z
    8,  6, 8, 8, 8, 8, 8, 8, 8, 8,                                                     // 0..9
};

// ---------------------------------------------------------------------------
// Pause menu

// The menu's images and the techniques window's images, as the menu's
// sprite slots index them. Items, answers, the technique plate and the
// techniques themselves are drawn highlighted.
inline constexpr HudArt g_pause_menu_images[12] = {
    {"MUSIC", 13, 216, 32, 40, 24, 272, 493, HUD_TWIN_LIT},
    {"ICONS", 13, 196, 228, 60, 24, 272, 495, HUD_TWIN_LIT},
    {"TECHNIQUES", 15, 0, 64, 96, 24, 272, 491, HUD_TWIN_LIT},
    {"QUIT", 15, 104, 0, 96, 24, 256, 491, HUD_TWIN_LIT},
    {"CONTINUE", 14, 200, 40, 52, 24, 272, 489, HUD_TWIN_LIT},
    {"GUIDE", 14, 200, 0, 52, 24, 256, 489, HUD_TWIN_LIT},
    {"ON OFF", 15, 104, 56, 80, 16, 304, 511, HUD_TWIN_NONE},
    {"LEVEL 01234", 15, 0, 32, 104, 16, 288, 491, HUD_TWIN_NONE},
    {"YES", 15, 200, 0, 48, 16, 304, 509, HUD_TWIN_LIT},
    {"NO", 13, 208, 204, 48, 16, 288, 509, HUD_TWIN_LIT},
    {"QUIT THE GAME?", 13, 0, 228, 196, 16, 288, 494, HUD_TWIN_NONE},
    {"QUIT THE CONTEST?", 13, 0, 172, 208, 56, 304, 496, HUD_TWIN_NONE},
};
inline constexpr HudArt g_pause_tech_images[15] = {
    {"USE THIS TECHNIQUE?", 13, 0, 0, 256, 32, 304, 500, HUD_TWIN_NONE},
    {"BACK", 13, 208, 188, 48, 16, 288, 500, HUD_TWIN_NONE},
    {"TECHNIQUES", 15, 104, 40, 80, 16, 288, 496, HUD_TWIN_NONE},
    {"SINGLE USE", 15, 104, 24, 80, 16, 304, 498, HUD_TWIN_NONE},
    {"PLATE", 15, 0, 184, 88, 16, 272, 505, HUD_TWIN_LIT},
    {"TECH 0", 13, 0, 96, 60, 16, 304, 480, HUD_TWIN_LIT},
    {"???", 13, 216, 72, 32, 16, 288, 498, HUD_TWIN_NONE},
    {"TECH 1", 13, 0, 48, 56, 16, 288, 486, HUD_TWIN_LIT},
    {"TECH 2", 13, 0, 112, 56, 16, 288, 488, HUD_TWIN_LIT},
    {"TECH 3", 13, 0, 64, 72, 16, 288, 480, HUD_TWIN_LIT},
    {"TECH 4", 13, 0, 80, 72, 16, 288, 482, HUD_TWIN_LIT},
    {"TECH 5", 13, 0, 32, 72, 16, 288, 484, HUD_TWIN_LIT},
    {"TECH 6", 14, 200, 200, 56, 16, 272, 497, HUD_TWIN_LIT},
    {"TECH 7", 15, 104, 224, 60, 16, 256, 497, HUD_TWIN_LIT},
    {"TECH 8", 14, 200, 80, 56, 16, 256, 495, HUD_TWIN_LIT},
};

// ---------------------------------------------------------------------------
// Training

inline constexpr HudArt g_training_demo_banner = {"DEMO", 10, 0, 184, 76, 16, 112, 492, HUD_TWIN_NONE};
inline constexpr HudArt g_training_made_banner = {"MADE", 14, 0, 160, 140, 40, 256, 505, HUD_TWIN_NONE};
inline constexpr HudArt g_training_missed_banner = {"MISSED", 14, 140, 160, 108, 40, 256, 507, HUD_TWIN_NONE};
// The two answers of the retry question: the chosen one takes row 510.
inline constexpr HudArt g_training_retry_option = {"RETRY", 15, 0, 200, 48, 16, 304, 509, HUD_TWIN_LIT};
inline constexpr HudArt g_training_leave_option = g_pause_menu_images[9];
inline constexpr HudArt g_training_question = {"AGAIN?", 15, 104, 72, 80, 16, 304, 497, HUD_TWIN_NONE};

// ---------------------------------------------------------------------------
// Pool contest

// The banner of each round 1..5 (index round - 1) that falls in before the
// match.
inline constexpr HudArt g_contest_round_banners[5] = {
    {"ROUND 1", 14, 0, 80, 200, 40, 256, 509, HUD_TWIN_NONE},
    {"ROUND 2", 14, 0, 40, 200, 40, 256, 501, HUD_TWIN_NONE},
    {"QUARTER FINAL", 14, 0, 0, 200, 40, 256, 493, HUD_TWIN_NONE},
    {"SEMI FINAL", 14, 0, 120, 156, 40, 272, 480, HUD_TWIN_NONE},
    {"FINAL", 14, 128, 200, 72, 40, 272, 509, HUD_TWIN_NONE},
};
inline constexpr HudArt g_contest_level_up_banner = {"LEVEL UP", 11, 128, 232, 120, 24, 160, 488, HUD_TWIN_NONE};
inline constexpr HudArt g_contest_picture_frame = {"PICTURE", 15, 104, 208, 64, 16, 304, 507, HUD_TWIN_NONE};
// The name of each picture 1..6 won (index picture - 1).
inline constexpr HudArt g_contest_picture_banners[6] = {
    {"PIC 1", 13, 208, 172, 48, 16, 304, 504, HUD_TWIN_NONE},
    {"PICTURE 2", 15, 0, 16, 104, 16, 304, 503, HUD_TWIN_NONE},
    {"PICTURE 3", 15, 0, 120, 92, 16, 288, 503, HUD_TWIN_NONE},
    {"PICTURE 4", 15, 0, 168, 88, 16, 304, 506, HUD_TWIN_NONE},
    {"PICTURE 5", 15, 104, 192, 64, 16, 288, 511, HUD_TWIN_NONE},
    {"PICTURE 6", 15, 0, 216, 80, 16, 256, 511, HUD_TWIN_NONE},
};
// The contest's last words, lost and won: the match-result banners of the
// computer and of the player.
inline constexpr HudArt g_contest_result_banners[2] = {g_hud_match_banners[3], g_hud_match_banners[2]};

// ---------------------------------------------------------------------------

// Every picture above, array by array.
struct HudArtGroup {
    const char* name;
    const HudArt* art;
    int count;
};

inline constexpr HudArtGroup g_hud_art_groups[] = {
    {"marker", &g_marker_image, 1},
    {"ball numbers", g_ball_number_images, (int)std::size(g_ball_number_images)},
    {"ball numbers 2", g_ball_number_images_2, (int)std::size(g_ball_number_images_2)},
    {"lag banner", &g_hud_lag_banner, 1},
    {"place prompt", &g_hud_place_prompt, 1},
    {"cpu prompt", &g_hud_cpu_prompt, 1},
    {"foul banner", &g_hud_foul_banner, 1},
    {"scratch banner", &g_hud_scratch_banner, 1},
    {"change banner", &g_hud_change_banner, 1},
    {"points panel", &g_hud_points_panel, 1},
    {"penalty panel", &g_hud_penalty_panel, 1},
    {"points digits", g_hud_points_digits, (int)std::size(g_hud_points_digits)},
    {"name plates", g_hud_name_plates, (int)std::size(g_hud_name_plates)},
    {"cpu plate", &g_hud_cpu_plate, 1},
    {"plate pieces", g_hud_plate_pieces, (int)std::size(g_hud_plate_pieces)},
    {"rule banners", g_hud_rule_banners, (int)std::size(g_hud_rule_banners)},
    {"hud round banners", g_hud_round_banners, (int)std::size(g_hud_round_banners)},
    {"score digits", g_hud_score_digits, (int)std::size(g_hud_score_digits)},
    {"score minus", &g_hud_score_minus, 1},
    {"basic label", &g_hud_basic_label, 1},
    {"ball icons", g_ball_icons, (int)std::size(g_ball_icons)},
    {"icon frame 9-ball", &g_hud_icon_frame_9_ball, 1},
    {"icon frame", &g_hud_icon_frame, 1},
    {"gauge frame", &g_hud_gauge_frame, 1},
    {"gauge bar", &g_hud_gauge_bar, 1},
    {"elevation cue", &g_hud_elevation_cue, 1},
    {"spin dot", &g_hud_spin_dot, 1},
    {"panel frame", &g_hud_panel_frame, 1},
    {"set numbers", g_hud_set_numbers, (int)std::size(g_hud_set_numbers)},
    {"set panel", &g_hud_set_panel, 1},
    {"set plates", g_hud_set_plates, (int)std::size(g_hud_set_plates)},
    {"set cpu plate", &g_hud_set_cpu_plate, 1},
    {"set digits", g_hud_set_digits, (int)std::size(g_hud_set_digits)},
    {"set minus", &g_hud_set_minus, 1},
    {"set separator", &g_hud_set_separator, 1},
    {"match banners", g_hud_match_banners, (int)std::size(g_hud_match_banners)},
    {"glyph sheet", &g_hud_glyph_sheet, 1},
    {"pause menu images", g_pause_menu_images, (int)std::size(g_pause_menu_images)},
    {"pause tech images", g_pause_tech_images, (int)std::size(g_pause_tech_images)},
    {"training demo banner", &g_training_demo_banner, 1},
    {"training made banner", &g_training_made_banner, 1},
    {"training missed banner", &g_training_missed_banner, 1},
    {"training retry option", &g_training_retry_option, 1},
    {"training leave option", &g_training_leave_option, 1},
    {"training question", &g_training_question, 1},
    {"contest round banners", g_contest_round_banners, (int)std::size(g_contest_round_banners)},
    {"level-up banner", &g_contest_level_up_banner, 1},
    {"picture frame", &g_contest_picture_frame, 1},
    {"picture banners", g_contest_picture_banners, (int)std::size(g_contest_picture_banners)},
    {"contest result banners", g_contest_result_banners, (int)std::size(g_contest_result_banners)},
};
