/*
 * Tests the polygon and line rasteriser by feeding GP0 words and reading VRAM back. The first
 * tests cover which pixels get drawn, seams between quad halves, size limits, colour truncation,
 * dithering, lines and a golden picture of each primitive. A reference rasteriser then applies the
 * rules literally, one pixel of the bounding box at a time. Comparison draws random triangles with
 * both the reference and gpu_draw_triangle over the same random VRAM block and requires the two
 * results to match. Each test starts from gpu_reset through the fixture.
 */
#include "psx/gpu_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "../support/gpu_words.h"
#include "../support/test_golden.h"

namespace {

class Raster : public testing::Test {
protected:
    void SetUp() override { gpu_reset(); }
};

const uint32_t WHITE = rgb(255, 255, 255);
// SEMI is ORed into an opcode to make the primitive blend with the destination in the mode set by
// the last draw-mode word.
const uint32_t FLAT_TRIANGLE = 0x20, FLAT_QUAD = 0x28, GOURAUD_TRIANGLE = 0x30, SEMI = 0x02;

void flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint32_t op = FLAT_TRIANGLE,
                   uint32_t colour = WHITE)
{
    feed({cmd(op, colour), pos(x0, y0), pos(x1, y1), pos(x2, y2)});
}

TEST_F(Raster, TriangleCoversItsTopAndLeftEdgesButNotItsBottomAndRight)
{
    const char* diagonal =
        "######..\n"
        "#####...\n"
        "####....\n"
        "###.....\n"
        "##......\n"
        "#.......\n"
        "........\n";
    // For the triangle (0,0), (6,0), (0,6) a pixel is drawn when x + y < 6. Pixels lying exactly
    // on the hypotenuse, on row 6 or on column 6 are left out.
    flat_triangle(0, 0, 6, 0, 0, 6);
    EXPECT_EQ(coverage(0, 0, 8, 7), diagonal);
    gpu_reset();
    flat_triangle(0, 0, 0, 6, 6, 0);
    EXPECT_EQ(coverage(0, 0, 8, 7), diagonal) << "the winding does not matter";

    gpu_reset();
    // The vertical edge at x = 4 is a right edge, so column 4 stays empty. The diagonal from (0,0)
    // to (4,4) is a left edge, so its pixels where x == y are drawn.
    flat_triangle(0, 0, 4, 0, 4, 4);
    EXPECT_EQ(coverage(0, 0, 5, 5),
              "####.\n"
              ".###.\n"
              "..##.\n"
              "...#.\n"
              ".....\n")
        << "a vertical right edge is not drawn, a rising left edge is";
}

TEST_F(Raster, QuadHalvesMeetWithoutGapOrOverlap)
{
    // Additive blending of red 1: a pixel drawn twice would read 2.
    feed({0xE1000000 | tpage(0, 0, 1, 0)});
    // Red 8 is 5-bit red 1, and blend mode 1 adds it to the black background. The two triangles of
    // the quad share a diagonal, and a pixel drawn by both would read 2.
    feed({cmd(FLAT_QUAD | SEMI, rgb(8, 0, 0)), pos(2, 1), pos(9, 1), pos(2, 7), pos(9, 7)});
    for (int y = 0; y < 10; y++) {
        for (int x = 0; x < 12; x++) {
            // Columns 2 to 8 and rows 1 to 6: the right and bottom edges of the quad are excluded.
            bool inside = x >= 2 && x < 9 && y >= 1 && y < 7;
            EXPECT_EQ(red(x, y), inside ? 1 : 0) << x << "," << y;
        }
    }
}

TEST_F(Raster, JitteredMeshCoversEveryPixelExactlyOnce)
{
    enum { CELLS = 8, CELL = 24, SIZE = CELLS * CELL };
    std::mt19937 random(7);
    // Small enough for every quad to stay convex.
    std::uniform_int_distribution<int> jitter(-CELL / 5, CELL / 5);
    int px[CELLS + 1][CELLS + 1], py[CELLS + 1][CELLS + 1];
    for (int j = 0; j <= CELLS; j++) {
        for (int i = 0; i <= CELLS; i++) {
            bool border = i == 0 || j == 0 || i == CELLS || j == CELLS;
            px[j][i] = i * CELL + (border ? 0 : jitter(random));
            py[j][i] = j * CELL + (border ? 0 : jitter(random));
        }
    }
    feed({0xE1000000 | tpage(0, 0, 1, 0)});
    for (int j = 0; j < CELLS; j++) {
        for (int i = 0; i < CELLS; i++) {
            feed({cmd(FLAT_QUAD | SEMI, rgb(8, 0, 0)), pos(px[j][i], py[j][i]), pos(px[j][i + 1], py[j][i + 1]),
                  pos(px[j + 1][i], py[j + 1][i]), pos(px[j + 1][i + 1], py[j + 1][i + 1])});
        }
    }
    int wrong = 0;
    // The loops run to SIZE inclusive so that the row and column just past the mesh are also
    // checked to be untouched.
    for (int y = 0; y <= SIZE; y++) {
        for (int x = 0; x <= SIZE; x++)
            wrong += red(x, y) != (x < SIZE && y < SIZE ? 1 : 0);
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Raster, DegenerateAndOversizedTrianglesDrawNothing)
{
    struct Case {
        int x0, y0, x1, y1, x2, y2;
        bool drawn;
    } cases[] = {
        {0, 0, 0, 0, 5, 5, false},  // two equal vertices
        {0, 0, 3, 3, 6, 6, false},  // collinear
        {0, 0, 1023, 0, 0, 5, true},
        {0, 0, 1024, 0, 0, 5, false},  // an edge 1024 columns wide
        {0, 0, 5, 511, 0, 5, true},
        {0, 0, 5, 512, 0, 5, false},  // an edge 512 rows high
        {-600, 0, 5, 0, 0, 5, true},  // mostly outside the memory, clipped
    };
    for (const Case& c : cases) {
        gpu_reset();
        flat_triangle(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2);
        // Edges of 1023 columns or 511 rows are still drawn; one more column or row drops the
        // whole triangle. The -600 case spans 605 columns, so it is drawn and then clipped.
        EXPECT_EQ(drawn_pixels(0, 0, 4, 4) > 0, c.drawn) << c.x1 << "," << c.y1;
    }

    // The halves of a quad are judged separately: only the second one here
    // has an edge that is too long.
    gpu_reset();
    // The first half (0,0), (10,0), (0,10) is drawn. The second half has an edge from (0,10) to
    // (1030,10), 1030 columns wide, so it is dropped. Pixel (9,9) lies only in the second half.
    feed({cmd(FLAT_QUAD, WHITE), pos(0, 0), pos(10, 0), pos(0, 10), pos(1030, 10)});
    EXPECT_NE(vram(0, 0), 0);
    EXPECT_EQ(vram(9, 9), 0);
}

TEST_F(Raster, GouraudColourIsTruncatedNotRounded)
{
    // Red runs from 0 at x = 0 to 255 at x = 16: pixel x gets 255 * x / 16
    // truncated, then its top five bits.
    feed({cmd(GOURAUD_TRIANGLE, rgb(0, 0, 0)), pos(0, 0), rgb(255, 0, 0), pos(16, 0), rgb(0, 0, 0), pos(0, 16)});
    std::vector<int> row;
    for (int x = 0; x < 16; x++)
        row.push_back(red(x, 0));
    // For example, x = 2 gives 510 / 16 = 31, and 31 >> 3 = 3; rounding 31.875 up to 32 would give
    // 4.
    EXPECT_EQ(row, (std::vector<int>{0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29}));
}

TEST_F(Raster, GouraudAndModulatedPolygonsDitherFlatAndRawOnesDoNot)
{
    // 98 + the offset falls below 96 where the pattern has -4 or -3.
    const int c = 98;
    // Offsets from the dither table: row 0 has -4, 0, -3, 1, giving 94, 98, 95, 99 and so 11, 12,
    // 11, 12. No offset on rows 1 and 3 goes below -2, so those rows stay 12.
    const char* dithered = "11 12 11 12|12 12 12 12|11 12 11 12|12 12 12 12|";
    const char* plain = "12 12 12 12|12 12 12 12|12 12 12 12|12 12 12 12|";
    auto pattern = []() {
        std::string text;
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 4; x++)
                text += std::to_string(red(x, y)) + (x < 3 ? " " : "|");
        }
        return text;
    };
    // Bit 9 of the draw-mode word enables dithering. The flat quad below is drawn with it set too
    // and still shows no pattern.
    feed({0xE1000000 | 1 << 9});
    feed({cmd(0x38, rgb(c, c, c)), pos(0, 0), rgb(c, c, c), pos(8, 0), rgb(c, c, c), pos(0, 8), rgb(c, c, c),
          pos(8, 8)});
    EXPECT_EQ(pattern(), dithered) << "Gouraud";
    gpu_reset();
    feed({0xE1000000 | 1 << 9});
    feed({cmd(FLAT_QUAD, rgb(c, c, c)), pos(0, 0), pos(8, 0), pos(0, 8), pos(8, 8)});
    EXPECT_EQ(pattern(), plain) << "flat";

    // A 15-bit texture of 0x7FFF modulated by 50 gives (31 * 50) >> 4 = 96,
    // which every negative offset takes below 96.
    const uint32_t page = tpage(512, 0, 0, 2);
    gpu_reset();
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            vram(512 + x, y) = 0x7FFF;
    feed({0xE1000000 | 1 << 9});
    feed({cmd(0x2C, rgb(50, 50, 50)), pos(0, 0), uv(0, 0), pos(8, 0), uv(7, 0, page), pos(0, 8), uv(0, 7), pos(8, 8),
          uv(7, 7)});
    // Row 1's offsets 2, -2, 3, -1 take 96 to 98, 94, 99, 95, giving 12, 11, 12, 11. The same
    // offsets on 98 stayed at 12 or above in the Gouraud case.
    EXPECT_EQ(pattern(), "11 12 11 12|12 11 12 11|11 12 11 12|12 11 12 11|") << "modulated";
    // Opcode 0x2D is the raw form: the texel 0x7FFF is written unchanged, with no modulation and
    // no dither.
    feed({cmd(0x2D, rgb(50, 50, 50)), pos(0, 0), uv(0, 0), pos(8, 0), uv(7, 0, page), pos(0, 8), uv(0, 7), pos(8, 8),
          uv(7, 7)});
    EXPECT_EQ(pattern(), "31 31 31 31|31 31 31 31|31 31 31 31|31 31 31 31|") << "raw";
}

TEST_F(Raster, LinesRoundToTheNearestPixelFromEitherEnd)
{
    const char* shallow =
        "##....\n"
        "..##..\n"
        "....##\n";
    // Each column's row is rounded to the nearest pixel along the slope 2/5: x = 2 gives 0.8 and
    // so row 1, x = 4 gives 1.6 and so row 2.
    feed({cmd(0x40, WHITE), pos(0, 0), pos(5, 2)});
    EXPECT_EQ(coverage(0, 0, 6, 3), shallow);
    gpu_reset();
    feed({cmd(0x40, WHITE), pos(5, 2), pos(0, 0)});
    EXPECT_EQ(coverage(0, 0, 6, 3), shallow);

    gpu_reset();
    feed({cmd(0x40, WHITE), pos(3, 3), pos(3, 3)});
    EXPECT_EQ(coverage(2, 2, 3, 3), "...\n.#.\n...\n") << "a zero-length line is its point";

    gpu_reset();
    // Red runs from 0 to 248 over 31 steps, so x = 16 gets 248 * 16 / 31 = 128, which is 16 in
    // five bits.
    feed({cmd(0x50, rgb(0, 0, 0)), pos(0, 0), rgb(248, 0, 0), pos(31, 0)});
    EXPECT_EQ(red(0, 0), 0);
    EXPECT_EQ(red(16, 0), 16);
    EXPECT_EQ(red(31, 0), 31) << "both end points are drawn with their own colours";

    gpu_reset();
    feed({cmd(0x40, WHITE), pos(0, 0), pos(1024, 0)});
    EXPECT_EQ(vram(0, 0), 0) << "a segment 1024 columns long is dropped";
}

// One picture of each kind of primitive, as a later change to the
// rasteriser would show it: a flat triangle's edges, a dithered Gouraud
// quad, a textured quad with transparent texels, the four blend modes over
// a bar, and a Gouraud line.
TEST_F(Raster, EachKindOfPrimitiveAsAPicture)
{
    // An opcode 0x02 fill paints the whole 160 x 64 picture grey first.
    feed({0x02000000 | rgb(40, 40, 40), pos(0, 0), pos(160, 64)});
    flat_triangle(4, 4, 36, 4, 4, 36);

    feed({0xE1000000 | 1 << 9});
    feed({cmd(0x38, rgb(255, 0, 0)), pos(42, 4), rgb(0, 255, 0), pos(78, 4), rgb(0, 0, 255), pos(42, 36),
          rgb(255, 255, 255), pos(78, 36)});

    // A 16 x 16 4-bit checker of 4 x 4 blocks (indices 1 and 2), its middle
    // block transparent (index 0), at column 512; the table at row 480.
    for (int v = 0; v < 16; v++) {
        for (int u = 0; u < 16; u++) {
            // Index 1 or 2 alternates per 4 x 4 block. Four 4-bit texels share one VRAM word, with
            // texel u in bits (u % 4) * 4 of column 512 + u / 4.
            int index = (u / 4 + v / 4) % 2 + 1;
            if (u / 4 == 1 && v / 4 == 1)
                index = 0;
            vram(512 + u / 4, v) = (uint16_t)(vram(512 + u / 4, v) | index << (u % 4 * 4));
        }
    }
    // Table entries 1 and 2 get colours; entry 0 stays 0, which is transparent.
    vram(1, 480) = 0x03FF;  // yellow
    vram(2, 480) = 0x7FE0;  // cyan
    const uint32_t page = tpage(512, 0, 0, 0), table = clut(0, 480);
    feed({cmd(0x2C, rgb(128, 128, 128)), pos(84, 4), uv(0, 0, table), pos(116, 4), uv(15, 0, page), pos(84, 36),
          uv(0, 15), pos(116, 36), uv(15, 15)});

    feed({0xE1000000});
    feed({cmd(FLAT_QUAD, rgb(0, 0, 160)), pos(0, 40), pos(160, 40), pos(0, 58), pos(160, 58)});
    for (int mode = 0; mode < 4; mode++) {
        // Quads are 28 wide and 38 apart, spanning rows 36 to 62 while the bar covers rows 40 to
        // 58. Each mode is therefore seen over both the blue bar and the grey background.
        int x = 6 + mode * 38;
        feed({0xE1000000 | tpage(0, 0, mode, 0)});
        feed({cmd(FLAT_QUAD | SEMI, rgb(200, 120, 80)), pos(x, 36), pos(x + 28, 36), pos(x, 62), pos(x + 28, 62)});
    }
    feed({0xE1000000});
    feed({cmd(0x50, rgb(255, 255, 0)), pos(120, 6), rgb(255, 0, 255), pos(156, 30)});

    EXPECT_TRUE(vram_matches_golden("psx/raster_primitives", {0, 0, 160, 64}));
}

// ---------------------------------------------------- reference comparison

// The triangle rules applied literally: every pixel of the clipped bounding
// box tested with 64-bit edge values, attributes divided per pixel.
bool top_left(const Vertex& p, const Vertex& q)
{
    // With the vertices ordered so that the area is positive, this rule decides whether a pixel
    // lying exactly on edge p to q is kept. It is kept when the edge runs toward smaller y, or
    // when the edge is horizontal and runs toward larger x.
    return q.y < p.y || (q.y == p.y && q.x > p.x);
}

bool inside(int64_t w, const Vertex& p, const Vertex& q)
{
    return w > 0 || (w == 0 && top_left(p, q));
}

int clamp8(int c)
{
    return std::clamp(c, 0, 255);
}

// Blends 5-bit channels. Mode 0 averages, 1 adds up to 31, 2 subtracts down to 0, and 3 adds a
// quarter of the front colour.
int blend5(int back, int front, int mode)
{
    switch (mode) {
    case 0:
        return (back + front) / 2;
    case 1:
        return std::min(back + front, 31);
    case 2:
        return std::max(back - front, 0);
    default:
        return std::min(back + front / 4, 31);
    }
}

void reference_plot(const GpuPrim& p, const GpuEnv& e, int x, int y, int r, int g, int b, int u, int v)
{
    // This 4 x 4 pattern is indexed by y & 3 and x & 3 and added to the 8-bit colour before it is
    // cut to five bits.
    static const int DITHER[4][4] = {{-4, 0, -3, 1}, {2, -2, 3, -1}, {-3, 1, -4, 0}, {3, -1, 2, -2}};
    uint16_t& dst = vram(x, y);
    // With mask checking on, a destination pixel that has bit 15 set is never written.
    if (e.check_mask && (dst & 0x8000))
        return;
    int d = p.dither ? DITHER[y & 3][x & 3] : 0;
    int mask = e.set_mask << 15;
    int channel[3];
    bool semi = p.semi;
    if (!p.textured) {
        int c[3] = {r, g, b};
        for (int i = 0; i < 3; i++)
            channel[i] = clamp8(c[i] + d) >> 3;
    } else {
        // Inside the texture window, the bits of u under win_mask_x * 8 are replaced by the same
        // bits of win_off_x * 8. A mask and offset of 1 therefore force bit 3, and u wraps within
        // 256.
        int tu = (u & 0xFF & ~(e.win_mask_x * 8)) | ((e.win_mask_x & e.win_off_x) * 8);
        int tv = (v & 0xFF & ~(e.win_mask_y * 8)) | ((e.win_mask_y & e.win_off_y) * 8);
        uint16_t t;
        // At depth 0 the nibble picks an entry from the colour table at clut_x; at depth 1 the
        // byte does. Every other depth reads the texel directly from the page.
        if (p.depth == 0)
            t = vram(p.clut_x + (vram(p.page_x + tu / 4, p.page_y + tv) >> (u % 4 * 4) & 15), p.clut_y);
        else if (p.depth == 1)
            t = vram(p.clut_x + (vram(p.page_x + tu / 2, p.page_y + tv) >> (u % 2 * 8) & 255), p.clut_y);
        else
            t = vram(p.page_x + tu, p.page_y + tv);
        // A texel of 0 is transparent: nothing is written, not even the mask bit.
        if (t == 0)
            return;
        // The texel's bit 15 goes into the written pixel. A semi-transparent primitive blends only
        // those texels that have bit 15 set.
        mask |= t & 0x8000;
        semi = semi && (t & 0x8000);
        int c[3] = {r, g, b};
        for (int i = 0; i < 3; i++) {
            int t5 = t >> (5 * i) & 31;
            // A colour of 128 leaves the texel as it is: t5 * 128 >> 4 is t5 * 8, and >> 3 gives
            // back t5. For a colour of 50, 31 becomes 1550 >> 4 = 96 before the dither offset is
            // added.
            channel[i] = p.raw ? t5 : clamp8((t5 * c[i] >> 4) + d) >> 3;
        }
    }
    if (semi) {
        for (int i = 0; i < 3; i++)
            channel[i] = blend5(dst >> (5 * i) & 31, channel[i], p.blend);
    }
    dst = (uint16_t)(channel[0] | channel[1] << 5 | channel[2] << 10 | mask);
}

void reference_triangle(const GpuPrim& p, const GpuEnv& e, Vertex a, Vertex b, Vertex c)
{
    // This cross product is twice the signed area. It is zero for equal or collinear vertices.
    int64_t area = (int64_t)(b.x - a.x) * (c.y - a.y) - (int64_t)(b.y - a.y) * (c.x - a.x);
    const Vertex* vs[3] = {&a, &b, &c};
    for (int i = 0; i < 3; i++) {
        const Vertex& p0 = *vs[i];
        const Vertex& p1 = *vs[(i + 1) % 3];
        // The edge-length limit is checked before the area, so an oversized triangle is dropped
        // even if it is degenerate.
        if (std::abs(p1.x - p0.x) > 1023 || std::abs(p1.y - p0.y) > 511)
            return;
    }
    if (area == 0)
        return;
    // Swapping b and c makes the area positive, so every edge value is positive inside the
    // triangle and top_left reads each edge in one direction.
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    // The bounding box is intersected with the inclusive clip rectangle; an empty intersection
    // leaves both loops with no steps.
    int x1 = std::max({std::min({a.x, b.x, c.x}), e.clip_x1}), x2 = std::min({std::max({a.x, b.x, c.x}), e.clip_x2});
    int y1 = std::max({std::min({a.y, b.y, c.y}), e.clip_y1}), y2 = std::min({std::max({a.y, b.y, c.y}), e.clip_y2});
    for (int y = y1; y <= y2; y++) {
        for (int x = x1; x <= x2; x++) {
            // wa is zero on edge b to c and equals the area at a, so wa / area is a's weight. wb
            // and wc work the same way for b and c, and the three weights sum to the area.
            int64_t wa = (int64_t)(c.x - b.x) * (y - b.y) - (int64_t)(c.y - b.y) * (x - b.x);
            int64_t wb = (int64_t)(a.x - c.x) * (y - c.y) - (int64_t)(a.y - c.y) * (x - c.x);
            int64_t wc = (int64_t)(b.x - a.x) * (y - a.y) - (int64_t)(b.y - a.y) * (x - a.x);
            if (!inside(wa, b, c) || !inside(wb, c, a) || !inside(wc, a, b))
                continue;
            // The products are 64-bit and the division truncates toward zero, which is the
            // rounding the rasteriser is held to.
            auto lerp = [&](int va, int vb, int vc) { return (int)((va * wa + vb * wb + vc * wc) / area); };
            // Flat primitives take their colour from the first vertex alone.
            int r = p.gouraud ? lerp(a.r, b.r, c.r) : a.r;
            int g = p.gouraud ? lerp(a.g, b.g, c.g) : a.g;
            int bl = p.gouraud ? lerp(a.b, b.b, c.b) : a.b;
            int u = p.textured ? lerp(a.u, b.u, c.u) : 0;
            int v = p.textured ? lerp(a.v, b.v, c.v) : 0;
            reference_plot(p, e, x, y, r, g, bl, u, v);
        }
    }
}

// Random triangles of every kind drawn by the rasteriser and by the
// reference over the same random destination; the block (0, 0, w, h) must
// come out the same. Vertices reach `reach` pixels beyond the block, some
// rounds `far` pixels.
class Comparison {
public:
    // before_ holds a random destination that is loaded under both draws of a round.
    Comparison(int w, int h, unsigned seed) : w_(w), h_(h), random_(seed), before_((size_t)w * h) {}

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

    // A texture page at (512, 256) of every kind of texel, transparent ones
    // and flagged ones included, and colour tables beside it.
    void make_textures()
    {
        // About one texel in eight is the transparent 0. The rest are random, so bit 15 is set on
        // roughly half of them.
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 512; x++)
                vram(PAGE_X + x, PAGE_Y + y) = (uint16_t)(uniform(0, 7) == 0 ? 0 : uniform(0, 0xFFFF));
    }

    // Draws one random triangle both ways; the number of rounds whose
    // triangle changed the block, or -1 after a difference.
    int round(int reach)
    {
        // The destination is randomised afresh every round, so blends and mask checks meet new
        // pixels each time.
        for (uint16_t& pixel : before_)
            pixel = (uint16_t)uniform(0, 0xFFFF);
        load(before_);
        Vertex v[3];
        for (Vertex& vertex : v)
            vertex = {uniform(-reach, w_ + reach), uniform(-reach, h_ + reach), uniform(0, 255), uniform(0, 255),
                      uniform(0, 255), uniform(0, 255), uniform(0, 255)};
        // In a quarter of the rounds the first colour is 128, the value that leaves texels
        // unmodulated in flat shading.
        if (uniform(0, 3) == 0)
            v[0].r = v[0].g = v[0].b = 128;
        GpuPrim p = {};
        p.textured = uniform(0, 1);
        p.raw = p.textured && uniform(0, 1);
        p.semi = uniform(0, 2) == 0;
        p.gouraud = uniform(0, 1);
        p.dither = uniform(0, 1);
        p.blend = uniform(0, 3);
        p.depth = uniform(0, 3);
        p.page_x = PAGE_X + 64 * uniform(0, 4);
        p.page_y = PAGE_Y;
        p.clut_x = PAGE_X + 16 * uniform(0, 31);
        p.clut_y = PAGE_Y + uniform(0, 255);
        GpuEnv e = {uniform(0, w_ / 4), uniform(0, h_ / 4), uniform(w_ * 3 / 4, w_ - 1), uniform(h_ * 3 / 4, h_ - 1),
                    uniform(0, 31), uniform(0, 31), uniform(0, 31), uniform(0, 31), uniform(0, 1), uniform(0, 1)};
        // Half the rounds also clear both window masks, so fetches without a texture window get
        // tested as well.
        if (uniform(0, 1))
            e.win_mask_x = e.win_mask_y = 0;
        reference_triangle(p, e, v[0], v[1], v[2]);
        std::vector<uint16_t> expected = save();
        load(before_);
        gpu_draw_triangle(p, e, v[0], v[1], v[2]);
        // Any pixel that differs ends the comparison with -1.
        if (save() != expected)
            return -1;
        // Gives 1 when the triangle changed the block and 0 when it left the block as it was.
        return expected != before_;
    }

private:
    enum { PAGE_X = 512, PAGE_Y = 256 };

    // g_vram is indexed [y][x]; only the first w_ columns of the first h_ rows are copied.
    std::vector<uint16_t> save() const
    {
        std::vector<uint16_t> block((size_t)w_ * h_);
        for (int y = 0; y < h_; y++)
            std::copy(g_vram[y], g_vram[y] + w_, block.begin() + y * w_);
        return block;
    }

    void load(const std::vector<uint16_t>& block) const
    {
        for (int y = 0; y < h_; y++)
            std::copy(block.begin() + y * w_, block.begin() + (y + 1) * w_, g_vram[y]);
    }

    int w_, h_;
    std::mt19937 random_;
    std::vector<uint16_t> before_;
};

TEST_F(Raster, TrianglesMatchTheBoundingBoxWalkPixelForPixel)
{
    // The fixed seed makes a failing round repeat at the same index.
    Comparison comparison(96, 96, 1234);
    comparison.make_textures();
    int drawn = 0;
    for (int round = 0; round < 1500; round++) {
        // Mostly small triangles around the block, some reaching far out.
        int changed = comparison.round(round % 5 == 0 ? 1000 : 40);
        ASSERT_GE(changed, 0) << "round " << round;
        drawn += changed;
    }
    EXPECT_GT(drawn, 700) << "most triangles are expected to show";
}

TEST_F(Raster, LargeTrianglesMatchTheBoundingBoxWalkPixelForPixel)
{
    // Spans and attribute steps run the whole width and height of the
    // memory, over the texture itself.
    Comparison comparison(1024, 512, 99);
    comparison.make_textures();
    int drawn = 0;
    for (int round = 0; round < 16; round++) {
        // A reach of 0 keeps the vertices inside the block, which here is the whole memory and so
        // includes the texture page at (512, 256).
        int changed = comparison.round(0);
        ASSERT_GE(changed, 0) << "round " << round;
        drawn += changed;
    }
    EXPECT_GT(drawn, 8);
}

}  // namespace
