#include "psx/libgpu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/gpu_words.h"
#include "../support/test_log.h"
#include "psx/libetc.h"
#include "psx/memory.h"

namespace {

const uint32_t TABLE = 0x80100000u;   // an ordering table in console RAM
const uint32_t PACKETS = 0x80110000u;  // packets in console RAM

class LibGpu : public testing::Test {
protected:
    void SetUp() override
    {
        psx_memory_clear();
        gpu_reset();
        ResetGraph(0);
        g_psx_skip_frames = 0;
        mark = test_log_mark();
    }
    size_t mark = 0;
};

uint32_t* words_at(uint32_t address)
{
    return psx_ptr_as<uint32_t>(address);
}

// A flat rectangle packet of one colour at console address `at`.
uint32_t* rect_packet(uint32_t at, int x, int y, int w, int h, uint32_t colour)
{
    uint32_t* p = words_at(at);
    p[0] = 3u << 24 | LIBGPU_END_LINK;
    p[1] = cmd(0x60, colour);
    p[2] = pos(x, y);
    p[3] = pos(w, h);
    return p;
}

TEST_F(LibGpu, ClearOTagRChainsEachEntryToThePreviousOne)
{
    uint32_t* ot = words_at(TABLE);
    ot[4] = 0x12345678;
    ClearOTagR(ot, 4);
    EXPECT_EQ(ot[0], 0xFFFFFFu);
    EXPECT_EQ(ot[1], 0x100000u);
    EXPECT_EQ(ot[3], 0x100008u);
    EXPECT_EQ(ot[4], 0x12345678u);  // n entries, not one more

    // One entry is a terminal tag: the walk draws nothing.
    ClearOTagR(ot, 1);
    uint16_t before = vram(0, 0);
    DrawOTag(ot);
    EXPECT_EQ(vram(0, 0), before);
    EXPECT_TRUE(test_log_since(mark).empty());

    // A table in the library region links as itself.
    uint32_t* lib = psx_ptr_as<uint32_t>(PSX_LIB_BASE + 0x100);
    ClearOTagR(lib, 2);
    EXPECT_EQ(lib[1], PSX_LIB_BASE + 0x100);
}

TEST_F(LibGpu, TablesOutsideConsoleMemoryAreNeverLinked)
{
    uint32_t native[4] = {1, 2, 3, 4};
    ClearOTagR(native, 4);
    EXPECT_EQ(native[1], 2u);
    // A table that would run past the end of console RAM is refused whole.
    uint32_t* tail = words_at(PSX_RAM_END - 8);
    ClearOTagR(tail, 4);
    EXPECT_EQ(tail[0], 0u);
    uint32_t* p = rect_packet(PACKETS, 0, 0, 4, 4, rgb(255, 0, 0));
    AddPrim(native, p);
    EXPECT_EQ(p[0] & 0xFFFFFF, 0xFFFFFFu);
    DrawOTag(native);
    std::vector<std::string> log = test_log_since(mark);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "LIBGPU: ClearOTagR: table of 4 entries outside console memory");
    EXPECT_EQ(log[2], "LIBGPU: AddPrim: table outside console memory");
    EXPECT_EQ(log[3], "LIBGPU: DrawOTag: table outside console memory");
}

TEST_F(LibGpu, APacketAddedLaterIsDrawnFirstAndEntriesFromTheTop)
{
    uint32_t* ot = words_at(TABLE);
    ClearOTagR(ot, 8);
    // Entry 5 is drawn before entry 2; within entry 2 the packet added last
    // comes first, so the one added first ends on top.
    AddPrim(&ot[2], rect_packet(PACKETS, 0, 0, 8, 8, rgb(0, 0, 248)));
    AddPrim(&ot[2], rect_packet(PACKETS + 16, 4, 0, 8, 8, rgb(0, 248, 0)));
    AddPrim(&ot[5], rect_packet(PACKETS + 32, 0, 4, 16, 8, rgb(248, 0, 0)));
    DrawOTag(&ot[7]);
    EXPECT_EQ(vram(1, 1), 0x7C00);   // blue over green
    EXPECT_EQ(vram(10, 1), 0x03E0);  // green alone
    EXPECT_EQ(vram(1, 10), 0x001F);  // red under them, alone below
    EXPECT_EQ(vram(5, 5), 0x7C00);   // red drawn first, then both

    // Nothing while frames are skipped.
    gpu_reset();
    g_psx_skip_frames = 1;
    DrawOTag(&ot[7]);
    g_psx_skip_frames = 0;
    EXPECT_EQ(drawn_pixels(0, 0, 16, 16), 0);
}

TEST_F(LibGpu, AHostileChainNeverLeavesConsoleMemoryOrTheLibraryRegion)
{
    struct Case {
        const char* name;
        uint32_t link;        // what the drawn packet links to
        uint32_t count_byte;  // the count of a packet placed at that link, if any
        const char* logged;   // the line, or "" for a chain that draws through
    } cases[] = {
        {"words past the end of RAM", 0x1FFFF8, 2, "LIBGPU: bad link 1ffff8"},
        {"a tag at the last RAM word with words", 0x1FFFFC, 1, "LIBGPU: bad link 1ffffc"},
        {"a tag at the last RAM word, no words", 0x1FFFFC, 0, ""},
        {"above RAM, below the region", 0x200000, 0, "LIBGPU: bad link 200000"},
        {"just below the region", PSX_LIB_BASE - 4, 0, "LIBGPU: bad link fefffc"},
        {"inside the region", PSX_LIB_BASE + 0x200, 3, ""},
        {"words past the region", PSX_LIB_BASE + PSX_LIB_SIZE - 8, 3, "LIBGPU: bad link fffff8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        uint32_t* first = rect_packet(PACKETS, 0, 0, 4, 4, rgb(248, 0, 0));
        first[0] = 3u << 24 | c.link;
        void* target = psx_link_target(c.link, 4);
        if (target) {
            // A tag that ends the chain, with `count` words of a box behind it
            // (fed only when they fit).
            psx_write32(target, c.count_byte << 24 | LIBGPU_END_LINK);
            if (c.count_byte == 3 && psx_link_target(c.link, 16))
                rect_packet(psx_addr(target), 8, 0, 4, 4, rgb(0, 248, 0));
        }
        DrawOTag(first);
        EXPECT_EQ(vram(0, 0), 0x001F);  // the packet before the bad link was drawn
        std::vector<std::string> log = test_log_since(mark);
        if (*c.logged) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0], c.logged);
        } else {
            EXPECT_TRUE(log.empty());
        }
        if (c.count_byte == 3 && !*c.logged) {
            EXPECT_EQ(vram(8, 0), 0x03E0);
        }
    }
}

TEST_F(LibGpu, ALoopedChainEndsAfterTheTagLimit)
{
    uint32_t* a = words_at(PACKETS);
    uint32_t* b = words_at(PACKETS + 4);
    a[0] = psx_link(b);
    b[0] = psx_link(a);
    DrawOTag(a);  // returns
    // The same bad link twice in a row is logged once.
    a[0] = 0x00300000;
    DrawOTag(a);
    DrawOTag(a);
    EXPECT_EQ(test_log_since(mark), std::vector<std::string>{"LIBGPU: bad link 300000"});
}

TEST_F(LibGpu, PacketBytesAndPageWords)
{
    uint8_t p[8] = {0, 0, 0, 9, 0, 0, 0, 0x64};
    SetSemiTrans(p, 1);
    EXPECT_EQ(p[7], 0x66);
    SetSemiTrans(p, 0);
    EXPECT_EQ(p[7], 0x64);
    SetLineF2(p);
    EXPECT_EQ(p[3], 3);
    EXPECT_EQ(p[7], 0x40);

    struct Case {
        int tp, abr, x, y;
        uint16_t expected;
    } cases[] = {
        {0, 0, 0, 0, 0x0000},
        {2, 1, 640, 0, 0x012A},
        {1, 3, 960, 256, 0x00FF},
        {7, 7, 1023, 511, 0x01FF},  // each field kept to its bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTPage(c.tp, c.abr, c.x, c.y), c.expected) << c.tp << " " << c.abr << " " << c.x << " " << c.y;
}

TEST_F(LibGpu, PutDrawEnvSetsTheAreaAndClearsIt)
{
    DRAWENV env = {};
    env.clip = {16, 8, 32, 4};
    env.isbg = 1;
    env.r0 = 255;
    PutDrawEnv(&env);
    EXPECT_EQ(coverage(15, 7, 34, 6), std::string(34, '.') + "\n" +
                                          ("." + std::string(32, '#') + ".\n") +
                                          ("." + std::string(32, '#') + ".\n") +
                                          ("." + std::string(32, '#') + ".\n") +
                                          ("." + std::string(32, '#') + ".\n") + std::string(34, '.') + "\n");
    // Drawing is clipped to the area just set.
    feed({cmd(0x60, rgb(0, 248, 0)), pos(0, 0), pos(100, 100)});
    EXPECT_EQ(vram(16, 8), 0x03E0);
    EXPECT_EQ(vram(15, 8), 0);
    EXPECT_EQ(vram(48, 8), 0);
}

}  // namespace
