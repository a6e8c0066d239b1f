#pragma once

#include <stdint.h>

// Precise vertices: for each screen-coordinate word the geometry engine
// stores, the position and depth it computed beside the integer one, found
// again by the word's address and value when the GPU draws a polygon.

struct PgxpVertex {
    float x, y;  // screen position in native pixels, geometry offset included
    float z;  // depth
};

// 1 while precise vertices are on.
extern int g_pgxp_enabled;

// Remembers `v` for the word `value` stored at `address`.
void pgxp_store(uint32_t address, uint32_t value, const PgxpVertex& v);
// 1 and *v = the remembered vertex when the word at `address` was stored with
// this `value`; else 0 and *v untouched.
int pgxp_lookup(uint32_t address, uint32_t value, PgxpVertex* v);
