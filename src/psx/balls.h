#pragma once

#include <stdint.h>

#include "psx/libgte.h"

// Round balls: the stretches of the packet work area that hold each pool
// ball's packets, and what is needed to shade the ball as a sphere in their
// place.

enum { BALLS_MAX = 32 };

// Body colours (red, green, blue): 0 the cue ball, then ball n's colour at
// index ((n - 1) mod 8) + 1; balls 9-15 wear theirs as a band on white.
inline constexpr uint8_t BALL_COLOURS[9][3] = {
    {236, 230, 212}, {244, 196, 24}, {22, 56, 196}, {206, 24, 26}, {104, 32, 158},
    {240, 112, 22},  {16, 120, 62},  {124, 26, 34}, {22, 22, 24},
};

struct BallRecord {
    // Half-open console address ranges of the ball model's packets and of its
    // number decal (0, 0 when it has none).
    uint32_t model_start, model_end;
    uint32_t picture_start, picture_end;
    int32_t number;  // 0 the cue ball, 1-15 object balls
    int32_t visible;  // centre more than a ball radius in front of the eye
    float rot[3][3];  // orientation in view space
    float cx, cy;  // screen centre in native pixels, drawing offset not included
    float rx, ry;  // screen radii
    float light[3];  // unit light direction in view space
    uint32_t queued;  // renderer generation + 1 of the batch holding its sphere; 0 none
    int32_t command;  // index of that sphere in the renderer's queue
};

// The game brackets each pool ball it draws: pc_ball_begin before the
// ball's model (with its local-to-world matrix), pc_ball_end after it, then
// pc_ball_picture_begin / pc_ball_end around its number decal. Each range
// is the stretch of the packet area the packets went to; records last
// until the next GsSetWorkBase. A ball past the 32nd gets no record and is
// drawn from its polygons.
void pc_ball_begin(int ball, const MATRIX* matrix);
void pc_ball_picture_begin(int ball);
void pc_ball_end();

// The host's setting: while it is on, the enhancement renderer draws each
// visible ball as a shaded sphere in place of its polygons.
void balls_set_smooth(int on);

// Empties the registry.
void balls_clear();
// The record whose model or decal range holds `address`, or null.
BallRecord* balls_find(uint32_t address);
