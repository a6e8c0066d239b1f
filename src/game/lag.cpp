/*
 * The lag that opens a match. match_turn_start moves through its sub-states each frame: it resets
 * the rack and players, waits, then lets each lagger run a power gauge and shoot. Both balls roll
 * together. When no ball moves, each rolling lagger is marked done. Once both are done, lag_winner
 * picks the breaking slot from the shot's cushion counts and the balls' x positions. g_lag_state
 * holds the two laggers' steps and is shared by every function here; a failed lag sends the match
 * back to sub-state 0 to lag again.
 */
#include "game/aim.h"
#include "game/camera.h"
#include "game/cpu.h"
#include "game/game_state.h"
#include "game/match.h"
#include "game/physics.h"
#include "game/rules.h"
#include "main/globals.h"
#include "psx/libpad.h"
#include "psx/log.h"

// The lag: each player shoots a ball along the table to the far cushion
// and back; the ball that comes to rest nearer the positive end after one
// or two cushions wins the break (in 14-1 the right to let the other
// player break).

enum { LAG_START_SECONDS = 3, LAG_CPU_SECONDS = 1, LAG_SIDE_1 = 1, LAG_SIDE_2 = 2 };

// Points the aim along negative x with no spin, elevation or stroke; power is left for the lag to
// set.
static void aim_reset(Aim* aim)
{
    aim->dir = SVECTOR{-4096, 0, 0, 0};
    aim->spin_y = 0;
    aim->unused8 = 0;
    aim->angle = 1024;
    aim->elevation = 0;
    aim->stroke = 0;
}

void match_reset()
{
    rack_setup(RACK_LAG);
    camera_init();
    for (int slot = 0; slot < SLOT_COUNT; slot++) {
        aim_reset(&g_players[slot].aim);
        PlayerStats& stats = g_player_stats[slot];
        stats.fouls = stats.points = stats.sets = stats.group = 0;
    }
    player_set_current(PLAYER_COMPUTER);
}

static bool lag_ball_valid(const ShotEvents* events, int ball)
{
    // Zero cushions, or three or more, disqualify the ball.
    return events->cushions[ball] == 1 || events->cushions[ball] == 2;
}

// Returns -1 when neither ball is valid or both stop at the same x; otherwise the breaking slot.
int16_t lag_winner(const ShotEvents* events)
{
    bool first = lag_ball_valid(events, BALL_CUE), second = lag_ball_valid(events, BALL_LAG_2);
    int side = -1;
    if (first && !second) {
        side = LAG_SIDE_1;
    } else if (!first && second) {
        side = LAG_SIDE_2;
    } else if (first && second) {
        int a = g_balls[BALL_CUE].pos.vx, b = g_balls[BALL_LAG_2].pos.vx;
        // With both balls valid, the larger x wins.
        side = a > b ? LAG_SIDE_1 : a < b ? LAG_SIDE_2 : -1;
    }
    if (side < 0)
        return -1;
    // In 14.1 the lag's winner lets the other side break, so the side is swapped.
    if (g_settings.rule == GAME_RULE_14_1)
        side = side == LAG_SIDE_1 ? LAG_SIDE_2 : LAG_SIDE_1;
    // Side to slot: against the computer, side 2 gives 2·2 − 2 = 2 and side 1 gives 0; with two
    // humans the sides map to slots 0 and 1.
    switch (g_settings.players) {
    case PLAYERS_1P_VS_2P:
        return (int16_t)(side - 1);
    case PLAYERS_1P_VS_CPU:
        return (int16_t)(2 * side - 2);
    default:
        return (int16_t)side;
    }
}

// A human lagger: Cross starts the gauge, Cross again shoots.
static void lag_human(int16_t* step, const PadState& pad, int slot, int ball)
{
    Aim* aim = &g_players[slot].aim;
    if (*step == LAG_READY) {
        if (pad.pressed & PSX_BIT_CROSS) {
            *step = LAG_GAUGE;
            aim->power = 0;
            aim->power_step = 1;
        }
    } else if (*step == LAG_GAUGE) {
        power_gauge_update(aim);
        if (pad.pressed & PSX_BIT_CROSS) {
            *step = LAG_ROLLING;
            shot_start(aim, &g_balls[ball], 2, 0);
        }
    }
}

static void lag_computer(int16_t* step)
{
    Aim* aim = &g_players[SLOT_PLAYER_2].aim;
    if (*step == LAG_READY) {
        if (!wait_seconds(LAG_CPU_SECONDS))
            return;
        g_player = aim;
        // cpu_choose_lag leaves its chosen power in aim->power. It is kept as the target, the
        // gauge restarts from 0, and the shot fires once the gauge reaches the target.
        cpu_choose_lag();
        g_cpu_lag_power = aim->power;
        aim->power = 0;
        aim->power_step = 1;
        *step = LAG_GAUGE;
    } else if (*step == LAG_GAUGE) {
        power_gauge_update(aim);
        if (aim->power >= g_cpu_lag_power) {
            shot_start(aim, &g_balls[BALL_LAG_2], 2, 0);
            *step = LAG_ROLLING;
        }
    }
}

static void lag_roll()
{
    // Only laggers already rolling are marked done, so one still at the gauge keeps its step.
    if (balls_update() == 0)
        for (int16_t& step : g_lag_state)
            if (step == LAG_ROLLING)
                step = LAG_DONE;
    for (int i = 0; i < BALL_COUNT; i++)
        ball_update_matrix(&g_balls[i]);
}

static void lag_decide()
{
    int16_t w = lag_winner(&g_shot_events);
    // Both laggers go back to ready, whether the lag is retried or the set starts.
    g_lag_state[0] = g_lag_state[1] = LAG_READY;
    if (w < 0) {
        g_game_substate = 0;
        return;
    }
    psx_log("play: slot %d breaks", w);
    player_set_current(w);
    set_start();
}

void match_turn_start(int players)
{
    switch (g_game_substate) {
    case 0:
        match_reset();
        g_game_substate = 1;
        break;
    case 1:
        if (!wait_seconds(LAG_START_SECONDS))
            break;
        g_player_stats[match_first_slot()].sets = 0;
        g_player_stats[match_opponent(match_first_slot())].sets = 0;
        g_game_substate = 2;
        break;
    default: {
        // In two players against the computer, pad 1 drives slot 1's lagger.
        const PadState& first_pad = g_pads[players == PLAYERS_2P_VS_CPU ? 1 : 0];
        lag_human(&g_lag_state[0], first_pad, SLOT_PLAYER_1, BALL_CUE);
        if (players == PLAYERS_1P_VS_2P)
            lag_human(&g_lag_state[1], g_pads[1], SLOT_PLAYER_2, BALL_LAG_2);
        else
            lag_computer(&g_lag_state[1]);
        break;
    }
    }
    lag_roll();
    if (g_lag_state[0] == LAG_DONE && g_lag_state[1] == LAG_DONE)
        lag_decide();
}
