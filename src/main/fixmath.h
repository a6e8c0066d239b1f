#pragma once

#include <stdint.h>

#include "psx/libgte.h"

// The game's 20.12 fixed point (4096 = 1.0), with the console's truncations:
// everything wraps on 32 bits and nothing saturates, right shifts of signed
// values floor, divisions truncate toward zero. The ball physics, the aim
// and the computer opponent decide by these exact bits, so none of them may
// be "improved".

// a * b / 4096 without a 64-bit product; 0 when either is 0.
int fix_mul(int a, int b);
// a / b in 20.12, trading fraction bits for range by the size of a; `scale`
// is 10 everywhere but in the rolling step of the ball physics (256).
// 0 when a or b is 0.
int fix_div(int a, int b, int scale);

// Component-wise on vx, vy, vz; `pad` of `out` is left alone.
void vec_add(Vector* out, const Vector* a, const Vector* b);
void vec_sub(Vector* out, const Vector* a, const Vector* b);
int vec_dot(const Vector* a, const Vector* b);
// Each component times the 20.12 scalar.
void vec_scale(Vector* out, const Vector* v, int scale);
// √(v · v) and √((a − b) · (a − b)), through the geometry library's csqrt.
int vec_length(const Vector* v);
int vec_distance(const Vector* a, const Vector* b);
// out = in (all four words), then its direction at length 4096: halved, all
// three together, until VectorNormal's 16-bit range holds every component.
void vec_normalize(Vector* out, const Vector* in);
