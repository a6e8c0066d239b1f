/*
 * Starts each set and runs the pocket game's set and match ends, using g_game_substate as the step
 * within each state. set_start racks the table, resets turn flags and points, and enters
 * GAME_STATE_SET_START. set_end credits the set, waits, and then starts the next set or moves to
 * POCKET_MATCH_END. match_end waits, picks the banner and sound, waits again and returns to the
 * title menu.
 */
#include "game/camera.h"
#include "game/contest.h"
#include "game/game_state.h"
#include "game/match.h"
#include "game/pause.h"
#include "game/rules.h"
#include "main/fade.h"
#include "main/globals.h"
#include "main/sound.h"
#include "psx/log.h"
#include "main/globals.h"

// The start of each set, and the ends of sets and of the match in a pocket
// game.

enum {
    SET_END_SECONDS = 3,
    MATCH_END_WAIT_SECONDS = 1,
    BANNER_SECONDS = 3,
    LAST_BANNER_SECONDS = 5,
    FIRST_PASSIVE_TECH = 3,
    FIRST_SINGLE_USE_TECH = 6,
    TECH_COUNT = 9,
};

int match_opponent(int slot)
{
    // Slots mirror about g_settings.players: the opponent of slot s is players - s.
    return g_settings.players - slot;
}

int match_first_slot()
{
    return g_settings.players == PLAYERS_2P_VS_CPU ? SLOT_PLAYER_2 : SLOT_PLAYER_1;
}

void turn_reset()
{
    g_camera_follows_aim = 1;
    g_show_guide = 1;
    g_pause_request = 0;
    g_ball_numbers_2 = 0;
    pause_init();
}

// Unlike set_start, it leaves g_game_state and g_shot_result untouched and clears the current
// player's spin and stroke.
void game_resume()
{
    turn_reset();
    rack_setup(g_settings.rule);
    camera_init();
    player_set_current(g_current_player);
    g_player->spin_x = 0;
    g_player->spin_y = 0;
    g_player->stroke = 0;
    g_player->power_step = 1;
    fade_start(FADE_IN_FROM_BLACK, 2);
    g_game_fading = 1;
}

// Outside the contest no technique acts.
static void techniques_off()
{
    for (int t = FIRST_PASSIVE_TECH; t < FIRST_SINGLE_USE_TECH; t++)
        g_save_data.techs[t].equipped = 0;
    for (int t = FIRST_SINGLE_USE_TECH; t < TECH_COUNT; t++)
        g_save_data.techs[t].equipped = TECH_USED;
}

void set_start()
{
    turn_reset();
    rack_setup(g_settings.rule);
    camera_init();
    fade_start(FADE_IN_FROM_BLACK, 2);
    g_game_fading = 1;
    g_shot_result = SHOT_BALL_IN_HAND;
    if (g_settings.mode != GAME_TYPE_POOL_CONTEST)
        techniques_off();
    for (PlayerStats& stats : g_player_stats)
        stats.points = 0;
    player_set_current(g_current_player);
    game_set_state(GAME_STATE_SET_START);
}

static void match_sound(int effect)
{
    sound_effect_play(effect, MATCH_SOUND_VOLUME, MATCH_SOUND_VOLUME);
}

static void set_end()
{
    // The set goes to the shooter on SHOT_SET_WON and otherwise to the opponent. Substate 0
    // credits it exactly once before the wait.
    int winner = (g_shot_result & SHOT_SET_WON) ? g_current_player : match_opponent(g_current_player);
    if (g_game_substate == 0) {
        g_player_stats[winner].sets++;
        psx_log("play: set %d won by slot %d", g_settings.set_number, winner);
        g_game_substate = 1;
        return;
    }
    if (!wait_seconds(SET_END_SECONDS))
        return;
    g_settings.set_number++;
    // A side needs more than half the sets. With sets = 5, needed is 2 and a third win ends the
    // match; with 4 it is also 2, so three wins are needed.
    int16_t needed = (int16_t)(g_settings.sets / 2);
    int first = match_first_slot();
    if (g_player_stats[first].sets > needed || g_player_stats[match_opponent(first)].sets > needed) {
        game_set_state(POCKET_MATCH_END);
        song_stop();
        return;
    }
    // After a lost set the turn passes, so the set's winner always breaks the next one.
    if (g_shot_result & SHOT_SET_LOST)
        player_set_current(match_opponent(g_current_player));
    set_start();
}

static void match_end_decide()
{
    if (g_settings.players == PLAYERS_1P_VS_2P) {
        // Between two humans, slot 1 wins only with strictly more sets, so a tie counts as slot
        // 2's win.
        bool first_wins = g_player_stats[SLOT_PLAYER_1].sets > g_player_stats[SLOT_PLAYER_2].sets;
        g_game_substate = first_wins ? MATCH_END_P1_WINS : MATCH_END_P2_WINS;
        match_sound(SOUND_MATCH_WON);
        return;
    }
    // Against the computer the human's slot is players - 2, and a tie counts as the computer's
    // win.
    int human = g_settings.players - 2;
    if (g_player_stats[human].sets > g_player_stats[SLOT_COMPUTER].sets) {
        g_game_substate = MATCH_END_PLAYER_WINS;
        match_sound(SOUND_MATCH_WON);
    } else {
        g_game_substate = MATCH_END_CPU_WINS;
        match_sound(SOUND_COMPUTER_WINS);
    }
}

static void match_end()
{
    switch (g_game_substate) {
    case MATCH_END_WAIT:
        if (wait_seconds(MATCH_END_WAIT_SECONDS))
            g_game_substate = MATCH_END_DECIDE;
        return;
    case MATCH_END_DECIDE:
        match_end_decide();
        return;
    default:
        break;
    }
    // The computer's win holds for LAST_BANNER_SECONDS, the others for BANNER_SECONDS.
    int seconds = g_game_substate == MATCH_END_CPU_WINS ? LAST_BANNER_SECONDS : BANNER_SECONDS;
    if (!wait_seconds(seconds))
        return;
    psx_log("play: match over, slots' sets %d, %d, %d", g_player_stats[0].sets, g_player_stats[1].sets,
            g_player_stats[2].sets);
    // Quits the game to the title screen with the pocket rules menu requested.
    g_game_quit = 1;
    g_game_mode = GAME_MODE_TITLE;
    g_menu_request = MENU_POCKET_RULES;
}

void pocket_update()
{
    if (g_game_state == POCKET_SET_END)
        set_end();
    else if (g_game_state == POCKET_MATCH_END)
        match_end();
}
