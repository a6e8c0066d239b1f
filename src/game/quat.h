#pragma once

#include <stdint.h>

#include "psx/libgte.h"

// Unit quaternions in 20.12, for turning the ball models.

struct Quaternion {
    int32_t x, y, z, w;
};
static_assert(sizeof(Quaternion) == 16 && __builtin_offsetof(Quaternion, w) == 12);

// The turn by `angle` (4096ths of a turn) about the unit `axis` (4096 = 1.0).
void quat_from_axis_angle(Quaternion* q, const Vector* axis, int angle);
// The rotation matrix of a unit quaternion; the translation is left alone.
void quat_to_matrix(MATRIX* m, const Quaternion* q);
