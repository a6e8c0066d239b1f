#pragma once

#include <stdint.h>

#include "psx/gpu.h"

// The native rasteriser: triangles, rectangles and lines drawn into g_vram
// with the console's pixel arithmetic (texture window, 4/8/15-bit texels
// through colour look-up tables, modulation, dithering, the four blend modes,
// mask bit). Everything is clipped to the environment's draw area.

// A vertex: position with the drawing offset added (an 11-bit signed console
// coordinate plus an 11-bit signed offset), colour and texture coordinate
// 0-255.
struct Vertex {
    int32_t x, y;
    int32_t r, g, b;
    int32_t u, v;
};

// Whether an edge or line segment from (x0, y0) to (x1, y1) is short enough
// to draw: at most 1023 columns and 511 rows. Longer ones drop their
// primitive.
bool gpu_edge_fits(int x0, int y0, int x1, int y1);
// Twice the signed area of the triangle; 0 when it is degenerate.
int64_t gpu_triangle_area(const Vertex& a, const Vertex& b, const Vertex& c);

// Draws the pixels whose integer coordinates lie inside the triangle, shared
// edges by the top-left rule. Gouraud colours and texture coordinates are the
// vertices' values weighted by the pixel's edge distances, divided exactly.
// Nothing is drawn for a degenerate triangle or one with an edge that does
// not fit.
void gpu_draw_triangle(const GpuPrim& p, const GpuEnv& e, const Vertex& a, const Vertex& b, const Vertex& c);
// A w x h block from the corner's position with its colour, the texture
// coordinate stepping from the corner's u, v (backwards when flipped).
void gpu_draw_rectangle(const GpuPrim& p, const GpuEnv& e, const Vertex& corner, int w, int h, int flip_x,
                        int flip_y);
// A segment with both end points drawn, colours interpolated for Gouraud
// lines. The caller drops segments that do not fit.
void gpu_draw_line(const GpuPrim& p, const GpuEnv& e, const Vertex& a, const Vertex& b);
