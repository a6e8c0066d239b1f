#include "psx/system.h"

#include <setjmp.h>

#include "disc/disc.h"
#include "psx/gpu.h"
#include "psx/gte.h"
#include "psx/libcd.h"
#include "psx/libetc.h"
#include "psx/libpad.h"
#include "psx/libsnd.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/overlays.h"

enum { SECTOR_SIZE = 2048, EXE_T_ADDR = 24, EXE_T_SIZE = 28 };

static PsxFrameHook s_hook;
static jmp_buf s_stop;
static bool s_in_game;  // s_stop is set: the game's entry is running

int psx_system_init()
{
    psx_log_open();
    if (!psx_memory_init()) {
        psx_log("cannot map the PS1 memory at 0x80000000 / 0x1F800000");
        return 0;
    }
    return pc_overlays_init();
}

// Reads the boot executable's text to its load address. The header's text
// range must lie inside console RAM (checked without 32-bit wrap-around);
// the last partial sector goes through a bounce buffer so that nothing is
// written past the text's end.
static int load_executable()
{
    uint32_t lba = 0, size = 0;
    unsigned char sector[SECTOR_SIZE];
    if (!disc_find_file(PSX_BOOT_PATH, &lba, &size) || !disc_read_sectors(lba, 1, sector)) {
        psx_log("cannot read %s", PSX_BOOT_PATH);
        return 0;
    }
    uint32_t t_addr = psx_read32(sector + EXE_T_ADDR);
    uint32_t t_size = psx_read32(sector + EXE_T_SIZE);
    if (!psx_ram_contains(t_addr, t_size) || t_size > size) {
        psx_log("%s: unexpected header", PSX_BOOT_PATH);
        return 0;
    }
    uint32_t whole = t_size / SECTOR_SIZE;
    uint32_t rest = t_size % SECTOR_SIZE;
    if (!disc_read_sectors(lba + 1, whole, psx_ptr(t_addr))) {
        psx_log("cannot read %s", PSX_BOOT_PATH);
        return 0;
    }
    if (rest) {
        if (!disc_read_sectors(lba + 1 + whole, 1, sector)) {
            psx_log("cannot read %s", PSX_BOOT_PATH);
            return 0;
        }
        memcpy(psx_ptr(t_addr + whole * SECTOR_SIZE), sector, rest);
    }
    return 1;
}

static void reset_hardware_and_libraries()
{
    gte_reset();
    gpu_reset();
    libetc_reset();
    libcd_reset();
    libpad_reset();
    libsnd_reset();
}

void psx_run_game(PsxFrameHook hook)
{
    s_hook = hook;
    libetc_game_running(1);
    psx_memory_clear();
    // Without its executable the game has none of its tables in console
    // memory, so a failed boot ends the run before the game starts.
    if (!load_executable()) {
        libetc_game_returned();
        libetc_game_running(0);
        psx_log("game stopped");
        return;
    }
    pc_overlay_reset(PART_GAME);
    pc_overlay_reset(PART_TITLE);
    pc_overlay_reset(PART_MAIN);
    reset_hardware_and_libraries();
    psx_log("game started");
    if (setjmp(s_stop) == 0) {
        s_in_game = true;
        psx_main();
        psx_log("main() returned");
        libetc_game_returned();
    }
    s_in_game = false;
    libetc_game_running(0);
    psx_log("game stopped");
}

void psx_vblank()
{
    if (s_hook && !s_hook())
        longjmp(s_stop, 1);
}

void psx_stop_game()
{
    if (!s_in_game)
        return;
    libetc_sound_lock_release();
    longjmp(s_stop, 1);
}
