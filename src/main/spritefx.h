#pragma once

#include <stdint.h>

#include "psx/libgs.h"
#include "psx/libgte.h"

// Sprites built from the menus' sprite definitions, and the one-shot sprite
// animations of the contest screens and the pause menu.
//
// A definition wider than 256 pixels does not fit one texture page: it is
// drawn as two sprites, the left 256 pixels from the definition's page and
// u, the rest 256 pixels further right from u 0 of the next page (two pages
// on in 8-bit colour, where 256 texels span two pages). The conversions
// build the left (or only) sprite and return the width still to draw; a
// second call with that width builds the right sprite:
//     int rest = sprite_from_def(&sprites[0], def, 0);
//     if (rest) sprite_from_def(&sprites[1], def, rest);
//
// Menus convert whole lists of definitions into the next free entries of a
// fixed sprite array; sprite_set_add does that and never passes the array's
// end, however many definitions or wide ones the game's data holds.
//
// The effects keep their progress in the resident part's variables, so one
// instance of each runs at a time: the caller calls an effect every frame
// until it returns 1, which also readies it for its next use. An effect
// abandoned half-way continues from there when next called. Each draws
// with GsSortFastSprite at priority 0, in the game's centred coordinates.

// The title program's sprite definition, as its data holds it.
struct SpriteDef {
    int16_t x, y;    // top-left corner on the screen
    int16_t cx, cy;  // colour table position in video memory (x in 16-bit units)
    uint32_t attribute;  // GsSPRITE attribute word
    uint32_t unkC;       // not used by the conversion
    int16_t w, h;        // w may exceed 256
    uint16_t tpage;      // texture page number
    uint8_t u, v;
};
static_assert(sizeof(SpriteDef) == 24 && __builtin_offsetof(SpriteDef, attribute) == 8 &&
              __builtin_offsetof(SpriteDef, w) == 16 && __builtin_offsetof(SpriteDef, tpage) == 20 &&
              __builtin_offsetof(SpriteDef, u) == 22 && __builtin_offsetof(SpriteDef, v) == 23);

// The game program's (the contest chart's): the same without unkC.
struct ChartSpriteDef {
    int16_t x, y;
    int16_t cx, cy;
    uint32_t attribute;
    int16_t w, h;
    uint16_t tpage;
    uint8_t u, v;
};
static_assert(sizeof(ChartSpriteDef) == 20 && __builtin_offsetof(ChartSpriteDef, attribute) == 8 &&
              __builtin_offsetof(ChartSpriteDef, w) == 12 && __builtin_offsetof(ChartSpriteDef, tpage) == 16 &&
              __builtin_offsetof(ChartSpriteDef, u) == 18 && __builtin_offsetof(ChartSpriteDef, v) == 19);

enum {
    SPRITE_PAGE_WIDTH = 256,         // the widest sprite one page holds
    SPRITE_ATTR_8BIT = 0x01000000u,  // the attribute of an 8-bit definition that may be split
};

// `split_w` 0: the left (or only) sprite; returns the width left for the
// right sprite, 0 when the definition fits one page. `split_w` != 0: the
// right sprite, that wide; returns 0.
int sprite_from_def(GsSPRITE* sprite, const SpriteDef* def, int split_w);
int chart_sprite_from_def(GsSPRITE* sprite, const ChartSpriteDef* def, int split_w);
// The training menu's: placed at `pos` instead of the definition's
// position; its right sprite is always two pages on.
int sprite_from_def_at(GsSPRITE* sprite, const SpriteDef* def, DVECTOR pos, int split_w);

// Converts `def` into the next free entries of `set`, an array of
// `capacity` sprites of which `*used` are taken: one entry, two for a
// definition wider than 256. Returns the index of its (left) sprite, or -1
// when it does not fit (logged; nothing written and *used unchanged).
int sprite_set_add(GsSPRITE* set, int capacity, int* used, const SpriteDef* def);
int chart_sprite_set_add(GsSPRITE* set, int capacity, int* used, const ChartSpriteDef* def);

enum SpriteFxDirection { SPRITEFX_RIGHT = 0, SPRITEFX_LEFT = 1, SPRITEFX_DOWN = 2, SPRITEFX_UP = 3 };

enum { SPRITEFX_SLICES_FRAMES = 10, SPRITEFX_WAVE_LETTERS = 8 };

extern int16_t g_slices_frame;  // 0..10
extern int16_t g_slices_distance;
extern int16_t g_slices_x;
extern int16_t g_slices_height;

extern int32_t g_bounce_active;
extern int32_t g_bounce_rising;
extern int32_t g_bounce_speed;
extern int32_t g_bounce_y;
extern int32_t g_bounce_last_speed;

extern int32_t g_slide_active;
extern int32_t g_slide_speed;

extern int32_t g_wipe_active;
extern int32_t g_wipe_size;

extern int32_t g_wave_active;
extern int32_t g_wave_timers[SPRITEFX_WAVE_LETTERS];

// The sprite's `count` horizontal strips fly in alternately from the left
// and the right and meet at its place on the eleventh call, which returns
// 1. The strips are drawn by moving `sprite` down strip by strip: the
// caller rebuilds it each frame. A count below 1 counts as 1.
int spritefx_slices(GsOT* ot, GsSPRITE* sprite, int count);

// Drops the sprite from above the screen onto the line floor_y (in
// top-left coordinates) with bounces that lose `elasticity` percent of
// their speed; 1 once a bounce leaves with a speed of 1 or less, the sprite
// on the floor.
int spritefx_bounce(GsOT* ot, GsSPRITE* sprite, int floor_y, int gravity, int elasticity);

// Slides the sprite away in `direction`, a pixel faster each frame, clipped
// at the coordinate `limit`; 1, drawing nothing, once it has gone. The
// sprite is moved in place and carried from frame to frame by the caller.
int spritefx_slide_out(GsOT* ot, GsSPRITE* sprite, int limit, int direction);

// Reveals the sprite a pixel more each frame, growing from the coordinate
// `edge` in `direction`; 1 on the frame it shows whole. The caller passes
// the full-size sprite every frame; it is changed to the part drawn.
int spritefx_wipe_in(GsOT* ot, GsSPRITE* sprite, int edge, int direction);

// Eight 16-pixel letters, consecutive 16-texel columns of the sprite's
// texture from its u, bounce in one after another and settle on line 0; 1
// on the 123rd call. The sprite is left as passed.
int spritefx_wave(GsOT* ot, GsSPRITE* sprite);
