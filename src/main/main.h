#pragma once

#include <stdint.h>

#include "main/globals.h"

// The game's start-up and its loop between the two overlays.

// An overlay's program: it returns once it has set g_game_mode to the
// overlay that comes next.
typedef void (*OverlayProgram)(void);

// The game's main loop: starts the game's services, then loads and runs the
// overlay that g_game_mode names, for ever. `programs` holds each overlay's
// program by game mode. The overlays are linked above the resident code, so
// whoever starts the game hands them in.
int main_run(const OverlayProgram programs[GAME_MODE_COUNT]);


void system_init();
void vsync_callback();
void seed_random_from_vsync();
void overlay_find_files();
// Loads overlay `index` (a GamePart: GAME or TITLE) through `buffer`,
// unpacks it into the overlay area and resets its variables; 1 on success.
int overlay_load(int index, uint8_t* buffer);
