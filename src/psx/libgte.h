#pragma once

#include <stdint.h>

// The geometry library's records, in the console's layout.

struct MATRIX {
    int16_t m[3][3];  // 1.3.12 fixed point, row-major
    int32_t t[3];
};
static_assert(sizeof(MATRIX) == 32 && __builtin_offsetof(MATRIX, t) == 20);

struct VECTOR {
    int32_t vx, vy, vz;
};
static_assert(sizeof(VECTOR) == 12);

struct SVECTOR {
    int16_t vx, vy, vz, pad;
};
static_assert(sizeof(SVECTOR) == 8);

// A screen position.
struct DVECTOR {
    int16_t vx, vy;
};
static_assert(sizeof(DVECTOR) == 4);

// The 3-vector the game computes with; the fourth word is carried along.
struct Vector {
    int32_t vx, vy, vz, pad;
};
static_assert(sizeof(Vector) == 16);
