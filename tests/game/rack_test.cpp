/*
 * Checks the rack, respot, rerack and target-ball code against the globals of the loaded demo
 * executable. Most tests start from fresh_game, set up a rack with rack_setup, then write g_balls
 * and g_shot_events directly through place and pocket_now. Each then calls one game function and
 * reads back the globals it changed. expect_at is the common check: a ball must be exactly
 * BALL_RACKED, at resting height, on the given x and z.
 */
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "../support/test_demo_exe.h"
#include "game/layouts.h"
#include "game/physics.h"
#include "game/rules.h"
#include "main/globals.h"
#include "main/random.h"
#include "psx/overlays.h"

namespace {

// Reloads the demo executable and resets the game overlay, so each case begins from the same
// globals and edits left by an earlier case are undone.
void fresh_game()
{
    test_load_demo_executable();
    pc_overlay_reset(PART_GAME);
}

// Expected resting place of one ball: its index into g_balls and its x and z; y is always checked
// against PHYSICS_REST_Y.
struct Probe {
    int ball;
    int x, z;
};

// Fails unless the flags equal BALL_RACKED exactly, so a ball also marked asleep or pocketed does
// not pass. The trace names the ball because many probes share this one call site.
void expect_at(const Probe& p)
{
    SCOPED_TRACE(testing::Message() << "ball " << p.ball);
    const Ball& b = g_balls[p.ball];
    EXPECT_EQ(b.flags, BALL_RACKED);
    EXPECT_EQ(b.pos.vx, p.x);
    EXPECT_EQ(b.pos.vy, PHYSICS_REST_Y);
    EXPECT_EQ(b.pos.vz, p.z);
}

// Indices of every ball without BALL_UNUSED, in ascending order, so the result can be compared
// with a literal vector.
std::vector<int> balls_in_play()
{
    std::vector<int> balls;
    for (int i = 0; i < BALL_COUNT; i++) {
        if (!(g_balls[i].flags & BALL_UNUSED))
            balls.push_back(i);
    }
    return balls;
}

TEST(Rack, PlacesTheBallsOfEachRule)
{
    struct Case {
        int rack;
        std::vector<Probe> probes;  // the cue ball, the apex and the centre of the triangle
    };
    // Every ball index, cue ball included: the expected in-play set for each game rack except
    // 9-ball.
    const std::vector<int> FULL = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Rows step 40632 along x from the apex: -260096, -300728, -341360. The lag rack puts its two
    // balls side by side at x 260096, z 130048 and -130048.
    const Case cases[] = {
        {GAME_RULE_9_BALL, {{0, 300000, 0}, {1, -260096, 0}, {9, -300728, 0}, {3, -341360, 0}}},
        {GAME_RULE_8_BALL, {{0, 300000, 0}, {15, -260096, 0}, {8, -300728, 0}, {5, -341360, -46940}}},
        {GAME_RULE_ROTATION, {{0, 300000, 0}, {1, -260096, 0}, {13, -300728, 0}, {3, -341360, -46940}}},
        {GAME_RULE_14_1, {{0, 300000, 0}, {15, -260096, 0}, {12, -300728, 0}, {5, -341360, -46940}}},
        {RACK_LAG, {{0, 260096, 130048}, {BALL_LAG_2, 260096, -130048}}},
        {RACK_LESSON_1, {{0, 260096, 0}, {1, 0, 0}}},
        {RACK_LESSON_1 + 15, {{0, 260096, 0}, {1, -410000, 170000}, {3, -370000, 145000}, {2, -330000, 120000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rack " << c.rack);
        fresh_game();
        rack_setup(c.rack);
        for (const Probe& p : c.probes)
            expect_at(p);
        // 9-ball racks only balls 0 to 9, every other game rule all sixteen, the lag rack two;
        // lesson racks are not checked for which balls play.
        if (c.rack == GAME_RULE_9_BALL) {
            EXPECT_EQ(balls_in_play(), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        } else if (c.rack < GAME_RULE_COUNT) {
            EXPECT_EQ(balls_in_play(), FULL);
        } else if (c.rack == RACK_LAG) {
            EXPECT_EQ(balls_in_play(), std::vector<int>({0, BALL_LAG_2}));
        }
        // rack_setup records the rack number for lessons and the lag too, not only for game rules.
        EXPECT_EQ(g_rack_rule, c.rack);
    }
}

// Every rack stands on the cloth inside the rails, no two balls closer
// than a tight triangle sets them, and each ball number at most once.
TEST(Rack, EveryRackFitsTheTable)
{
    // Reads the rack table directly, so no game state is loaded.
    for (int rack = 0; rack < RACK_COUNT; rack++) {
        SCOPED_TRACE(testing::Message() << "rack " << rack);
        const RackDef& def = g_racks[rack];
        ASSERT_GE(def.count, 2);
        ASSERT_LE(def.count, RACK_MAX_SPOTS);
        // fixed must be true exactly for racks from RACK_LESSON_1 up to but not including
        // RACK_LAG.
        EXPECT_EQ(def.fixed, rack >= RACK_LESSON_1 && rack < RACK_LAG);
        for (int i = 0; i < def.count; i++) {
            const RackSpot& s = def.spots[i];
            EXPECT_LE(abs(s.pos.vx), 508457);
            EXPECT_LE(abs(s.pos.vz), 248361);
            EXPECT_EQ(s.pos.vy, PHYSICS_REST_Y);
            for (int j = 0; j < i; j++) {
                const RackSpot& t = def.spots[j];
                // Distances are squared in double: coordinates reach about 500000, so dx*dx would
                // overflow a 32-bit int.
                double dx = s.pos.vx - t.pos.vx, dz = s.pos.vz - t.pos.vz;
                EXPECT_GE(dx * dx + dz * dz, 23400.0 * 23400.0) << "spots " << j << " and " << i;
                // Only earlier spots are compared, so each pair is tested once.
                EXPECT_NE(s.ball, t.ball);
            }
        }
    }
}

TEST(Rack, ClearsTheSetsState)
{
    fresh_game();
    // Non-zero stats show whether fouls, points and group are reset, while sets must survive the
    // rack.
    for (PlayerStats& s : g_player_stats)
        s = {3, 40, 2, GROUP_STRIPES, {}};
    // Every byte set to 1, so any field rack_setup leaves uncleared shows in the memcmp below.
    memset(&g_shot_events, 1, sizeof g_shot_events);
    g_pocket_balls[POCKET_SIDE_FAR] = 4;
    g_balls[12].flags = BALL_POCKETED | BALL_ASLEEP;
    g_balls[12].velocity = {100, 0, 100, 0};
    // Cleared first so the test sees rack_setup raise it to 1.
    g_racked = 0;
    rack_setup(GAME_RULE_8_BALL);
    for (const PlayerStats& s : g_player_stats) {
        EXPECT_EQ(s.fouls, 0);
        EXPECT_EQ(s.points, 0);
        EXPECT_EQ(s.group, GROUP_OPEN);
        EXPECT_EQ(s.sets, 2);  // the match's score stays
    }
    ShotEvents zero = {};
    EXPECT_EQ(memcmp(&g_shot_events, &zero, sizeof zero), 0);
    EXPECT_EQ(g_pocket_balls[POCKET_SIDE_FAR], -1);
    EXPECT_EQ(g_balls[12].flags, BALL_RACKED);
    EXPECT_EQ(g_balls[12].velocity.vx, 0);
    EXPECT_EQ(g_racked, 1);
    // A lesson's balls keep their flags and add "asleep"; an unknown rack
    // changes nothing.
    rack_setup(RACK_LESSON_1 + 11);
    // In lesson 11, ball 8 stands racked and ball 9 is left out.
    EXPECT_EQ(g_balls[8].flags, BALL_RACKED);
    EXPECT_EQ(g_balls[9].flags, BALL_UNUSED);
    // Both out-of-range numbers must return without touching g_rack_rule, which still holds the
    // lesson set above.
    rack_setup(RACK_COUNT);
    rack_setup(-1);
    EXPECT_EQ(g_rack_rule, RACK_LESSON_1 + 11);
}

// Basic racks the fifteen in an order drawn from the random numbers: each
// ball once, the same order for the same seed.
TEST(Rack, BasicDrawsAnOrder)
{
    auto order = [](int seed) {
        fresh_game();
        // Resetting the main overlay as well clears the generator, so random_init alone decides
        // the draw.
        pc_overlay_reset(PART_MAIN);  // the generator's state outlives a seed
        random_init(seed);
        rack_setup(GAME_RULE_BASIC);
        std::vector<int> balls;
        // Spot 0 is skipped; spots 1 onward are matched by x and z against balls 1 to 15, giving
        // the ball on each spot in spot order.
        for (int i = 1; i < RACK_MAX_SPOTS; i++) {
            for (int b = 1; b <= 15; b++) {
                if (g_balls[b].pos.vx == g_rack_full[i].pos.vx && g_balls[b].pos.vz == g_rack_full[i].pos.vz)
                    balls.push_back(b);
            }
        }
        return balls;
    };
    std::vector<int> a = order(1), b = order(1), c = order(77);
    // Fifteen matches plus the sorted check prove each ball sits on exactly one spot.
    ASSERT_EQ(a.size(), 15u);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(a, b);
    // Seeds 1 and 77 must give different orders, so the draw depends on the seed.
    EXPECT_NE(a, c);
}

// ------------------------------------------------------------ respotting

void place(int ball, int x, int z)
{
    g_balls[ball].flags = BALL_RACKED;
    g_balls[ball].pos = {x, PHYSICS_REST_Y, z, 0};
}

void pocket_now(int ball)
{
    g_balls[ball].flags = BALL_POCKETED | BALL_ASLEEP;
    // Moves the ball off the foot-spot axis so its stale position cannot block a respot.
    g_balls[ball].pos = {500000, PHYSICS_REST_Y, 250000, 0};
    // The shot record is what ball_respot reads to find the balls pocketed in this shot.
    g_shot_events.pocketed[ball] = SHOT_POCKETED_NOW;
}

// A table with the cue ball at the head spot and the given balls pocketed
// in this shot; every other ball out of the game.
void respot_table(const std::vector<int>& pocketed)
{
    fresh_game();
    // The lag rack leaves the cue ball and BALL_LAG_2 at x 260096, far from the foot spot at
    // -260096; the cue ball then goes to the head spot.
    rack_setup(RACK_LAG);
    place(0, RACK_HEAD_X, 0);
    for (int b : pocketed)
        pocket_now(b);
}

TEST(Respot, PutsBallsOnTheLongAxisNearestTheFootSpot)
{
    struct Case {
        const char* name;
        std::vector<Probe> table;  // balls standing on the table
        std::vector<int> pocketed;
        int which;
        std::vector<Probe> expected;
    };
    // Places step 23471 along the axis from the foot spot: -283567 on the foot side, -236625 on
    // the head side. With ball 7 at -262000, -283567 lies 21567 from it and is blocked, so ball 3
    // goes to -236625. With the spot and both neighbours taken, the next place out is -260096 - 2
    // * 23471 = -307038. A ball 23470 off the axis still leaves the spot usable.
    const Case cases[] = {
        {"foot spot free: the spot, then the next place out", {}, {3, 5}, RESPOT_POCKETED,
         {{3, -260096, 0}, {5, -283567, 0}}},
        {"foot spot taken: the nearer side", {{7, -262000, 0}}, {3}, RESPOT_POCKETED, {{3, -236625, 0}}},
        {"a ball off the axis leaves the spot free", {{7, -260096, 23470}}, {3}, RESPOT_POCKETED,
         {{3, -260096, 0}}},
        {"a line of balls pushes the place along", {{7, -260096, 0}, {10, -283567, 10000}, {11, -236625, 0}}, {3},
         RESPOT_POCKETED, {{3, -307038, 0}}},
        {"solids only", {}, {3, 12}, RESPOT_SOLIDS, {{3, -260096, 0}}},
        {"stripes only", {}, {3, 12, 14}, RESPOT_STRIPES, {{12, -260096, 0}, {14, -283567, 0}}},
        {"the 9", {}, {2, 9}, RESPOT_9, {{9, -260096, 0}}},
        // The second ball looks for a free place too.
        {"a ball just beyond the first place", {{7, -290000, 0}}, {3, 5}, RESPOT_POCKETED,
         {{3, -260096, 0}, {5, -236625, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        respot_table(c.pocketed);
        for (const Probe& p : c.table)
            place(p.ball, p.x, p.z);
        // which picks the balls to respot: all pocketed, only solids, only stripes, or only the 9.
        ball_respot(&g_shot_events, c.which);
        for (const Probe& p : c.expected)
            expect_at(p);
        // Any pocketed ball not in the expected list must still be down and asleep, proving that
        // which left it out.
        for (int b : c.pocketed) {
            bool expected = false;
            for (const Probe& p : c.expected)
                expected |= p.ball == b;
            if (!expected) {
                EXPECT_EQ(g_balls[b].flags, BALL_POCKETED | BALL_ASLEEP) << "ball " << b;
            }
        }
    }
}

// Balls out of the game keep their last places; they must not push the
// respotted ball away.
TEST(Respot, IgnoresBallsOutOfTheGame)
{
    respot_table({9});
    // Ball 12, out of the game, and the scratched cue ball both sit on the foot spot; the 9 must
    // still land there.
    g_balls[12].flags = BALL_UNUSED;
    g_balls[12].pos = {RACK_FOOT_X, PHYSICS_REST_Y, 0, 0};
    g_balls[0].flags = BALL_POCKETED | BALL_ASLEEP;  // a scratch
    g_balls[0].pos = {RACK_FOOT_X, PHYSICS_REST_Y, 0, 0};
    ball_respot(&g_shot_events, RESPOT_9);
    expect_at({9, RACK_FOOT_X, 0});
}

// ------------------------------------------------------------ rerack

TEST(Rerack, RacksFourteenAndClearsTheRack)
{
    const int RACK_AREA_X = -280412;  // a place inside the triangle's area
    struct Case {
        const char* name;
        Probe cue, last;  // last.ball 0: no numbered ball left
        Probe cue_after, last_after;
    };
    // A ball inside the triangle's area moves to the head spot (RACK_HEAD_X, 0), or to 0, 0 when
    // the other ball is on or near the head spot. A ball clear of the area keeps its place.
    const Case cases[] = {
        {"both clear of the rack", {0, 100000, -100000}, {3, 100000, 100000}, {0, 100000, -100000},
         {3, 100000, 100000}},
        {"the last ball in the rack", {0, 100000, -100000}, {3, RACK_AREA_X, 0}, {0, 100000, -100000},
         {3, RACK_HEAD_X, 0}},
        {"the last ball in the rack, the cue ball on the head spot", {0, RACK_HEAD_X, 10000}, {3, RACK_AREA_X, 0},
         {0, RACK_HEAD_X, 10000}, {3, 0, 0}},
        {"the cue ball in the rack", {0, RACK_AREA_X, 60000}, {3, 100000, 100000}, {0, RACK_HEAD_X, 0},
         {3, 100000, 100000}},
        {"the cue ball in the rack, the last ball on the head spot", {0, RACK_AREA_X, 60000}, {3, 250000, 0},
         {0, 0, 0}, {3, 250000, 0}},
        {"both in the rack", {0, RACK_AREA_X, 60000}, {3, RACK_AREA_X, 0}, {0, RACK_HEAD_X, 0}, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_game();
        // Every numbered ball is then pocketed, and only the cue ball and the last ball are stood
        // back up.
        rack_setup(GAME_RULE_14_1);
        for (int b = 1; b <= 15; b++)
            pocket_now(b);
        place(0, c.cue.x, c.cue.z);
        place(c.last.ball, c.last.x, c.last.z);
        rerack();
        expect_at(c.cue_after);
        expect_at(c.last_after);
        int spot = 0;
        // Reracked balls fill g_rerack_spots from 15 down, skipping the last ball: with 3 left, 15
        // takes spot 0, 4 spot 11, 2 spot 12 and 1 spot 13.
        for (int b = 15; b >= 1; b--) {
            if (b == c.last.ball)
                continue;
            const Vector& p = g_rerack_spots[spot++];
            expect_at({b, p.vx, p.vz});
        }
    }
}

TEST(Rerack, WithNoBallLeftTheOneStaysDown)
{
    fresh_game();
    rack_setup(GAME_RULE_14_1);
    for (int b = 1; b <= 15; b++)
        pocket_now(b);
    place(0, -280412, 0);
    rerack();
    // Balls 15 down to 2 take spots 0 to 13 (spot 15 - b). Ball 1 stays pocketed, and the cue
    // ball, inside the rack area, goes to the head spot.
    for (int b = 15; b >= 2; b--)
        expect_at({b, g_rerack_spots[15 - b].vx, g_rerack_spots[15 - b].vz});
    EXPECT_EQ(g_balls[1].flags, BALL_POCKETED | BALL_ASLEEP);
    expect_at({0, RACK_HEAD_X, 0});
}

// ------------------------------------------------------------ target ball

TEST(TargetBall, FollowsTheRuleAndTheGroup)
{
    struct Case {
        const char* name;
        int rule;
        int group;
        std::vector<int> down;
        int expected;
        // Break state for the cases that do not give one.
        uint8_t broken = BREAK_OPEN_TABLE;
    };
    // Stripes count down from 15, so with 15 down the target is 14; solids count up. With the
    // group cleared the 8 follows, and with group and 8 gone, -1. The last case has an open group,
    // but its break state BREAK_GROUPS_NEW_STRIPES still picks stripes.
    const Case cases[] = {
        {"9-ball: the lowest", GAME_RULE_9_BALL, GROUP_OPEN, {1, 2}, 3},
        {"8-ball open table: the lowest", GAME_RULE_8_BALL, GROUP_OPEN, {1}, 2},
        {"solids: the lowest solid", GAME_RULE_8_BALL, GROUP_SOLIDS, {1, 2, 9}, 3},
        {"stripes: the highest stripe", GAME_RULE_8_BALL, GROUP_STRIPES, {1, 15}, 14},
        {"group cleared: the 8", GAME_RULE_8_BALL, GROUP_STRIPES, {9, 10, 11, 12, 13, 14, 15}, 8},
        {"nothing left", GAME_RULE_8_BALL, GROUP_SOLIDS, {1, 2, 3, 4, 5, 6, 7, 8}, -1},
        {"rotation ignores groups", GAME_RULE_ROTATION, GROUP_STRIPES, {1}, 2},
        {"the group the opponent left", GAME_RULE_8_BALL, GROUP_OPEN, {1, 15}, 14, BREAK_GROUPS_NEW_STRIPES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_game();
        // Only the 9-ball rule uses the 9-ball rack; the others share the full 8-ball rack, and
        // g_settings.rule alone decides how target_ball chooses.
        rack_setup(c.rule == GAME_RULE_9_BALL ? GAME_RULE_9_BALL : GAME_RULE_8_BALL);
        g_settings.rule = c.rule;
        g_current_player = SLOT_PLAYER_2;
        // Set after rack_setup, which resets every group to open.
        g_player_stats[SLOT_PLAYER_2].group = (int16_t)c.group;
        for (int b : c.down)
            pocket_now(b);
        g_shot_events.broken = c.broken;
        EXPECT_EQ(target_ball(), c.expected);
    }
    // The lag rack under the 9-ball rule aims at BALL_LAG_2; once that ball is pocketed nothing is
    // left and the result is -1. This part reuses the last case's state without fresh_game.
    rack_setup(RACK_LAG);
    g_settings.rule = GAME_RULE_9_BALL;
    EXPECT_EQ(target_ball(), BALL_LAG_2);
    pocket_now(BALL_LAG_2);
    EXPECT_EQ(target_ball(), -1);
}

}  // namespace
