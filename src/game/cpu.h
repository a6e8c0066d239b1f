#pragma once

#include <stdint.h>

#include "psx/libgte.h"

// The computer opponent: its lag, its break, its shots and where it puts
// the cue ball. Each choice goes into the current aim (g_player).

void cpu_choose_lag();
void cpu_choose_shot();
// Chooses a spot for the cue ball, written into pos (x and z); 1 when one
// was found.
int cpu_place_cue_ball(Vector* pos);
