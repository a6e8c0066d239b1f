#pragma once

#include <stdint.h>

#include "launcher/settings.h"
#include "psx/libpad.h"

// Each player's devices and bindings (from the settings) turned into the
// console's button word: the one place where keys and controller inputs
// become console buttons.

// Each button's bit in the console button word.
inline constexpr uint16_t PSX_BUTTON_BITS[PSX_BUTTON_COUNT] = {
    PSX_BIT_UP, PSX_BIT_DOWN, PSX_BIT_LEFT,  PSX_BIT_RIGHT, PSX_BIT_CROSS, PSX_BIT_CIRCLE, PSX_BIT_SQUARE,
    PSX_BIT_TRIANGLE, PSX_BIT_L1, PSX_BIT_R1, PSX_BIT_L2, PSX_BIT_R2, PSX_BIT_START, PSX_BIT_SELECT,
};

// The controller slot player `player` (0 or 1) uses, or -1.
int controls_player_pad(int player);
// The player's held buttons as an active-high console button word, or -1
// when the player has no controller.
int controls_psx_buttons(int player);
// The button's name as the console's controller labels it; "?" for none.
const char* controls_psx_button_name(int button);
