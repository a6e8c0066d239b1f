#include "psx/gpu_raster.h"

#include <stdlib.h>

#include <algorithm>

// Every loop here writes only inside the draw area, which is kept within
// video memory, so destination rows and columns need no wrapping; texture and
// colour-table reads wrap.

static const int8_t DITHER[4][4] = {
    {-4, 0, -3, 1},
    {2, -2, 3, -1},
    {-3, 1, -4, 0},
    {3, -1, 2, -2},
};
static const int8_t NO_DITHER[4] = {0, 0, 0, 0};

// How texels are fetched; one instance of each pixel loop per kind.
enum Texture { TEX_NONE, TEX_4BIT, TEX_8BIT, TEX_15BIT };

// Everything the pixel step needs, worked out once per primitive.
struct Shader {
    uint16_t check;  // 0x8000 when masked destination pixels are kept
    uint16_t mask;  // set on every pixel written
    int semi;
    int blend;
    int raw;
    int dither;
    int page_x, page_y;
    const uint16_t* clut;  // the colour table's row
    int clut_x;
    uint32_t u_keep, u_set;  // texture window: u' = (u & u_keep) | u_set
    uint32_t v_keep, v_set;
};

static Shader make_shader(const GpuPrim& p, const GpuEnv& e)
{
    Shader s;
    s.check = e.check_mask ? 0x8000 : 0;
    s.mask = e.set_mask ? 0x8000 : 0;
    s.semi = p.semi;
    s.blend = p.blend & 3;
    s.raw = p.raw;
    s.dither = p.dither;
    s.page_x = p.page_x;
    s.page_y = p.page_y;
    s.clut = g_vram[p.clut_y & GPU_Y_MASK];
    s.clut_x = p.clut_x;
    s.u_keep = 0xFFu & ~((uint32_t)(e.win_mask_x & 0x1F) * 8);
    s.u_set = (uint32_t)(e.win_mask_x & e.win_off_x & 0x1F) * 8;
    s.v_keep = 0xFFu & ~((uint32_t)(e.win_mask_y & 0x1F) * 8);
    s.v_set = (uint32_t)(e.win_mask_y & e.win_off_y & 0x1F) * 8;
    return s;
}

// The draw area, kept inside video memory whatever the caller passed.
struct Clip {
    int x1, y1, x2, y2;
};

static Clip clip_of(const GpuEnv& e)
{
    return {std::max(e.clip_x1, 0), std::max(e.clip_y1, 0), std::min(e.clip_x2, (int)GPU_X_MASK),
            std::min(e.clip_y2, (int)GPU_Y_MASK)};
}

static Texture texture_of(const GpuPrim& p)
{
    if (!p.textured)
        return TEX_NONE;
    switch (p.depth & 3) {
    case 0:
        return TEX_4BIT;
    case 1:
        return TEX_8BIT;
    default:
        return TEX_15BIT;
    }
}

static const int8_t* dither_row(const Shader& s, int y)
{
    return s.dither ? DITHER[y & 3] : NO_DITHER;
}

// The texel at (u, v), through the texture window and the colour table.
template <Texture TEX>
static inline uint32_t fetch(const Shader& s, uint32_t u, uint32_t v)
{
    uint32_t tu = (u & s.u_keep) | s.u_set;
    const uint16_t* row = g_vram[(s.page_y + ((v & s.v_keep) | s.v_set)) & GPU_Y_MASK];
    if constexpr (TEX == TEX_4BIT) {
        uint32_t word = row[(s.page_x + (tu >> 2)) & GPU_X_MASK];
        return s.clut[(s.clut_x + ((word >> ((u & 3) * 4)) & 0xF)) & GPU_X_MASK];
    } else if constexpr (TEX == TEX_8BIT) {
        uint32_t word = row[(s.page_x + (tu >> 1)) & GPU_X_MASK];
        return s.clut[(s.clut_x + ((word >> ((u & 1) * 8)) & 0xFF)) & GPU_X_MASK];
    } else {
        return row[(s.page_x + tu) & GPU_X_MASK];
    }
}

static inline uint32_t to5(int c)
{
    return (uint32_t)std::clamp(c, 0, 255) >> 3;
}

static inline uint32_t pack(int r, int g, int b)
{
    return to5(r) | to5(g) << 5 | to5(b) << 10;
}

// Each 5-bit texel channel scaled by the vertex channel, 128 leaving it as is.
static inline uint32_t modulate(uint32_t t, int r, int g, int b, int d)
{
    return pack((int)((t & 31) * (uint32_t)r >> 4) + d, (int)((t >> 5 & 31) * (uint32_t)g >> 4) + d,
                (int)((t >> 10 & 31) * (uint32_t)b >> 4) + d);
}

static inline uint32_t blend_channel(uint32_t back, uint32_t front, int mode)
{
    switch (mode) {
    case 0:
        return (back + front) >> 1;
    case 1:
        return std::min(back + front, 31u);
    case 2:
        return back > front ? back - front : 0;
    default:
        return std::min(back + (front >> 2), 31u);
    }
}

static inline uint32_t blend(uint32_t back, uint32_t front, int mode)
{
    return blend_channel(back & 31, front & 31, mode) | blend_channel(back >> 5 & 31, front >> 5 & 31, mode) << 5 |
           blend_channel(back >> 10 & 31, front >> 10 & 31, mode) << 10;
}

// The pixel step for one destination pixel; d is its dither offset (0 when
// the primitive does not dither).
template <Texture TEX>
static inline void plot(const Shader& s, uint16_t* dst, int d, int r, int g, int b, uint32_t u, uint32_t v)
{
    if (*dst & s.check)
        return;
    uint32_t colour;
    uint32_t mask = s.mask;
    bool blended = s.semi;
    if constexpr (TEX == TEX_NONE) {
        colour = pack(r + d, g + d, b + d);
    } else {
        uint32_t t = fetch<TEX>(s, u, v);
        if (t == 0)
            return;
        mask |= t & 0x8000;
        blended = s.semi && (t & 0x8000);
        colour = s.raw ? t & 0x7FFF : modulate(t, r, g, b, d);
    }
    if (blended)
        colour = blend(*dst, colour, s.blend);
    *dst = (uint16_t)(colour | mask);
}

// ---------------------------------------------------------------- triangles

bool gpu_edge_fits(int x0, int y0, int x1, int y1)
{
    return std::abs(x1 - x0) <= 1023 && std::abs(y1 - y0) <= 511;
}

int64_t gpu_triangle_area(const Vertex& a, const Vertex& b, const Vertex& c)
{
    return (int64_t)(b.x - a.x) * (c.y - a.y) - (int64_t)(b.y - a.y) * (c.x - a.x);
}

// Floor and ceiling of n / d for d > 0.
static inline int32_t floor_div(int32_t n, int32_t d)
{
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

static inline int32_t ceil_div(int32_t n, int32_t d)
{
    return -floor_div(-n, d);
}

// The edge P->Q as w(x, y) = a*x + b*y + c, positive on the inside of a
// positively oriented triangle. A pixel is inside when w - bias >= 0: bias is
// 0 on top-left edges (Q above P, or level with Q to the right), whose pixels
// belong to the triangle, and 1 on the others, whose pixels belong to the
// neighbour. Coordinates are at most 12 bits with the offset and edges at
// most 1023 x 511, so every value fits 32 bits.
struct Edge {
    int32_t a, b, c;
    int32_t bias;

    Edge(const Vertex& p, const Vertex& q)
    {
        a = -(q.y - p.y);
        b = q.x - p.x;
        c = -a * p.x - b * p.y;
        bias = (q.y < p.y || (q.y == p.y && q.x > p.x)) ? 0 : 1;
    }

    int32_t at(int32_t x, int32_t y) const { return a * x + b * y + c; }

    // Narrows [*left, *right] to the pixels of row y on the inside.
    void clip_span(int32_t y, int32_t* left, int32_t* right) const
    {
        int32_t t = b * y + c - bias;
        if (a > 0)
            *left = std::max(*left, ceil_div(-t, a));
        else if (a < 0)
            *right = std::min(*right, floor_div(t, -a));
        else if (t < 0)
            *right = *left - 1;
    }
};

// One attribute across a row: the exact quotient (value) and remainder of
// its weighted sum over the area, stepped one pixel at a time. Inside the
// triangle the weights are never negative, so truncation is the floor.
struct Lerp {
    int32_t va, vb, vc;  // the vertices' values
    int32_t step_q, step_r;  // per pixel: the sum grows by step_q * area + step_r
    int32_t q, r;

    Lerp(int32_t a_value, int32_t b_value, int32_t c_value, const Edge* edges, int32_t area)
        : va(a_value), vb(b_value), vc(c_value)
    {
        int32_t grow = va * edges[0].a + vb * edges[1].a + vc * edges[2].a;
        step_q = floor_div(grow, area);
        step_r = grow - step_q * area;
        q = r = 0;
    }

    void start(int32_t wa, int32_t wb, int32_t wc, int32_t area)
    {
        int32_t sum = va * wa + vb * wb + vc * wc;
        q = sum / area;
        r = sum - q * area;
    }

    void step(int32_t area)
    {
        q += step_q;
        r += step_r;
        if (r >= area) {
            r -= area;
            q++;
        }
    }
};

struct Triangle {
    Edge edges[3];  // b->c, c->a, a->b: the weights of a, b and c
    int32_t area;
    int32_t min_x, max_x, min_y, max_y;
};

template <Texture TEX, bool GOURAUD>
static void fill_triangle(const Shader& s, const Triangle& t, const Vertex& a, const Vertex& b, const Vertex& c)
{
    const int32_t area = t.area;
    Lerp lr(a.r, b.r, c.r, t.edges, area), lg(a.g, b.g, c.g, t.edges, area), lb(a.b, b.b, c.b, t.edges, area);
    Lerp lu(a.u, b.u, c.u, t.edges, area), lv(a.v, b.v, c.v, t.edges, area);
    const bool solid = TEX == TEX_NONE && !GOURAUD && !s.semi && !s.check && !s.dither;
    const uint16_t solid_colour = (uint16_t)(pack(a.r, a.g, a.b) | s.mask);
    for (int32_t y = t.min_y; y <= t.max_y; y++) {
        int32_t left = t.min_x, right = t.max_x;
        for (const Edge& edge : t.edges)
            edge.clip_span(y, &left, &right);
        if (left > right)
            continue;
        uint16_t* dst = g_vram[y] + left;
        if (solid) {
            std::fill(dst, dst + (right - left + 1), solid_colour);
            continue;
        }
        int32_t wa = t.edges[0].at(left, y), wb = t.edges[1].at(left, y), wc = t.edges[2].at(left, y);
        if constexpr (GOURAUD) {
            lr.start(wa, wb, wc, area);
            lg.start(wa, wb, wc, area);
            lb.start(wa, wb, wc, area);
        }
        if constexpr (TEX != TEX_NONE) {
            lu.start(wa, wb, wc, area);
            lv.start(wa, wb, wc, area);
        }
        const int8_t* dither = dither_row(s, y);
        for (int32_t x = left; x <= right; x++, dst++) {
            if constexpr (GOURAUD)
                plot<TEX>(s, dst, dither[x & 3], lr.q, lg.q, lb.q, (uint32_t)lu.q, (uint32_t)lv.q);
            else
                plot<TEX>(s, dst, dither[x & 3], a.r, a.g, a.b, (uint32_t)lu.q, (uint32_t)lv.q);
            if constexpr (GOURAUD) {
                lr.step(area);
                lg.step(area);
                lb.step(area);
            }
            if constexpr (TEX != TEX_NONE) {
                lu.step(area);
                lv.step(area);
            }
        }
    }
}

template <bool GOURAUD>
static void fill_triangle_textured(const Shader& s, Texture tex, const Triangle& t, const Vertex& a,
                                   const Vertex& b, const Vertex& c)
{
    switch (tex) {
    case TEX_NONE:
        fill_triangle<TEX_NONE, GOURAUD>(s, t, a, b, c);
        break;
    case TEX_4BIT:
        fill_triangle<TEX_4BIT, GOURAUD>(s, t, a, b, c);
        break;
    case TEX_8BIT:
        fill_triangle<TEX_8BIT, GOURAUD>(s, t, a, b, c);
        break;
    case TEX_15BIT:
        fill_triangle<TEX_15BIT, GOURAUD>(s, t, a, b, c);
        break;
    }
}

void gpu_draw_triangle(const GpuPrim& p, const GpuEnv& e, const Vertex& a, const Vertex& b_in, const Vertex& c_in)
{
    int64_t area = gpu_triangle_area(a, b_in, c_in);
    if (area == 0)
        return;
    if (!gpu_edge_fits(a.x, a.y, b_in.x, b_in.y) || !gpu_edge_fits(b_in.x, b_in.y, c_in.x, c_in.y) ||
        !gpu_edge_fits(c_in.x, c_in.y, a.x, a.y))
        return;
    // Orient positively so that the edge values are positive inside.
    const Vertex& b = area > 0 ? b_in : c_in;
    const Vertex& c = area > 0 ? c_in : b_in;
    Triangle t = {{Edge(b, c), Edge(c, a), Edge(a, b)}, (int32_t)(area > 0 ? area : -area), 0, 0, 0, 0};
    Clip clip = clip_of(e);
    t.min_x = std::max(std::min({a.x, b.x, c.x}), clip.x1);
    t.max_x = std::min(std::max({a.x, b.x, c.x}), clip.x2);
    t.min_y = std::max(std::min({a.y, b.y, c.y}), clip.y1);
    t.max_y = std::min(std::max({a.y, b.y, c.y}), clip.y2);
    if (t.min_x > t.max_x || t.min_y > t.max_y)
        return;
    Shader s = make_shader(p, e);
    if (p.gouraud)
        fill_triangle_textured<true>(s, texture_of(p), t, a, b, c);
    else
        fill_triangle_textured<false>(s, texture_of(p), t, a, b, c);
}

// -------------------------------------------------------------- rectangles

template <Texture TEX>
static void fill_rectangle(const Shader& s, const Vertex& corner, int x1, int x2, int y1, int y2, int du, int dv)
{
    for (int y = y1; y <= y2; y++) {
        uint32_t v = (uint32_t)(corner.v + dv * (y - corner.y));
        uint32_t u = (uint32_t)(corner.u + du * (x1 - corner.x));
        uint16_t* dst = g_vram[y] + x1;
        for (int x = x1; x <= x2; x++, dst++, u += (uint32_t)du)
            plot<TEX>(s, dst, 0, corner.r, corner.g, corner.b, u, v);
    }
}

void gpu_draw_rectangle(const GpuPrim& p, const GpuEnv& e, const Vertex& corner, int w, int h, int flip_x,
                        int flip_y)
{
    if (w <= 0 || h <= 0)
        return;
    Clip clip = clip_of(e);
    int x1 = std::max(corner.x, clip.x1), x2 = std::min(corner.x + w - 1, clip.x2);
    int y1 = std::max(corner.y, clip.y1), y2 = std::min(corner.y + h - 1, clip.y2);
    if (x1 > x2 || y1 > y2)
        return;
    Shader s = make_shader(p, e);
    s.dither = 0;
    int du = flip_x ? -1 : 1, dv = flip_y ? -1 : 1;
    switch (texture_of(p)) {
    case TEX_NONE:
        if (!s.semi && !s.check) {
            uint16_t colour = (uint16_t)(pack(corner.r, corner.g, corner.b) | s.mask);
            for (int y = y1; y <= y2; y++)
                std::fill(g_vram[y] + x1, g_vram[y] + x2 + 1, colour);
        } else {
            fill_rectangle<TEX_NONE>(s, corner, x1, x2, y1, y2, du, dv);
        }
        break;
    case TEX_4BIT:
        fill_rectangle<TEX_4BIT>(s, corner, x1, x2, y1, y2, du, dv);
        break;
    case TEX_8BIT:
        fill_rectangle<TEX_8BIT>(s, corner, x1, x2, y1, y2, du, dv);
        break;
    case TEX_15BIT:
        fill_rectangle<TEX_15BIT>(s, corner, x1, x2, y1, y2, du, dv);
        break;
    }
}

// ------------------------------------------------------------------- lines

// Point i of n along from..to: the nearest value, halves rounded away from
// `from`.
static inline int along(int from, int to, int i, int n)
{
    int64_t delta = to - from;
    int64_t half = delta < 0 ? -n : n;
    return from + (int)((half + 2 * (int64_t)i * delta) / (2 * (int64_t)n));
}

void gpu_draw_line(const GpuPrim& p, const GpuEnv& e, const Vertex& a, const Vertex& b)
{
    Shader s = make_shader(p, e);
    Clip clip = clip_of(e);
    int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int i = 0; i <= n; i++) {
        Vertex at = a;
        if (n > 0) {
            at.x = along(a.x, b.x, i, n);
            at.y = along(a.y, b.y, i, n);
            if (p.gouraud) {
                at.r = along(a.r, b.r, i, n);
                at.g = along(a.g, b.g, i, n);
                at.b = along(a.b, b.b, i, n);
            }
        }
        if (at.x < clip.x1 || at.x > clip.x2 || at.y < clip.y1 || at.y > clip.y2)
            continue;
        plot<TEX_NONE>(s, &g_vram[at.y][at.x], dither_row(s, at.y)[at.x & 3], at.r, at.g, at.b, 0, 0);
    }
}
