#include "psx/libgs.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../support/gpu_words.h"
#include "../support/test_golden.h"
#include "../support/test_log.h"
#include "demo_executable.h"
#include "psx/libetc.h"
#include "psx/libgte.h"
#include "psx/memory.h"

namespace {

const uint32_t MAIN_TAGS = 0x80100000u;
const uint32_t FRONT_TAGS = 0x80100100u;
const uint32_t DATA = 0x80120000u;  // textures, maps and cells
const uint32_t AREA = 0x801B0000u;  // the packet area

// The 2D library over a 128 x 96 screen, buffers at (0, 0) and (0, 256).
class LibGs : public testing::Test {
protected:
    void SetUp() override
    {
        psx_memory_clear();
        gpu_reset();
        g_psx_skip_frames = 0;
        GsInitGraph(128, 96, 0, 0, 0);
        GsDefDispBuff(0, 0, 0, 256);
        main_ot = {3, MAIN_TAGS, 0, 0, 0};
        front = {1, FRONT_TAGS, 0, 0, 0};
        GsClearOt(0, 0, &main_ot);
        GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
        mark = test_log_mark();
    }

    uint32_t packet_word(int i) const { return psx_read32(psx_ptr(AREA + 4 * (uint32_t)i)); }
    uint32_t used() const { return psx_addr(GsOUT_PACKET_P) - AREA; }

    GsOT main_ot = {}, front = {};
    size_t mark = 0;
};

// A 16 x 16 texture of 15-bit texels at (512, 0): red rising to the right,
// green downwards, a blue frame.
void load_texture()
{
    uint16_t* pixels = psx_ptr_as<uint16_t>(DATA);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            pixels[y * 16 + x] = (uint16_t)((x * 2 + 1) | (y * 2) << 5 | ((x == 0 || y == 0 || x == 15 || y == 15) ? 31 << 10 : 0));
    RECT rect = {512, 0, 16, 16};
    LoadImage(&rect, psx_ptr_as<uint32_t>(DATA));
}

const uint32_t DEPTH_15 = 2u << GS_ATTR_DEPTH_SHIFT;

// A 3 x 2 map of 8 x 8 cells over the texture's four quarters, one flipped
// each way and one empty; the map at DATA + 0x1000.
uint32_t make_map(uint8_t cellw = 8, uint8_t cellh = 8)
{
    const uint32_t map_at = DATA + 0x1000, cells_at = map_at + 0x20, index_at = map_at + 0x60;
    GsMAP* map = psx_ptr_as<GsMAP>(map_at);
    *map = {cellw, cellh, 3, 2, cells_at, index_at};
    GsCELL* cells = psx_ptr_as<GsCELL>(cells_at);
    uint16_t page = GetTPage(2, 0, 512, 0);
    cells[0] = {0, 0, 0, 0, page};
    cells[1] = {8, 0, 0, 2, page};  // flipped horizontally
    cells[2] = {0, 8, 0, 1, page};  // flipped vertically
    cells[3] = {8, 8, 0, 0, page};
    const uint16_t index[6] = {0, 1, 0xFFFF, 2, 3, 0};
    memcpy(psx_ptr(index_at), index, sizeof index);
    return map_at;
}

TEST_F(LibGs, AFrameOfTablesSpritesFillsLinesAndABackground)
{
    load_texture();
    uint16_t page = GetTPage(2, 0, 512, 0);
    int active = GsGetActiveBuff();
    ASSERT_EQ(active, 0);
    GsClearOt(0, 0, &main_ot);
    GsClearOt(0, 0, &front);
    GsSortOt(&front, &main_ot);  // the front table goes to entry 0: on top
    GsSetWorkBase(psx_ptr_as<PACKET>(AREA));

    // The background at the back, scrolled by a negative amount.
    GsBG bg = {DEPTH_15 | GS_ATTR_RAW, 4, 4, 40, 24, -3, -2, 128, 128, 128, make_map(), 0, 0, 4096, 4096, 0};
    GsSortBg(&bg, &main_ot, 7);
    // Boxes: the later one at the same priority is drawn first (under).
    GsBOXF box_a = {0, 50, 8, 30, 20, 200, 40, 40};
    GsBOXF box_b = {0, 60, 16, 30, 20, 40, 200, 40};
    GsSortBoxFill(&box_a, &main_ot, 4);
    GsSortBoxFill(&box_b, &main_ot, 4);
    // A half-transparent box (mode 1, additive) over them.
    GsBOXF box_c = {GS_ATTR_SEMI | 1u << GS_ATTR_SEMI_MODE_SHIFT, 70, 24, 30, 12, 0, 0, 160};
    GsSortBoxFill(&box_c, &main_ot, 3);
    GsLINE line = {0, 0, 90, 127, 60, 255, 255, 0};
    GsSortLine(&line, &main_ot, 2);
    GsSPRITE sprite = {DEPTH_15 | GS_ATTR_RAW, 20, 50, 16, 16, page, 0, 0, 0, 0, 128, 128, 128, 8, 8, 4096, 4096, 0};
    GsSortSprite(&sprite, &main_ot, 3);  // drawn at (12, 42): the centre is taken off
    // A hidden box and a box in the front table sorted after the linking.
    GsBOXF hidden = {GS_ATTR_HIDDEN, 0, 0, 128, 96, 255, 255, 255};
    GsSortBoxFill(&hidden, &main_ot, 0);
    GsSPRITE fast = {DEPTH_15, 100, 70, 16, 16, page, 0, 0, 0, 0, 64, 64, 64, 0, 0, 4096, 4096, 0};
    GsSortFastSprite(&fast, &front, 0);

    GsSwapDispBuff();
    GsSortClear(0, 0, 64, &main_ot);
    GsDrawOt(&main_ot);

    EXPECT_TRUE(test_log_since(mark).empty());
    // Drawn into buffer 1, displayed after the next swap.
    EXPECT_TRUE(vram_matches_golden("psx/libgs_frame", {0, 256, 128, 96}));
    EXPECT_EQ(drawn_pixels(0, 0, 128, 96), 0);
}

TEST_F(LibGs, PacketWordsOfTheSimpleSorts)
{
    // Sorted while buffer 0 is active: positions move to buffer 1 (0, 256).
    GsBOXF box = {DEPTH_15 | 2u << GS_ATTR_SEMI_MODE_SHIFT | GS_ATTR_SEMI, -5, 10, 30, 20, 1, 2, 3};
    GsSortBoxFill(&box, &main_ot, 1);
    const uint32_t box_words[5] = {4u << 24 | 0x100000, 0xE1000200 | 2 << 7 | 2 << 5, 0x62030201,
                                   0xFFFBu | 266u << 16, pos(30, 20)};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(packet_word(i), box_words[i]) << "box word " << i;
    EXPECT_EQ(psx_read32(psx_ptr(MAIN_TAGS + 4)), 0x1B0000u);  // entry 1 links to it

    GsSPRITE sprite = {GS_ATTR_RAW | 1u << GS_ATTR_DEPTH_SHIFT, 10, 20, 16, 8, 0x1234, 32, 48, 320, 480, 9, 8, 7,
                       0, 0, 4096, 4096, 0};
    GsSortFastSprite(&sprite, &main_ot, 0);
    const uint32_t sprite_words[6] = {5u << 24 | 0xFFFFFF, 0xE1000200 | 1 << 7 | 0x14, 0x65070809, pos(10, 276),
                                      uv(32, 48, 320 / 16 | 480 << 6), pos(16, 8)};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(packet_word(5 + i), sprite_words[i]) << "sprite word " << i;

    GsLINE line = {3u << GS_ATTR_SEMI_MODE_SHIFT, 1, 2, 3, 4, 10, 20, 30};
    GsSortLine(&line, &main_ot, 0);
    EXPECT_EQ(packet_word(11), 4u << 24 | 0x1B0014);  // ahead of the sprite in entry 0
    EXPECT_EQ(packet_word(12), 0xE1000260u);
    EXPECT_EQ(packet_word(13), 0x401E140Au);
    EXPECT_EQ(used(), 64u);

    // Nothing, and no packet memory, for hidden or empty sprites.
    sprite.w = 0;
    GsSortSprite(&sprite, &main_ot, 0);
    sprite.w = 16;
    sprite.attribute |= GS_ATTR_HIDDEN;
    GsSortFastSprite(&sprite, &main_ot, 0);
    EXPECT_EQ(used(), 64u);
}

// With the game's trigonometry tables in memory and the projection
// distance set, for the sorts that turn and scale.
class LibGsTurned : public LibGs {
protected:
    void SetUp() override
    {
        LibGs::SetUp();
        std::vector<uint8_t> exe = demo_executable();
        ASSERT_LE(DEMO_EXE_LOAD_ADDRESS + exe.size() - DEMO_EXE_HEADER_SIZE, MAIN_TAGS);
        memcpy(psx_ptr(DEMO_EXE_LOAD_ADDRESS), exe.data() + DEMO_EXE_HEADER_SIZE,
               exe.size() - DEMO_EXE_HEADER_SIZE);
        SetGeomScreen(512);
    }
};

const int32_t DEGREES_90 = 90 * 4096;

TEST_F(LibGsTurned, TurnedScaledAndFlippedSpritesBecomeQuadrilaterals)
{
    // A 16 x 8 sprite at (40, 30) about its centre (8, 4), sorted while
    // buffer 0 is active: positions land in buffer 1, 256 lower.
    const uint32_t CLUT_HALF = 320 / 16 | 480 << 6, PAGE_HALF = 0x14 | 1 << 7;
    const uint32_t SEMI_PAGE_HALF = PAGE_HALF | 2 << 5;
    struct Case {
        const char* what;
        uint32_t attribute;
        int16_t scalex, scaley;
        int32_t rotate;
        uint32_t words[9];
    } cases[] = {
        // (x, y) -> (-y, x)
        {"a quarter turn", GS_ATTR_RAW, 4096, 4096, DEGREES_90,
         {0x2D070809, pos(44, 278), uv(32, 48, CLUT_HALF), pos(44, 294), uv(47, 48, PAGE_HALF), pos(36, 278),
          uv(32, 55), pos(36, 294), uv(47, 55)}},
        // (x, y) -> (y, -x); the angle's fraction of a degree is dropped
        {"a quarter turn back", 0, 4096, 4096, -DEGREES_90 - 359,
         {0x2C070809, pos(36, 294), uv(32, 48, CLUT_HALF), pos(36, 278), uv(47, 48, PAGE_HALF), pos(44, 294),
          uv(32, 55), pos(44, 278), uv(47, 55)}},
        // twice as wide, half as high, flipped both ways, semi-transparent
        {"scaled and flipped", GS_ATTR_FLIP_H | GS_ATTR_FLIP_V | GS_ATTR_SEMI | 2u << GS_ATTR_SEMI_MODE_SHIFT, 8192,
         2048, 0,
         {0x2E070809, pos(24, 284), uv(47, 55, CLUT_HALF), pos(56, 284), uv(32, 55, SEMI_PAGE_HALF), pos(24, 288),
          uv(47, 48), pos(56, 288), uv(32, 48)}},
        // a flip alone is enough to leave the plain sprite
        {"flipped only", GS_ATTR_FLIP_H, 4096, 4096, 0,
         {0x2C070809, pos(32, 282), uv(47, 48, CLUT_HALF), pos(48, 282), uv(32, 48, PAGE_HALF), pos(32, 290),
          uv(47, 55), pos(48, 290), uv(32, 55)}},
    };
    for (const Case& c : cases) {
        GsClearOt(0, 0, &main_ot);
        GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
        GsSPRITE sprite = {c.attribute | 1u << GS_ATTR_DEPTH_SHIFT, 40, 30, 16, 8, 0x1234, 32, 48, 320, 480, 9, 8, 7,
                           8, 4, c.scalex, c.scaley, c.rotate};
        GsSortSprite(&sprite, &main_ot, 2);
        ASSERT_EQ(used(), 40u) << c.what;
        EXPECT_EQ(packet_word(0), 9u << 24 | 0x100004u) << c.what;  // to entry 1
        for (int i = 0; i < 9; i++)
            EXPECT_EQ(packet_word(1 + i), c.words[i]) << c.what << ", word " << i;
        EXPECT_EQ(psx_read32(psx_ptr(MAIN_TAGS + 8)) & 0xFFFFFF, 0x1B0000u) << c.what;
    }

    // Rotation turned off by bit 27: the plain sprite, centre taken off.
    GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
    GsSPRITE plain = {GS_ATTR_NO_ROTATION, 40, 30, 16, 8, 0, 0, 0, 0, 0, 128, 128, 128, 8, 4, 8192, 8192, DEGREES_90};
    GsSortSprite(&plain, &main_ot, 0);
    EXPECT_EQ(used(), 24u);
    EXPECT_EQ(packet_word(3), pos(32, 282));
    // A priority outside the table takes no packet memory.
    GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
    GsSPRITE turned = plain;
    turned.attribute = 0;
    GsSortSprite(&turned, &main_ot, 9);
    EXPECT_EQ(used(), 0u);
    EXPECT_EQ(test_log_since(mark).size(), 1u);
}

TEST_F(LibGsTurned, TurnedAndScaledBackgroundsPlaceTheirCellsThroughTheMatrix)
{
    // Two 8 x 8 cells of the map's first row (the second flipped
    // horizontally) in a 16 x 8 view at (64, 40) about (8, 4).
    const uint32_t page = GetTPage(2, 0, 512, 0);
    struct Case {
        const char* what;
        int16_t scalex, scaley;
        int32_t rotate;
        uint32_t corners[2][4];
    } cases[] = {
        // (x, y) -> (-y, x)
        {"a quarter turn", 4096, 4096, DEGREES_90,
         {{pos(68, 288), pos(68, 296), pos(60, 288), pos(60, 296)},
          {pos(68, 296), pos(68, 304), pos(60, 296), pos(60, 304)}}},
        // (x, y) -> (2x, y)
        {"twice as wide", 8192, 4096, 0,
         {{pos(48, 292), pos(64, 292), pos(48, 300), pos(64, 300)},
          {pos(64, 292), pos(80, 292), pos(64, 300), pos(80, 300)}}},
        // (x, y) -> (-y / 2, 2x): the scales apply to the turned columns
        {"turned and scaled", 8192, 2048, DEGREES_90,
         {{pos(66, 280), pos(66, 296), pos(62, 280), pos(62, 296)},
          {pos(66, 296), pos(66, 312), pos(62, 296), pos(62, 312)}}},
    };
    uint32_t map = make_map();
    for (const Case& c : cases) {
        GsClearOt(0, 0, &main_ot);
        GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
        GsBG bg = {DEPTH_15, 64, 40, 16, 8, 0, 0, 128, 128, 128, map, 8, 4, c.scalex, c.scaley, c.rotate};
        GsSortBg(&bg, &main_ot, 0);
        ASSERT_EQ(used(), 80u) << c.what;
        EXPECT_EQ(packet_word(0), 9u << 24 | 0x1B0028) << c.what;
        EXPECT_EQ(packet_word(10), 9u << 24 | 0xFFFFFF) << c.what;
        // Texture edges are the first and last texel, the flipped cell's
        // exchanged.
        const uint32_t uvs[2][4] = {{uv(0, 0), uv(7, 0, page), uv(0, 7), uv(7, 7)},
                                    {uv(15, 0), uv(8, 0, page), uv(15, 7), uv(8, 7)}};
        for (int cell = 0; cell < 2; cell++) {
            EXPECT_EQ(packet_word(10 * cell + 1), 0x2C808080u) << c.what;
            for (int k = 0; k < 4; k++) {
                EXPECT_EQ(packet_word(10 * cell + 2 + 2 * k), c.corners[cell][k])
                    << c.what << ", cell " << cell << ", corner " << k;
                EXPECT_EQ(packet_word(10 * cell + 3 + 2 * k), uvs[cell][k])
                    << c.what << ", cell " << cell << ", texture corner " << k;
            }
        }
        EXPECT_EQ(psx_read32(psx_ptr(MAIN_TAGS)) & 0xFFFFFF, 0x1B0000u) << c.what;
    }
    EXPECT_TRUE(test_log_since(mark).empty());
}

TEST_F(LibGsTurned, AFrameOfTurnedScaledAndFlippedPictures)
{
    load_texture();
    uint16_t page = GetTPage(2, 0, 512, 0);
    // The map turned by 30 degrees about the middle of its 40 x 24 view.
    GsBG bg = {DEPTH_15 | GS_ATTR_RAW, 32, 30, 40, 24, 0, 0, 128, 128, 128, make_map(), 20, 12, 4096, 4096,
               30 * 4096};
    GsSortBg(&bg, &main_ot, 2);
    // The texture turned by 45 degrees about its centre, and the texture
    // twice as wide, one and a half times as high and flipped both ways.
    GsSPRITE turned = {DEPTH_15 | GS_ATTR_RAW, 92, 26, 16, 16, page, 0, 0, 0, 0, 128, 128, 128, 8, 8, 4096, 4096,
                       45 * 4096};
    GsSortSprite(&turned, &main_ot, 1);
    GsSPRITE flipped = {DEPTH_15 | GS_ATTR_RAW | GS_ATTR_FLIP_H | GS_ATTR_FLIP_V, 84, 70, 16, 16, page, 0, 0, 0, 0,
                        128, 128, 128, 8, 8, 8192, 6144, 0};
    GsSortSprite(&flipped, &main_ot, 0);

    GsSwapDispBuff();
    GsSortClear(0, 0, 64, &main_ot);
    GsDrawOt(&main_ot);

    EXPECT_TRUE(test_log_since(mark).empty());
    EXPECT_TRUE(vram_matches_golden("psx/libgs_turned", {0, 256, 128, 96}));
}

TEST_F(LibGs, APriorityOutsideTheTableIsLoggedAndSkipped)
{
    GsBOXF box = {0, 0, 0, 8, 8, 255, 0, 0};
    GsOT shifted = {2, MAIN_TAGS, 0, 0, 0};
    GsClearOt(10, 0, &shifted);  // entries for priorities 10..13
    struct Case {
        int priority;
        const char* logged;
    } cases[] = {
        {9, "LIBGS: priority 9 below the table's offset"},
        {14, "LIBGS: priority 14 beyond the table's end"},
        {10, ""},
        {13, ""},
    };
    for (const Case& c : cases) {
        GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
        mark = test_log_mark();
        GsSortBoxFill(&box, &shifted, (uint16_t)c.priority);
        std::vector<std::string> log = test_log_since(mark);
        if (*c.logged) {
            EXPECT_EQ(log, std::vector<std::string>{c.logged});
            EXPECT_EQ(used(), 0u);
        } else {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(used(), 20u);
            EXPECT_EQ(psx_read32(psx_ptr(MAIN_TAGS + 4 * (uint32_t)(c.priority - 10))) & 0xFFFFFF, 0x1B0000u);
        }
    }
}

TEST_F(LibGs, APacketThatWouldLeaveTheAreaIsSkippedAndLoggedOnceAFrame)
{
    GsBOXF box = {0, 0, 0, 8, 8, 255, 0, 0};
    GsOUT_PACKET_P = psx_ptr_as<PACKET>(AREA + GS_PACKET_AREA_SIZE - 24);
    GsSortBoxFill(&box, &main_ot, 0);  // 20 bytes: fits
    GsSortBoxFill(&box, &main_ot, 0);
    GsSortBoxFill(&box, &main_ot, 0);
    EXPECT_EQ(used(), GS_PACKET_AREA_SIZE - 4);
    EXPECT_EQ(test_log_since(mark), std::vector<std::string>{"LIBGS: packet area full"});
    // A new frame logs again.
    GsSetWorkBase(psx_ptr_as<PACKET>(PSX_RAM_END - 16));
    GsSortBoxFill(&box, &main_ot, 0);
    EXPECT_EQ(test_log_since(mark).size(), 2u);
    EXPECT_EQ(psx_addr(GsOUT_PACKET_P), PSX_RAM_END - 16);
}

TEST_F(LibGs, SortOtSplicesTheWholeSourceAtItsPoint)
{
    GsOT src = {1, FRONT_TAGS, 0, 0, 0};
    GsClearOt(0, 5, &src);
    GsSortOt(&src, &main_ot);
    // Entry 5 now leads to src's top entry, and src's entry 0 back to entry 4.
    EXPECT_EQ(psx_read32(psx_ptr(MAIN_TAGS + 20)), 0x100104u);
    EXPECT_EQ(psx_read32(psx_ptr(FRONT_TAGS)), 0x100010u);
    // Packets sorted into the source afterwards are drawn between entries 5 and 4.
    GsBOXF red = {0, 0, 0, 8, 8, 255, 0, 0}, green = {0, 4, 0, 8, 8, 0, 255, 0}, blue = {0, 0, 0, 4, 4, 0, 0, 255};
    GsSortBoxFill(&red, &main_ot, 6);
    GsSortBoxFill(&green, &src, 1);
    GsSortBoxFill(&blue, &main_ot, 4);
    GsSwapDispBuff();
    GsDrawOt(&main_ot);
    EXPECT_EQ(vram(0, 256 + 6), 0x001F);  // red alone
    EXPECT_EQ(vram(5, 256 + 1), 0x03E0);  // green over red
    EXPECT_EQ(vram(1, 256 + 1), 0x7C00);  // blue over both
}

TEST_F(LibGs, BackgroundCellsAndWraps)
{
    // cellw 0 stands for 256: one cell spans the 40-pixel view, scrolled
    // by -522, which is 246 of the 768-pixel map.
    uint32_t map = make_map(0, 8);
    GsBG bg = {DEPTH_15, 0, 0, 40, 8, -522, 0, 128, 128, 128, map, 0, 0, 4096, 4096, 0};
    GsSortBg(&bg, &main_ot, 0);
    ASSERT_EQ(used(), 80u);  // cell 0's last 10 pixels, then cell 1's first 30
    EXPECT_EQ(packet_word(0), 9u << 24 | 0x1B0028);
    EXPECT_EQ(packet_word(1), 0x2C808080u);
    EXPECT_EQ(packet_word(2), pos(0, 256));
    EXPECT_EQ(packet_word(3), uv(246, 0));
    EXPECT_EQ(packet_word(4), pos(10, 256));
    EXPECT_EQ(packet_word(5), uv(255, 0, GetTPage(2, 0, 512, 0)));  // 256 clamped
    EXPECT_EQ(packet_word(10), 9u << 24 | 0xFFFFFF);  // the last ends the entry's old chain
    EXPECT_EQ(packet_word(12), pos(10, 256));
    // Cell 1 is flipped horizontally: u = 8 + 256 - 30 in 8 bits (234), the
    // left edge u + 29 clamped to 255, the right edge u - 1.
    EXPECT_EQ(packet_word(13), uv(255, 0));
    EXPECT_EQ(packet_word(15), uv(233, 0, GetTPage(2, 0, 512, 0)));
    EXPECT_EQ(psx_read32(psx_ptr(MAIN_TAGS)) & 0xFFFFFF, 0x1B0000u);
}

TEST_F(LibGs, AHostileBackgroundStaysInItsMemoryAndTheArea)
{
    uint32_t map_at = make_map();
    GsMAP* map = psx_ptr_as<GsMAP>(map_at);
    GsBG bg = {DEPTH_15, 0, 0, 40, 16, 0, 0, 128, 128, 128, map_at, 0, 0, 4096, 4096, 0};

    // An index that would run past the end of RAM: nothing at all.
    map->ncellw = map->ncellh = 0xFFFF;
    GsSortBg(&bg, &main_ot, 0);
    EXPECT_EQ(used(), 0u);
    EXPECT_EQ(test_log_since(mark),
              std::vector<std::string>{"LIBGS: GsSortBg: index at 80121060 outside console memory"});

    // A cell number past console memory: that cell is left out.
    GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
    mark = test_log_mark();
    map->ncellw = 3;
    map->ncellh = 2;
    map->base = PSX_RAM_END - 0x100;
    for (uint32_t i = 0; i < 6; i++)
        psx_write16(psx_ptr(map->index + 2 * i), 0x8000);
    GsSortBg(&bg, &main_ot, 0);
    EXPECT_EQ(used(), 0u);
    EXPECT_EQ(test_log_since(mark),
              std::vector<std::string>{"LIBGS: GsSortBg: cell at 8023ff00 outside console memory"});

    // A view of 1 x 1 cells as large as the record allows: the packets
    // stop at the end of the area and the cells looked at are bounded.
    GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
    mark = test_log_mark();
    *map = {1, 1, 1, 1, map_at + 0x20, map_at + 0x60};
    psx_write16(psx_ptr(map_at + 0x60), 0);
    bg.w = bg.h = 32767;
    GsSortBg(&bg, &main_ot, 0);
    EXPECT_EQ(used(), GS_PACKET_AREA_SIZE / 40 * 40);
    EXPECT_EQ(test_log_since(mark), std::vector<std::string>{"LIBGS: packet area full"});
    GsDrawOt(&main_ot);  // and the walk over them ends

    psx_write16(psx_ptr(map_at + 0x60), 0xFFFF);
    GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
    mark = test_log_mark();
    GsSortBg(&bg, &main_ot, 0);
    EXPECT_EQ(used(), 0u);
    EXPECT_EQ(test_log_since(mark),
              std::vector<std::string>{"LIBGS: GsSortBg: view of more cells than allowed at 80121000 outside console memory"});
}

TEST_F(LibGs, TimHeadersAndTheirBounds)
{
    // A 4-bit TIM: flag 8 (CLUT), a CLUT block of 44 bytes, then the pixels.
    const uint32_t TIM = DATA + 4;
    const uint32_t words[] = {8, 44, pos(0, 480), pos(16, 1), 0, 0, 0, 0, 0, 0, 0, 0,
                              12 + 8, pos(640, 0), pos(2, 2), 0x11111111, 0x22222222};
    memcpy(psx_ptr(TIM), words, sizeof words);
    GsIMAGE info = {};
    GsGetTimInfo(psx_ptr_as<uint32_t>(TIM), &info);
    EXPECT_EQ(info.pmode, 8u);
    EXPECT_EQ(info.cy, 480);
    EXPECT_EQ(info.cw, 16);
    EXPECT_EQ(info.clut, TIM + 16);
    EXPECT_EQ(info.px, 640);
    EXPECT_EQ(info.pw, 2);
    EXPECT_EQ(info.pixel, TIM + 4 + 44 + 12);
    EXPECT_EQ(gs_tim_fits(&info, TIM - 4, sizeof words + 4), 1);
    EXPECT_EQ(gs_tim_fits(&info, TIM - 4, sizeof words), 0);

    // CLUT lengths that throw the pixel block past console memory, and
    // pixel sizes that run past its end: no size to load.
    struct Case {
        uint32_t clut_length, pixel_size;
        const char* logged;
    } cases[] = {
        {0x00100000, pos(2, 2), "LIBGS: GsGetTimInfo: pixel block at 80220008 outside console memory"},
        {0x7FFFFFF0, pos(2, 2), "LIBGS: GsGetTimInfo: CLUT block length 7ffffff0 too long"},
        {44, pos(1024, 1024), "LIBGS: GsGetTimInfo: pixel data at 80120040 outside console memory"},
    };
    for (const Case& c : cases) {
        psx_write32(psx_ptr(TIM + 4), c.clut_length);
        psx_write32(psx_ptr(TIM + 4 + 44 + 8), c.pixel_size);
        mark = test_log_mark();
        GsGetTimInfo(psx_ptr_as<uint32_t>(TIM), &info);
        EXPECT_EQ(info.pw, 0);
        EXPECT_EQ(info.ph, 0);
        EXPECT_EQ(test_log_since(mark), std::vector<std::string>{c.logged});
    }
}

}  // namespace
