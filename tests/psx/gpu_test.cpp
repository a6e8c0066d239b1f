/*
 * Tests how GP0 words and the direct GPU calls change VRAM and the display. The areas covered are
 * texel fetch at three depths and its wrapping, texture windows, modulation, blending, mask bits,
 * rectangles, draw area and offset, polylines, fills, copies, uploads, image transfers to and from
 * console RAM, the display readout, the debug dump and the PGXP switch and lookup. Each test
 * starts from gpu_reset, writes VRAM directly through vram(), feeds words and reads single pixels
 * or rows back.
 */
#include "psx/gpu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/test_files.h"
#include "../support/test_log.h"
#include "../support/gpu_words.h"
#include "psx/memory.h"
#include "psx/pgxp.h"

namespace {

class Gpu : public testing::Test {
protected:
    void SetUp() override { gpu_reset(); }
};

const uint32_t WHITE = rgb(255, 255, 255);
const uint32_t DATA = 0x80100000u;  // a free stretch of console RAM

// Draw-mode and mask commands.
uint32_t draw_mode(uint32_t page_bits)
{
    // Builds the 0xE1 draw-mode word. page_bits come from tpage(), and bit 9 (dither) or bits 12
    // and 13 (flips) can be ORed in.
    return 0xE1000000 | page_bits;
}

// Both are 0xE6 words: bit 1 turns on mask checking and bit 0 sets the mask on drawn pixels.
const uint32_t CHECK_MASK = 0xE6000002, SET_MASK = 0xE6000001;

uint16_t pixel5(int r, int g, int b)
{
    // Red goes in the low five bits, then green, then blue.
    return (uint16_t)(r | g << 5 | b << 10);
}

std::vector<uint16_t> row_of(int x, int y, int w)
{
    std::vector<uint16_t> pixels;
    for (int l = 0; l < w; l++)
        pixels.push_back(vram(x + l, y));
    return pixels;
}

// A textured sprite of w x h with the given command flags (0x01 raw, 0x02
// semi-transparent) and a colour of 128, which leaves texels unchanged.
void sprite(int x, int y, int w, int h, int u, int v, uint32_t clut_word, uint32_t flags = 0x01)
{
    // Opcode 0x64 is a textured rectangle whose size is given by the last word.
    feed({cmd(0x64 | flags, rgb(128, 128, 128)), pos(x, y), uv(u, v, clut_word), pos(w, h)});
}

// ------------------------------------------------------------- textures

TEST_F(Gpu, TexelsAreFetchedAtEachDepthAndZeroIsTransparent)
{
    // The same four texels at each depth: red, black with the flag, blue and
    // the transparent 0, drawn raw over a grey background.
    const std::vector<uint16_t> expected = {0x001F, 0x8000, 0x7C00, 0x1234};
    struct Case {
        const char* name;
        int depth;
        std::function<void()> setup;
    } cases[] = {
        {"4-bit", 0, [] { vram(64, 0) = 0x0321; }},
        {"8-bit", 1,
         [] {
             vram(64, 0) = 0x0201;
             vram(65, 0) = 0x0003;
         }},
        {"15-bit", 2,
         [] {
             vram(64, 0) = 0x001F;
             vram(65, 0) = 0x8000;
             vram(66, 0) = 0x7C00;
         }},
    };
    for (const Case& c : cases) {
        gpu_reset();
        // Table entries 1 to 3 are the three visible texels and entry 0 is 0. The index-0 texel in
        // the 4-bit and 8-bit cases is therefore transparent, like the 0 at column 67 in the
        // 15-bit case.
        vram(0, 500) = 0;
        vram(1, 500) = 0x001F;
        vram(2, 500) = 0x8000;
        vram(3, 500) = 0x7C00;
        c.setup();
        for (int x = 0; x < 4; x++)
            vram(x, 10) = 0x1234;
        feed({draw_mode(tpage(64, 0, 0, c.depth))});
        sprite(0, 10, 4, 1, 0, 0, clut(0, 500));
        EXPECT_EQ(row_of(0, 10, 4), expected) << c.name;
    }
}

TEST_F(Gpu, TexturePagesAndColourTablesWrapAroundTheMemory)
{
    // An 8-bit index of 0x20 from a table at column 1008 lands on column 16.
    vram(64, 0) = 0x0020;
    vram(16, 500) = 0x1111;
    feed({draw_mode(tpage(64, 0, 0, 1))});
    sprite(0, 10, 1, 1, 0, 0, clut(1008, 500));
    EXPECT_EQ(vram(0, 10), 0x1111);

    // A 15-bit page at column 960 reaches column 0 at u = 64.
    vram(0, 0) = 0x2222;
    feed({draw_mode(tpage(960, 0, 0, 2))});
    // 960 + 64 = 1024 wraps around to column 0.
    sprite(0, 11, 1, 1, 64, 0, 0);
    EXPECT_EQ(vram(0, 11), 0x2222);
}

TEST_F(Gpu, TextureWindowRepeatsItsCell)
{
    // Texel u holds u + 1. A window with mask 1 and offset 1 keeps u's low
    // three bits and forces bit 3: texels 8-15, twice.
    for (int u = 0; u < 16; u++)
        vram(64 + u, 0) = (uint16_t)(u + 1);
    // The 0xE2 word holds the window's x mask in its low bits and its x offset from bit 10.
    feed({draw_mode(tpage(64, 0, 0, 2)), 0xE2000000 | 1 | 1 << 10});
    sprite(0, 10, 16, 1, 0, 0, 0);
    EXPECT_EQ(row_of(0, 10, 16),
              (std::vector<uint16_t>{9, 10, 11, 12, 13, 14, 15, 16, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST_F(Gpu, ModulationScalesEachChannelBy128ths)
{
    // Red 10 x 128 stays 10, green 20 x 64 halves, blue 31 x 255 saturates.
    vram(64, 0) = pixel5(10, 20, 31);
    feed({draw_mode(tpage(64, 0, 0, 2))});
    // Without the raw flag, each channel is texel times colour divided by 128. For example, 20 *
    // 64 / 128 = 10, and 31 * 255 / 128 = 61 saturates at 31.
    feed({cmd(0x64, rgb(128, 64, 255)), pos(0, 10), uv(0, 0), pos(1, 1)});
    EXPECT_EQ(vram(0, 10), pixel5(10, 10, 31));
}

TEST_F(Gpu, FlaggedTexelsAloneAreSemiTransparent)
{
    struct Case {
        uint16_t texel;
        uint32_t flags;
        uint16_t expected;
    } cases[] = {
        {0x0000, 0x01, 0x0421},  // transparent, even raw
        {0x8000, 0x01, 0x8000},  // black, drawn with its flag
        {0x8000, 0x03, 0x8421},  // black added to the background
        {0x0010, 0x03, 0x0010},  // no flag: drawn opaque
        {0x8010, 0x03, 0x8431},
    };
    for (const Case& c : cases) {
        gpu_reset();
        vram(64, 0) = c.texel;
        // The background 0x0421 is 1 in each channel. Blend mode 1 adds it to a flagged texel, so
        // 0x8010 becomes red 17 with its flag: 0x8431.
        vram(0, 10) = 0x0421;
        feed({draw_mode(tpage(64, 0, 1, 2))});
        sprite(0, 10, 1, 1, 0, 0, 0, c.flags);
        EXPECT_EQ(vram(0, 10), c.expected) << std::hex << c.texel << " flags " << c.flags;
    }
}

// ------------------------------------------------- blending and the mask

TEST_F(Gpu, BlendModesSaturatePerChannel)
{
    struct Case {
        int mode;
        uint16_t back, front, expected;
    } cases[] = {
        {0, pixel5(31, 10, 0), pixel5(31, 5, 1), pixel5(31, 7, 0)},  // average
        {1, pixel5(20, 31, 0), pixel5(20, 1, 0), pixel5(31, 31, 0)},  // sum, at most 31
        {2, pixel5(5, 20, 31), pixel5(20, 5, 31), pixel5(0, 15, 0)},  // difference, at least 0
        {3, pixel5(30, 10, 0), pixel5(31, 8, 3), pixel5(31, 12, 0)},  // plus a quarter
    };
    for (const Case& c : cases) {
        gpu_reset();
        vram(0, 0) = c.back;
        feed({draw_mode(tpage(0, 0, c.mode, 0))});
        // Shifting each 5-bit channel left by 3 makes the 8-bit colour that >> 3 turns back into
        // the exact front pixel.
        uint32_t front = rgb((c.front & 31) << 3, (c.front >> 5 & 31) << 3, (c.front >> 10 & 31) << 3);
        // Opcode 0x6A is the 1 x 1 rectangle 0x68 with the semi-transparent bit set.
        feed({cmd(0x6A, front), pos(0, 0)});
        EXPECT_EQ(vram(0, 0), c.expected) << "mode " << c.mode;
    }
}

TEST_F(Gpu, MaskedPixelsSurviveDrawingButNotFillsOrUploads)
{
    struct Case {
        const char* name;
        bool survives;
        std::function<void()> draw;
    } cases[] = {
        {"polygon", true, [] { feed({cmd(0x28, WHITE), pos(0, 0), pos(8, 0), pos(0, 8), pos(8, 8)}); }},
        {"rectangle", true, [] { feed({cmd(0x60, WHITE), pos(0, 0), pos(8, 8)}); }},
        {"line", true, [] { feed({cmd(0x40, WHITE), pos(0, 2), pos(7, 2)}); }},
        {"copy", true,
         [] {
             gpu_fill(32, 0, 8, 8, WHITE);
             feed({cmd(0x80), pos(32, 0), pos(0, 0), pos(8, 8)});
         }},
        {"fill", false, [] { gpu_fill(0, 0, 8, 8, WHITE); }},
        {"upload", false,
         [] {
             feed({cmd(0xA0), pos(2, 2), pos(2, 1)});
             feed({0x7FFF7FFF});
         }},
    };
    for (const Case& c : cases) {
        gpu_reset();
        // (2,2) carries the mask bit and (3,2) does not, so each case shows both whether masking
        // applies and that drawing happens at all.
        vram(2, 2) = 0x8001;
        vram(3, 2) = 0x0001;
        feed({CHECK_MASK});
        c.draw();
        EXPECT_EQ(vram(2, 2) == 0x8001, c.survives) << c.name;
        // The unflagged pixel must turn white in every case, copies and uploads included.
        EXPECT_EQ(vram(3, 2) & 0x7FFF, 0x7FFF) << c.name << " draws unmasked pixels";
    }
}

TEST_F(Gpu, SetMaskMarksDrawnPixelsButNotFills)
{
    feed({SET_MASK});
    // Red 8 is 5-bit red 1; with the mask setting on, the pixel also gets bit 15, giving 0x8001.
    feed({cmd(0x68, rgb(8, 0, 0)), pos(0, 0)});
    EXPECT_EQ(vram(0, 0), 0x8001);
    gpu_fill(1, 0, 1, 1, rgb(8, 0, 0));
    EXPECT_EQ(vram(1, 0), 0x0001);
    // Copies the unflagged 0x8001 source at (0,0) to (2,0) with a size word of 1 x 1.
    feed({cmd(0x80), pos(0, 0), pos(2, 0), pos(1, 1)});
    EXPECT_EQ(vram(2, 0), 0x8001);
    // The source at (1,0) holds the fill's 0x0001, so bit 15 at (3,0) comes from the mask setting.
    gpu_move_image(1, 0, 3, 0, 1, 1);
    EXPECT_EQ(vram(3, 0), 0x8001) << "copies set the mask too";
}

// ------------------------------------------------------------ rectangles

TEST_F(Gpu, RectanglesTakeTheirSizeFromTheCommandOrASizeWord)
{
    struct Case {
        uint32_t op;
        int w, h;
    } cases[] = {{0x68, 1, 1}, {0x70, 8, 8}, {0x78, 16, 16}, {0x60, 3, 2}};
    for (const Case& c : cases) {
        gpu_reset();
        if (c.op == 0x60)
            feed({cmd(c.op, WHITE), pos(1, 1), pos(c.w, c.h)});
        else
            feed({cmd(c.op, WHITE), pos(1, 1)});
        EXPECT_EQ(drawn_pixels(0, 0, 20, 20), c.w * c.h) << std::hex << c.op;
        // Drawn at (1,1), the rectangle's last pixel is (w, h) and nothing lies past it.
        EXPECT_NE(vram(c.w, c.h), 0);
        EXPECT_EQ(vram(c.w + 1, c.h + 1), 0);
    }
    gpu_reset();
    feed({cmd(0x60, WHITE), pos(1, 1), pos(0, 5)});
    EXPECT_EQ(drawn_pixels(0, 0, 20, 20), 0) << "a width of 0 draws nothing";
}

TEST_F(Gpu, FlippedRectanglesStepTheTextureBackwards)
{
    for (int u = 0; u < 4; u++) {
        vram(64 + u, 0) = (uint16_t)(u + 1);
        vram(64 + u, 1) = (uint16_t)(u + 5);
    }
    // Bits 12 and 13 flip x and y. The texture starts at (3, 1) and steps backwards, so row 10
    // reads v = 1 from u = 3 down to 0: 8, 7, 6, 5.
    feed({draw_mode(tpage(64, 0, 0, 2) | 1 << 12 | 1 << 13)});
    sprite(0, 10, 4, 2, 3, 1, 0);
    EXPECT_EQ(row_of(0, 10, 4), (std::vector<uint16_t>{8, 7, 6, 5}));
    EXPECT_EQ(row_of(0, 11, 4), (std::vector<uint16_t>{4, 3, 2, 1}));
}

TEST_F(Gpu, DrawAreaAndOffsetPlacePrimitives)
{
    // Draw area (2, 2)-(5, 4); offset (-1, +1) from the 11-bit fields.
    feed({0xE3000000 | 2 | 2 << 10, 0xE4000000 | 5 | 4 << 10, 0xE5000000 | 0x7FF | 1 << 11});
    feed({cmd(0x60, WHITE), pos(0, 0), pos(10, 10)});
    EXPECT_EQ(coverage(0, 0, 8, 6),
              "........\n"
              "........\n"
              "..####..\n"
              "..####..\n"
              "..####..\n"
              "........\n");
    gpu_reset();
    // Here too 0x7FF reads as -1, so (3, 5) plus (-1, -2) lands on (2, 3).
    gpu_set_draw_offset(0x7FF, -2);
    feed({cmd(0x68, WHITE), pos(3, 5)});
    EXPECT_NE(vram(2, 3), 0);
}

TEST_F(Gpu, TexturedPolygonsLeaveTheirPageInForce)
{
    vram(128, 0) = 0x0055;
    // Opcode 0x25 is a raw textured triangle. The page half of its second texture word switches to
    // column 128, and the later sprite still reads from there.
    feed({cmd(0x25, rgb(128, 128, 128)), pos(0, 0), uv(0, 0), pos(4, 0), uv(0, 0, tpage(128, 0, 0, 2)), pos(0, 4),
          uv(0, 0)});
    EXPECT_EQ(vram(0, 0), 0x0055);
    sprite(10, 10, 1, 1, 0, 0, 0);
    EXPECT_EQ(vram(10, 10), 0x0055) << "a rectangle then reads the same page";
}

// ------------------------------------------------------------- polylines

TEST_F(Gpu, PolylinesRunToTheirTerminator)
{
    const uint32_t END = 0x55555555;
    // Opcode 0x48 is a polyline; it goes on drawing segments until a terminator word arrives.
    feed({cmd(0x48, WHITE), pos(0, 0), pos(3, 0), pos(3, 3), END});
    EXPECT_EQ(coverage(0, 0, 5, 5),
              "####.\n"
              "...#.\n"
              "...#.\n"
              "...#.\n"
              ".....\n");
    // The command after the terminator is read afresh.
    feed({cmd(0x68, WHITE), pos(0, 4)});
    EXPECT_NE(vram(0, 4), 0);

    // 0x50005000 is also the position (0, 0): as the second or third word it
    // is a vertex.
    gpu_reset();
    feed({cmd(0x48, WHITE), 0x50005000, pos(0, 3), END});
    EXPECT_EQ(coverage(0, 0, 2, 4), "#.\n#.\n#.\n#.\n");
    gpu_reset();
    // The second 0x50005000 is the vertex (0,0); the third word with that value ends the line, so
    // only (4,0) to (0,0) is drawn.
    feed({cmd(0x48, WHITE), pos(4, 0), 0x50005000, 0x50005000});
    EXPECT_EQ(coverage(0, 0, 6, 1), "#####.\n");

    // Gouraud: colour and position per vertex; a colour without its position
    // before the terminator is left out.
    gpu_reset();
    // The third colour has no position before the terminator, so only the red segment from (0,0)
    // to (2,0) is drawn, and column 3 stays 0.
    feed({cmd(0x58, rgb(248, 0, 0)), pos(0, 0), rgb(248, 0, 0), pos(2, 0), rgb(0, 248, 0), END});
    EXPECT_EQ(row_of(0, 0, 4), (std::vector<uint16_t>{31, 31, 31, 0}));
}

TEST_F(Gpu, OverlongPolylineIsCutAtTheBuffer)
{
    // Word 0 and 255 vertices fill the buffer: the first 254 vertices are
    // drawn, the 255th is dropped, and the next word starts a new command.
    gpu_gp0(cmd(0x48, WHITE));
    for (int i = 0; i < 254; i++)
        gpu_gp0(pos(i, 5));
    gpu_gp0(pos(300, 5));
    // The 254 vertices at x 0 to 253 give exactly 254 pixels. Drawing the segment to (300, 5)
    // would add 46 more.
    EXPECT_EQ(drawn_pixels(0, 5, 400, 1), 254);
    feed({cmd(0x68, WHITE), pos(0, 0)});
    EXPECT_NE(vram(0, 0), 0);
}

// ------------------------------------------------------ blocks and copies

TEST_F(Gpu, FillsRoundToSixteenColumnsAndWrap)
{
    feed({0xE3000000 | 100, CHECK_MASK});  // neither the draw area nor the mask applies
    vram(3, 1) = 0x8000;
    // The fill moves its x of 5 down to 0 and rounds its width of 20 up so it ends at column 32.
    // The colour (0xFF, 0x10, 0x08) >> 3 gives (31, 2, 1).
    feed({cmd(0x02, rgb(0xFF, 0x10, 0x08)), pos(5, 1), pos(20, 2)});
    EXPECT_EQ(drawn_pixels(0, 0, 64, 4), 32 * 2);
    EXPECT_EQ(vram(0, 1), pixel5(31, 2, 1));
    EXPECT_EQ(vram(31, 2), pixel5(31, 2, 1));
    EXPECT_EQ(vram(3, 1), pixel5(31, 2, 1));

    gpu_reset();
    // Going through gpu_fill, the 3 x 2 block wraps to column 0 and row 0 and covers exactly 6
    // pixels.
    gpu_fill(1022, 511, 3, 2, WHITE);
    for (int x : {1022, 1023, 0})
        for (int y : {511, 0})
            EXPECT_EQ(vram(x, y), 0x7FFF) << x << "," << y;
    EXPECT_EQ(drawn_pixels(0, 0, 1024, 512), 6) << "a direct fill is not rounded";
}

TEST_F(Gpu, CopiesGoPixelByPixelAndWrap)
{
    // An overlapping copy one column to the right repeats the first pixel.
    for (int x = 0; x < 5; x++)
        vram(x, 0) = (uint16_t)(x + 1);
    // The copy runs left to right, so each read sees the previous write and the first pixel
    // spreads across the row.
    feed({cmd(0x80), pos(0, 0), pos(1, 0), pos(4, 1)});
    EXPECT_EQ(row_of(0, 0, 5), (std::vector<uint16_t>{1, 1, 1, 1, 1}));

    // Size 0 is the whole memory: copied half a memory to the right, each
    // row ends up as its left half twice.
    gpu_reset();
    for (int y = 0; y < 512; y++)
        for (int x = 0; x < 1024; x++)
            vram(x, y) = (uint16_t)(x ^ y * 3);
    // Source columns 0 to 511 land on 512 to 1023. Columns 512 to 1023, by then overwritten, land
    // back on 0 to 511, so (700, 300) holds the original (188, 300).
    feed({cmd(0x80), pos(0, 0), pos(512, 0), 0});
    EXPECT_EQ(vram(700, 300), (uint16_t)(188 ^ 300 * 3));
    EXPECT_EQ(vram(100, 300), (uint16_t)(100 ^ 300 * 3));
    EXPECT_EQ(vram(1023, 511), (uint16_t)(511 ^ 511 * 3));

    gpu_reset();
    vram(0, 0) = 7;
    // Going through gpu_move_image, a width of 0 copies nothing, unlike a GP0 size word of 0.
    gpu_move_image(0, 0, 1, 0, 0, 5);
    EXPECT_EQ(vram(1, 0), 0) << "a copy of width 0 does nothing";
}

TEST_F(Gpu, UploadsTakeTwoPixelsPerWordAndWrap)
{
    // 3 x 1 at (1022, 511): two data words; the second one's high half is
    // not used, and the next word is a command again.
    feed({cmd(0xA0), pos(1022, 511), pos(3, 1), 0x22221111, 0x44443333});
    EXPECT_EQ(vram(1022, 511), 0x1111);
    EXPECT_EQ(vram(1023, 511), 0x2222);
    EXPECT_EQ(vram(0, 511), 0x3333);
    EXPECT_EQ(vram(1, 511), 0);
    feed({cmd(0x68, WHITE), pos(5, 5)});
    EXPECT_NE(vram(5, 5), 0);

    gpu_reset();
    // A 2 x 2 block at (1023, 511) wraps around in both x and y.
    feed({cmd(0xA0), pos(1023, 511), pos(2, 2), 0x22221111, 0x44443333});
    EXPECT_EQ((std::vector<uint16_t>{vram(1023, 511), vram(0, 511), vram(1023, 0), vram(0, 0)}),
              (std::vector<uint16_t>{0x1111, 0x2222, 0x3333, 0x4444}));
}

TEST_F(Gpu, ImagesMoveBetweenConsoleMemoryAndVideoMemory)
{
    const uint16_t pixels[6] = {1, 2, 3, 4, 5, 6};
    memcpy(psx_ptr(DATA), pixels, sizeof pixels);
    // 3 x 2 pixels from console RAM, starting at the last column and wrapping. The call returns 1
    // on success.
    EXPECT_EQ(gpu_load_image(1023, 10, 3, 2, DATA), 1);
    EXPECT_EQ((std::vector<uint16_t>{vram(1023, 10), vram(0, 10), vram(1, 10), vram(1023, 11)}),
              (std::vector<uint16_t>{1, 2, 3, 4}));

    memset(psx_ptr(DATA), 0, sizeof pixels);
    EXPECT_EQ(gpu_store_image(1023, 10, 3, 2, DATA + 1), 1) << "any alignment";
    uint16_t back[3];
    memcpy(back, psx_ptr(DATA + 1), sizeof back);
    EXPECT_EQ((std::vector<uint16_t>{back[0], back[1], back[2]}), (std::vector<uint16_t>{1, 2, 3}));

    // Pixels reaching past the end of console RAM are refused whole.
    const uint32_t last = PSX_RAM_END - 4;
    psx_write32(psx_ptr(last), 0x77777777);
    EXPECT_EQ(gpu_load_image(0, 0, 3, 1, last), 0);
    EXPECT_EQ(gpu_store_image(0, 0, 3, 1, last), 0);
    EXPECT_EQ(psx_read32(psx_ptr(last)), 0x77777777u);
    EXPECT_EQ(vram(0, 0), 0);
    EXPECT_EQ(gpu_load_image(0, 0, 32767, 32767, DATA), 0);
    EXPECT_EQ(gpu_load_image(0, 0, 2, 1, 0x1000), 0) << "unmapped";
}

// --------------------------------------------------------- words in memory

TEST_F(Gpu, WordsAreReadFromConsoleMemoryAcrossCalls)
{
    const uint32_t packet[] = {cmd(0x60, WHITE), pos(2, 2), pos(3, 3)};
    memcpy(psx_ptr(DATA), packet, sizeof packet);
    // The packet is split over two calls: the first two words wait, and the third completes a 3 x
    // 3 rectangle at (2, 2).
    EXPECT_EQ(gpu_gp0_words(DATA, 2), 1);
    EXPECT_EQ(drawn_pixels(0, 0, 8, 8), 0);
    EXPECT_EQ(gpu_gp0_words(DATA + 8, 1), 1);
    EXPECT_EQ(drawn_pixels(0, 0, 8, 8), 9);

    // Three words from 8 bytes before the end would need 12 bytes.
    EXPECT_EQ(gpu_gp0_words(PSX_RAM_END - 8, 3), 0) << "past the end of console RAM";
    EXPECT_EQ(gpu_gp0_words(0x00400000, 1), 0) << "unmapped";
}

// --------------------------------------------------------------- display

TEST_F(Gpu, DisplayReadsOutAs32BitColour)
{
    int w = -1, h = -1;
    EXPECT_EQ(gpu_display_rgba(&w, &h), nullptr) << "the display is off after a reset";

    gpu_set_display(0, 0, 320, 240, 0);
    gpu_set_display_enabled(1);
    vram(0, 0) = 0x7FFF;
    vram(1, 0) = 0x001F;
    vram(2, 0) = pixel5(1, 16, 0);
    vram(0, 239) = 0x8000 | 0x7C00;
    const uint32_t* picture = gpu_display_rgba(&w, &h);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    // The readout packs red into the low byte. Each 5-bit channel c becomes c << 3 | c >> 2, so
    // green 16 becomes 0x84 and red 1 becomes 0x08.
    EXPECT_EQ(picture[0], 0xFFFFFFFFu);
    EXPECT_EQ(picture[1], 0xFF0000FFu);
    EXPECT_EQ(picture[2], 0xFF008408u);
    EXPECT_EQ(picture[239 * 320], 0xFFFF0000u) << "the mask bit is not shown";
    EXPECT_EQ(gpu_display_width(), 320);
    EXPECT_EQ(gpu_display_lines(), 240);

    // The displayed area wraps around the memory.
    gpu_set_display(1022, 511, 4, 2, 0);
    vram(0, 0) = 0x001F;
    picture = gpu_display_rgba(&w, &h);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture[4 + 2], 0xFF0000FFu);

    gpu_set_display(0, 0, 0, 240, 0);
    EXPECT_EQ(gpu_display_rgba(&w, &h), nullptr);
    gpu_set_display(0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 0);
    EXPECT_EQ(gpu_display_rgba(&w, &h), nullptr) << "too large a picture is refused";
}

TEST_F(Gpu, TwentyFourBitDisplayReadsThreeBytesPerPixel)
{
    gpu_set_display(0, 0, 2, 1, 1);
    gpu_set_display_enabled(1);
    // Three bytes make one pixel, read in memory order as red, green and blue: 11 22 33 gives
    // 0xFF332211.
    vram(0, 0) = 0x2211;  // bytes 11 22 | 33 44 | 55 66
    vram(1, 0) = 0x4433;
    vram(2, 0) = 0x6655;
    int w, h;
    const uint32_t* picture = gpu_display_rgba(&w, &h);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture[0], 0xFF332211u);
    EXPECT_EQ(picture[1], 0xFF665544u);

    // The last pixel of a row takes its last byte from the start of the next
    // row, and the last row from row 0.
    gpu_set_display(0, 511, 683, 1, 1);
    vram(1023, 511) = 0xBBAA;
    vram(0, 0) = 0x00CC;
    picture = gpu_display_rgba(&w, &h);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture[682], 0xFFCCBBAAu);
}

TEST_F(Gpu, DebugDumpWritesTheWholeMemoryAsABitmap)
{
    std::string path = test_temp_dir() + "vram.bmp";
    vram(0, 0) = 0x001F;
    vram(1023, 511) = 0x7C00;
    gpu_set_display(0, 256, 320, 240, 1);
    gpu_set_draw_area(0, 0, 319, 239);
    gpu_set_draw_offset(160, 120);
    size_t mark = test_log_mark();
    gpu_debug_dump(path.c_str());
    EXPECT_EQ(test_log_since(mark),
              (std::vector<std::string>{
                  "GPU: display off at 0,256 size 320x240 (24-bit); draw area 0,0-319,239 offset 160,120"}));
    std::vector<uint8_t> bmp = test_read_file(path);
    // 1024 * 512 * 3 bytes of pixels follow a 54-byte header. The height of -512 stores rows
    // top-down, and pixels are written as blue, green, red.
    ASSERT_EQ(bmp.size(), 1572918u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(psx_read32(&bmp[2]), 1572918u);
    EXPECT_EQ(psx_read32(&bmp[10]), 54u);
    EXPECT_EQ(psx_read32(&bmp[14]), 40u);
    EXPECT_EQ(psx_read32(&bmp[18]), 1024u);
    EXPECT_EQ((int32_t)psx_read32(&bmp[22]), -512);
    EXPECT_EQ(psx_read16(&bmp[26]), 1);
    EXPECT_EQ(psx_read16(&bmp[28]), 24);
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54, bmp.begin() + 57), (std::vector<uint8_t>{0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(bmp.end() - 3, bmp.end()), (std::vector<uint8_t>{255, 0, 0}));

    mark = test_log_mark();
    gpu_debug_dump((test_temp_dir() + "missing/vram.bmp").c_str());
    // The log line is still written when the file cannot be created.
    EXPECT_EQ(test_log_since(mark).size(), 1u) << "the log line is written without the file";
}

TEST_F(Gpu, EnhancementsSwitchPreciseVerticesAlone)
{
    gpu_set_enhancements(1, 1, 1);
    EXPECT_EQ(g_pgxp_enabled, 1);
    // Setting the first argument alone leaves PGXP off.
    gpu_set_enhancements(1, 0, 0);
    EXPECT_EQ(g_pgxp_enabled, 0);
}

TEST(Pgxp, LookupNeedsTheSameAddressAndValue)
{
    PgxpVertex stored = {1.5f, 2.25f, 3.0f}, found = {};
    // An entry is keyed by both the address and the word stored there. A later lookup with a
    // changed word, or with another address mapping to the same slot, finds nothing.
    pgxp_store(0x80001000u, 0x00100020u, stored);
    EXPECT_EQ(pgxp_lookup(0x80001000u, 0x00100020u, &found), 1);
    EXPECT_EQ(found.y, 2.25f);
    PgxpVertex untouched = {9, 9, 9};
    EXPECT_EQ(pgxp_lookup(0x80001000u, 0x00100021u, &untouched), 0) << "the word changed since";
    EXPECT_EQ(pgxp_lookup(0x80041000u, 0x00100020u, &untouched), 0) << "another address in the same slot";
    // A failed lookup leaves the output vertex as it was.
    EXPECT_EQ(untouched.x, 9.0f);
}

}  // namespace
