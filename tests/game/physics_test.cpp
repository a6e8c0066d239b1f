#include "game/physics.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "game/quat.h"
#include "main/fixmath.h"
#include "main/random.h"
#include "physics_replay.h"

namespace {

int length(int x, int z)
{
    return csqrt(fix_mul(x, x) + fix_mul(z, z));
}

// The skid: how far the spin is from the spin of rolling.
int skid(const Ball* b)
{
    return length(b->velocity.vz + b->spin.vx, b->spin.vz - b->velocity.vx);
}

struct Physics : testing::Test {
    Aim aim = {};

    void SetUp() override { replay_set_table({}); }
    void TearDown() override { g_player = nullptr; }

    // An awake ball on the table, rolling with the given velocity.
    Ball* place(int n, int x, int z, int vx = 0, int vz = 0)
    {
        Ball* b = &g_balls[n];
        *b = Ball{};
        b->flags = BALL_ON_TABLE;
        b->pos = {x, PHYSICS_REST_Y, z, 0};
        set_motion(b, vx, vz, -vz, vx);
        return b;
    }

    void set_motion(Ball* b, int vx, int vz, int spin_x, int spin_z)
    {
        b->velocity = {vx, 0, vz, 0};
        b->spin.vx = spin_x;
        b->spin.vz = spin_z;
        b->speed = length(vx, vz);
        b->roll_speed = length(spin_x, spin_z);
    }

    Ball* shoot(int power, int angle, int spin_x = 0, int spin_y = 0, int exact = 1)
    {
        Ball* cue = place(BALL_CUE, 0, 0);
        aim = {};
        aim.power = (int16_t)power;
        aim.angle = (int16_t)angle;
        aim.spin_x = spin_x;
        aim.spin_y = spin_y;
        g_player = &aim;
        shot_start(&aim, cue, SHOT_EVENTS_NEXT_SHOT, exact);
        return cue;
    }
};

// ------------------------------------------------------------- the shot

TEST_F(Physics, ACentreHitRollsFromTheStart)
{
    Ball* cue = shoot(24, 3072);  // toward +x
    EXPECT_EQ(cue->velocity.vx, fix_mul(2048, 68300));
    EXPECT_EQ(cue->velocity.vz, 0);
    EXPECT_EQ(cue->spin.vz, cue->velocity.vx);
    EXPECT_EQ(cue->spin.vx, -cue->velocity.vz);
    EXPECT_EQ(cue->spin.vy, 0);
    EXPECT_EQ(skid(cue), 0);
    EXPECT_FALSE(cue->flags & BALL_ASLEEP);

    // Off the axes the ball keeps to its direction while it rolls.
    cue = shoot(24, 512);
    EXPECT_EQ(cue->straight, 1);
    EXPECT_NEAR(cue->dir_x, -2896, 2);
    EXPECT_NEAR(cue->dir_z, -2896, 2);
}

TEST_F(Physics, TheTipOffsetGivesDrawFollowAndSideSpin)
{
    struct Case {
        const char* name;
        int spin_x, spin_y;
        int forward;  // sign of (spin of rolling - actual forward spin): + draw, - follow
        int side;     // sign of spin.vy
    } cases[] = {
        {"draw", 0, 16, 1, 0},
        {"follow", 0, -16, -1, 0},
        {"left", -16, 0, 0, 1},
        {"right", 16, 0, 0, -1},
    };
    for (const Case& c : cases) {
        Ball* cue = shoot(30, 3072, c.spin_x, c.spin_y);
        int rolling_spin = cue->velocity.vx;
        int shortfall = rolling_spin - cue->spin.vz;
        EXPECT_GT(cue->velocity.vx, 0) << c.name;
        EXPECT_EQ((shortfall > 100) - (shortfall < -100), c.forward) << c.name << " " << shortfall;
        EXPECT_EQ((cue->spin.vy > 0) - (cue->spin.vy < 0), c.side) << c.name;
        EXPECT_EQ(cue->straight, 0) << c.name;
        EXPECT_EQ(aim.spin_x, 0) << c.name;
        EXPECT_EQ(aim.spin_y, 0) << c.name;
    }
}

TEST_F(Physics, PowerZeroLeavesTheBallWhereItIs)
{
    Ball* cue = shoot(0, 3072);
    EXPECT_EQ(cue->speed, 0);
    EXPECT_EQ(balls_update(), 0);
    EXPECT_EQ(cue->pos.vx, 0);
    EXPECT_TRUE(cue->flags & BALL_ASLEEP);
}

TEST_F(Physics, TheSpreadVariesThePowerWithinTwoAndAHalfPercent)
{
    int exact = shoot(40, 3072)->velocity.vx;
    random_init(99);
    int low = exact, high = exact;
    for (int i = 0; i < 200; i++) {
        int v = shoot(40, 3072, 0, 0, 0)->velocity.vx;
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
    EXPECT_GE(low, exact - exact / 40 - 20);
    EXPECT_LT(low, exact - exact / 100);
    EXPECT_LE(high, exact + exact / 40 + 20);
    EXPECT_GT(high, exact + exact / 100);

    // A soft shot (base speed below 501) is always true and draws no number.
    int soft = shoot(11, 3072)->velocity.vx;
    uint16_t index = g_random_index;
    EXPECT_EQ(shoot(11, 3072, 0, 0, 0)->velocity.vx, soft);
    EXPECT_EQ(g_random_index, index);
}

// ------------------------------------------------------------- friction

TEST_F(Physics, ARollingBallLosesFortyAFrameAndKeepsRolling)
{
    // A ball on its fixed line loses exactly 40 of its measured speed; any
    // other is scaled down by a 20.12 ratio, which truncates a little more.
    for (int straight : {1, 0}) {
        Ball* b = place(0, 0, 0, 20000, 0);
        b->straight = straight;
        b->dir_x = 4096;
        int pos = 0;
        for (int frame = 1; frame <= 10; frame++) {
            int v = b->velocity.vx, speed = b->speed;
            EXPECT_EQ(balls_update(), 1);
            pos += 5 * (v / 5);
            EXPECT_EQ(b->pos.vx, pos) << frame;
            if (straight)
                EXPECT_EQ(b->velocity.vx, speed - 40) << frame;
            else
                EXPECT_NEAR(v - b->velocity.vx, 42, 4) << frame;
            EXPECT_EQ(b->spin.vz, b->velocity.vx) << frame;
            EXPECT_EQ(b->velocity.vz, 0) << frame;
        }
    }
}

TEST_F(Physics, ASlidingBallTakesUpRollingHalfFromItsSpeed)
{
    Ball* b = place(0, 0, 0);
    set_motion(b, 20000, 0, 0, 0);  // a stun: no spin at all
    int frames = 0;
    while (skid(b) > 0 && frames < 100) {
        int before = skid(b);
        ball_roll(b);
        frames++;
        EXPECT_GE(before - skid(b), before < 400 ? 0 : 395) << frames;
    }
    // The skid of 20000 falls by 400 a frame; velocity and spin meet halfway,
    // less the rolling resistance. A skid below 64 is too small to measure.
    EXPECT_EQ(frames, 50);
    EXPECT_LE(b->velocity.vx, 10000 - 40 * frames);
    EXPECT_GE(b->velocity.vx, 10000 - 45 * frames);
    EXPECT_NEAR(b->spin.vz, b->velocity.vx, 63);
}

TEST_F(Physics, SideSpinDecaysByAHundredAFrame)
{
    for (int sign : {1, -1}) {
        Ball* b = place(0, 0, 0, 20000, 0);
        b->spin.vy = 250 * sign;
        const int expected[] = {150, 50, 0, 0};
        for (int e : expected) {
            ball_roll(b);
            EXPECT_EQ(b->spin.vy, e * sign);
        }
    }
}

TEST_F(Physics, ASlowBallStopsAndFallsAsleep)
{
    Ball* b = place(0, 0, 0, 150, 100);
    b->spin.vy = 900;
    ball_roll(b);
    EXPECT_EQ(b->velocity.vx, 0);
    EXPECT_EQ(b->velocity.vz, 0);
    EXPECT_EQ(b->spin.vx, 0);
    EXPECT_EQ(b->spin.vy, 0);
    EXPECT_EQ(b->spin.vz, 0);
    EXPECT_EQ(b->speed, 0);
    EXPECT_TRUE(b->flags & BALL_ASLEEP);

    // Spin alone keeps a ball awake: a ball spinning on the spot moves off.
    b = place(1, 100000, 0);
    set_motion(b, 0, 0, 0, 3000);
    ball_roll(b);
    EXPECT_FALSE(b->flags & BALL_ASLEEP);
    EXPECT_GT(b->velocity.vx, 0);
}

// ------------------------------------------------------------- collisions

TEST_F(Physics, AHeadOnHitPassesNinetyPercentAndStopsTheStriker)
{
    Ball* cue = place(0, 0, 0, 20000, 0);
    Ball* object = place(1, 23000, 0);
    object->flags |= BALL_ASLEEP;
    ASSERT_EQ(balls_collide(1, 0), 1);
    EXPECT_NEAR(object->velocity.vx, fix_mul(20000, 3700), 20);
    EXPECT_EQ(object->velocity.vz, 0);
    EXPECT_NEAR(cue->velocity.vx, 0, 8);
    // Both roll on: the spin took the change of velocity.
    EXPECT_EQ(skid(object), 0);
    EXPECT_EQ(skid(cue), 0);
    // Backed out of the overlap, apart by at least two radii.
    EXPECT_GE(object->pos.vx - cue->pos.vx, PHYSICS_CONTACT);
    EXPECT_EQ(object->flags & (BALL_ASLEEP | BALL_TOUCHED), BALL_TOUCHED);
    EXPECT_EQ(cue->flags & (BALL_ASLEEP | BALL_TOUCHED), BALL_TOUCHED);
    EXPECT_EQ(g_shot_events.first_hit, 1);
    EXPECT_EQ(g_hit_count, 1);
    EXPECT_EQ(g_hit_volume, 90);
}

TEST_F(Physics, AHalfBallHitSendsTheBallsApartAtRightAngles)
{
    // The object ball sits 45 degrees off the cue ball's path.
    Ball* cue = place(0, 0, 0, 20000, 0);
    Ball* object = place(5, 16300, 16300);
    object->flags |= BALL_ASLEEP;
    ASSERT_EQ(balls_collide(5, 0), 1);
    Vector a = cue->velocity, b = object->velocity;
    EXPECT_NEAR(fix_mul(a.vx, b.vx) + fix_mul(a.vz, b.vz), 0, 40);
    EXPECT_GT(b.vx, 0);
    EXPECT_GT(b.vz, 0);
    EXPECT_LT(a.vz, 0);
    // Backing out of the overlap turns the line of centres a little off 45
    // degrees; the two speeds still share 0.903 of the striker's.
    int share = fix_mul(20000, 3700);
    EXPECT_NEAR(fix_mul(object->speed, object->speed) + fix_mul(cue->speed, cue->speed), fix_mul(share, share),
                fix_mul(share, share) / 100);
    EXPECT_GT(object->speed, share / 2);
    EXPECT_GT(cue->speed, share / 2);
    EXPECT_EQ(g_shot_events.first_hit, 5);
}

TEST_F(Physics, BallsMeetOnlyWithinContactAndNotOnTheSameSpot)
{
    struct Case {
        int dx;
        int met;
    } cases[] = {
        {0, 0},      // on the same spot: no direction to part along
        {63, 0},     // as good as the same spot: the square rounds to 0
        {100, 1},
        {23470, 1},  // (2R)^2
        {23471, 0},  // just out of reach
    };
    for (const Case& c : cases) {
        replay_set_table({});
        Ball* cue = place(0, 0, 0, 5000, 0);
        place(1, c.dx, 0);
        EXPECT_EQ(balls_collide(1, 0), c.met) << c.dx;
        EXPECT_EQ(cue->velocity.vx == 5000, !c.met) << c.dx;
    }
}

TEST_F(Physics, ADrawShotComesBackAfterAHeadOnHit)
{
    struct Case {
        int spin_y;
        bool comes_back;
    } cases[] = {{16, true}, {0, false}};
    for (const Case& c : cases) {
        replay_set_table({});
        Ball* cue = shoot(30, 3072, 0, c.spin_y);
        place(1, 100000, 0)->flags |= BALL_ASLEEP;
        int frame = 0;
        while (!g_shot_events.first_hit && frame < 20) {
            balls_update();
            frame++;
        }
        ASSERT_EQ(g_shot_events.first_hit, 1);
        EXPECT_GT(g_balls[1].velocity.vx, 20000);
        // Ten frames: the object ball is still on its way to the far rail.
        int contact = cue->pos.vx;
        for (int i = 0; i < 10; i++)
            balls_update();
        if (c.comes_back) {
            EXPECT_LT(cue->velocity.vx, -1000);
            EXPECT_LT(cue->pos.vx, contact - 5000);
        } else {
            EXPECT_TRUE(cue->flags & BALL_ASLEEP);
            EXPECT_EQ(cue->pos.vx, contact);
        }
    }
}

TEST_F(Physics, RestingBallsAreNotTestedAgainstEachOther)
{
    Ball* a = place(1, 0, 0);
    Ball* b = place(2, 1000, 0);
    a->flags |= BALL_ASLEEP;
    b->flags |= BALL_ASLEEP;
    EXPECT_EQ(balls_update(), 0);
    EXPECT_EQ(b->pos.vx, 1000);
    EXPECT_EQ(g_hit_count, 0);
}

// ------------------------------------------------------------- cushions

TEST_F(Physics, CushionsAndJawsReturnTheBall)
{
    struct Case {
        const char* name;
        int x, z, vx, vz, side_spin;
        int bounced;
        int vx_after, vz_after;  // the velocity after (the same when no bounce)
    } cases[] = {
        {"short rail", 508460, 0, 10000, 0, 0, 1, -6982, 0},
        {"short rail, moving in", 508460, 0, -10000, 0, 0, 0, -10000, 0},
        {"short rail, far end, slanting", -508460, 100000, -10000, 3000, 0, 1, 6982, 2095},
        {"short rail with side spin", 508460, 0, 10000, 0, 3000, 1, -6982, 3000},
        {"long rail", 200000, 248400, 2000, 10000, 0, 1, 1397, -6982},
        {"long rail, moving in", 200000, -248400, 0, 10000, 0, 0, 0, 10000},
        // 2896 is a shade under 4096 / sqrt(2): the 45-degree jaws send the
        // ball off a unit or two away from square.
        {"corner jaw of a short rail", 520000, 230000, 10000, 0, 0, 1, -2, 6979},
        {"corner jaw of a long rail", 500000, 270000, 0, 10000, 0, 1, 6981, 0},
        {"side jaw", 20000, 290000, 5000, 5000, 0, 1, -4768, -1279},
        {"side jaw, short of its line", 20000, 250000, 5000, 5000, 0, 0, 5000, 5000},
        {"side jaw, x = 0 counts as negative", 0, 310000, -5000, 5000, 0, 1, 4767, -1278},
    };
    for (const Case& c : cases) {
        replay_set_table({});
        Ball* b = place(3, c.x, c.z, c.vx, c.vz);
        b->spin.vy = c.side_spin;
        EXPECT_EQ(ball_cushions(3), c.bounced) << c.name;
        EXPECT_EQ(b->velocity.vx, c.vx_after) << c.name;
        EXPECT_EQ(b->velocity.vz, c.vz_after) << c.name;
        EXPECT_EQ(g_shot_events.cushions[3], c.bounced) << c.name;
        if (c.bounced) {
            EXPECT_EQ(skid(b), 0) << c.name;
            EXPECT_LE(b->speed, length(c.vx, c.vz) + c.side_spin) << c.name;
        }
    }
}

// ------------------------------------------------------------- pockets

TEST_F(Physics, PocketsTakeTheBallsOverThem)
{
    struct Case {
        int x, z;
        int pocket;  // -1: falls without a pocket to record; -2: stays
    } cases[] = {
        {529029, 268933, POCKET_RIGHT_FAR},   // the corner's centre
        {-510000, 250000, POCKET_LEFT_FAR},   // within 7 cm of it
        {-505000, -255000, POCKET_LEFT_NEAR},
        {505000, -250000, -2},                // short of the corner zone, not a side pocket
        {-500000, -240000, -2},
        {300000, 530000, POCKET_RIGHT_FAR},   // far beyond the long rail
        {1050000, 0, -1},                     // beyond the short rail, on the axis
        {0, 258450, POCKET_SIDE_FAR},
        {10000, -258450, POCKET_SIDE_NEAR},
        {20000, 258450, -2},                  // beside the side pocket's mouth
    };
    for (const Case& c : cases) {
        replay_set_table({});
        Ball* b = place(7, c.x, c.z, 3000, 1000);
        ball_pocket_check(7);
        bool falls = c.pocket != -2;
        EXPECT_EQ((b->flags & BALL_FALLING) != 0, falls) << c.x << " " << c.z;
        EXPECT_EQ(g_shot_events.pocketed[7], falls ? SHOT_POCKETED_NOW : SHOT_ON_TABLE) << c.x << " " << c.z;
        EXPECT_EQ(b->speed == 0 && b->velocity.vx == 0 && b->spin.vz == 0, falls) << c.x << " " << c.z;
        for (int p = 0; p < POCKET_COUNT; p++)
            EXPECT_EQ(g_pocket_balls[p], p == c.pocket ? 7 : -1) << c.x << " " << c.z << " pocket " << p;
    }
}

TEST_F(Physics, AFallTakesThreeFramesAndEndsPocketedAtRestHeight)
{
    Ball* b = place(9, 520000, 262000, 500, 0);
    const int depth[] = {2230, 8920, 20070, PHYSICS_REST_Y};
    const int moving[] = {1, 1, 1, 0};
    for (int frame = 0; frame < 4; frame++) {
        EXPECT_EQ(balls_update(), moving[frame]) << frame;
        EXPECT_EQ(b->pos.vy, depth[frame]) << frame;
    }
    EXPECT_EQ(b->flags, BALL_POCKETED | BALL_ASLEEP);
    EXPECT_EQ(b->drop_frame, 0);
    EXPECT_EQ(g_pocket_balls[POCKET_RIGHT_FAR], 9);
    EXPECT_EQ(balls_update(), 0);
    EXPECT_EQ(b->pos.vy, PHYSICS_REST_Y);
}

// ------------------------------------------------------------- the model

TEST_F(Physics, TheModelTurnsByItsSpinAndSitsAtItsPosition)
{
    Ball* b = place(2, -40960, 4096);
    for (int i = 0; i < 3; i++)
        b->matrix.m[i][i] = 4096;
    ball_update_matrix(b);
    EXPECT_EQ(b->matrix.m[0][0], 4096);
    EXPECT_EQ(b->matrix.m[0][1], 0);
    EXPECT_EQ(b->matrix.t[0], -100);
    EXPECT_EQ(b->matrix.t[1], -29);  // -28.65 mm floors
    EXPECT_EQ(b->matrix.t[2], 10);

    // One radius of spin about z a frame is one radian a frame about z.
    b->spin = {0, 0, PHYSICS_BALL_RADIUS, 0};
    ball_update_matrix(b);
    EXPECT_NEAR(b->matrix.m[0][0], rcos(648), 8);
    EXPECT_NEAR(b->matrix.m[1][0], rsin(648), 8);
    EXPECT_NEAR(b->matrix.m[0][1], -rsin(648), 8);
    EXPECT_NEAR(b->matrix.m[2][2], 4096, 8);

    // Many frames of a slanting spin keep the rows of unit length.
    b->spin = {3000, 500, -7000, 0};
    for (int i = 0; i < 300; i++)
        ball_update_matrix(b);
    for (int r = 0; r < 3; r++) {
        int x = b->matrix.m[r][0], y = b->matrix.m[r][1], z = b->matrix.m[r][2];
        EXPECT_NEAR(x * x + y * y + z * z, 4096 * 4096, 4096 * 4096 / 50) << r;
    }
}

TEST_F(Physics, TheUnitQuaternionIsTheIdentity)
{
    Quaternion q;
    Vector axis = {0, 4096, 0, 0};
    quat_from_axis_angle(&q, &axis, 0);
    EXPECT_EQ(q.w, 4096);
    MATRIX m = {};
    quat_to_matrix(&m, &q);
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(m.m[r][c], r == c ? 4096 : 0);
    }
    // Half a turn about y flips x and z.
    quat_from_axis_angle(&q, &axis, 2048);
    quat_to_matrix(&m, &q);
    EXPECT_EQ(m.m[0][0], -4096);
    EXPECT_EQ(m.m[1][1], 4096);
    EXPECT_EQ(m.m[2][2], -4096);
}

}  // namespace
