#include "game/cpu.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "game/rules.h"
#include "main/fixmath.h"
#include "main/globals.h"
#include "main/random.h"
#include "psx/overlays.h"
#include "self_play.h"

namespace {

struct Spot {
    int ball;
    int x, z;
};

// Only the listed balls on the table, the break made, the computer at the
// table playing `rule`.
void layout(int rule, const std::vector<Spot>& spots, int difficulty = DIFFICULTY_HARD)
{
    static bool loaded = false;
    if (!loaded)
        self_play_init();
    loaded = true;
    pc_overlay_reset(PART_GAME);
    for (Ball& b : g_balls)
        b.flags = BALL_UNUSED;
    for (const Spot& s : spots) {
        Ball& b = g_balls[s.ball];
        b.flags = BALL_RACKED;
        b.pos = Vector{s.x, PHYSICS_REST_Y, s.z, 0};
    }
    g_shot_events = ShotEvents{};
    g_shot_events.broken = 1;
    g_settings.rule = rule;
    g_settings.difficulty = (int16_t)difficulty;
    g_settings.players = PLAYERS_1P_VS_CPU;
    g_rack_rule = rule;
    for (PlayerStats& s : g_player_stats)
        s = PlayerStats{};
    player_set_current(SLOT_COMPUTER);
    *g_player = Aim{};
}

// The heading of (x, z) in 4096ths of a turn.
int heading(int x, int z)
{
    return ratan2(z, x);
}

int heading_of(const Aim& aim)
{
    return heading(aim.dir.vx, aim.dir.vz);
}

int turn_between(int a, int b)
{
    int d = (b - a) & 4095;
    return d >= 2048 ? d - 4096 : d;
}

double distance(int ax, int az, int bx, int bz)
{
    double dx = ax - bx, dz = az - bz;
    return __builtin_sqrt(dx * dx + dz * dz);
}

// Ball 1 sits 16 cm out of the right far corner; the cue ball is on the
// line from the pocket through it.
constexpr int POCKET_X = 500048, POCKET_Z = 239952;
constexpr Spot NEAR_CORNER = {1, 440000, 180000};
constexpr Spot BEHIND_IT = {0, 200000, -60000};

TEST(CpuShot, ChoosesOnFixedLayouts)
{
    struct Case {
        const char* name;
        int rule;
        std::vector<Spot> spots;
        int ball, mode;
        int found;
        int dir_x, dir_z;  // the direction expected, within a few units
    };
    const Case cases[] = {
        {"the straight-in pot", GAME_RULE_BASIC, {BEHIND_IT, NEAR_CORNER}, 1, CPU_POTS_ONLY, CPU_FOUND_POT,
         POCKET_X - NEAR_CORNER.x, POCKET_Z - NEAR_CORNER.z},
        // Frozen on the far rail between two balls: no pocket can be
        // reached, but the ball can be hit straight on.
        {"hidden from every pocket: no pot", GAME_RULE_BASIC,
         {{0, -250000, -100000}, {1, -250000, 248361}, {2, -226530, 248361}, {3, -273470, 248361}}, 1,
         CPU_POTS_ONLY, CPU_FOUND_NOTHING, 0, 0},
        {"hidden from every pocket: a contact shot", GAME_RULE_BASIC,
         {{0, -250000, -100000}, {1, -250000, 248361}, {2, -226530, 248361}, {3, -273470, 248361}}, 1,
         CPU_ANY_SHOT, CPU_FOUND_CONTACT, 0, 4096},
        // A wall of three balls across every line to ball 1: the computer
        // kicks off the far rail, beyond the side pocket.
        {"screened from the cue ball: a kick", GAME_RULE_BASIC,
         {{0, 300000, 0}, {1, -300000, 100000}, {2, 0, 50000}, {3, 0, 26530}, {4, 0, 73470}}, 1, CPU_ANY_SHOT,
         CPU_FOUND_CONTACT, -375600, 248361},
        {"nearly touching: straight at it", GAME_RULE_9_BALL, {{0, 0, 0}, {1, 25000, 0}, {2, 48470, 0}}, 1,
         CPU_LAST_RESORT, CPU_FOUND_CONTACT, 4096, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layout(c.rule, c.spots);
        ASSERT_EQ(cpu_try_ball(c.ball, c.mode), c.found);
        if (c.found == CPU_FOUND_NOTHING)
            continue;
        EXPECT_LE(abs(turn_between(heading(c.dir_x, c.dir_z), heading_of(*g_player))), 12);
        EXPECT_GE(g_player->power, c.found == CPU_FOUND_POT ? 1 : CPU_MIN_POWER);
        EXPECT_LE(g_player->power, CPU_MAX_POWER);
        EXPECT_EQ(g_player->elevation, 0);
    }
}

// 8-ball with solids: the nearest solid is frozen on a rail between two
// stripes, a farther one lies straight in: the pot is played.
TEST(CpuShot, PrefersAPotOverANearerBall)
{
    layout(GAME_RULE_8_BALL, {BEHIND_IT, {2, 200000, 248361}, {10, 223470, 248361}, {11, 176530, 248361},
                              {5, NEAR_CORNER.x, NEAR_CORNER.z}, {9, -100000, 0}, {8, -200000, 100000}});
    g_player_stats[SLOT_COMPUTER].group = GROUP_SOLIDS;
    cpu_choose_shot();
    const int to_five = heading(NEAR_CORNER.x - BEHIND_IT.x, NEAR_CORNER.z - BEHIND_IT.z);
    EXPECT_LE(abs(turn_between(to_five, heading_of(*g_player))), 16);
}

// Every shot's error from a seed: hard stays within 15 units, normal within
// 28 and easy within 35, and the share of large errors grows as the
// difficulty falls. Exactly four random draws follow the search.
TEST(CpuShot, SpoilsTheAimByDifficulty)
{
    struct Case {
        int difficulty;
        int max_error;
    };
    const Case cases[] = {{DIFFICULTY_HARD, 15}, {DIFFICULTY_NORMAL, 28}, {DIFFICULTY_EASY, 35}};
    constexpr int SHOTS = 3000;
    int previous_share = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        layout(GAME_RULE_BASIC, {BEHIND_IT, NEAR_CORNER}, c.difficulty);
        ASSERT_EQ(cpu_try_ball(1, CPU_POTS_ONLY), CPU_FOUND_POT);
        const int exact = heading_of(*g_player);
        random_init(1234 + c.difficulty);
        int largest = 0, beyond_5 = 0;
        for (int i = 0; i < SHOTS; i++) {
            cpu_choose_shot();
            int e = abs(turn_between(exact, heading_of(*g_player)));
            largest = e > largest ? e : largest;
            beyond_5 += e > 6;
        }
        EXPECT_LE(largest, c.max_error + 1);
        EXPECT_GE(largest, c.max_error - 3);
        EXPECT_GT(beyond_5, previous_share);
        previous_share = beyond_5;
    }

    random_init(99);
    int draws[5];
    for (int& d : draws)
        d = random_next();
    random_init(99);
    cpu_choose_shot();
    EXPECT_EQ(random_next(), draws[4]);
}

TEST(CpuShot, ErrorTable)
{
    struct Case {
        int r1, r2, r3, difficulty, error;
    };
    const Case cases[] = {
        {12, 0, 0, DIFFICULTY_HARD, -15},   {24, 29, 1, DIFFICULTY_HARD, 14},  {1, 9, 10, DIFFICULTY_HARD, 4},
        {1, 9, 11, DIFFICULTY_HARD, 0},     {6, 55, 1, DIFFICULTY_NORMAL, 27}, {7, 0, 3, DIFFICULTY_NORMAL, -15},
        {7, 0, 4, DIFFICULTY_NORMAL, 0},    {3, 0, 1, DIFFICULTY_EASY, -35},   {4, 69, 3, DIFFICULTY_EASY, -15},
        {4, 55, 6, DIFFICULTY_EASY, 27},    {4, 55, 7, DIFFICULTY_EASY, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cpu_aim_error(c.r1, c.r2, c.r3, c.difficulty), c.error) << c.r1 << " " << c.r2 << " " << c.r3;
}

TEST(CpuShot, LagAndBreak)
{
    struct Case {
        int difficulty, low, high;
    };
    const Case cases[] = {{DIFFICULTY_HARD, 16, 17}, {DIFFICULTY_NORMAL, 15, 18}, {DIFFICULTY_EASY, 13, 20}};
    for (const Case& c : cases) {
        layout(GAME_RULE_9_BALL, {{0, 260096, 130048}}, c.difficulty);
        random_init(7);
        int low = 99, high = -99;
        for (int i = 0; i < 400; i++) {
            cpu_choose_lag();
            low = g_player->power < low ? g_player->power : low;
            high = g_player->power > high ? g_player->power : high;
            EXPECT_EQ(g_player->dir.vx, -4096);
        }
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }

    layout(GAME_RULE_9_BALL, {{0, 260096, 0}, {1, -260096, 0}});
    g_shot_events.broken = 0;
    g_player->spin_x = 100;
    cpu_choose_shot();
    EXPECT_EQ(g_player->dir.vz, 0);
    EXPECT_NEAR(g_player->dir.vx, -4096, 4);
    EXPECT_GE(g_player->power, 39);
    EXPECT_LE(g_player->power, 48);
    EXPECT_EQ(g_player->spin_x, 0);
}

// ------------------------------------------------------------ ball in hand

// The distances from pos to the two nearest balls in play.
struct Nearest {
    double first = 1e18, second = 1e18;
};

Nearest nearest_balls(const Vector& pos)
{
    Nearest n;
    for (int j = 1; j < BALL_COUNT; j++) {
        if (!cpu_ball_in_play(j))
            continue;
        double d = distance(pos.vx, pos.vz, g_balls[j].pos.vx, g_balls[j].pos.vz);
        n.second = std::min(n.second, std::max(n.first, d));
        n.first = std::min(n.first, d);
    }
    return n;
}

double nearest_ball(const Vector& pos)
{
    return nearest_balls(pos).first;
}

TEST(CpuPlace, StraightBehindTheBallNextToAPocket)
{
    layout(GAME_RULE_9_BALL, {{0, 0, 0}, NEAR_CORNER, {2, -300000, 0}});
    Direction pockets[POCKET_COUNT];
    cpu_pocket_directions(1, pockets);
    const Direction& d = pockets[POCKET_RIGHT_FAR];
    Vector pos = {};
    ASSERT_EQ(cpu_place_cue_ball(&pos), 1);
    const double back = (int)PHYSICS_CONTACT * 7.0 / 4096;
    EXPECT_NEAR(pos.vx, NEAR_CORNER.x - back * d.x, 40);
    EXPECT_NEAR(pos.vz, NEAR_CORNER.z - back * d.z, 40);

    // That spot taken: a nearer one on the same line, clear of the blocker.
    layout(GAME_RULE_9_BALL, {{0, 0, 0}, NEAR_CORNER, {2, (int)(NEAR_CORNER.x - back * d.x), (int)(NEAR_CORNER.z - back * d.z)}});
    ASSERT_EQ(cpu_place_cue_ball(&pos), 1);
    EXPECT_GE(nearest_ball(pos), PHYSICS_CONTACT + 1);
    EXPECT_LT(distance(pos.vx, pos.vz, NEAR_CORNER.x, NEAR_CORNER.z), back * 4096 - 1000);

    // Before the break: on the head string, up to half the width off the axis.
    layout(GAME_RULE_9_BALL, {{0, 0, 0}, {1, -260096, 0}});
    g_shot_events.broken = 0;
    random_init(5);
    for (int i = 0; i < 200; i++) {
        ASSERT_EQ(cpu_place_cue_ball(&pos), 1);
        EXPECT_EQ(pos.vx, 260096);
        EXPECT_LE(abs(pos.vz), 124180);
    }
}

// Random crowded layouts of every rule: the cue ball always lands inside
// the rails and clear of every ball, but for one it may touch (the target,
// at the contact point of a pot or beside it): a spot computed at contact
// distance comes out up to a few units short of it.
TEST(CpuPlace, NeverOverlapsABall)
{
    constexpr int TOUCH_ROUNDING = 8;
    random_init(2024);
    for (int rule = 0; rule < GAME_RULE_COUNT; rule++) {
        for (int round = 0; round < 60; round++) {
            std::vector<Spot> spots = {{0, 0, 0}};
            int count = 3 + random_next() % 13;
            for (int ball = 1; ball <= count; ball++) {
                for (int tries = 0; tries < 50; tries++) {
                    int x = random_next() % 1000000 - 500000, z = random_next() % 480000 - 240000;
                    bool free = true;
                    for (const Spot& s : spots)
                        free &= s.ball == 0 || distance(x, z, s.x, s.z) >= (int)PHYSICS_CONTACT;
                    if (free) {
                        spots.push_back({ball, x, z});
                        break;
                    }
                }
            }
            layout(rule, spots);
            g_player_stats[SLOT_COMPUTER].group = (int16_t)(round % 3);
            Vector pos = {};
            SCOPED_TRACE(testing::Message() << "rule " << rule << " round " << round);
            if (!cpu_place_cue_ball(&pos))
                continue;
            EXPECT_LE(abs(pos.vx), CPU_TABLE_X);
            EXPECT_LE(abs(pos.vz), CPU_TABLE_Z);
            Nearest n = nearest_balls(pos);
            EXPECT_GE(n.first, (int)PHYSICS_CONTACT - TOUCH_ROUNDING);
            EXPECT_GE(n.second, (int)CPU_CLEAR);
        }
    }
}

TEST(CpuPlace, NoneInALesson)
{
    layout(GAME_RULE_9_BALL, {{0, 0, 0}, NEAR_CORNER});
    g_rack_rule = RACK_LESSON_1 + 3;
    Vector pos = {1, 2, 3, 4};
    EXPECT_EQ(cpu_place_cue_ball(&pos), 0);
    EXPECT_EQ(pos.vx, 1);
}

// ------------------------------------------------------------ whole sets

// A few whole sets of every rule end without a stuck state; the long run
// is the self_play program.
TEST(CpuSelfPlay, FinishesSetsOfEveryRule)
{
    const int DIFFICULTIES[] = {DIFFICULTY_EASY, DIFFICULTY_HARD};
    self_play_init();
    for (int rule = 0; rule < GAME_RULE_COUNT; rule++) {
        for (int difficulty : DIFFICULTIES) {
            SCOPED_TRACE(testing::Message() << "rule " << rule << " difficulty " << difficulty);
            SelfPlayGame game = self_play_game(rule, difficulty, 100 + rule, 600);
            EXPECT_TRUE(game.finished);
            EXPECT_FALSE(game.stuck);
            EXPECT_GT(game.shots, 0);
        }
    }
}

}  // namespace
