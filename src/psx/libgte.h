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

// The geometry library, built on the geometry engine (psx/gte.h). Each call
// leaves the engine's registers as the console library does: callers rely on
// those side effects (MulMatrix leaves its first operand in the rotation
// registers, for one). The trigonometry and root tables are data of the
// game's executable and are read from console memory (psx/exe_tables.h);
// every index into them is kept inside its table.

// Trigonometry and roots. Angles are 4096 to the turn, 4096 = 1.0.
int rsin(int a);
int rcos(int a);
int ratan2(int y, int x);
// Writes v to the engine's LZCS and returns its leading sign bits.
int Lzc(int v);
// √a from the square-root table (a ≥ 0; 0 for 0).
int SquareRoot0(int a);
// The 20.12 square root, √(a × 4096): 4096 -> 4096, 1 -> 64.
int csqrt(int a);
// out = in scaled to length 4096 (components taken to their low 16 bits).
void VectorNormal(const VECTOR* in, VECTOR* out);
// n = the re-orthonormalised rotation of m (translation untouched).
void MatrixNormal(const MATRIX* m, MATRIX* n);

// The engine's environment.
void InitGeom();
void SetGeomOffset(int ofx, int ofy);
void SetGeomScreen(int h);
int gte_projection_distance();
void SetRotMatrix(const MATRIX* m);
void SetTransMatrix(const MATRIX* m);
void SetLightMatrix(const MATRIX* m);
void SetColorMatrix(const MATRIX* m);
void SetBackColor(int r, int g, int b);
void SetFarColor(int r, int g, int b);
// Saves / restores the rotation and translation registers, 20 deep; a push
// on a full stack and a pop on an empty one are logged and do nothing.
void PushMatrix();
void PopMatrix();
enum { LIBGTE_MATRIX_STACK = 20 };

// Matrices and vectors; every element of a product is (Σ) >> 12 saturated
// to 16 bits, as the engine computes it. The outputs may alias the inputs.
MATRIX* MulMatrix0(const MATRIX* m0, const MATRIX* m1, MATRIX* m2);  // m2 = m0 m1
MATRIX* MulMatrix(MATRIX* m0, const MATRIX* m1);                     // m0 = m0 m1
MATRIX* MulMatrix2(const MATRIX* m0, MATRIX* m1);                    // m1 = m0 m1
MATRIX* TransMatrix(MATRIX* m, const VECTOR* r);
MATRIX* ScaleMatrix(MATRIX* m, const VECTOR* s);  // column j times s_j
MATRIX* TransposeMatrix(const MATRIX* m0, MATRIX* m1);
VECTOR* ApplyMatrix(const MATRIX* m, const SVECTOR* v0, VECTOR* v1);
// For 32-bit vectors: the product in two halves, high and low 15 bits.
VECTOR* ApplyMatrixLV(const MATRIX* m, const VECTOR* v0, VECTOR* v1);
MATRIX* RotMatrix(const SVECTOR* r, MATRIX* m);     // Rx, then Ry, then Rz
MATRIX* RotMatrixZYX(const SVECTOR* r, MATRIX* m);  // Rz, then Ry, then Rx
// Projects four vertices (RTPT, then RTPS); returns SZ3 >> 2.
int RotTransPers4(const SVECTOR* v0, const SVECTOR* v1, const SVECTOR* v2, const SVECTOR* v3,
                  int32_t* sxy0, int32_t* sxy1, int32_t* sxy2, int32_t* sxy3, int32_t* p,
                  int32_t* flag);
