#include "main/main.h"

#include "main/cd.h"
#include "main/globals.h"
#include "main/lz.h"
#include "main/memcard.h"
#include "main/pad.h"
#include "main/random.h"
#include "main/sound.h"
#include "psx/libcd.h"
#include "psx/libetc.h"
#include "psx/libgpu.h"
#include "psx/libpad.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/overlays.h"
#include "psx/system.h"

// The game mode names the overlay it runs.
static_assert((int)GAME_MODE_GAME == (int)PART_GAME && (int)GAME_MODE_TITLE == (int)PART_TITLE);

void vsync_callback()
{
    g_vsync_count++;
    xa_update();
}

void seed_random_from_vsync()
{
    random_init(g_vsync_count);
}

void overlay_find_files()
{
    for (int i = 0; i < 2; i++)
        cd_find_file(g_overlay_file_names[i], &g_overlay_files[i]);
}

int overlay_load(int index, uint8_t* buffer)
{
    if (index != PART_GAME && index != PART_TITLE)
        return 0;
    const CdlFILE* file = &g_overlay_files[index];
    if (!cd_read_file(file, buffer, OVERLAY_FILE_CAPACITY))
        return 0;
    uint32_t packed = cd_sectors_for((uint32_t)file->size) * CD_SECTOR_SIZE;
    int size = lz_decompress(buffer, packed, psx_ptr_as<uint8_t>(g_overlay_address), OVERLAY_AREA_CAPACITY);
    if (size < 0) {
        psx_log("cannot load %s", g_overlay_file_names[index]);
        psx_stop_game();
        return 0;
    }
    pc_overlay_reset(index);
    psx_log("overlay: %s loaded (%d bytes)", g_overlay_file_names[index], size);
    return 1;
}

void system_init()
{
    ResetCallback();
    SetDispMask(0);
    ResetGraph(0);
    SetGraphDebug(0);
    CdInit();
    uint8_t mode = CdlModeSpeed;
    CdControl(CdlSetmode, &mode, nullptr);
    sound_init();
    memcard_init(1);
    pad_init();
    PadStartCom();
    g_game_mode = GAME_MODE_TITLE;
    random_init(g_vsync_count);
    overlay_find_files();
    VSyncCallback(vsync_callback);
    g_options.music = 1;
    g_options.ball_icons = 1;
    g_options.guide[0] = 1;
    g_options.guide[1] = 1;
}

static void play_overlay_music()
{
    if (!g_options.music)
        return;
    if (g_game_mode == GAME_MODE_TITLE && g_menu_request > 0)
        song_play(SONG_TITLE, nullptr, nullptr, nullptr);
    if (g_game_mode == GAME_MODE_GAME && g_settings.mode >= GAME_TYPE_TRAINING &&
        g_settings.mode <= GAME_TYPE_POOL_CONTEST)
        song_play(SONG_GAME_1 + g_settings.mode, nullptr, nullptr, nullptr);
}

int main_run(const OverlayProgram programs[GAME_MODE_COUNT])
{
    system_init();
    for (;;) {
        song_stop();
        // Only the two overlays exist: any other mode would spin here for
        // ever without a vertical blank, so it ends the run instead.
        if (g_game_mode != GAME_MODE_TITLE && g_game_mode != GAME_MODE_GAME) {
            psx_log("main: no overlay for game mode %d", g_game_mode);
            psx_stop_game();
            return 0;
        }
        overlay_load(g_game_mode, psx_ptr_as<uint8_t>(OVERLAY_BUFFER));
        random_init(g_vsync_count);
        play_overlay_music();
        programs[g_game_mode]();
    }
}
