#include <gtest/gtest.h>

#include <vector>

#include "../support/test_demo_exe.h"
#include "game/aim.h"
#include "game/physics.h"
#include "game/rules.h"
#include "main/globals.h"
#include "psx/overlays.h"

// Whole sets of each rule set, shot after shot: scripted outcomes stand in
// for the physics, and between shots the table work is done as the match
// does it (rerack, respots, the cue ball in hand, the turn passing).

namespace {

enum Outcome {
    POT,        // the ball to aim at, hit first and pocketed
    MISS,       // the ball to aim at hit, a ball to a rail, nothing down
    BREAK_DRY,  // the break: four balls to a rail, nothing down
    SCRATCH,    // the ball to aim at hit, the cue ball down
    NO_HIT,     // nothing hit at all
};

const int OPPONENT_OF[SLOT_COUNT] = {SLOT_COMPUTER, -1, SLOT_PLAYER_1};  // one player against the computer

struct SetRun {
    int shots = 0;
    int winner = -1;
    int reracks = 0;
    std::vector<uint32_t> results;
};

void ball_down(int b)
{
    g_balls[b].flags = BALL_POCKETED | BALL_ASLEEP;
    g_shot_events.pocketed[b] = SHOT_POCKETED_NOW;
}

void play_outcome(Outcome o)
{
    shot_events_reset(SHOT_EVENTS_NEXT_SHOT);
    int target = target_ball();
    if (o != NO_HIT)
        g_shot_events.first_hit = (uint8_t)target;
    if (o == POT)
        ball_down(target);
    if (o == MISS)
        g_shot_events.cushions[target] = 1;
    if (o == BREAK_DRY) {
        for (int b = 0; b < 4; b++)
            g_shot_events.cushions[b] = 1;
    }
    if (o == SCRATCH)
        ball_down(BALL_CUE);
}

uint32_t judge(int rule)
{
    PlayerStats* stats = &g_player_stats[g_current_player];
    switch (rule) {
    case GAME_RULE_9_BALL:
        return rules_9_ball(&g_shot_events, stats);
    case GAME_RULE_8_BALL:
        return rules_8_ball(&g_shot_events, stats);
    case GAME_RULE_BASIC:
        return rules_basic(&g_shot_events, stats);
    case GAME_RULE_ROTATION:
        return rules_rotation(&g_shot_events, stats, g_settings.points);
    default:
        return rules_14_1(&g_shot_events, stats, g_settings.points);
    }
}

// The match's own table work (rerack, respots), then the cue ball in hand
// and the turn as a player would leave them.
void table_work(uint32_t r, SetRun* run)
{
    g_shot_result = r;
    table_work_respots();
    run->reracks += (r & SHOT_RERACK) != 0;
    if (r & SHOT_BALL_IN_HAND) {
        g_balls[BALL_CUE].flags = BALL_RACKED;
        g_balls[BALL_CUE].pos = {400000, PHYSICS_REST_Y, 0, 0};
    }
    if (r & SHOT_TURN_PASSES)
        player_set_current(OPPONENT_OF[g_current_player]);
}

// Plays the script, then pockets the ball to aim at until the set ends.
SetRun play_set(int rule, int breaker, const std::vector<Outcome>& script, int points = 0)
{
    test_load_demo_executable();
    pc_overlay_reset(PART_GAME);
    g_settings.rule = rule;
    g_settings.players = PLAYERS_1P_VS_CPU;
    g_settings.points = points;
    player_set_current(breaker);
    rack_setup(rule);
    SetRun run;
    while (run.shots < 200) {
        play_outcome(run.shots < (int)script.size() ? script[run.shots] : POT);
        run.shots++;
        uint32_t r = judge(rule);
        run.results.push_back(r);
        if (r & (SHOT_SET_WON | SHOT_SET_LOST)) {
            run.winner = (r & SHOT_SET_WON) ? g_current_player : OPPONENT_OF[g_current_player];
            break;
        }
        table_work(r, &run);
    }
    return run;
}

const int P1 = SLOT_PLAYER_1, CPU = SLOT_COMPUTER;

TEST(RuleSets, NineBallRunOut)
{
    SetRun run = play_set(GAME_RULE_9_BALL, P1, {BREAK_DRY, SCRATCH, MISS});
    // The computer pockets 1..9 after its scratch and the player's miss.
    EXPECT_EQ(run.winner, CPU);
    EXPECT_EQ(run.shots, 12);
    EXPECT_EQ(run.results[1], SHOT_SCRATCH | SHOT_FOUL | SHOT_TURN_PASSES | SHOT_BALL_IN_HAND);
    EXPECT_EQ(g_player_stats[CPU].fouls, 0);
}

TEST(RuleSets, NineBallThreeFoulsLose)
{
    SetRun run = play_set(GAME_RULE_9_BALL, P1, {BREAK_DRY, NO_HIT, MISS, NO_HIT, MISS, NO_HIT});
    EXPECT_EQ(run.winner, P1);
    EXPECT_EQ(run.shots, 6);
    EXPECT_EQ(run.results.back() & SHOT_SET_LOST, SHOT_SET_LOST);
}

TEST(RuleSets, EightBallEachPlayerClearsItsGroup)
{
    // The player takes solids on the break and misses after two more; the
    // computer clears the stripes from 15 down and sinks the 8.
    SetRun run = play_set(GAME_RULE_8_BALL, P1, {POT, POT, POT, MISS});
    EXPECT_EQ(run.winner, CPU);
    EXPECT_EQ(run.shots, 4 + 8);
    EXPECT_EQ(g_player_stats[P1].group, GROUP_SOLIDS);
    EXPECT_EQ(g_player_stats[CPU].group, GROUP_STRIPES);
    for (int b = 9; b <= 15; b++)
        EXPECT_NE(g_shot_events.pocketed[b], SHOT_ON_TABLE) << b;
}

TEST(RuleSets, EightBallComputerBreaksAndChooses)
{
    // The computer takes solids on the break and misses; the player takes
    // the stripes it was left and runs out.
    SetRun run = play_set(GAME_RULE_8_BALL, CPU, {POT, MISS});
    EXPECT_EQ(run.winner, P1);
    EXPECT_EQ(run.shots, 2 + 8);
    EXPECT_EQ(g_player_stats[CPU].group, GROUP_SOLIDS);
    EXPECT_EQ(g_player_stats[P1].group, GROUP_STRIPES);
}

TEST(RuleSets, BasicFirstToEight)
{
    SetRun run = play_set(GAME_RULE_BASIC, P1, {BREAK_DRY, POT, POT, POT, SCRATCH});
    EXPECT_EQ(run.winner, P1);
    EXPECT_EQ(run.shots, 5 + 8);
    EXPECT_EQ(g_player_stats[CPU].points, 3);
    EXPECT_EQ(g_player_stats[P1].points, 8);
}

TEST(RuleSets, RotationToSixtyOne)
{
    // The computer scores 1+2+3+4+5 = 15 and scratches; the player scores
    // 6+7+...+11 = 51 and wins with the 12 at 63.
    SetRun run = play_set(GAME_RULE_ROTATION, P1, {BREAK_DRY, POT, POT, POT, POT, POT, SCRATCH}, 61);
    EXPECT_EQ(run.winner, P1);
    EXPECT_EQ(run.shots, 7 + 7);
    EXPECT_EQ(g_player_stats[CPU].points, 15);
    EXPECT_EQ(g_player_stats[P1].points, 63);
    EXPECT_EQ(run.results[2], 2 | SHOT_SHOW_POINTS);
}

TEST(RuleSets, StraightPoolThroughARerack)
{
    // The computer pots three, scratches (a point off), the player misses,
    // and the computer runs on through the rerack of the fourteen to 20.
    SetRun run = play_set(GAME_RULE_14_1, P1, {BREAK_DRY, POT, POT, POT, SCRATCH, MISS}, 20);
    EXPECT_EQ(run.winner, CPU);
    EXPECT_EQ(run.reracks, 1);
    EXPECT_EQ(g_player_stats[CPU].points, 20);
    EXPECT_EQ(g_player_stats[P1].points, 0);
    EXPECT_EQ(run.shots, 6 + 18);
    int on_table = 0;
    for (int b = 1; b <= 15; b++)
        on_table += (g_balls[b].flags & BALL_ON_TABLE) != 0;
    EXPECT_EQ(on_table, 15 - 7);  // the rerack's fifteen less the seven pocketed since
}

}  // namespace

namespace {

// A real break on each game rack: the cue ball from its spot straight at
// the apex at full power meets the apex ball first, and the rule set finds
// no foul in it unless the cue ball went down.
TEST(RuleSets, ABreakOnEachRackIsLegal)
{
    for (int rule = 0; rule < GAME_RULE_COUNT; rule++) {
        SCOPED_TRACE(testing::Message() << "rule " << rule);
        test_load_demo_executable();
        pc_overlay_reset(PART_GAME);
        g_settings.rule = rule;
        g_settings.points = 61;
        player_set_current(SLOT_PLAYER_1);
        rack_setup(rule);
        int apex = -1;
        for (int b = 1; b < BALL_COUNT; b++) {
            if ((g_balls[b].flags & BALL_ON_TABLE) && g_balls[b].pos.vx == -260096 && g_balls[b].pos.vz == 0)
                apex = b;
        }
        Aim aim = {};
        aim.power = 50;
        aim.angle = 1024;  // toward the foot of the table
        g_player = &aim;
        shot_start(&aim, &g_balls[BALL_CUE], SHOT_EVENTS_NEXT_SHOT, 1);
        int frames = 0;
        while (balls_update() && frames < 3000)
            frames++;
        ASSERT_LT(frames, 3000);
        EXPECT_EQ(g_shot_events.first_hit, apex);
        uint32_t r = judge(rule);
        if (!(r & SHOT_SCRATCH)) {
            EXPECT_EQ(r & SHOT_FOUL, 0u) << std::hex << r;
        }
        g_player = nullptr;
    }
}

}  // namespace
