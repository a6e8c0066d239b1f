// The demo disc's models as the game's model library takes them.

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../support/test_demo_exe.h"
#include "../support/test_log.h"
#include "demo_files.h"
#include "main/disc_layout.h"
#include "main/hmd.h"
#include "main/lz.h"
#include "psx/gpu.h"
#include "psx/libgs.h"
#include "psx/libgs3d.h"
#include "psx/memory.h"

namespace {

typedef std::vector<uint8_t> Bytes;

uint32_t le32(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// The LZ block at `at`, unpacked into a buffer of `capacity` bytes.
Bytes unpack_block(const Bytes& b, size_t at, uint32_t capacity)
{
    Bytes out(le32(b, at));
    if (out.size() > capacity)
        return {};
    int size = lz_decompress(b.data() + at, (uint32_t)(b.size() - at), out.data(), (uint32_t)out.size());
    return size == (int)out.size() ? out : Bytes{};
}

// The offsets of a pack's entries from the start of `b`.
std::vector<size_t> pack_offsets(const Bytes& b, size_t at, int entries)
{
    std::vector<size_t> offsets;
    EXPECT_EQ(le32(b, at), (uint32_t)entries);
    for (int k = 0; k < entries; k++)
        offsets.push_back(at + le32(b, at + 4 * (size_t)(k + 1)));
    return offsets;
}

// Each model of the scene block and each mode model, set up where the game
// unpacks it and drawn from above: it maps, every entry gets a polygon
// driver, its geometry hangs under unit 1's coordinate, and nothing is
// logged.
TEST(DemoModels, EveryModelMapsScansAndDraws)
{
    PackFile game = demo_game_data();
    ASSERT_FALSE(game.failed);
    const Bytes& pack = game.bytes;
    Bytes scene = unpack_block(pack, GAME_DATA_SCENE, GAME_SCENE_CAPACITY);
    ASSERT_FALSE(scene.empty());
    test_load_demo_executable();
    gpu_reset();
    GsInitGraph(320, 240, 0, 0, 0);
    GsDefDispBuff(0, 0, 0, 256);
    GsInit3D();
    GsSetProjection(300);
    GsRVIEW2 view{0, -2500, -3000, 0, 0, 0, 0, 0};
    GsSetRefView2L(&view);

    struct Model {
        uint32_t at, size;
        std::string what;
    };
    std::vector<Model> models = {
        {GAME_UNPACK_BUFFER + SCENE_TABLE_MODEL, SCENE_ROOM_MODEL - SCENE_TABLE_MODEL, "table"},
        {GAME_UNPACK_BUFFER + SCENE_ROOM_MODEL, SCENE_CUE_MODELS - SCENE_ROOM_MODEL, "room"},
    };
    auto add_pack = [&](size_t at, size_t end, int count, const std::string& what) {
        std::vector<size_t> offsets = pack_offsets(scene, at, count);
        for (size_t k = 0; k < offsets.size(); k++) {
            size_t next = k + 1 < offsets.size() ? offsets[k + 1] : end;
            models.push_back({GAME_UNPACK_BUFFER + (uint32_t)offsets[k], (uint32_t)(next - offsets[k]),
                              what + " " + std::to_string(k)});
        }
    };
    add_pack(SCENE_CUE_MODELS, SCENE_BALL_MODELS, SCENE_CUE_COUNT, "cue");
    add_pack(SCENE_BALL_MODELS, scene.size(), SCENE_BALL_COUNT, "ball");
    std::vector<size_t> modes = pack_offsets(pack, GAME_DATA_MODE_MODELS, GAME_TYPE_COUNT);
    for (int mode = 0; mode <= GAME_TYPE_COUNT; mode++) {
        // The scene block's models first (a pass of its own), then each mode
        // model in turn at its one address.
        memcpy(psx_ptr(GAME_UNPACK_BUFFER), scene.data(), scene.size());
        if (mode > 0) {
            size_t k = (size_t)mode - 1;
            Bytes model = unpack_block(pack, modes[k], GAME_MODE_MODEL_CAPACITY);
            ASSERT_FALSE(model.empty());
            memcpy(psx_ptr(GAME_MODE_MODEL_ADDRESS), model.data(), model.size());
            models = {{GAME_MODE_MODEL_ADDRESS, (uint32_t)model.size(), "mode model " + std::to_string(k)}};
        }
        for (const Model& m : models) {
            SCOPED_TRACE(m.what);
            GsOT ot{13, 0x80100000u, 0, 0, 0};
            GsClearOt(0, 0, &ot);
            GsSetWorkBase(psx_ptr_as<PACKET>(0x801B0000u));
            HmdModel model{};
            model.root = hmd_root_address(0);
            GsUNIT units[HMD_MAX_UNITS];
            size_t mark = test_log_mark();
            ASSERT_EQ(hmd_model_init(m.at, m.size, units, HMD_MAX_UNITS, &model, &ot), 3);
            EXPECT_EQ(units[0].primtop | units[2].primtop, 0u);
            EXPECT_NE(units[1].coord, 0u);
            uint32_t block = units[1].primtop;
            ASSERT_NE(block, 0u);
            uint32_t entries = psx_read32(psx_ptr(block + 8));
            EXPECT_GT(entries, 0u);
            for (uint32_t e = 0; e < entries; e++) {
                uint32_t slot = psx_read32(psx_ptr(block + 12 + 12 * e));
                EXPECT_TRUE(slot >= HMD_DRIVER_G3_LIT && slot <= HMD_DRIVER_GT4) << "entry " << e << ": " << slot;
            }
            MATRIX place{};
            place.m[0][0] = place.m[1][1] = place.m[2][2] = 4096;
            hmd_model_draw(&model, &ot, &place);
            EXPECT_GT(psx_addr(GsOUT_PACKET_P), 0x801B0000u) << "drawn";
            std::vector<std::string> log = test_log_since(mark);
            EXPECT_TRUE(log.empty()) << log.front();
        }
    }
}

}  // namespace
