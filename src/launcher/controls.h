#pragma once

#include "platform/input.h"

// Each player's devices and bindings (from the settings) turned into the
// console's button word.

// The controller slot player `player` (0 or 1) uses, or -1.
int controls_player_pad(int player);
// The player's held buttons as an active-high console button word, or -1
// when the player has no controller.
int controls_psx_buttons(int player);
