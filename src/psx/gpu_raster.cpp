#include "psx/gpu_raster.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <utility>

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

// How texels are fetched.
enum Texture { TEX_NONE, TEX_4BIT, TEX_8BIT, TEX_15BIT };

// What a primitive's pixels involve, decided once per primitive. It is a
// template argument of the drawing loops, so each combination gets a loop of
// its own without tests per pixel.
enum : unsigned {
    KIND_TEXTURE = 3,  // the Texture
    KIND_MODULATE = 4,  // texels scaled by the colour
    KIND_SEMI = 8,  // semi-transparent
    KIND_GOURAUD = 16,  // colours interpolated (triangles only)
    KINDS = 32,
};

// Everything the pixel step needs, worked out once per primitive.
struct Shader {
    // 32-bit, so that the compiler need not reload them after every 16-bit
    // pixel store.
    uint32_t check;  // 0x8000 when masked destination pixels are kept
    uint32_t mask;  // set on every pixel written
    int blend;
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
    s.blend = p.blend & 3;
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

// The kind of a primitive drawn with colour (r, g, b) when not Gouraud.
// Modulation by 128 without dithering leaves every texel as it is, so such
// primitives (most sprites) take the raw path, which gives the same pixels.
static unsigned kind_of(const GpuPrim& p, int r, int g, int b)
{
    unsigned kind = 0;
    if (p.textured) {
        kind = (p.depth & 3) == 0 ? TEX_4BIT : (p.depth & 3) == 1 ? TEX_8BIT : TEX_15BIT;
        bool unchanged = !p.gouraud && !p.dither && r == 128 && g == 128 && b == 128;
        if (!p.raw && !unchanged)
            kind |= KIND_MODULATE;
    }
    if (p.semi)
        kind |= KIND_SEMI;
    if (p.gouraud)
        kind |= KIND_GOURAUD;
    return kind;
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

// A channel value clamped to 0-255 and cut to 5 bits, looked up: the pixel
// step produces values from -4 (dithered 0) to 497 (a modulated 31 x 255
// plus the largest offset).
static constexpr int TO5_BIAS = 8;
static constexpr std::array<uint8_t, 512> TO5 = [] {
    std::array<uint8_t, 512> table = {};
    for (int i = 0; i < 512; i++)
        table[i] = (uint8_t)(std::clamp(i - TO5_BIAS, 0, 255) >> 3);
    return table;
}();

static inline uint32_t to5(int c)
{
    return TO5[c + TO5_BIAS];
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

[[gnu::always_inline]] static inline uint32_t blend(uint32_t back, uint32_t front, int mode)
{
    uint32_t br = back & 31, bg = back >> 5 & 31, bb = back >> 10 & 31;
    uint32_t fr = front & 31, fg = front >> 5 & 31, fb = front >> 10 & 31;
    switch (mode) {
    case 0:
        return (br + fr) >> 1 | (bg + fg) >> 1 << 5 | (bb + fb) >> 1 << 10;
    case 1:
        return std::min(br + fr, 31u) | std::min(bg + fg, 31u) << 5 | std::min(bb + fb, 31u) << 10;
    case 2:
        return (br > fr ? br - fr : 0) | (bg > fg ? bg - fg : 0) << 5 | (bb > fb ? bb - fb : 0) << 10;
    default:
        return std::min(br + (fr >> 2), 31u) | std::min(bg + (fg >> 2), 31u) << 5 |
               std::min(bb + (fb >> 2), 31u) << 10;
    }
}

// The pixel step for one destination pixel; d is its dither offset (0 when
// the primitive does not dither).
template <unsigned KIND>
static inline void plot(const Shader& s, uint16_t* dst, int d, int r, int g, int b, uint32_t u, uint32_t v)
{
    constexpr Texture TEX = (Texture)(KIND & KIND_TEXTURE);
    const uint32_t back = *dst;
    if (back & s.check)
        return;
    uint32_t colour;
    uint32_t mask = s.mask;
    if constexpr (TEX == TEX_NONE) {
        colour = pack(r + d, g + d, b + d);
        if constexpr ((KIND & KIND_SEMI) != 0)
            colour = blend(back, colour, s.blend);
    } else {
        uint32_t t = fetch<TEX>(s, u, v);
        if (t == 0)
            return;
        mask |= t & 0x8000;
        if constexpr ((KIND & KIND_MODULATE) != 0)
            colour = modulate(t, r, g, b, d);
        else
            colour = t & 0x7FFF;
        if constexpr ((KIND & KIND_SEMI) != 0) {
            if (t & 0x8000)
                colour = blend(back, colour, s.blend);
        }
    }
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

// Floor of n / d and ceiling of n / d for d > 0.
static inline int32_t floor_div(int32_t n, int32_t d)
{
    int32_t q = n / d;
    return n % d < 0 ? q - 1 : q;
}

static inline int64_t ceil_div(int64_t n, int64_t d)
{
    int64_t q = n / d;
    return n % d > 0 ? q + 1 : q;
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
};

// The bound an edge puts on the rows' spans, walked down the rows. On row y
// the inside is a*x + t >= 0 with t = b*y + c - bias: x >= -floor(t / a) when
// a > 0, x <= floor(t / -a) when a < 0, every x or none when a = 0. The
// quotient and remainder of t / |a| step exactly from row to row, so no row
// needs a division.
struct EdgeWalk {
    int32_t a;
    int32_t t, dt;  // t and its step, for a level edge
    int32_t q, r;  // floor(t / |a|) and the remainder
    int32_t dq, dr;  // their steps
    int32_t d;  // |a|

    EdgeWalk(const Edge& e, int32_t y)
    {
        a = e.a;
        t = e.b * y + e.c - e.bias;
        dt = e.b;
        d = a < 0 ? -a : a;
        if (d == 0) {
            q = r = dq = dr = 0;
            return;
        }
        q = floor_div(t, d);
        r = t - q * d;
        dq = floor_div(dt, d);
        dr = dt - dq * d;
    }

    void clip(int32_t* left, int32_t* right) const
    {
        if (a > 0)
            *left = std::max(*left, -q);
        else if (a < 0)
            *right = std::min(*right, q);
        else if (t < 0)
            *right = *left - 1;
    }

    void step()
    {
        t += dt;
        q += dq;
        r += dr;
        if (r >= d) {
            r -= d;
            q++;
        }
    }
};

struct Triangle {
    Edge edges[3];  // b->c, c->a, a->b: the weights of a, b and c
    int32_t area;
    int32_t min_x, max_x, min_y, max_y;
};

// An attribute (colour channel or texture coordinate) across the triangle:
// the vertices' values weighted by the edge values and divided by the area,
// held as a 32.32 fixed-point number F that is stepped by a per-pixel and a
// per-row increment. Every quantity is rounded up, so F lies at or above the
// exact quotient, by less than one unit of 2^-32 per step taken from the
// box corner: at most 1 + 511 + 1023 units. The exact quotient's fraction is
// a multiple of 1/area and at most 1 - 1/area, and 2^32 / area exceeds 4096
// (the area is below 2^20), so the error never carries F past the next whole
// number: the integer part of F is the exact truncated quotient (the
// quotient is never negative inside the triangle).
struct Attribute {
    int64_t row = 0;  // F at (min_x, y)
    int64_t dx = 0, dy = 0;

    Attribute() = default;
    Attribute(int32_t va, int32_t vb, int32_t vc, const Triangle& t)
    {
        const Edge* e = t.edges;
        int64_t corner = (int64_t)va * e[0].at(t.min_x, t.min_y) + (int64_t)vb * e[1].at(t.min_x, t.min_y) +
                         (int64_t)vc * e[2].at(t.min_x, t.min_y);
        int64_t across = (int64_t)va * e[0].a + (int64_t)vb * e[1].a + (int64_t)vc * e[2].a;
        int64_t down = (int64_t)va * e[0].b + (int64_t)vb * e[1].b + (int64_t)vc * e[2].b;
        row = ceil_div(corner * ONE, t.area);
        dx = ceil_div(across * ONE, t.area);
        dy = ceil_div(down * ONE, t.area);
    }

    // F at column x of the current row.
    int64_t at(int32_t x, int32_t min_x) const { return row + (int64_t)(x - min_x) * dx; }

    static constexpr int64_t ONE = (int64_t)1 << 32;
};

static inline int32_t whole(int64_t f)
{
    return (int32_t)(f >> 32);
}

template <unsigned KIND>
static void fill_triangle(const Shader& s, const Triangle& t, const Vertex& a, const Vertex& b, const Vertex& c)
{
    constexpr bool TEXTURED = (KIND & KIND_TEXTURE) != TEX_NONE, GOURAUD = (KIND & KIND_GOURAUD) != 0;
    const bool solid = KIND == 0 && !s.check && !s.dither;
    const uint16_t solid_colour = (uint16_t)(pack(a.r, a.g, a.b) | s.mask);
    EdgeWalk edges[3] = {{t.edges[0], t.min_y}, {t.edges[1], t.min_y}, {t.edges[2], t.min_y}};
    Attribute red, green, blue, tu, tv;
    if constexpr (GOURAUD) {
        red = Attribute(a.r, b.r, c.r, t);
        green = Attribute(a.g, b.g, c.g, t);
        blue = Attribute(a.b, b.b, c.b, t);
    }
    if constexpr (TEXTURED) {
        tu = Attribute(a.u, b.u, c.u, t);
        tv = Attribute(a.v, b.v, c.v, t);
    }
    for (int32_t y = t.min_y; y <= t.max_y; y++) {
        int32_t left = t.min_x, right = t.max_x;
        for (EdgeWalk& edge : edges) {
            edge.clip(&left, &right);
            edge.step();
        }
        if (left <= right) {
            uint16_t* dst = g_vram[y] + left;
            if (solid) {
                std::fill(dst, dst + (right - left + 1), solid_colour);
            } else {
                int64_t r = 0, g = 0, bl = 0, u = 0, v = 0;
                if constexpr (GOURAUD) {
                    r = red.at(left, t.min_x);
                    g = green.at(left, t.min_x);
                    bl = blue.at(left, t.min_x);
                }
                if constexpr (TEXTURED) {
                    u = tu.at(left, t.min_x);
                    v = tv.at(left, t.min_x);
                }
                const int8_t* dither = dither_row(s, y);
                for (int32_t x = left; x <= right; x++, dst++) {
                    if constexpr (GOURAUD) {
                        plot<KIND>(s, dst, dither[x & 3], whole(r), whole(g), whole(bl), (uint32_t)whole(u),
                                   (uint32_t)whole(v));
                        r += red.dx;
                        g += green.dx;
                        bl += blue.dx;
                    } else {
                        plot<KIND>(s, dst, dither[x & 3], a.r, a.g, a.b, (uint32_t)whole(u), (uint32_t)whole(v));
                    }
                    if constexpr (TEXTURED) {
                        u += tu.dx;
                        v += tv.dx;
                    }
                }
            }
        }
        if constexpr (GOURAUD) {
            red.row += red.dy;
            green.row += green.dy;
            blue.row += blue.dy;
        }
        if constexpr (TEXTURED) {
            tu.row += tu.dy;
            tv.row += tv.dy;
        }
    }
}

using TriangleFill = void (*)(const Shader&, const Triangle&, const Vertex&, const Vertex&, const Vertex&);

template <size_t... KIND>
static constexpr std::array<TriangleFill, sizeof...(KIND)> triangle_fills(std::index_sequence<KIND...>)
{
    return {&fill_triangle<KIND>...};
}

static constexpr auto TRIANGLE_FILLS = triangle_fills(std::make_index_sequence<KINDS>());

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
    TRIANGLE_FILLS[kind_of(p, a.r, a.g, a.b)](make_shader(p, e), t, a, b, c);
}

// -------------------------------------------------------------- rectangles

template <unsigned KIND>
static void fill_rectangle(const Shader& s, const Vertex& corner, int x1, int x2, int y1, int y2, int du, int dv)
{
    for (int y = y1; y <= y2; y++) {
        uint32_t v = (uint32_t)(corner.v + dv * (y - corner.y));
        uint32_t u = (uint32_t)(corner.u + du * (x1 - corner.x));
        uint16_t* dst = g_vram[y] + x1;
        for (int x = x1; x <= x2; x++, dst++, u += (uint32_t)du)
            plot<KIND>(s, dst, 0, corner.r, corner.g, corner.b, u, v);
    }
}

using RectangleFill = void (*)(const Shader&, const Vertex&, int, int, int, int, int, int);

template <size_t... KIND>
static constexpr std::array<RectangleFill, sizeof...(KIND)> rectangle_fills(std::index_sequence<KIND...>)
{
    return {&fill_rectangle<KIND>...};
}

// Rectangles are never Gouraud-shaded.
static constexpr auto RECTANGLE_FILLS = rectangle_fills(std::make_index_sequence<KIND_GOURAUD>());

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
    GpuPrim flat = p;
    flat.gouraud = flat.dither = 0;
    Shader s = make_shader(flat, e);
    unsigned kind = kind_of(flat, corner.r, corner.g, corner.b);
    if (kind == 0 && !s.check) {
        uint16_t colour = (uint16_t)(pack(corner.r, corner.g, corner.b) | s.mask);
        for (int y = y1; y <= y2; y++)
            std::fill(g_vram[y] + x1, g_vram[y] + x2 + 1, colour);
        return;
    }
    RECTANGLE_FILLS[kind](s, corner, x1, x2, y1, y2, flip_x ? -1 : 1, flip_y ? -1 : 1);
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

template <unsigned KIND>
static void line_points(const Shader& s, const Clip& clip, const Vertex& a, const Vertex& b, bool gouraud)
{
    int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int i = 0; i <= n; i++) {
        Vertex at = a;
        if (n > 0) {
            at.x = along(a.x, b.x, i, n);
            at.y = along(a.y, b.y, i, n);
            if (gouraud) {
                at.r = along(a.r, b.r, i, n);
                at.g = along(a.g, b.g, i, n);
                at.b = along(a.b, b.b, i, n);
            }
        }
        if (at.x < clip.x1 || at.x > clip.x2 || at.y < clip.y1 || at.y > clip.y2)
            continue;
        plot<KIND>(s, &g_vram[at.y][at.x], dither_row(s, at.y)[at.x & 3], at.r, at.g, at.b, 0, 0);
    }
}

void gpu_draw_line(const GpuPrim& p, const GpuEnv& e, const Vertex& a, const Vertex& b)
{
    Shader s = make_shader(p, e);
    Clip clip = clip_of(e);
    if (p.semi)
        line_points<KIND_SEMI>(s, clip, a, b, p.gouraud);
    else
        line_points<0>(s, clip, a, b, p.gouraud);
}
