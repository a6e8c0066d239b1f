#pragma once

#include <stdint.h>

#include "psx/gpu.h"

struct BallRecord;

// The enhancement renderer: a second video memory at an integer multiple of
// the console's resolution into which every primitive the GPU draws natively
// is drawn again. While its scale is 0 the renderer is off and every call
// below except the first three does nothing.

// A vertex as the renderer receives it: x, y in native pixels with the drawing
// offset applied (fractional when precise positions are known), z the
// precise depth or 0 when none is known.
struct HiresVertex {
    float x, y, z;
    int32_t r, g, b;
    int32_t u, v;
};

// Sets the scale, 0 (off) to 4.
void hires_configure(int scale);
int hires_scale();
void hires_set_texture_filter(int on);

void hires_triangle(const GpuPrim& p, const GpuEnv& e, const HiresVertex& v0, const HiresVertex& v1,
                    const HiresVertex& v2);
// x, y in native pixels with the drawing offset applied.
void hires_rectangle(const GpuPrim& p, const GpuEnv& e, int x, int y, int w, int h, int r, int g, int b,
                     int u0, int v0, int flip_x, int flip_y);
void hires_line(const GpuPrim& p, const GpuEnv& e, const HiresVertex& a, const HiresVertex& b);
void hires_fill(int x, int y, int w, int h, uint16_t color);
void hires_move(int sx, int sy, int dx, int dy, int w, int h, int set_mask, int check_mask);
// Replicates the native pixels of the rectangle into the scaled memory.
void hires_copy_from_original(int x, int y, int w, int h);
void hires_flush();
void hires_discard();
// Converts the scaled pixels of a native rectangle to 32-bit colour in `out`.
void hires_read(uint32_t* out, int x, int y, int w, int h);
// Queues the ball's shaded sphere in place of its polygons.
void hires_ball(BallRecord& ball, const GpuEnv& e, int off_x, int off_y);
