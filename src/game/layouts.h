#pragma once

#include <stdint.h>

#include "psx/libgte.h"

// Where the balls stand when a rack is set up: the game racks, the lessons'
// layouts and the lag. Positions are 20.12 centimetres on the cloth (y is
// the resting height of a ball's centre), x along the table with the foot
// spot at negative x.

// One ball of a rack: its number, its flags once placed (the racking adds
// "asleep") and its place.
struct RackSpot {
    int32_t ball;
    int32_t flags;
    Vector pos;
};
static_assert(sizeof(RackSpot) == 24 && __builtin_offsetof(RackSpot, flags) == 4 &&
              __builtin_offsetof(RackSpot, pos) == 8);

// A rack: `count` spots. `fixed` marks a lesson layout (the lag and the
// game racks have 0); the racking itself does not read it.
struct RackDef {
    int32_t count;
    uint8_t fixed;
    const RackSpot* spots;
};

enum {
    RACK_MAX_SPOTS = 16,      // the full rack: the cue ball and fifteen
    RACK_9_BALL_SPOTS = 10,
    RACK_LAG_SPOTS = 2,
    RERACK_SPOTS = 14,        // 14-1: the triangle without its apex
    RACK_FOOT_X = -260096,    // the foot spot, at z = 0
    RACK_HEAD_X = 260096,     // the head spot, at z = 0
    RACK_ROW_DX = 20316,      // rows of the triangle, along x
    RACK_BALL_DZ = 23470,     // touching balls in a row, across
};

// Racks by number (see rules.h): 0..4 the game rules, 5..22 the lessons,
// 23 the lag; RACK_COUNT of them.
extern const RackDef g_racks[];

extern const RackSpot g_rack_9_ball[RACK_9_BALL_SPOTS];
// The full triangle with the cue ball at spot 0, apex (spot 1) on the foot
// spot and spot 5 at its centre; the numbers are those of 8-ball, the other
// rules write their own (rack_order).
extern const RackSpot g_rack_full[RACK_MAX_SPOTS];
extern const RackSpot g_rack_lag[RACK_LAG_SPOTS];
// 14-1's rerack: rows 2 to 5 of a triangle one row further forward.
extern const Vector g_rerack_spots[RERACK_SPOTS];

// Writes the ball numbers of rack `rule` into a copy of its spots: 14-1 and
// rotation have orders of their own and basic a random one (from
// random_next); every other rack keeps the numbers of its table.
void rack_order(RackSpot (&spots)[RACK_MAX_SPOTS], int rule);
