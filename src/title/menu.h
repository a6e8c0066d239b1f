#pragma once

#include <stdint.h>

#include "main/globals.h"
#include "main/pad.h"
#include "psx/libgs.h"

// The title program's menu framework: which screen is showing, the phases
// of a change between screens, and the state every screen shares.
//
// A screen is a function called once per title frame while it is
// g_menu_screen. It reads input only from g_title_pad, draws into the
// title's back, middle and front tables, and changes screen by setting
// g_menu_request (the next screen), g_title_setup (when that screen's
// sprites must be built) and g_title_phase = PHASE_CHANGE_SCREEN; to play,
// it fills g_settings and sets PHASE_START_GAME. A change fades to black,
// builds the new screen on the first quiet frame, and fades back in; no
// input reaches the screens while a fade runs.


enum TitlePhase {
    PHASE_NONE = 0,
    PHASE_CHANGE_SCREEN = 1,
    PHASE_FADE_IN = 2,
    PHASE_SETUP_SCREEN = 3,
    PHASE_START_GAME = 4,
    PHASE_RUN_GAME = 5,
    PHASE_MEMCARD_FADE = 6,
    PHASE_MEMCARD = 7,
    PHASE_SHOW_TITLE = 8,
    PHASE_LOAD_TITLE = 9,
    PHASE_TITLE_FADE_IN = 10,
};

// Which screens' sprites title_setup_screen builds.
enum TitleSetup {
    SETUP_NONE = 0,
    SETUP_TITLE = 1,
    SETUP_POCKET = 2,
    SETUP_CONTEST = 3,
    SETUP_TRAINING = 4,
};

enum MainMenuItem { MAIN_MENU_TRAINING = 1, MAIN_MENU_POCKET_GAME = 2, MAIN_MENU_POOL_CONTEST = 3 };

enum ContestStartItem { CONTEST_NEW_GAME = 1, CONTEST_LOAD_GAME = 2 };
enum ContestHubItem { HUB_PLAY_CONTEST = 1, HUB_SAVE_GAME = 2, HUB_VIEW_PLAYER_DATA = 3 };

// The menus' sounds, each stopped and replayed at MENU_SOUND_VOLUME.
enum MenuSound { SOUND_CURSOR = 0, SOUND_CONFIRM = 1, SOUND_BACK = 2 };

enum {
    TITLE_SPRITE_COUNT = 69,
    TITLE_FONT_SPRITE_W = 256,  // a font template is at most one page wide
    MENU_SOUND_VOLUME = 80,
    CHEAT_LENGTH = 24,
    CHEAT_DONE = 0xFFFF,
    TITLE_PAD_REPEAT_MASK = 0x00F0,  // the four directions
    TITLE_PAD_REPEAT_DELAY = 600,
};

extern int g_title_done;
extern int g_title_fading;
extern int16_t g_title_phase;
extern int16_t g_intro_timer;  // title frames of the intro; -1 once the title picture is up
extern int16_t g_title_setup;  // TitleSetup
extern PadState g_title_pad;
extern int g_press_start_step;
extern int16_t g_main_menu_cursor;  // MainMenuItem
extern uint16_t g_cheat_progress;  // presses of the hidden sequence matched; CHEAT_DONE once entered
extern int16_t g_contest_cursor;   // ContestStartItem
extern int16_t g_hub_cursor;       // ContestHubItem
extern int16_t g_training_stage;
extern int16_t g_training_top;

extern GsSPRITE g_title_sprites[TITLE_SPRITE_COUNT];
extern GsSPRITE g_font_sprite;
extern GsSPRITE g_font_sprite_high;

extern GsOT* g_title_ot;
extern GsOT* g_title_ot_front;
extern GsOT* g_title_ot_middle;
extern GsOT* g_title_ot_back;

// One frame of the menus: input gating during fades, the current screen,
// then the fades that the screen's phase asks for.
void menu_update();
// Stops and replays one of the menus' sounds.
void menu_sound(int sound);

// The console button (its bit in the button word) the hidden sequence
// expects after `progress` matched presses; 0 when it expects none.
int title_cheat_next_button(int progress);
