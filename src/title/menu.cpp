/*
 * Runs one title frame of the menus. menu_update first blocks input while a fade runs, then calls
 * the current screen's function through menu_dispatch, then turns whatever phase that screen left
 * into a fade. menu_start_transition moves PHASE_CHANGE_SCREEN, PHASE_START_GAME,
 * PHASE_MEMCARD_FADE and PHASE_SHOW_TITLE on to their next phase and starts the matching fade,
 * while PHASE_FADE_IN and PHASE_TITLE_FADE_IN are consumed at the top of menu_update. The globals
 * here are the cursors, sprites, fonts and ordering tables that the screens share.
 */
#include "title/menu.h"

#include "main/fade.h"
#include "main/globals.h"
#include "main/memcard.h"
#include "main/sound.h"
#include "psx/log.h"
#include "psx/overlays.h"
#include "title/menu_contest.h"
#include "title/menu_hub.h"
#include "title/menu_memcard.h"
#include "title/menu_pocket.h"
#include "title/menu_profile.h"
#include "title/menu_rules.h"
#include "title/menu_training.h"
#include "title/title.h"

PSX_PART_TITLE int g_title_done;
// Starts at 1, so menu_update blocks input from the very first frame for as long as it stays set.
PSX_PART_TITLE int g_title_fading = 1;
PSX_PART_TITLE int16_t g_title_phase;
PSX_PART_TITLE int16_t g_intro_timer;
PSX_PART_TITLE int16_t g_title_setup;
PSX_PART_TITLE PadState g_title_pad;
PSX_PART_TITLE int g_press_start_step;
PSX_PART_TITLE int16_t g_main_menu_cursor;
PSX_PART_TITLE uint16_t g_cheat_progress;
PSX_PART_TITLE int16_t g_contest_cursor;
PSX_PART_TITLE int16_t g_hub_cursor;
PSX_PART_TITLE int16_t g_training_stage;
PSX_PART_TITLE int16_t g_training_top;

PSX_PART_TITLE GsSPRITE g_title_sprites[TITLE_SPRITE_COUNT];
PSX_PART_TITLE GsSPRITE g_font_sprite;
PSX_PART_TITLE GsSPRITE g_font_sprite_high;

PSX_PART_TITLE GsOT* g_title_ot;
PSX_PART_TITLE GsOT* g_title_ot_front;
PSX_PART_TITLE GsOT* g_title_ot_middle;
PSX_PART_TITLE GsOT* g_title_ot_back;

void menu_sound(int sound)
{
    // Stopping the effect before playing it means a quick repeat restarts it instead of playing
    // over the previous one.
    sound_effect_stop(sound);
    sound_effect_play(sound, MENU_SOUND_VOLUME, MENU_SOUND_VOLUME);
}

// A screen number with no screen leads back to the main menu.
static void menu_unknown()
{
    psx_log("title: there is no menu screen %d", g_menu_screen);
    // Asks for a normal screen change back to the main menu, with the title sprites rebuilt.
    g_menu_request = MENU_MAIN;
    g_title_setup = SETUP_TITLE;
    g_title_phase = PHASE_CHANGE_SCREEN;
}

// The save and load screens: a frame of the card machine, then its
// message. A finished machine leaves for the contest screens, rebuilt as
// soon as they show.
static void menu_save()
{
    // Until memcard_save returns 0, each frame only draws the machine's current message. On 0, the
    // screen is switched directly rather than through g_menu_request, and g_title_setup makes the
    // contest sprites rebuild.
    if (memcard_save(0, &g_save_data, (int)sizeof g_save_data) == 0) {
        g_menu_screen = MENU_CONTEST_HUB;
        g_title_setup = SETUP_CONTEST;
    }
    memcard_draw(g_mc_message);
}

static void menu_load()
{
    if (memcard_load(0, &g_save_data, (int)sizeof g_save_data) == 0) {
        // g_mc_loaded decides whether a finished load opens the hub with the record or returns to
        // the start menu.
        g_menu_screen = g_mc_loaded ? MENU_CONTEST_HUB : MENU_CONTEST_START;
        g_title_setup = SETUP_CONTEST;
    }
    memcard_draw(g_mc_message);
}

static void menu_block_input()
{
    // Both words are cleared, so a screen sees neither new presses nor held buttons this frame.
    g_title_pad.pressed = 0;
    g_title_pad.held = 0;
}

static void menu_dispatch()
{
    switch (g_menu_screen) {
    case MENU_TITLE:
        menu_title_screen();
        break;
    case MENU_MAIN:
        menu_main();
        break;
    case MENU_POCKET_RULES:
        menu_pocket_rules();
        break;
    case MENU_POCKET_EXPLANATION:
        menu_pocket_explanation();
        break;
    case MENU_POCKET_SETUP:
        menu_pocket_setup();
        break;
    case MENU_TRAINING:
        menu_training();
        break;
    case MENU_CONTEST_START:
        menu_contest_start();
        break;
    case MENU_CONTEST_PROFILE:
        menu_contest_profile();
        break;
    case MENU_CONTEST_HUB:
        menu_contest_hub();
        break;
    case MENU_CONTEST_PLAYER_DATA:
        menu_contest_player_data();
        break;
    case MENU_SAVE:
        menu_save();
        break;
    case MENU_LOAD:
        menu_load();
        break;
    default:
        // The fallback only runs when no phase is pending, so an unknown screen met during a
        // change does not start a second one.
        if (g_title_phase == PHASE_NONE)
            menu_unknown();
        break;
    }
}

// The phases a screen sets that start a fade out.
static void menu_start_transition()
{
    // Phases not listed return early and leave g_title_fading as it was.
    switch (g_title_phase) {
    case PHASE_CHANGE_SCREEN:
        g_title_phase = PHASE_SETUP_SCREEN;
        fade_start(FADE_OUT_TO_BLACK, 1);
        break;
    case PHASE_START_GAME:
        g_title_phase = PHASE_RUN_GAME;
        fade_start(FADE_OUT_TO_BLACK, 1);
        break;
    case PHASE_MEMCARD_FADE:
        g_title_phase = PHASE_MEMCARD;
        fade_start(FADE_OUT_TO_BLACK, 1);
        break;
    case PHASE_SHOW_TITLE:
        g_title_phase = PHASE_LOAD_TITLE;
        // Only the title picture uses a white fade, and at speed 2 instead of 1.
        fade_start(FADE_OUT_TO_WHITE, 2);
        break;
    default:
        return;
    }
    g_title_fading = 1;
}

void menu_update()
{
    // A pending fade in starts here and clears the phase, so the screen sees PHASE_NONE; input is
    // also blocked on this frame.
    if (g_title_phase == PHASE_FADE_IN || g_title_phase == PHASE_TITLE_FADE_IN) {
        fade_start(g_title_phase == PHASE_FADE_IN ? FADE_IN_FROM_BLACK : FADE_IN_FROM_WHITE, 1);
        g_title_fading = 1;
        g_title_phase = PHASE_NONE;
        menu_block_input();
    } else if (g_title_fading) {
        menu_block_input();
    }
    // The screen runs before the transition check, so a phase it sets this frame starts its fade
    // in the same frame.
    menu_dispatch();
    menu_start_transition();
}
