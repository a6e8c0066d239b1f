#pragma once

#include <stdint.h>

#include "psx/libgs.h"
#include "psx/libgte.h"
#include "psx/libhmd.h"
#include "psx/memory.h"

// The game's HMD models: a model file in console memory set up once after it
// is loaded (mapped, its entries given drivers, its coordinate units hung
// under the model's root), then drawn each frame under a root matrix.
//
// The root is the parent that the file's top coordinate units name by a
// 32-bit console address, so it lives in console memory: one of the root
// slots of the library region, which the caller picks for each model (one
// slot per model drawn at the same time) and stores in `root` before
// hmd_model_init.
//
// Units: block i of the file becomes units[i]; with a coordinate section and
// n >= 3 blocks, units 1 .. n - 2 get coordinate units 0 .. n - 3 (as many as
// the section holds); the first and last block get none. Every model's unit
// array holds HMD_MAX_UNITS: the cues' and balls', and the table, room and
// mode models' alike. Blocks beyond the array are left out (logged).

enum {
    HMD_MAX_UNITS = 16,
    HMD_ROOT_SLOTS = (int)(PSX_LIB_HMD_ROOTS_SIZE / sizeof(GsCOORDUNIT)),
};

// Where sequence i of a model starts for one animation.
struct HmdAnimStart {
    uint16_t start;
    uint8_t sid;
    uint8_t pad;
};
static_assert(sizeof(HmdAnimStart) == 4);

// An animation sequence, in the file's layout; `rewind` a console address.
struct GsSEQ {
    uint32_t rewind;
    uint16_t size, num, ii, aframe;
    uint8_t sid;
    int8_t speed;
    uint16_t srcii;
    int16_t rframe;
    uint16_t tframe, ci, ti, start;
    uint8_t start_sid, traveling;
};
static_assert(sizeof(GsSEQ) == 28 && __builtin_offsetof(GsSEQ, sid) == 12 &&
              __builtin_offsetof(GsSEQ, rframe) == 16 && __builtin_offsetof(GsSEQ, start) == 24 &&
              __builtin_offsetof(GsSEQ, traveling) == 27);

struct HmdModel {
    uint32_t root;  // console address of its root slot
    int32_t num_units;
    Vector trans;
    int16_t rot_x, rot_y, rot_z;
    int32_t scale_x, scale_y, scale_z;
    GsUNIT* units;
    HmdAnimStart** anim_table;  // [sequence][animation]
    int16_t num_seq;
    GsSEQ** seq;
};

// The console address of root slot `slot` (0 .. HMD_ROOT_SLOTS - 1), or 0.
uint32_t hmd_root_address(int slot);

// Sets the model up from the file of `size` bytes at console address `hmd`
// into units[0 .. capacity - 1]; returns the number of units (0 for a file
// refused, logged). The model's num_seq is left as the caller set it.
int hmd_model_init(uint32_t hmd, uint32_t size, GsUNIT* units, int capacity, HmdModel* model, const GsOT* ot);
// Sorts the model's units into `ot`, placed by root_matrix (local to world).
void hmd_model_draw(HmdModel* model, const GsOT* ot, const MATRIX* root_matrix);
// Restarts each of the model's sequences on animation `anim`; mode -1 also
// rewinds its frame.
void hmd_model_set_animation(HmdModel* model, int anim, int mode);
