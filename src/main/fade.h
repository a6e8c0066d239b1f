#pragma once

#include <stdint.h>

#include "psx/libgs.h"

// Full-screen fades to and from black or white, shared by the title and the
// game program. A fade draws one box over the whole screen each frame: a
// subtractive box darkens the picture toward black, an additive one
// brightens it toward white, and the box's colour walks through 17 levels,
// each held for the fade's speed in frames.
//
// The caller starts a fade, then calls fade_draw every frame while it
// returns 1 and stops drawing the box when it returns 0. A fade with speed s
// lasts 17 * s frames.

enum FadeType {
    FADE_IN_FROM_BLACK = 0,
    FADE_OUT_TO_BLACK = 1,
    FADE_IN_FROM_WHITE = 2,
    FADE_OUT_TO_WHITE = 3,
};

enum { FADE_LEVEL_COUNT = 17, FADE_LAST_LEVEL = 16 };

// The box's grey per level: level k is 16k - 1, level 0 is 0.
extern const uint8_t FADE_LEVELS[FADE_LEVEL_COUNT];

extern uint32_t g_fade_level;  // 0..16, an index into FADE_LEVELS
extern int32_t g_fade_step;    // +1 fading out, -1 fading in
extern int32_t g_fade_timer;   // frames left at this level
extern int32_t g_fade_speed;   // frames per level
extern GsBOXF g_fade_box;

// Begins a fade of FadeType `type`, `speed` frames per level; a speed below
// 1 counts as 1.
void fade_start(int type, int speed);

// Draws this frame's box into `ot` at `priority` and advances the fade: 1
// while it runs, 0 on its last frame. `at_origin` != 0 puts the box's corner
// at (0, 0) for the title's top-left origin, 0 at (-160, -120) for the game's
// centred origin.
int fade_draw(GsOT* ot, uint16_t priority, int at_origin);
