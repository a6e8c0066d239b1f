#pragma once

#include <stdint.h>

// The game's entry (psx_main, declared with the runtime) and its start-up.

void system_init();
void vsync_callback();
void seed_random_from_vsync();
void overlay_find_files();
// Loads overlay `index` (a GamePart: GAME or TITLE) through `buffer`,
// unpacks it into the overlay area and resets its variables; 1 on success.
int overlay_load(int index, uint8_t* buffer);
