/*
 * Plays a whole pocket game on the loaded demo executable, with the computer's shot choice driving
 * every turn. self_play_game resets the game overlay, seeds the random generator, racks the balls
 * and places the cue ball. It then loops: play_shot runs a shot until the balls stop, judge
 * applies the selected rule, and the result flags decide whether the game ends, the turn passes or
 * table work runs. The flags are kept in the global g_shot_result, which table_work reads.
 */
#include "self_play.h"

#include "../support/test_demo_exe.h"
#include "game/aim.h"
#include "game/cpu.h"
#include "game/physics.h"
#include "game/rules.h"
#include "main/globals.h"
#include "main/random.h"
#include "psx/overlays.h"

namespace {

// A shot whose balls still roll after two minutes of frames is stuck.
constexpr int SHOT_FRAME_CAP = 120 * 60;

// Any rule value not listed falls to 9-ball. Rotation and 14.1 read their target from
// g_settings.points, and the stats are the current player's entry.
uint32_t judge(int rule)
{
    ShotEvents* events = &g_shot_events;
    PlayerStats* stats = &g_player_stats[g_current_player];
    switch (rule) {
    case GAME_RULE_8_BALL:
        return rules_8_ball(events, stats);
    case GAME_RULE_BASIC:
        return rules_basic(events, stats);
    case GAME_RULE_ROTATION:
        return rules_rotation(events, stats, g_settings.points);
    case GAME_RULE_14_1:
        return rules_14_1(events, stats, g_settings.points);
    default:
        return rules_9_ball(events, stats);
    }
}

void place_cue_ball()
{
    Ball& cue = g_balls[BALL_CUE];
    cpu_place_cue_ball(&cue.pos);
    // Only the two lowest flag bits are replaced, by BALL_ON_TABLE; other flags are kept.
    cue.flags = (uint16_t)((cue.flags & ~3u) | BALL_ON_TABLE);
}

// The table work before the next shot, as the match flow does it for the
// computer.
void table_work()
{
    table_work_respots();
    if (g_shot_result & SHOT_BALL_IN_HAND) {
        place_cue_ball();
        g_shot_result &= ~SHOT_BALL_IN_HAND;
    }
}

// Plays the current player's shot to rest; false when it never stops.
bool play_shot()
{
    cpu_choose_shot();
    aim_from_dir(g_player);
    shot_start(g_player, &g_balls[BALL_CUE], SHOT_EVENTS_NEXT_SHOT, 0);
    // 7200 frames; a shot still moving after that is reported as stuck.
    for (int frame = 0; frame < SHOT_FRAME_CAP; frame++) {
        if (balls_update() == 0)
            return true;
    }
    return false;
}

}  // namespace

void self_play_init()
{
    test_load_demo_executable();
}

SelfPlayGame self_play_game(int rule, int difficulty, int seed, int shot_cap)
{
    pc_overlay_reset(PART_GAME);
    g_settings.mode = GAME_TYPE_POCKET_GAME;
    g_settings.rule = rule;
    g_settings.players = PLAYERS_1P_VS_CPU;
    g_settings.difficulty = (int16_t)difficulty;
    g_settings.points = rule == GAME_RULE_ROTATION ? SELF_PLAY_ROTATION_POINTS : SELF_PLAY_14_1_POINTS;
    random_init(seed);
    rack_setup(rule);
    player_set_current(SLOT_PLAYER_1);
    g_shot_result = 0;
    place_cue_ball();

    SelfPlayGame game = {false, false, 0, 0, 1};
    while (game.shots < shot_cap) {
        if (!play_shot()) {
            game.stuck = true;
            return game;
        }
        game.shots++;
        g_shot_result = judge(rule);
        game.fouls += (g_shot_result & SHOT_FOUL) != 0;
        game.racks += (g_shot_result & SHOT_RERACK) != 0;
        // The end of a set is checked before the turn passes, so a finishing shot does no table
        // work.
        if (g_shot_result & (SHOT_SET_WON | SHOT_SET_LOST)) {
            game.finished = true;
            return game;
        }
        if (g_shot_result & SHOT_TURN_PASSES)
            player_set_current(g_settings.players - g_current_player);
        // Runs after the player switch, so ball in hand is placed once the incoming player is
        // current.
        if (g_shot_result & SHOT_TABLE_WORK)
            table_work();
    }
    // Reaching shot_cap without a win or loss is also reported as stuck.
    game.stuck = true;
    return game;
}
