#include "game/scene.h"

#include <gtest/gtest.h>
#include <string.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/test_golden.h"
#include "../support/test_log.h"
#include "demo_files.h"
#include "game/aim.h"
#include "game/camera.h"
#include "game/game_state.h"
#include "game/guide.h"
#include "game/physics.h"
#include "game/render3d.h"
#include "main/globals.h"
#include "models.h"
#include "physics_replay.h"
#include "psx/gpu.h"
#include "psx/libetc.h"
#include "psx/libgpu.h"
#include "psx/libgs.h"
#include "psx/libgs3d.h"
#include "psx/memory.h"

namespace {

constexpr uint32_t MODELS = 0x80050000u;  // past the executable's tables
constexpr uint32_t MODELS_END = 0x80100000u;
constexpr uint32_t TAGS = 0x80100000u;
constexpr uint32_t DATA = 0x80120000u;
constexpr uint32_t AREA = 0x801B0000u;

// A 9-ball rack in a diamond at the foot spot, the cue ball at the head spot.
std::vector<ReplayBall> nine_ball_rack()
{
    const int row = 20412, across = 11785;
    const int x = REPLAY_FOOT_X;
    return {{0, REPLAY_HEAD_X, 0},        {1, x, 0},
            {2, x + row, -across},        {3, x + row, across},
            {4, x + 2 * row, -2 * across}, {9, x + 2 * row, 0},
            {5, x + 2 * row, 2 * across},  {6, x + 3 * row, -across},
            {7, x + 3 * row, across},      {8, x + 4 * row, 0}};
}

// The play program's scene on the demo disc's models and pictures, drawn
// into video memory as the frame draws it: two 320 x 240 screens at y 0 and 240.
class SceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        replay_set_table(nine_ball_rack());
        gpu_reset();
        g_psx_skip_frames = 0;
        GsInitGraph(320, 240, 4, 0, 0);  // offsets by the GPU, as the game
        GsDefDispBuff(0, 0, 0, 240);  // clear of the colour tables from row 480
        GsInit3D();
        game_set_lights();
        upload(demo_hud_picture());
        upload(demo_cloth_pictures()[0]);
        upload(demo_mode_pictures()[1]);
        load_models();
        for (Ball& b : g_balls)
            ball_update_matrix(&b);
        set_tables();
        g_scene_loaded = 1;
        g_settings.mode = GAME_TYPE_POCKET_GAME;
        g_settings.rule = GAME_RULE_9_BALL;
        player_set_current(SLOT_PLAYER_1);
        *g_player = Aim{};
        g_player->angle = 3072 + 12;  // toward ball 1, a little to its left
        g_game_state = GAME_STATE_AIM;
        g_show_guide = 1;
        g_options.guide[0] = 3;
        g_target_ball = -1;
        g_turn_frames = 0;
        g_ball_numbers_2 = 0;
        g_camera_moving = 0;
        camera_init();
    }

    static void upload(const Picture& picture)
    {
        std::vector<uint8_t> tim = tim_build(picture);
        ASSERT_LT(tim.size(), AREA - DATA);
        memcpy(psx_ptr(DATA), tim.data(), tim.size());
        GsIMAGE info;
        GsGetTimInfo(psx_ptr_as<uint32_t>(DATA + 4), &info);
        RECT pixels = {info.px, info.py, (int16_t)info.pw, (int16_t)info.ph};
        LoadImage(&pixels, psx_ptr_as<uint32_t>(info.pixel));
        RECT clut = {info.cx, info.cy, (int16_t)info.cw, (int16_t)info.ch};
        LoadImage(&clut, psx_ptr_as<uint32_t>(info.clut));
        DrawSync(0);
    }

    void model_load(HmdModel* model, const std::vector<uint8_t>& file, GsUNIT* units, const GsOT* ot)
    {
        ASSERT_LE(at + file.size(), MODELS_END);
        memcpy(psx_ptr(at), file.data(), file.size());
        *model = HmdModel{};
        model->root = hmd_root_address(root++);
        model->scale_x = model->scale_y = model->scale_z = 4096;
        ASSERT_EQ(hmd_model_init(at, (uint32_t)file.size(), units, HMD_MAX_UNITS, model, ot), 3);
        at += ((uint32_t)file.size() + 3) & ~3u;
    }

    void load_models()
    {
        at = MODELS;
        root = 0;
        model_load(&g_table_model, demo_table_model(demo_cloth_texture()), table_units, &table);
        model_load(&g_room_model, demo_room_model(), room_units, &models);
        model_load(&g_mode_model, demo_mode_model(demo_mode_texture()), mode_units, &models);
        for (int slot = 0; slot < SLOT_COUNT; slot++)
            model_load(&g_players[slot].model, demo_cue_model(slot), g_players[slot].units, &table);
        for (int i = 0; i < BALL_COUNT; i++)
            model_load(&g_balls[i].model, demo_ball_model(i), ball_units[i], &table);
    }

    // The frame's tables: cleared and linked into the root as the frame does.
    void set_tables()
    {
        uint32_t tags = TAGS;
        auto place = [&tags](GsOT* ot, uint32_t length) {
            *ot = GsOT{length, tags, 0, 0, 0};
            tags += 4u << length;
        };
        place(&root_ot, 1);
        place(&hud, 1);
        place(&layer_3d, 1);
        place(&back, 1);
        place(&models, 10);
        place(&table, 13);
        for (GsOT* ot : {&root_ot, &hud, &layer_3d, &back, &models, &table})
            GsClearOt(0, 0, ot);
        g_game_ot = &root_ot;
        g_ot_hud = &hud;
        g_ot_3d = &layer_3d;
        g_ot_back = &back;
        g_ot_models = &models;
        g_ot_table = &table;
        GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
    }

    // Draws a frame; the rectangle of video memory it was drawn into.
    VramRect draw_frame()
    {
        set_tables();
        for (GsOT* ot : {&hud, &layer_3d, &table, &models, &back})
            GsSortOt(ot, &root_ot);
        camera_apply(&g_camera);
        scene_draw();
        GsSwapDispBuff();
        GsSortClear(20, 20, 40, &root_ot);
        GsDrawOt(&root_ot);
        return VramRect{0, GsGetActiveBuff() ? 240 : 0, 320, 240};
    }

    // The packets of an ordering table that is linked nowhere else, from
    // the entry drawn first to the last.
    static std::vector<uint32_t> packets(const GsOT& ot)
    {
        std::vector<uint32_t> found;
        uint32_t at = ot.tag;
        for (int guard = 0; guard < 100000; guard++) {
            uint32_t tag = psx_read32(psx_ptr(at));
            if (tag >> 24)
                found.push_back(at);
            uint32_t link = tag & 0xFFFFFF;
            if (link == 0xFFFFFF)
                break;
            at = psx_addr(psx_link_target(link, 4));
        }
        return found;
    }

    static bool is_shadow(uint32_t packet)
    {
        return psx_read32(psx_ptr(packet + 4)) >> 24 == 0x2E && psx_read32(psx_ptr(packet + 20)) >> 16 == 0x47;
    }

    GsOT root_ot{}, hud{}, layer_3d{}, back{}, models{}, table{};
    GsUNIT table_units[HMD_MAX_UNITS]{}, room_units[HMD_MAX_UNITS]{}, mode_units[HMD_MAX_UNITS]{};
    GsUNIT ball_units[BALL_COUNT][HMD_MAX_UNITS]{};
    uint32_t at = MODELS;
    int root = 0;
};

// The table from each preset view, after the glide there: the cue behind
// the cue ball with the guide (blue, and the ball's path red), the balls
// with their shadows and numbers, the table, the room and the mode's sign.
TEST_F(SceneTest, EachPresetViewOnTheDemoModels)
{
    const struct {
        int view;
        const char* name;
    } views[] = {
        {VIEW_AIM_AT_TARGET, "scene_aim_at_target"},
        {VIEW_OVERVIEW, "scene_overview"},
        {VIEW_BEHIND_CUE, "scene_behind_cue"},
        {VIEW_SIDE, "scene_side"},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        SetUp();
        camera_set_view(v.view, &g_camera_target);
        int frames = 0;
        size_t mark = test_log_mark();
        while (g_camera_moving && frames < 200) {
            camera_follow(&g_camera, &g_camera_target);
            draw_frame();
            frames++;
        }
        EXPECT_GT(frames, 1) << "a glide of several frames";
        EXPECT_EQ(g_camera_moving, 0);
        VramRect drawn = draw_frame();
        EXPECT_TRUE(test_log_since(mark).empty());
        EXPECT_TRUE(vram_matches_golden(std::string("game/") + v.name, drawn));
    }
}

// The rack close up, with the numbers of each kind: the large decals (a
// number on balls 1..8), then the small ones drawn nearer the eye.
TEST_F(SceneTest, TheRackCloseUpWithEachKindOfNumber)
{
    const struct {
        int numbers_2;
        const char* name;
    } cases[] = {{0, "game/scene_rack_numbers"}, {1, "game/scene_rack_numbers_2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_ball_numbers_2 = c.numbers_2;
        g_game_state = GAME_STATE_LOOK;
        g_camera.orbit = CameraOrbit{{(REPLAY_FOOT_X + 40000) * 10, 0, 0, 0}, CAMERA_NEAR, 3072 + 200, -400};
        camera_update(&g_camera);
        VramRect drawn = draw_frame();
        EXPECT_TRUE(vram_matches_golden(c.name, drawn));
    }
}

TEST_F(SceneTest, ABallOnTheTableCastsAShadowAFallingOneSinksBehindTheTable)
{
    for (int i = 1; i < BALL_COUNT; i++)
        g_balls[i].flags = BALL_UNUSED;
    camera_set_view(VIEW_OVERVIEW, &g_camera_target);
    g_camera = g_camera_target;
    const struct {
        uint16_t flags;
        bool in_table, shadow;
    } cases[] = {
        {BALL_ON_TABLE, true, true},
        {BALL_ON_TABLE | BALL_FALLING, false, false},
        {BALL_POCKETED, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        g_balls[BALL_CUE].flags = c.flags;
        set_tables();
        camera_apply(&g_camera);
        balls_draw();
        std::vector<uint32_t> in_models = packets(models), in_table = packets(table);
        int shadows = 0;
        for (uint32_t p : in_models)
            shadows += is_shadow(p);
        EXPECT_EQ(shadows, c.shadow ? 1 : 0);
        EXPECT_EQ(!in_table.empty(), c.in_table);
        bool drawn = c.flags != BALL_POCKETED;
        EXPECT_EQ(in_table.size() + in_models.size() > (size_t)shadows, drawn);
        if (c.shadow) {
            EXPECT_TRUE(is_shadow(in_models.front())) << "the shadow heads the table's first entry";
        }
    }
}

TEST_F(SceneTest, TheTargetBallBlinks)
{
    camera_set_view(VIEW_OVERVIEW, &g_camera_target);
    g_camera = g_camera_target;
    for (int i = 0; i < BALL_COUNT; i++)
        g_balls[i].flags = i == 1 ? BALL_ON_TABLE : BALL_UNUSED;
    g_target_ball = 1;
    for (int frames : {0, 15, 16, 31, 32}) {
        g_turn_frames = frames;
        set_tables();
        camera_apply(&g_camera);
        balls_draw();
        EXPECT_EQ(packets(table).empty(), (frames & 16) != 0) << frames;
    }
}

// The cue is raised just enough to pass over a ball behind the cue ball.
TEST_F(SceneTest, TheCueRisesOverBallsBehindTheCueBall)
{
    const struct {
        const char* what;
        int x, z;  // of ball 1, the cue ball at the centre aiming toward +x
        bool raised;
    } cases[] = {
        {"close behind", -30000, 0, true},
        {"behind, off the line by less than a radius", -60000, 9000, true},
        {"far behind", -300000, 0, true},
        {"beyond the cue's reach", -430000, 0, false},
        {"ahead", 30000, 0, false},
        {"beside the line", -60000, 26000, false},
    };
    int close = 0, far = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        replay_set_table({{0, 0, 0}, {1, c.x, c.z}});
        for (Ball& b : g_balls)
            ball_update_matrix(&b);
        player_set_current(SLOT_PLAYER_1);
        *g_player = Aim{};
        g_player->angle = 3072;
        cue_draw();
        int e = g_player->elevation;
        EXPECT_EQ(e > 0, c.raised) << e;
        EXPECT_EQ(cue_raise_over_balls(), 0) << "clear once drawn";
        EXPECT_EQ(g_player->dir.vx > 0, true) << "the cue points along the shot";
        if (c.raised) {
            // One step lower it would pass through the ball.
            g_player->elevation = (int16_t)(e - 1);
            cue_draw();
            EXPECT_EQ(g_player->elevation, e);
        }
        if (c.x == -30000)
            close = e;
        if (c.x == -300000)
            far = e;
    }
    EXPECT_GT(close, far) << "a nearer ball asks for a steeper cue";
}

TEST_F(SceneTest, TheCueNeverRisesPastUpright)
{
    replay_set_table({{0, 0, 0}, {1, -30000, 0}});
    player_set_current(SLOT_PLAYER_1);
    *g_player = Aim{};
    g_player->angle = 3072;
    g_player->elevation = AIM_ELEVATION_MAX;
    EXPECT_EQ(cue_raise_over_balls(), 0);
    EXPECT_EQ(g_player->elevation, AIM_ELEVATION_MAX);
}

// A line longer than the GPU draws is cut into pieces that join end to end.
TEST_F(SceneTest, LongGuideLinesAreSplit)
{
    const struct {
        int x0, y0, x1, y1;
        size_t pieces;
    } cases[] = {
        {0, 0, 1024, 512, 1},
        {-1500, -300, 1600, 700, 4},
        {1023, 0, -1024, 0, 2},
        {0, -600, 0, 600, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0) + " to " + std::to_string(c.x1) + "," +
                     std::to_string(c.y1));
        set_tables();
        LineF2* line = (LineF2*)gs_packet_take(sizeof(LineF2));
        *line = LineF2{3u << 24 | 0xFFFFFF, 0, 0, 128, 0x40, (int16_t)c.x0, (int16_t)c.y0, (int16_t)c.x1,
                       (int16_t)c.y1};
        line_add(line, psx_ptr(hud.org));
        std::vector<uint32_t> found = packets(hud);
        ASSERT_EQ(found.size(), c.pieces);
        // Added last, drawn first: the start is at the back of the list.
        std::vector<const LineF2*> pieces;
        for (auto p = found.rbegin(); p != found.rend(); ++p)
            pieces.push_back(psx_ptr_as<LineF2>(*p));
        EXPECT_EQ(pieces.front()->x0, c.x0);
        EXPECT_EQ(pieces.front()->y0, c.y0);
        EXPECT_EQ(pieces.back()->x1, c.x1);
        EXPECT_EQ(pieces.back()->y1, c.y1);
        for (size_t i = 0; i < pieces.size(); i++) {
            EXPECT_LE(std::abs(pieces[i]->x1 - pieces[i]->x0), 1024);
            EXPECT_LE(std::abs(pieces[i]->y1 - pieces[i]->y0), 512);
            EXPECT_EQ(pieces[i]->code, 0x40);
            EXPECT_EQ(pieces[i]->b, 128);
            if (i > 0) {
                EXPECT_EQ(pieces[i]->x0, pieces[i - 1]->x1);
                EXPECT_EQ(pieces[i]->y0, pieces[i - 1]->y1);
            }
        }
    }
}

}  // namespace

namespace {

// The guide's level: the pause menu's choice of the human at the table in
// a pocket game, the equipped technique in a contest.
TEST(GuideLevel, ByModeSlotAndTechnique)
{
    const struct {
        int mode, slot;
        int option_1, option_2;
        int tech_8;       // equipped value of the full-guide technique
        int tech_equipped;  // the guide technique equipped (0..2), -1 none
        int level;
    } cases[] = {
        {GAME_TYPE_POCKET_GAME, SLOT_PLAYER_1, 2, 0, 1, -1, 2},
        {GAME_TYPE_POCKET_GAME, SLOT_PLAYER_2, 2, 0, 1, -1, 0},
        {GAME_TYPE_TRAINING, SLOT_PLAYER_1, 4, 1, 0, 0, 4},
        {GAME_TYPE_POOL_CONTEST, SLOT_PLAYER_1, 0, 0, 0, 1, 3},  // a full guide armed wins
        {GAME_TYPE_POOL_CONTEST, SLOT_PLAYER_1, 0, 0, -1, 1, 1},
        {GAME_TYPE_POOL_CONTEST, SLOT_PLAYER_1, 0, 0, 1, 2, 2},
        {GAME_TYPE_POOL_CONTEST, SLOT_PLAYER_1, 0, 0, -1, -1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " slot " + std::to_string(c.slot) + " level " + std::to_string(c.level));
        g_settings.mode = c.mode;
        g_current_player = c.slot;
        g_options.guide[0] = (uint8_t)c.option_1;
        g_options.guide[1] = (uint8_t)c.option_2;
        for (ContestTech& t : g_save_data.techs)
            t = ContestTech{1, 0};
        g_save_data.techs[8].equipped = (int16_t)c.tech_8;
        if (c.tech_equipped >= 0)
            g_save_data.techs[c.tech_equipped].equipped = 1;
        EXPECT_EQ(guide_level(), c.level);
    }
    g_current_player = SLOT_PLAYER_1;
}

}  // namespace
