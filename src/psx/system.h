#pragma once

#include <stdint.h>

// A run of the game: boot, the game's entry, and the stop.

// Called once per vertical blank; nonzero lets the game go on, 0 stops it.
typedef int (*PsxFrameHook)(void);
// Receives one finished sound frame of `frames` stereo pairs.
typedef void (*PsxAudioSink)(const int16_t* samples, int frames);
// The buttons held on a port (0 or 1), active high in the console's button
// word layout, or a negative value when no controller is there.
typedef int (*PsxPadReader)(int port);

#define PSX_BOOT_PATH "/SKOR_375.19;1"

// Opens the log, maps console memory and saves the parts' start values.
// Called once, first thing at start-up; 1 on success.
int psx_system_init();

// One whole run of the game on the open disc image, from boot to stop.
void psx_run_game(PsxFrameHook hook);

// Calls the frame hook; a 0 from it ends the run at once (used by VSync).
void psx_vblank();

// Ends the run at once from inside the game, as a 0 from the frame hook does
// (for a failure the game cannot go on from). Does nothing outside a run.
void psx_stop_game();

// The game's entry, provided by the game's resident code.
int psx_main();
