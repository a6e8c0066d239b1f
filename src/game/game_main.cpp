#include "game/game_main.h"

#include "game/camera.h"
#include "game/contest.h"
#include "game/game_data.h"
#include "game/game_state.h"
#include "game/hud.h"
#include "game/match.h"
#include "game/pause.h"
#include "game/scene.h"
#include "game/training.h"
#include "main/cd.h"
#include "main/disc_layout.h"
#include "main/fade.h"
#include "main/globals.h"
#include "main/lz.h"
#include "main/pad.h"
#include "main/random.h"
#include "psx/libetc.h"
#include "psx/libgpu.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/overlays.h"

// The play program: loads the table, then runs a pocket game, a contest
// match or a training lesson frame by frame until it is over, and returns
// to the title. It runs at 30 frames per second.

enum : uint32_t {
    GAME_PACKET_AREA_0 = 0x801B0000u,
    GAME_PACKET_AREA_1 = 0x801D0000u,
    MODELS_OT_TAGS_0 = GAME_MODEL_OT_ADDRESS,
    MODELS_OT_TAGS_1 = 0x800D31C8u,
    TABLE_OT_TAGS_0 = 0x800D51C8u,
    TABLE_OT_TAGS_1 = 0x800E51C8u,
};

enum {
    SCREEN_W = 320,
    SCREEN_H = 240,
    TIM_HEADER_SIZE = 4,
    // Ordering tables: root, HUD, 3D layer, background, models, table.
    OT_ROOT = 0,
    OT_HUD = 1,
    OT_3D = 2,
    OT_BACK = 3,
    OT_MODELS = 4,
    OT_TABLE = 5,
    OT_COUNT = 6,
    MODELS_OT_LENGTH = 10,
    TABLE_OT_LENGTH = 13,
    // Root slots of the models.
    ROOT_TABLE = 0,
    ROOT_ROOM = 1,
    ROOT_MODE = 2,
    ROOT_CUES = 3,
    ROOT_BALLS = ROOT_CUES + SLOT_COUNT,
};
static_assert((int)ROOT_BALLS + (int)BALL_COUNT <= (int)HMD_ROOT_SLOTS);

PSX_PART_GAME static GsOT s_ots[2][OT_COUNT];
PSX_PART_GAME static GsUNIT s_table_units[MODEL_UNITS];
PSX_PART_GAME static GsUNIT s_room_units[MODEL_UNITS];
PSX_PART_GAME static GsUNIT s_mode_units[MODEL_UNITS];
PSX_PART_GAME GsUNIT g_ball_units[BALL_COUNT][MODEL_UNITS];

// ------------------------------------------------------------ start

static void game_init_ots()
{
    const uint32_t small_lengths[4] = {1, 2, 1, 1};  // root, HUD, 3D, background
    uint32_t tags = PSX_LIB_GAME_OT_TAGS;
    const uint32_t models[2] = {MODELS_OT_TAGS_0, MODELS_OT_TAGS_1};
    const uint32_t table[2] = {TABLE_OT_TAGS_0, TABLE_OT_TAGS_1};
    for (int b = 0; b < 2; b++) {
        for (int t = 0; t < 4; t++) {
            s_ots[b][t] = {small_lengths[t], tags, 0, 0, 0};
            tags += 4u << small_lengths[t];
        }
        s_ots[b][OT_MODELS] = {MODELS_OT_LENGTH, models[b], 0, 0, 0};
        s_ots[b][OT_TABLE] = {TABLE_OT_LENGTH, table[b], 0, 0, 0};
    }
}

static void game_init_state()
{
    g_game_quit = 0;
    g_scene_loaded = 0;
    game_init_ots();
    g_packet_area[0] = psx_ptr_as<uint8_t>(GAME_PACKET_AREA_0);
    g_packet_area[1] = psx_ptr_as<uint8_t>(GAME_PACKET_AREA_1);
    for (PadState& pad : g_pads) {
        pad.repeat_mask = 0;
        pad.repeat_delay = 1;
    }
    g_settings.set_number = 1;
    wait_restart();
    switch (g_settings.mode) {
    case GAME_TYPE_TRAINING:
        game_set_state(TRAINING_START);
        break;
    case GAME_TYPE_POOL_CONTEST:
        game_set_state(CONTEST_START);
        g_settings.round = 1;
        break;
    default:
        game_set_state(GAME_STATE_PLAY);
        break;
    }
    player_set_current(match_first_slot());
}

static void game_init_graphics()
{
    GsInitGraph(SCREEN_W, SCREEN_H, 4, 0, 0);
    GsDefDispBuff(0, 0, 0, SCREEN_H);
    RECT screens = {0, 0, 2 * SCREEN_W, 2 * SCREEN_H};
    ClearImage(&screens, 0, 0, 0);
    GsInit3D();
    game_set_lights();
    SetDispMask(1);
    fade_start(FADE_IN_FROM_BLACK, 2);
    g_game_fading = 1;
}

// ------------------------------------------------------------ the data file

// A part of the data file: its bytes in console memory.
struct DataPart {
    uint32_t address;
    uint32_t size;
};

// Entry `index` of the pack of `count` entries that fills `pack`; an empty
// part (logged) when the pack's table sends it outside the pack.
static DataPart pack_entry(DataPart pack, int index, int count, const char* what)
{
    uint32_t table = 4u * (uint32_t)(count + 1);
    if (index < 0 || index >= count || pack.size < table) {
        psx_log("play: %s %d is not in its pack", what, index);
        return {};
    }
    const uint8_t* words = psx_ptr_as<uint8_t>(pack.address);
    uint32_t start = psx_read32(words + 4 * (index + 1));
    uint32_t end = index + 1 < count ? psx_read32(words + 4 * (index + 2)) : pack.size;
    if (start < table || start >= end || end > pack.size) {
        psx_log("play: %s %d lies outside its pack", what, index);
        return {};
    }
    return {pack.address + start, end - start};
}

// Unpacks an LZ block into `capacity` bytes at `to`; its unpacked size, 0
// (logged) when it does not unpack.
static uint32_t unpack(DataPart block, uint32_t to, uint32_t capacity, const char* what)
{
    int size = block.size ? lz_decompress(psx_ptr_as<uint8_t>(block.address), block.size, psx_ptr_as<uint8_t>(to),
                                          capacity)
                          : -1;
    if (size <= 0) {
        psx_log("play: %s does not unpack", what);
        return 0;
    }
    return (uint32_t)size;
}

// Unpacks a picture to the unpack buffer and loads it into video memory.
static void load_picture(DataPart block, const char* what)
{
    uint32_t size = unpack(block, GAME_UNPACK_BUFFER, GAME_IMAGE_CAPACITY, what);
    if (size <= TIM_HEADER_SIZE)
        return;
    GsIMAGE tim;
    GsGetTimInfo(psx_ptr_as<uint32_t>(GAME_UNPACK_BUFFER + TIM_HEADER_SIZE), &tim);
    if (!gs_tim_fits(&tim, GAME_UNPACK_BUFFER, size)) {
        psx_log("play: %s is not a whole picture", what);
        return;
    }
    RECT pixels = {tim.px, tim.py, (int16_t)tim.pw, (int16_t)tim.ph};
    LoadImage(&pixels, psx_ptr_as<uint32_t>(tim.pixel));
    if (tim.pmode & 8) {
        RECT clut = {tim.cx, tim.cy, (int16_t)tim.cw, (int16_t)tim.ch};
        LoadImage(&clut, psx_ptr_as<uint32_t>(tim.clut));
    }
    DrawSync(0);
}

// A part at a fixed place of the file or of the scene block.
static DataPart part_at(uint32_t base, uint32_t offset, uint32_t end, uint32_t size)
{
    if (end > size || offset >= end)
        return {};
    return {base + offset, end - offset};
}

static void model_setup(HmdModel* model, int root, DataPart file, GsUNIT* units, const GsOT* ot, const char* what)
{
    *model = {};
    model->root = hmd_root_address(root);
    model->scale_x = model->scale_y = model->scale_z = 4096;
    if (!file.size || hmd_model_init(file.address, file.size, units, MODEL_UNITS, model, ot) == 0)
        psx_log("play: the %s model is not set up", what);
}

static void game_models_setup(uint32_t scene_size, DataPart mode_model)
{
    const uint32_t scene = GAME_UNPACK_BUFFER;
    const GsOT* models_ot = &s_ots[0][OT_MODELS];
    const GsOT* table_ot = &s_ots[0][OT_TABLE];
    model_setup(&g_table_model, ROOT_TABLE, part_at(scene, SCENE_TABLE_MODEL, SCENE_ROOM_MODEL, scene_size),
                s_table_units, table_ot, "table");
    model_setup(&g_room_model, ROOT_ROOM, part_at(scene, SCENE_ROOM_MODEL, SCENE_CUE_MODELS, scene_size),
                s_room_units, models_ot, "room");
    model_setup(&g_mode_model, ROOT_MODE, mode_model, s_mode_units, models_ot, "mode");
    DataPart cues = part_at(scene, SCENE_CUE_MODELS, SCENE_BALL_MODELS, scene_size);
    for (int slot = 0; slot < SLOT_COUNT; slot++) {
        Player& p = g_players[slot];
        model_setup(&p.model, ROOT_CUES + slot, pack_entry(cues, slot, SCENE_CUE_COUNT, "cue model"), p.units,
                    table_ot, "cue");
        p.model.anim_table = p.anim_table;
    }
    DataPart balls = part_at(scene, SCENE_BALL_MODELS, scene_size, scene_size);
    for (int i = 0; i < BALL_COUNT; i++)
        model_setup(&g_balls[i].model, ROOT_BALLS + i, pack_entry(balls, i, SCENE_BALL_COUNT, "ball model"),
                    g_ball_units[i], table_ot, "ball");
}

static void aims_reset()
{
    for (Player& p : g_players) {
        p.aim.dir = SVECTOR{-4096, 0, 0, 0};
        p.aim.spin_y = 0;
        p.aim.unused8 = 0;
        p.aim.angle = 1024;
        p.aim.elevation = 0;
    }
}

static void game_load_data()
{
    const uint32_t file_capacity = GAME_DATA_END - GAME_DATA_ADDRESS;
    if (!cd_load_file(DISC_GAME_DATA_FILE, psx_ptr_as<uint8_t>(GAME_DATA_ADDRESS), file_capacity))
        return;
    const uint32_t file = GAME_DATA_ADDRESS;
    int mode = g_settings.mode;
    load_picture(part_at(file, GAME_DATA_HUD_IMAGE, GAME_DATA_MODE_IMAGES, file_capacity), "the HUD picture");
    DataPart cloths = part_at(file, GAME_DATA_CLOTH_IMAGES, GAME_DATA_SCENE, file_capacity);
    load_picture(pack_entry(cloths, (int)((unsigned)random_next() % GAME_CLOTH_COUNT), GAME_CLOTH_COUNT,
                            "cloth picture"),
                 "the cloth picture");
    DataPart modes = part_at(file, GAME_DATA_MODE_IMAGES, GAME_DATA_CLOTH_IMAGES, file_capacity);
    load_picture(pack_entry(modes, mode, GAME_TYPE_COUNT, "mode picture"), "the mode picture");
    uint32_t scene_size = unpack(part_at(file, GAME_DATA_SCENE, GAME_DATA_MODE_MODELS, file_capacity),
                                 GAME_UNPACK_BUFFER, GAME_SCENE_CAPACITY, "the scene block");
    DataPart mode_models = part_at(file, GAME_DATA_MODE_MODELS, file_capacity, file_capacity);
    uint32_t mode_size = unpack(pack_entry(mode_models, mode, GAME_TYPE_COUNT, "mode model"), GAME_MODE_MODEL_ADDRESS,
                                GAME_MODE_MODEL_CAPACITY, "the mode model");
    game_models_setup(scene_size, {GAME_MODE_MODEL_ADDRESS, mode_size});
    aims_reset();
    g_scene_loaded = 1;
}

// ------------------------------------------------------------ frames

static void game_draw_begin()
{
    int buffer = GsGetActiveBuff();
    GsOT* ots = s_ots[buffer];
    g_game_ot = &ots[OT_ROOT];
    g_ot_hud = &ots[OT_HUD];
    g_ot_3d = &ots[OT_3D];
    g_ot_back = &ots[OT_BACK];
    g_ot_models = &ots[OT_MODELS];
    g_ot_table = &ots[OT_TABLE];
    GsClearOt(0, 0, g_game_ot);
    GsClearOt(0, 0, g_ot_hud);
    if (g_scene_loaded) {
        GsClearOt(0, 0, g_ot_3d);
        GsClearOt(0, 0, g_ot_models);
        GsClearOt(0, 0, g_ot_table);
    }
    GsClearOt(0, 0, g_ot_back);
    GsSortOt(g_ot_hud, g_game_ot);
    if (g_scene_loaded) {
        GsSortOt(g_ot_3d, g_game_ot);
        GsSortOt(g_ot_table, g_game_ot);
        GsSortOt(g_ot_models, g_game_ot);
    }
    GsSortOt(g_ot_back, g_game_ot);
    GsSetWorkBase(g_packet_area[buffer]);
}

static void game_frame()
{
    game_draw_begin();
    if (g_game_fading)
        g_game_fading = fade_draw(g_ot_hud, 2, 0);
    if (g_camera_moving)
        camera_follow(&g_camera, &g_camera_target);
    camera_apply(&g_camera);
    if (g_pause_request)
        pause_draw();
    if (g_settings.mode == GAME_TYPE_TRAINING)
        training_draw();
    else
        match_draw();
    scene_draw();
    VSync(1);
    DrawSync(0);
    VSync(1);
    VSync(2);
    GsSwapDispBuff();
    GsSortClear(0, 0, 0, g_game_ot);
    GsDrawOt(g_game_ot);
    FntFlush(-1);
}

static void game_update()
{
    if (g_pause_request) {
        g_pause_request = pause_update() == 0;
        return;
    }
    if (g_settings.mode == GAME_TYPE_TRAINING)
        training_update();
    else
        match_update();
}

static void game_log_settings()
{
    psx_log("play: mode %d, rule %d, players %d, sets %d, points %d, difficulty %d", g_settings.mode,
            g_settings.rule, g_settings.players, g_settings.sets, g_settings.points, g_settings.difficulty);
}

void game_main()
{
    game_log_settings();
    game_init_state();
    g_camera_follows_aim = 1;
    g_show_guide = 1;
    g_pause_request = 0;
    g_ball_numbers_2 = 0;
    pause_init();
    game_init_graphics();
    game_load_data();
    camera_init();
    contest_chart_init();
    while (!g_game_quit) {
        pad_update();
        if (!g_camera_moving)
            game_update();
        game_frame();
    }
}
