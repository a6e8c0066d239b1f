#pragma once

#include <stdint.h>

// The title program's screens and the state the host reads (as hints) to
// tell when the title screen is showing.

enum MenuScreen {
    MENU_TITLE = 0,
    MENU_MAIN = 1,
    MENU_POCKET_RULES = 2,
    MENU_POCKET_EXPLANATION = 3,
    MENU_POCKET_SETUP = 4,
    MENU_CONTEST_START = 5,
    MENU_CONTEST_PROFILE = 6,
    MENU_CONTEST_HUB = 7,
    MENU_CONTEST_PLAYER_DATA = 8,
    MENU_TRAINING = 9,
    MENU_SAVE = 10,
    MENU_LOAD = 11,
    MENU_UNUSED = 12,
};

enum { CHEAT_LENGTH = 24, CHEAT_DONE = 0xFFFF };

// Title frames of the intro; -1 once the title picture is up.
extern int16_t g_intro_timer;
// Presses of the hidden button sequence matched so far; CHEAT_DONE once
// the whole sequence has been entered.
extern uint16_t g_cheat_progress;

// The console button (its bit in the button word) the hidden sequence
// expects after `progress` matched presses; 0 when it expects none.
int title_cheat_next_button(int progress);
