#pragma once

#include <stdint.h>

#include "game/guide.h"
#include "psx/libgs.h"
#include "psx/libgte.h"

// The scene's own primitives, drawn through the geometry engine beside the
// models: a ball's shadow on the cloth, its number decal facing the screen,
// and the lines of the aiming guide. The shadow and the decal are drawn
// right after their ball's model, with the engine's translation still at
// the ball's centre.

// The corners of a shadow, 28 mm below a ball's centre (on the cloth), and
// of a number decal (facing the screen; the second kind 36 mm nearer the
// eye), in millimetres.
extern const SVECTOR g_marker_verts[4];
extern const SVECTOR g_ball_number_verts[4];
extern const SVECTOR g_ball_number_verts_2[4];

// A flat-coloured two-point line packet, in the console's layout.
struct LineF2 {
    uint32_t tag;
    uint8_t r, g, b, code;
    int16_t x0, y0;
    int16_t x1, y1;
};
static_assert(sizeof(LineF2) == 16 && __builtin_offsetof(LineF2, x0) == 8 && __builtin_offsetof(LineF2, x1) == 12);

// The shadow under the ball just drawn, at the head of the entry of `ot`
// that is drawn first.
void marker_draw(const GsOT* ot);
// The number decal of ball `ball` (0..16) just drawn, sorted by its depth;
// the second kind is the smaller number drawn nearer the eye.
void ball_number_draw(const GsOT* ot, int ball);
void ball_number_draw_2(const GsOT* ot, int ball);
// The path's segments as lines, blue or (red = 1) red, sorted by depth.
void line_draw3d(const GuidePath* path, const GsOT* ot, int red);
// Adds a line to `ot`, split into pieces the GPU draws (at most 1024
// pixels across and 512 down); the pieces take further packets.
void line_add(LineF2* line, void* ot_entry);
