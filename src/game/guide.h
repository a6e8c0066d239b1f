#pragma once

#include <stdint.h>

#include "psx/libgte.h"

// The aiming guide: the predicted path of the cue ball (and, at the highest
// level, of the first ball it hits) as a few points on the table, drawn as
// lines on the cloth by the scene. The prediction runs straight lines from
// ball to ball and cushion to cushion, without spin or friction, and stops
// after 300 cm.
//
// Levels: 0 shows the path to the first ball or cushion; 1 continues
// through one cushion and stops at a ball; 2 also follows the cue ball's
// deflection after its first contact, to the next ball or the second
// cushion; 3 adds the object ball's path to its first ball or cushion; 4
// shows nothing.

enum {
    GUIDE_MAX_POINTS = 7,
    GUIDE_LEVEL_NONE = 4,
    GUIDE_RAIL_X = 508457,  // the cushion lines a ball's centre meets
    GUIDE_RAIL_Z = 248361,
    GUIDE_MAX_LENGTH = 1228800,  // 300 cm
};

// Points in 20.12 cm at the height of a ball's centre.
struct GuidePath {
    int32_t count;
    Vector points[GUIDE_MAX_POINTS];
};
static_assert(sizeof(GuidePath) == 4 + 7 * 16);

// Path 0: the cue ball's (drawn blue); path 1: the first object ball's
// (drawn red, level 3 only).
extern GuidePath g_guide_paths[2];
inline constexpr GuidePath* g_aim_guide = &g_guide_paths[0];

// Fills `path` with the path of ball `ball` setting off in `dir` (x and z
// used) at guide level `level`; path 1 is emptied, and filled at level 3.
void aim_guide_update(const SVECTOR* dir, GuidePath* path, int ball, int level);
// 1 when a point on a cushion line lies in a pocket's mouth.
int guide_in_pocket(const Vector* point);
