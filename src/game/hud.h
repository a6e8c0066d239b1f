#pragma once

#include <stdint.h>

#include "psx/libgs.h"

// The 2D overlay of a match: the scoreboard, the column of ball icons, the
// blinking prompts, the foul, scratch, change-of-player and points notices,
// the power gauge, the elevation and spin panels, the set result and match
// result banners, and texts in the game's glyph code.
//
// Every element is a sprite cut from the play program's fixed pictures
// (game/hud_art.h) and sorted into the HUD ordering table g_ot_hud, so it
// lies over the 3D scene. Positions are the top-left corner in pixels of the
// 320 x 240 screen; the sprites take them relative to the screen centre.
// One scratch sprite record is filled and sorted for each element.

enum {
    HUD_PRIORITY = 2,        // the elements
    HUD_PANEL_PRIORITY = 3,  // a banner's panel, drawn behind its contents
    HUD_TEXT_MAX_GLYPHS = 10,       // a left-aligned text draws at most this many
    HUD_TEXT_RIGHT_MAX_GLYPHS = 5,  // a right-aligned text looks at this many codes
    HUD_BRIGHTNESS_NORMAL = 128,
    HUD_BRIGHTNESS_LIT = 255,
};

enum HudAlign { HUD_ALIGN_LEFT = 0, HUD_ALIGN_RIGHT = 1 };

// Glyph codes with a meaning of their own.
enum : uint16_t {
    GLYPH_CODE_SPACE = 0x0000,       // the typewriter's blank
    GLYPH_CODE_HOME = 0xFFFD,        // the typewriter goes back to its start
    GLYPH_CODE_NEW_LINE = 0xFFFE,
    GLYPH_CODE_END = 0xFFFF,
};

// The typewriter that reveals a lesson's text glyph by glyph into a text
// area of video memory. It lives among the game's console records; `text`
// is the console address of its glyph codes, (x, y) positions are video
// memory coordinates.
struct Typewriter {
    int32_t flags;   // bit 0: runs
    int32_t active;  // 0 once the text has ended
    uint32_t text;
    int32_t pos;     // the next code's index
    int32_t delay;   // frames between two glyphs
    int32_t timer;
    int16_t x0, y0;  // where the text starts
    int16_t x, y;    // where the next glyph goes
};
static_assert(sizeof(Typewriter) == 32);
static_assert(__builtin_offsetof(Typewriter, text) == 8 && __builtin_offsetof(Typewriter, pos) == 12 &&
              __builtin_offsetof(Typewriter, timer) == 20 && __builtin_offsetof(Typewriter, x0) == 24 &&
              __builtin_offsetof(Typewriter, x) == 28);

enum : int32_t {
    TYPEWRITER_RUNS = 1,
    TYPEWRITER_TEXT_MAX = 2048,  // codes a text may hold before it must have ended
};

// A cell-map background (the training retry window): the background and the
// map it names. The background names its map by console address, so a
// GameBg must lie in mapped memory (console RAM or the library region).
struct GameBg {
    GsBG bg;
    GsMAP map;
};
static_assert(sizeof(GameBg) == 52 && __builtin_offsetof(GameBg, map) == 36);

extern GsSPRITE g_scratch_sprite;
extern Typewriter g_typewriter;

// The frame's HUD in a pocket game or a contest match, by the game state.
void match_draw();
void hud_draw_scoreboard();
void hud_draw_ball_icons();
// A power gauge with its frame's top-left at (x, y) and a bar of `power`
// (0..50; outside values are drawn as the nearest end).
void hud_draw_power_gauge(int x, int y, int power);
void hud_draw_elevation();
void hud_draw_spin();
void hud_draw_set_result();
// The pocket game's banners past the shot: the set result, the match result.
void pocket_draw();

// Draws a text of glyph codes at `brightness` (128 is neutral):
// HUD_ALIGN_LEFT from x, at most HUD_TEXT_MAX_GLYPHS glyphs up to its end or
// line end; HUD_ALIGN_RIGHT with its last glyph at x, the text's length found
// among its first HUD_TEXT_RIGHT_MAX_GLYPHS codes. Never reads further.
void hud_draw_text(const uint16_t* text, int x, int y, int brightness, int align);
// The advance after one glyph.
int hud_glyph_width(uint16_t code);

// One frame of g_typewriter: after each `delay` frames the next glyph is
// copied into place; blanks and line ends take the code after them at once.
// A missing text stops it; a text that leaves console memory, names a code
// outside the glyph sheet or runs past TYPEWRITER_TEXT_MAX codes ends it
// (logged).
void typewriter_update();

// Builds a background from a map (`map_size` bytes: an 8-byte header whose
// bytes 4..7 are the map's width and height in cells and the cells' width
// and height in pixels, then the cell numbers, row by row, 0xFFFF empty) and
// a cell table (`cells_size` bytes: 8 bytes, then 8-byte cells), both at
// console addresses. A map that runs past its bytes, names a cell past the
// table, or is too large for a background is logged and left empty, so that
// drawing it draws nothing.
void game_bg_init(GameBg* bg, uint32_t map, uint32_t map_size, uint32_t cells, uint32_t cells_size);
// Sorts the background with its top-left at screen (x, y).
void game_bg_draw(GameBg* bg, int x, int y, GsOT* ot, int priority);
