#include "main/hmd.h"

#include <gtest/gtest.h>
#include <string.h>

#include <iterator>
#include <string>
#include <vector>

#include "../psx/hmd_fixture.h"
#include "../support/test_demo_exe.h"
#include "../support/test_golden.h"
#include "../support/test_log.h"
#include "demo_files.h"
#include "models.h"
#include "psx/gpu.h"
#include "psx/libetc.h"
#include "psx/libgpu.h"
#include "psx/libgs.h"
#include "psx/libgs3d.h"
#include "psx/memory.h"

namespace {

constexpr uint32_t MODEL = 0x80040000u;
constexpr uint32_t TAGS = 0x80100000u;
constexpr uint32_t DATA = 0x80120000u;
constexpr uint32_t AREA = 0x801B0000u;

MATRIX identity(int tx = 0, int ty = 0, int tz = 0)
{
    MATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 4096;
    m.t[0] = tx;
    m.t[1] = ty;
    m.t[2] = tz;
    return m;
}

// A 320 x 240 screen drawn into video memory at y 256, the camera on -z
// looking at the origin 1000 ahead.
class HmdModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        test_load_demo_executable();
        gpu_reset();
        g_psx_skip_frames = 0;
        GsInitGraph(320, 240, 0, 0, 0);
        GsDefDispBuff(0, 0, 0, 256);
        GsInit3D();
        GsSetProjection(300);
        GsRVIEW2 view{0, 0, -1000, 0, 0, 0, 0, 0};
        GsSetRefView2L(&view);
        ot = GsOT{12, TAGS, 0, 0, 0};
        GsClearOt(0, 0, &ot);
        GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
        model = HmdModel{};
        model.root = hmd_root_address(0);
    }

    uint32_t packet_bytes() const { return psx_addr(GsOUT_PACKET_P) - AREA; }

    GsOT ot{};
    HmdModel model{};
    GsUNIT units[HMD_MAX_UNITS + 1]{};
};

TEST_F(HmdModelTest, UnitsBetweenTheFirstAndLastBlockGetCoordinates)
{
    const GsUNIT SENTINEL = {1, 2, 3, 4};
    const struct {
        int blocks, coords, capacity;
        int units;
        std::vector<int> coord;  // each unit's coordinate record, -1 none
        bool logs;
    } cases[] = {
        {5, 3, 16, 5, {-1, 0, 1, 2, -1}, false},
        {5, 1, 16, 5, {-1, 0, -1, -1, -1}, false},  // as many as the section holds
        {2, 1, 16, 2, {-1, -1}, false},
        {5, 3, 3, 3, {-1, 0, -1}, true},  // blocks beyond the array are left out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.blocks) + " blocks, " + std::to_string(c.coords) + " coordinates, room for " +
                     std::to_string(c.capacity));
        SetUp();
        for (GsUNIT& u : units)
            u = SENTINEL;
        HmdFixture f = hmd_triangle_fixture();
        f.blocks = c.blocks;
        f.coords = c.coords;
        HmdLayout l;
        uint32_t size = hmd_fixture_load(MODEL, hmd_fixture_words(f, &l));
        size_t mark = test_log_mark();
        ASSERT_EQ(hmd_model_init(MODEL, size, units, c.capacity, &model, &ot), c.units);
        EXPECT_EQ(test_log_since(mark).size(), c.logs ? 1u : 0u);
        EXPECT_EQ(model.num_units, c.units);
        uint32_t first = MODEL + 4 * l.coords + 4;
        for (int i = 0; i < c.units; i++) {
            EXPECT_EQ(units[i].primtop, MODEL + 4 * l.block[(size_t)i]) << i;
            EXPECT_EQ(units[i].coord, c.coord[(size_t)i] < 0 ? 0 : first + 80 * (uint32_t)c.coord[(size_t)i]) << i;
        }
        EXPECT_EQ(memcmp(&units[c.units], &SENTINEL, sizeof SENTINEL), 0) << "nothing written past the units";
        for (int k = 0; k < c.coords; k++)
            EXPECT_EQ(psx_ptr_as<GsCOORDUNIT>(first + 80 * (uint32_t)k)->super, model.root) << "hung under the root";
        // Every entry has a driver: the triangle's type became its index.
        EXPECT_EQ(psx_read32(psx_ptr(MODEL + 4 * (l.block[0] + 3))), (uint32_t)HMD_DRIVER_G3_LIT);
    }
}

TEST_F(HmdModelTest, ARootOutsideConsoleMemoryIsRefused)
{
    HmdLayout l;
    uint32_t size = hmd_fixture_load(MODEL, hmd_fixture_words(hmd_triangle_fixture(), &l));
    for (uint32_t root : {0u, hmd_root_address(HMD_ROOT_SLOTS), 0x12345678u}) {
        model.root = root;
        size_t mark = test_log_mark();
        EXPECT_EQ(hmd_model_init(MODEL, size, units, HMD_MAX_UNITS, &model, &ot), 0);
        EXPECT_EQ(test_log_since(mark).size(), 1u);
        EXPECT_EQ(psx_read32(psx_ptr(MODEL + 4)) & HMD_MAPPED, 0u) << "left unmapped";
    }
}

TEST_F(HmdModelTest, TheRootMatrixPlacesTheModel)
{
    const struct {
        MATRIX root;
        int x0, x1;  // screen x of the corners at (0, 0, 0) and (100, 0, 0)
    } cases[] = {
        {identity(), 160, 190},
        {identity(100, 0, 0), 190, 220},  // 100 mm right at 1000 mm: 30 pixels
        {identity(0, 0, 500), 160, 179},  // 20 pixels, less the engine's rounding
    };
    for (const auto& c : cases) {
        SetUp();
        HmdFixture f = hmd_triangle_fixture();
        f.blocks = 3;
        f.coords = 1;
        HmdLayout l;
        uint32_t size = hmd_fixture_load(MODEL, hmd_fixture_words(f, &l));
        ASSERT_EQ(hmd_model_init(MODEL, size, units, HMD_MAX_UNITS, &model, &ot), 3);
        // The three units share one entry's records, but only unit 1 has a
        // coordinate: units 0 and 2 draw with what the engine holds, here
        // a place behind the camera for unit 0, then unit 1's.
        MATRIX behind = identity(0, 0, -100);
        GsSetLsMatrix(&behind);
        hmd_model_draw(&model, &ot, &c.root);
        ASSERT_EQ(packet_bytes(), 2 * 28u);
        EXPECT_EQ(psx_read32(psx_ptr(AREA + 8)), (uint32_t)c.x0 | 376u << 16);
        EXPECT_EQ(psx_read32(psx_ptr(AREA + 16)), (uint32_t)c.x1 | 376u << 16);
    }
}

TEST_F(HmdModelTest, SetAnimationRestartsEachSequence)
{
    GsSEQ seq{};
    seq.ti = 7;
    seq.aframe = 3;
    GsSEQ* seqs[1] = {&seq};
    HmdAnimStart starts[2] = {{10, 1, 0}, {20, 2, 0}};
    HmdAnimStart* table[1] = {starts};
    model.seq = seqs;
    model.anim_table = table;

    model.num_seq = 0;
    hmd_model_set_animation(&model, 1, -1);
    EXPECT_EQ(seq.ti, 7) << "no sequences, nothing changes";

    model.num_seq = 1;
    hmd_model_set_animation(&model, 1, 0);
    EXPECT_EQ(seq.ci, 7);
    EXPECT_EQ(seq.ti, 21);
    EXPECT_EQ(seq.sid, 2);
    EXPECT_EQ(seq.ii, 0xFFFF);
    EXPECT_EQ(seq.rframe, 128);
    EXPECT_EQ(seq.tframe, 128);
    EXPECT_EQ(seq.aframe, 3) << "kept unless the mode is -1";
    hmd_model_set_animation(&model, 0, -1);
    EXPECT_EQ(seq.aframe, 0xFFFF);
}

// The demo disc's table, room, a cue, two balls and a mode sign, lit as
// the game lights them and seen from above one corner.
TEST_F(HmdModelTest, DemoSceneFromAFixedCamera)
{
    auto upload = [](const Picture& picture) {
        std::vector<uint8_t> tim = tim_build(picture);
        memcpy(psx_ptr(DATA), tim.data(), tim.size());
        GsIMAGE info;
        GsGetTimInfo(psx_ptr_as<uint32_t>(DATA + 4), &info);
        RECT pixels = {info.px, info.py, (int16_t)info.pw, (int16_t)info.ph};
        LoadImage(&pixels, psx_ptr_as<uint32_t>(info.pixel));
        RECT clut = {info.cx, info.cy, (int16_t)info.cw, (int16_t)info.ch};
        LoadImage(&clut, psx_ptr_as<uint32_t>(info.clut));
    };
    upload(demo_cloth_pictures()[0]);
    upload(demo_mode_pictures()[1]);
    const GsF_LIGHT lights[3] = {{300, 200, 300, 192, 192, 192, 0},
                                 {-300, 200, 300, 192, 192, 192, 0},
                                 {0, 200, -300, 192, 192, 192, 0}};
    for (int i = 0; i < 3; i++)
        GsSetFlatLight(i, &lights[i]);
    GsSetAmbient(0, 0, 0);
    GsRVIEW2 view{-1800, -2200, -3400, 0, 0, 300, 0, 0};
    GsSetRefView2L(&view);

    const struct {
        std::vector<uint8_t> file;
        MATRIX place;
    } models[] = {
        {demo_room_model(), identity()},
        {demo_table_model(demo_cloth_texture()), identity()},
        {demo_ball_model(0), identity(-600, -29, -100)},
        {demo_ball_model(11), identity(300, -29, 200)},
        {demo_cue_model(0), identity(-600, -29, -130)},
        {demo_mode_model(demo_mode_texture()), identity()},
    };
    GsUNIT all_units[std::size(models)][HMD_MAX_UNITS];
    HmdModel all[std::size(models)];
    uint32_t at = MODEL;
    size_t mark = test_log_mark();
    for (size_t i = 0; i < std::size(models); i++) {
        memcpy(psx_ptr(at), models[i].file.data(), models[i].file.size());
        all[i] = HmdModel{};
        all[i].root = hmd_root_address((int)i);
        ASSERT_EQ(hmd_model_init(at, (uint32_t)models[i].file.size(), all_units[i], HMD_MAX_UNITS, &all[i], &ot), 3);
        hmd_model_draw(&all[i], &ot, &models[i].place);
        at += ((uint32_t)models[i].file.size() + 3) & ~3u;
    }
    GsSwapDispBuff();
    GsSortClear(20, 20, 40, &ot);
    GsDrawOt(&ot);
    EXPECT_TRUE(test_log_since(mark).empty());
    EXPECT_TRUE(vram_matches_golden("main/hmd_demo_scene", {0, 256, 320, 240}));
}

}  // namespace
