#include "psx/system.h"

#include <string.h>

#include "disc/disc.h"
#include "psx/libetc.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/overlays.h"

enum { SECTOR_SIZE = 2048, EXE_T_ADDR = 24, EXE_T_SIZE = 28 };

static PsxFrameHook s_hook;
static bool s_in_game;  // the game's entry is running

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

// The bounds of the reset registrations (see PSX_RUN_RESET); weak, so that a
// program with none has an empty range.
extern "C" {
extern const PsxResetFunc __start_cv_run_resets[] __attribute__((weak));
extern const PsxResetFunc __stop_cv_run_resets[] __attribute__((weak));
}

static void reset_hardware_and_libraries()
{
    for (const PsxResetFunc* reset = __start_cv_run_resets; reset < __stop_cv_run_resets; reset++)
        (*reset)();
}

namespace {

// What a stop throws. Only psx_run_game catches it.
struct RunStop {};

// The game thread holds the sound lock while game code runs. However the
// run ends (the entry returning, or a stop unwinding from any depth, with
// any number of holds), every hold is let go and the game is marked stopped.
struct GameRunning {
    GameRunning() { libetc_game_running(1); }
    ~GameRunning()
    {
        libetc_sound_lock_release();
        libetc_game_running(0);
    }
    GameRunning(const GameRunning&) = delete;
    GameRunning& operator=(const GameRunning&) = delete;
};

// The hook belongs to one run: it is forgotten when the run ends, so a VSync
// outside a run never calls it.
struct HookForRun {
    explicit HookForRun(PsxFrameHook hook) { s_hook = hook; }
    ~HookForRun() { s_hook = nullptr; }
    HookForRun(const HookForRun&) = delete;
    HookForRun& operator=(const HookForRun&) = delete;
};

}  // namespace

static void run_entry(PsxGameEntry entry)
{
    s_in_game = true;
    try {
        entry();
        psx_log("main() returned");
    } catch (const RunStop&) {
    }
    s_in_game = false;
}

void psx_run_game(PsxGameEntry entry, PsxFrameHook hook)
{
    HookForRun hook_for_run(hook);
    {
        GameRunning running;
        psx_memory_clear();
        // Without its executable the game has none of its tables in console
        // memory, so a failed boot ends the run before the game starts.
        if (load_executable()) {
            pc_overlay_reset(PART_GAME);
            pc_overlay_reset(PART_TITLE);
            pc_overlay_reset(PART_MAIN);
            reset_hardware_and_libraries();
            psx_log("game started");
            run_entry(entry);
        }
    }
    psx_log("game stopped");
}

int psx_game_running()
{
    return s_in_game;
}

void psx_vblank()
{
    if (s_in_game && s_hook && !s_hook())
        throw RunStop{};
}

void psx_stop_game()
{
    if (s_in_game)
        throw RunStop{};
}
