#pragma once

#include <stdint.h>

// A run of the game: boot, the game's entry, and the stop.

// The game's entry; the run ends when it returns.
typedef int (*PsxGameEntry)(void);
// Called once per vertical blank; nonzero lets the game go on, 0 stops it.
typedef int (*PsxFrameHook)(void);
// Receives one finished sound frame of `frames` stereo pairs.
typedef void (*PsxAudioSink)(const int16_t* samples, int frames);
// The buttons held on a port (0 or 1), active high in the console's button
// word layout, or a negative value when no controller is there.
typedef int (*PsxPadReader)(int port);
// Returns one runtime library's state to its power-on values.
typedef void (*PsxResetFunc)(void);

#define PSX_BOOT_PATH "/SKOR_375.19;1"

// Every run starts from power-on state. A runtime library that keeps state
// across calls registers its reset once, beside that state:
//     PSX_RUN_RESET(libcd_reset);
// The linker gathers the registrations into one section, and each run calls
// all of them before the game starts, in no particular order: a reset
// touches only its own library's state. What the host sets before a run
// (the pad reader, the card path, the enhancements) is not state of the run
// and stays.
#define PSX_RUN_RESET(func) \
    __attribute__((section("cv_run_resets"), used)) static PsxResetFunc const s_run_reset_##func = func

// Opens the log, maps console memory and saves the parts' start values.
// Called once, first thing at start-up; 1 on success.
int psx_system_init();

// One whole run of the game on the open disc image, from boot to stop:
// `entry` runs on a clean runtime and `hook` is called at each vertical
// blank until the entry returns or the run is stopped.
void psx_run_game(PsxGameEntry entry, PsxFrameHook hook);

// 1 while a run's game entry is under way.
int psx_game_running();

// Calls the frame hook; a 0 from it ends the run at once (used by VSync).
// Outside a run it does nothing.
void psx_vblank();

// Ends the run at once from inside the game, as a 0 from the frame hook does
// (for a failure the game cannot go on from). The stack unwinds to
// psx_run_game, so the destructors of the frames it leaves run. Does nothing
// outside a run.
void psx_stop_game();
