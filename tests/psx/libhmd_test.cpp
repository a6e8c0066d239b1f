/*
 * Tests the HMD model path: GsMapUnit turns a file's offsets into addresses, GsScanUnit walks its
 * entries so each can be given a driver, and GsSortUnit lights and projects polygons, writes
 * packets from AREA and links them into the ordering table; GsInitRstVtxMIMe copies vertex ranges.
 * Files come from the hmd_fixture helpers, which build the words plus a layout of where each part
 * sits, and are loaded into console memory. Malformed files, polygons and ranges must be refused
 * with one log line and no change to memory. Looping tests call SetUp again per case so state
 * starts fresh.
 */
#include "psx/libhmd.h"

#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/test_demo_exe.h"
#include "../support/test_log.h"
#include "hmd_fixture.h"
#include "psx/gpu.h"
#include "psx/gte.h"
#include "psx/libgpu.h"
#include "psx/libgs.h"
#include "psx/libgs3d.h"
#include "psx/memory.h"
#include "psx/pgxp.h"

namespace {

// Fixed console addresses for the model, the ordering table's tags and the packet area above them;
// OT_OFFSET is passed to GsClearOt and taken off the OTZ in expected entries.
constexpr uint32_t MODEL = 0x80040000u;
constexpr uint32_t TAGS = 0x80100000u;
constexpr uint32_t AREA = 0x801B0000u;
constexpr uint32_t OT_OFFSET = 8;

// Nine row-major entries and a z translation only.
MATRIX matrix(int a, int b, int c, int d, int e, int f, int g, int h, int i, int tz)
{
    MATRIX m{};
    const int v[9] = {a, b, c, d, e, f, g, h, i};
    for (int k = 0; k < 9; k++)
        m.m[k / 3][k % 3] = (int16_t)v[k];
    m.t[2] = tz;
    return m;
}

// The camera looks along +z at models 1000 ahead; LOOK_DOWN turns a
// model's +y (down) into the line of sight, so that its floors face it.
const MATRIX LOOK_AHEAD = matrix(4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 1000);
const MATRIX LOOK_DOWN = matrix(4096, 0, 0, 0, 0, -4096, 0, 4096, 0, 1000);

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

class LibHmd : public testing::Test {
protected:
    // A 320 by 240 display, projection distance 300, one white flat light along +z, LOOK_AHEAD as
    // local-screen matrix, and a table of length 12, so 4096 tags at TAGS.
    void SetUp() override
    {
        test_load_demo_executable();
        gpu_reset();
        GsInitGraph(320, 240, 0, 0, 0);
        GsDefDispBuff(0, 0, 0, 240);
        GsInit3D();
        GsSetProjection(300);
        GsF_LIGHT light{0, 0, 1, 255, 255, 255, 0};
        GsSetFlatLight(0, &light);
        MATRIX id = matrix(4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 0);
        GsSetLightMatrix(&id);
        GsSetLsMatrix(&LOOK_AHEAD);
        ot = GsOT{12, TAGS, 0, 0, 0};
        GsClearOt(OT_OFFSET, 0, &ot);
        GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
        g_pgxp_enabled = 0;
    }
    void TearDown() override { g_pgxp_enabled = 0; }

    // The argument block scan and sort share, at a fixed scratch address.
    GsARGUNIT* arg() { return psx_ptr_as<GsARGUNIT>(PSX_SCRATCH_HMD_ARG); }

    // Maps the file and gives each entry the driver of its type, as the
    // game's set-up does; returns unit `block`.
    GsUNIT prepare(uint32_t at, uint32_t size, int block = 0)
    {
        EXPECT_EQ(GsMapUnit(at, size), 1);
        // Once mapped, header word 4 + block holds that block's address, which becomes the unit's
        // primtop.
        GsUNIT unit{0, psx_read32(psx_ptr(at + 16 + 4 * (uint32_t)block)), at, size};
        GsTYPEUNIT ut;
        // The call with the unit starts the scan; nullptr calls step on until one returns 0.
        // HMD_COORD_BIT is cleared before the driver lookup.
        GsScanUnit(&unit, &ut, &ot, arg());
        while (GsScanUnit(nullptr, &ut, &ot, arg()))
            if (ut.ptr)
                psx_write32(psx_ptr(ut.ptr), hmd_polygon_driver(ut.type & ~HMD_COORD_BIT));
        return unit;
    }

    // How far the packet pointer has moved from AREA.
    uint32_t packet_bytes() const { return psx_addr(GsOUT_PACKET_P) - AREA; }

    // The ordering-table entry whose list starts with the packet at `at`, or -1.
    int entry_holding(uint32_t at) const
    {
        // A tag's link holds a 21-bit address, so the packet address is masked the same way.
        for (int i = 0; i < 1 << ot.length; i++)
            if (libgpu_tag_link(psx_read32(psx_ptr(TAGS + 4 * (uint32_t)i))) == (at & 0x1FFFFFu))
                return i;
        return -1;
    }

    GsOT ot{};
};

TEST_F(LibHmd, MappingTwiceChangesNothing)
{
    HmdLayout l;
    std::vector<uint32_t> words = hmd_fixture_words(hmd_triangle_fixture(), &l);
    uint32_t size = hmd_fixture_load(MODEL, words);
    // Mapping sets the flag in word 1, turns header, block and list offsets into addresses, and
    // makes the block's first word the end link.
    ASSERT_EQ(GsMapUnit(MODEL, size), 1);
    auto at = [](uint32_t word) { return MODEL + 4 * word; };
    const uint32_t* w = psx_ptr_as<uint32_t>(MODEL);
    EXPECT_EQ(w[1] & HMD_MAPPED, 1u);
    EXPECT_EQ(w[2], at(l.section));
    EXPECT_EQ(w[4], at(l.block[0]));
    EXPECT_EQ(w[l.block[0]], HMD_END_LINK);
    EXPECT_EQ(w[l.block[0] + 1], at(l.list));
    EXPECT_EQ(w[l.block[0] + 2], 1u);
    EXPECT_EQ(w[l.list + 1], at(l.primtop));
    EXPECT_EQ(w[l.list + 3], at(l.nortop));
    EXPECT_EQ(w[l.block[0] + 4], words[l.block[0] + 4]) << "entries are left to the scan";

    std::vector<uint32_t> once(w, w + l.words);
    // A second mapping must leave every word as the first left it.
    ASSERT_EQ(GsMapUnit(MODEL, size), 1);
    EXPECT_EQ(std::vector<uint32_t>(w, w + l.words), once);
}

TEST_F(LibHmd, OnlyFacesTurnedToTheCameraMakePackets)
{
    // A record is a colour word with code 0x30, then one word per corner with the vertex index in
    // its high half; swapping corners 1 and 2 reverses the winding and turns the face away.
    const struct {
        bool front;
        uint32_t records[4];
    } cases[] = {
        {true, {0x30C08040u, 0u << 16, 1u << 16, 2u << 16}},
        {false, {0x30C08040u, 0u << 16, 2u << 16, 1u << 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.front ? "front" : "back");
        SetUp();
        HmdFixture f = hmd_triangle_fixture();
        f.records.assign(c.records, c.records + 4);
        HmdLayout l;
        GsUNIT unit = prepare(MODEL, hmd_fixture_load(MODEL, hmd_fixture_words(f, &l)));
        std::vector<uint32_t> tags(psx_ptr_as<uint32_t>(TAGS), psx_ptr_as<uint32_t>(TAGS) + 4096);
        GsSortUnit(&unit, &ot, arg());
        if (!c.front) {
            EXPECT_EQ(packet_bytes(), 0u);
            EXPECT_EQ(std::vector<uint32_t>(psx_ptr_as<uint32_t>(TAGS), psx_ptr_as<uint32_t>(TAGS) + 4096), tags);
            continue;
        }
        // A tag whose top byte is the length 6, then colour and xy for three corners. Model x =
        // 100 lands 300 / 1000 * 100 = 30 pixels right of the first corner; y = 100 lands 30 down.
        ASSERT_EQ(packet_bytes(), 28u);
        const uint32_t* p = psx_ptr_as<uint32_t>(AREA);
        EXPECT_EQ(p[0] >> 24, 6u);
        EXPECT_EQ(p[1] >> 24, 0x30u) << "the record's code";
        EXPECT_NE(p[1] & 0xFFFFFF, 0u) << "lit";
        // Screen positions: 300 / 1000 of the model's, about the centre.
        EXPECT_EQ(p[2], (uint32_t)(160 | 360 << 16));
        EXPECT_EQ(p[4], (uint32_t)(190 | 360 << 16));
        EXPECT_EQ(p[6], (uint32_t)(160 | 390 << 16));
        EXPECT_GE(entry_holding(AREA), 0);
    }
}

// Each driver on one polygon facing the camera: corners (0, 0), (100, 0),
// (0, 100) and (100, 100), normal 0 for all; UV words travel whole, unlit
// colours unchanged.
TEST_F(LibHmd, EachDriverWritesItsPacket)
{
    constexpr uint32_t UV0 = 0x78140000u, UV1 = 0x00153F00u, UV2 = 0xABCD003Fu, UV3 = 0x00003F3Fu;
    // Textured records share a word between an index in the high half and a UV in the low half, as
    // in UV3 | pair(0).
    auto pair = [](uint32_t v) { return v << 16; };
    const struct {
        uint32_t type;
        std::vector<uint32_t> record;
        uint32_t words;  // after the tag
        uint32_t code;
        int last_uv;  // the record word of the last corner's UV, -1 untextured
        uint32_t unlit_colour;  // the packet's first colour word when unlit, else 0
    } cases[] = {
        {HMD_TYPE_G3_LIT, {0x30C08040u, pair(0), pair(1), pair(2)}, 6, 0x30, -1, 0},
        {HMD_TYPE_GT3_LIT, {UV0, UV1, UV2, pair(0), pair(1), pair(2)}, 9, 0x34, 2, 0},
        {HMD_TYPE_G4_LIT, {0x38C08040u, pair(0), pair(1), pair(2), pair(3)}, 8, 0x38, -1, 0},
        {HMD_TYPE_GT4_LIT, {UV0, UV1, UV2 & 0xFFFF, UV3 | pair(0), pair(1), pair(2), pair(3)}, 12, 0x3C, 3, 0},
        {HMD_TYPE_GT3, {0x34102030u, 0x405060u, 0x708090u, UV0, UV1, UV2 & 0xFFFF, 1 | pair(2)}, 9, 0x34, 5,
         0x34102030u},
        {HMD_TYPE_GT4,
         {0x3C102030u, 0x405060u, 0x708090u, 0xA0B0C0u, UV0, UV1, UV2 & 0xFFFF, UV3 | pair(1), 2 | pair(3)},
         12,
         0x3C,
         7,
         0x3C102030u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type);
        SetUp();
        HmdFixture f;
        f.type = c.type;
        f.records = c.record;
        f.vertices = {{0, 0, 0, 0}, {100, 0, 0, 0}, {0, 100, 0, 0}, {100, 100, 0, 0}};
        f.normals = {{0, 0, -4096, 0}};
        HmdLayout l;
        GsUNIT unit = prepare(MODEL, hmd_fixture_load(MODEL, hmd_fixture_words(f, &l)));
        GsSortUnit(&unit, &ot, arg());
        ASSERT_EQ(packet_bytes(), 4 * (c.words + 1));
        const uint32_t* p = psx_ptr_as<uint32_t>(AREA);
        EXPECT_EQ(p[0] >> 24, c.words);
        EXPECT_EQ(p[1] >> 24, c.code);
        if (c.unlit_colour)
            EXPECT_EQ(p[1], c.unlit_colour);
        else
            EXPECT_NE(p[1] & 0xFFFFFF, 0u) << "lit";
        // Textured packets hold colour, xy and UV per corner, untextured ones colour and xy, so
        // GT4 has 12 / 3 = 4 corners and G3 6 / 2 = 3.
        uint32_t stride = c.last_uv >= 0 ? 3 : 2, corners = c.words / stride;
        const uint32_t* last = p + 1 + stride * (corners - 1);  // the last corner's colour word
        // The last corner is (100, 100) on a quad and (0, 100) on a triangle.
        EXPECT_EQ(last[1], corners == 4 ? 190u | 390u << 16 : 160u | 390u << 16);
        if (c.last_uv >= 0) {
            EXPECT_EQ(p[3], UV0);
            EXPECT_EQ(p[6], UV1);
            EXPECT_EQ(last[2], c.record[(size_t)c.last_uv]) << "copied whole";
        }
    }
}

TEST_F(LibHmd, FloorsGoToTheBackOnlyWithPreciseVerticesAtTheLowestLevel)
{
    // A triangle flat at y = 0, or tilted, and (second case) a polygon at a
    // lower level seen first in the same vertex table.
    const struct {
        const char* name;
        bool precise;
        std::vector<SVECTOR> vertices;
        int polygons;
        bool back;
    } cases[] = {
        {"flat, precise vertices off", false, {{0, 0, 0, 0}, {0, 0, 100, 0}, {100, 0, 0, 0}}, 1, false},
        {"flat at the lowest level", true, {{0, 0, 0, 0}, {0, 0, 100, 0}, {100, 0, 0, 0}}, 1, true},
        {"tilted", true, {{0, 0, 0, 0}, {0, -10, 100, 0}, {100, 0, 0, 0}}, 1, false},
        {"flat above a lower floor",
         true,
         {{0, 50, 0, 0}, {0, 50, 100, 0}, {100, 50, 0, 0}, {0, 0, 0, 0}, {0, 0, 100, 0}, {100, 0, 0, 0}},
         2,
         false},
    };
    uint32_t model = MODEL;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        GsSetLsMatrix(&LOOK_DOWN);
        g_pgxp_enabled = c.precise;
        HmdFixture f;
        f.vertices = c.vertices;
        f.normals = {{0, -4096, 0, 0}};
        f.count = (uint32_t)c.polygons;
        // Polygon k uses vertices 3k to 3k + 2, so in the last case the second polygon takes the y
        // = 0 corners.
        for (uint32_t k = 0; k < (uint32_t)c.polygons; k++)
            f.records.insert(f.records.end(), {0x30808080u, 3 * k << 16, (3 * k + 1) << 16, (3 * k + 2) << 16});
        HmdLayout l;
        // A vertex table of its own for each case: levels are kept per table.
        model += 0x1000;
        GsUNIT unit = prepare(model, hmd_fixture_load(model, hmd_fixture_words(f, &l)));
        GsSortUnit(&unit, &ot, arg());
        // Each packet is 28 bytes, so the last one starts 28 before the end.
        uint32_t last = AREA + packet_bytes() - 28;
        ASSERT_EQ(packet_bytes(), 28u * (uint32_t)c.polygons);
        uint32_t otz = gte_mfc2(GTE_OTZ);
        // A floor goes to entry 4095; anything else to (OTZ - OT_OFFSET) >> 2, so an OTZ of 1008
        // gives 250.
        EXPECT_EQ(entry_holding(last), c.back ? 4095 : (int)((otz - OT_OFFSET) >> 2)) << "OTZ " << otz;
    }
}

// Every way a file can lie about itself: mapping refuses the whole file,
// logs, and leaves console memory (the file included) as it was.
TEST_F(LibHmd, HostileFilesAreRefusedBeforeAnythingIsMapped)
{
    // Each case breaks one field of a valid file: word 2 is the header section offset, word 3 the
    // block count, word 4 the first block's offset; in a block, word 0 links onward, word 1 names
    // the header list and word 2 carries HMD_UNMAPPED_BLOCK.
    const struct {
        const char* name;
        int blocks;
        std::function<void(std::vector<uint32_t>&, const HmdLayout&)> spoil;
        const char* log;
    } cases[] = {
        {"header section past the end", 1, [](auto& w, auto& l) { w[2] = l.words + 10; }, "header section"},
        {"a list of twelve tables", 1, [](auto& w, auto& l) { w[l.list] = 12; }, "does not fit"},
        {"a table past the end", 1, [](auto& w, auto& l) { w[l.list + 2] = HMD_OFFSET_BIT | 0x7FFFFFFFu; },
         "table outside"},
        {"a huge block count", 1, [](auto& w, auto&) { w[3] = 0x40000000u; }, "blocks do not fit"},
        {"a block past the end", 1, [](auto& w, auto&) { w[4] = 0x7FFFFFFFu; }, "outside the file"},
        {"a block linked to itself", 1, [](auto& w, auto& l) { w[l.block[0]] = l.block[0]; }, "loops"},
        {"two blocks linked in a ring", 2,
         [](auto& w, auto& l) {
             w[l.block[0]] = l.block[1];
             w[l.block[1]] = l.block[0];
         },
         "loops"},
        {"a block naming no header list", 1, [](auto& w, auto& l) { w[l.block[0] + 1] = l.primtop; },
         "no header list"},
        {"a block marked mapped", 1, [](auto& w, auto& l) { w[l.block[0] + 2] &= ~HMD_UNMAPPED_BLOCK; },
         "marked mapped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HmdFixture f = hmd_triangle_fixture();
        f.blocks = c.blocks;
        HmdLayout l;
        std::vector<uint32_t> words = hmd_fixture_words(f, &l);
        c.spoil(words, l);
        uint32_t size = hmd_fixture_load(MODEL, words);
        // Snapshot after loading, so only writes by the mapping would show.
        std::vector<uint8_t> ram(psx_ptr_as<uint8_t>(PSX_RAM_BASE), psx_ptr_as<uint8_t>(PSX_RAM_END - 1) + 1);
        size_t mark = test_log_mark();
        EXPECT_EQ(GsMapUnit(MODEL, size), 0);
        std::vector<std::string> log = test_log_since(mark);
        ASSERT_EQ(log.size(), 1u) << joined(log);
        EXPECT_NE(log[0].find(c.log), std::string::npos) << log[0];
        EXPECT_EQ(memcmp(ram.data(), psx_ptr(PSX_RAM_BASE), ram.size()), 0);
    }
}

// Data that maps but lies about its polygons or its chain: the sort draws
// nothing of it, logs once, writes nothing and comes back.
TEST_F(LibHmd, HostilePolygonsAndChainsDrawNothing)
{
    // before_map spoils file words, after_map the mapped memory the sort reads. The triangle has
    // three vertices and one normal, so vertex index 3 and normal index 1 are one past the end;
    // block word 4 holds the polygon count in its high half and word 3 the driver slot.
    const struct {
        const char* name;
        std::function<void(std::vector<uint32_t>&, const HmdLayout&)> before_map;
        std::function<void(const GsUNIT&, const HmdLayout&)> after_map;
        const char* log;
    } cases[] = {
        {"a vertex index past its table", [](auto& w, auto& l) { w[l.primtop + 2] = 3u << 16; }, nullptr,
         "indexes past"},
        {"a normal index past its table", [](auto& w, auto& l) { w[l.primtop + 1] = 1u; }, nullptr, "indexes past"},
        {"records past their table", [](auto& w, auto& l) { w[l.block[0] + 5] = 1000; }, nullptr,
         "leave their table"},
        {"a polygon count past the table",
         [](auto& w, auto& l) { w[l.block[0] + 4] = 2 | 0x7FFFu << 16 | HMD_UNSCANNED; }, nullptr,
         "leave their table"},
        {"a driver slot that is no driver", nullptr,
         [](const GsUNIT&, const HmdLayout& l) { psx_write32(psx_ptr(MODEL + 4 * (l.block[0] + 3)), 0x12345678u); },
         "names no driver"},
        {"a chain looped after mapping", nullptr,
         [](const GsUNIT& u, const HmdLayout&) {
             psx_write32(psx_ptr(u.primtop + 4 * 3), HMD_DRIVER_NULL);
             psx_write32(psx_ptr(u.primtop), u.primtop);
         },
         "loops"},
        {"an entry longer than the file", nullptr,
         [](const GsUNIT& u, const HmdLayout&) { psx_write32(psx_ptr(u.primtop + 16), 0xFFFFu); },
         "entry outside the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        HmdLayout l;
        std::vector<uint32_t> words = hmd_fixture_words(hmd_triangle_fixture(), &l);
        if (c.before_map)
            c.before_map(words, l);
        uint32_t size = hmd_fixture_load(MODEL, words);
        GsUNIT unit = prepare(MODEL, size);
        if (c.after_map)
            c.after_map(unit, l);
        // Snapshot after prepare, so any write by the sort would show.
        std::vector<uint8_t> ram(psx_ptr_as<uint8_t>(PSX_RAM_BASE), psx_ptr_as<uint8_t>(PSX_RAM_END - 1) + 1);
        size_t mark = test_log_mark();
        GsSortUnit(&unit, &ot, arg());
        std::vector<std::string> log = test_log_since(mark);
        ASSERT_EQ(log.size(), 1u) << joined(log);
        EXPECT_NE(log[0].find(c.log), std::string::npos) << log[0];
        EXPECT_EQ(packet_bytes(), 0u);
        EXPECT_EQ(memcmp(ram.data(), psx_ptr(PSX_RAM_BASE), ram.size()), 0) << "no packet, no table entry written";
    }
}

// A MIMe vertex reset: header list [primtop, differences, working
// vertices, original vertices, original normals], one list of ranges.
class LibHmdMime : public LibHmd {
protected:
    // Offsets inside SIZE bytes; working and original tables are 32 bytes, four 8-byte vertices.
    static constexpr uint32_t HEADP = MODEL + 0x10;
    static constexpr uint32_t ENTRY = MODEL + 0x40;   // the entry's second word
    static constexpr uint32_t DIFF = MODEL + 0x80;    // one list
    static constexpr uint32_t WORK = MODEL + 0x100;   // 4 vertices
    static constexpr uint32_t SOURCE = MODEL + 0x120; // 4 vertices
    static constexpr uint32_t NORMALS = MODEL + 0x140;
    static constexpr uint32_t SIZE = 0x160;

    // Writes the header list with count 5, the entry and one range list whose last three words are
    // source index, destination index and the count in the high half. Original vertices get
    // distinct bytes, 0x01010101 times i + 1 per word, so each copied word is recognisable.
    void load(uint32_t src, uint32_t dst, uint32_t count, uint32_t list_offset = 0)
    {
        memset(psx_ptr(MODEL), 0, SIZE);
        const uint32_t list[6] = {5, MODEL, DIFF, WORK, SOURCE, NORMALS};
        memcpy(psx_ptr(HEADP), list, sizeof list);
        const uint32_t entry[2] = {3 | 1u << 16, list_offset};  // length 3: itself and one list offset
        memcpy(psx_ptr(ENTRY), entry, sizeof entry);
        const uint32_t ranges[4] = {1u << 16, src, dst, count << 16};
        memcpy(psx_ptr(DIFF), ranges, sizeof ranges);
        for (uint32_t i = 0; i < 8; i++)
            psx_write32(psx_ptr(SOURCE + 4 * i), 0x01010101u * (i + 1));
    }
};

TEST_F(LibHmdMime, RangesInsideTheirTablesAreCopiedOthersRefused)
{
    // Copying 2 from source 1 to destination 2 ends at index 3, the last; starting source or
    // destination at 3 runs past it. 0x20000000 * 8 bytes wraps to 0 in 32 bits, and offset 0x1000
    // points far past the list.
    const struct {
        const char* name;
        uint32_t src, dst, count, list_offset;
        bool copies;
    } cases[] = {
        {"source 1..2 to 2..3", 1, 2, 2, 0, true},
        {"a source past its table", 3, 0, 2, 0, false},
        {"a destination past its table", 0, 3, 2, 0, false},
        {"a huge destination index", 0, 0x20000000u, 1, 0, false},
        {"a list past its table", 0, 0, 1, 0x1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.src, c.dst, c.count, c.list_offset);
        // 0x1000 bytes, more than SIZE, so writes just outside the model also show.
        std::vector<uint8_t> before(psx_ptr_as<uint8_t>(MODEL), psx_ptr_as<uint8_t>(MODEL) + 0x1000);
        size_t mark = test_log_mark();
        GsInitRstVtxMIMe(ENTRY, HEADP, MODEL, SIZE);
        std::vector<std::string> log = test_log_since(mark);
        if (!c.copies) {
            EXPECT_EQ(log.size(), 1u) << joined(log);
            EXPECT_EQ(memcmp(before.data(), psx_ptr(MODEL), before.size()), 0);
            continue;
        }
        EXPECT_TRUE(log.empty()) << joined(log);
        // Source vertices 1 and 2, bytes 8 to 23, must now be working vertices 2 and 3, bytes 16
        // to 31.
        EXPECT_EQ(memcmp(psx_ptr(WORK + 16), psx_ptr(SOURCE + 8), 16), 0);
        EXPECT_EQ(psx_read32(psx_ptr(WORK)), 0u) << "vertices outside the range stay";
    }
}

}  // namespace
