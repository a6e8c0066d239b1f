#pragma once

#include <stdint.h>

#include "psx/libgte.h"

// The 3D half of the extended graphics library: projection, local-screen and
// light matrices, flat lights, ambient colour, coordinate-system chains and
// the reference view, all through the geometry library (psx/libgte.h).
// GsInitGraph (psx/libgs.h) resets the engine and this state; GsInit3D moves
// the geometry offset to the screen centre.

// A flat light: its direction and colour.
struct GsF_LIGHT {
    int32_t vx, vy, vz;
    uint8_t r, g, b, pad;
};
static_assert(sizeof(GsF_LIGHT) == 16 && __builtin_offsetof(GsF_LIGHT, r) == 12);

// A camera at the viewpoint looking at the reference point, twisted by rz
// (4096 per degree), in the coordinate system `super` (a console address,
// 0 for the world).
struct GsRVIEW2 {
    int32_t vpx, vpy, vpz;
    int32_t vrx, vry, vrz;
    int32_t rz;
    uint32_t super;
};
static_assert(sizeof(GsRVIEW2) == 32 && __builtin_offsetof(GsRVIEW2, super) == 28);

// A coordinate system in console memory. `flg` is the frame count at which
// `workm` (local to world) was computed, or 0 once the game has changed
// `coord` (local to parent). `super` is the parent's console address, 0 at
// the root.
struct GsCOORDINATE2 {
    uint32_t flg;
    MATRIX coord;
    MATRIX workm;
    uint32_t param;
    uint32_t super;
};
static_assert(sizeof(GsCOORDINATE2) == 76 && __builtin_offsetof(GsCOORDINATE2, workm) == 36 &&
              __builtin_offsetof(GsCOORDINATE2, super) == 72);

enum {
    GS_COORD_SUPER_OFFSET = 72,  // GsCOORDINATE2's parent
    GS_COORD_MAX_DEPTH = 100,    // levels a chain is followed, at most
    GS_COORD_MAX_ROOTS = 8,
};

extern MATRIX GsIDMATRIX;  // identity, translation 0
extern MATRIX GsWSMATRIX;  // world to screen

// Resets the engine (InitGeom, offset 0) and this library's matrices for a
// screen of width x height; called by GsInitGraph.
void gs3d_init_graph(int width, int height);

void GsSetProjection(int h);
void GsSetLsMatrix(const MATRIX* m);
// The light matrix = the flat lights' directions times m.
void GsSetLightMatrix(const MATRIX* m);
// Light id 0..2; -1 for a zero direction, else 0.
int GsSetFlatLight(int id, const GsF_LIGHT* light);
void GsSetAmbient(int r, int g, int b);
int GsSetLightMode(int mode);
void GsMulCoord2(const MATRIX* m1, MATRIX* m2);  // m2 = m1 m2
void GsMulCoord3(MATRIX* m1, const MATRIX* m2);  // m1 = m1 m2
// m = the local-to-world matrix of coord, cached per frame.
void GsGetLw(GsCOORDINATE2* coord, MATRIX* m);
// Sets GsWSMATRIX; 1 when the two points coincide, else 0.
int GsSetRefView2(const GsRVIEW2* view);
int GsSetRefView2L(const GsRVIEW2* view);

// The chain walk behind GsGetLw, for coordinate records whose parent word
// lies at `super_offset` (the head, flg, coord and workm, is the same).
// Each parent must lie in console memory (RAM, the scratchpad or the library
// region) or be a registered root; a bad parent or a chain deeper than
// GS_COORD_MAX_DEPTH (a cycle, say) is logged and the chain walked so far is
// used, its last node taken as the root.
void gs_get_lw_chain(void* coord, int super_offset, MATRIX* out);
// Lets `handle` (a value outside console RAM) stand for a native coordinate
// record as a parent; 0 when the table is full.
int gs_register_coord_root(uint32_t handle, void* node);
