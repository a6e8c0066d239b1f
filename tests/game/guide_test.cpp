/*
 * Checks the aim guide's predicted paths against the game's own physics and against its rules for
 * levels, cushions, pockets and length. physics_contact plays a real shot with balls_update until
 * the first ball is met. The guide is then asked for the same angle on the same rack, and the
 * contact point and the direction the object ball leaves are compared. g_guide_paths[0] holds the
 * cue ball's path and [1] holds the path of the ball hit. Point 0 of each is its start, so a count
 * of 1 means nothing is drawn.
 */
#include "game/guide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/game_data.h"
#include "game/physics.h"
#include "physics_replay.h"

namespace {

// The unit direction of a shot at `angle` (as the cue gives it).
SVECTOR shot_dir(int angle)
{
    // Angles run 4096 to a turn. At 3072, rsin gives -4096 and rcos gives 0, so the shot runs at
    // +4096 along x with no z.
    return SVECTOR{(int16_t)-rsin(angle), 0, (int16_t)-rcos(angle), 0};
}

double flat_distance(const Vector& a, const Vector& b)
{
    // Heights are ignored; the distance is measured on the table's plane only.
    return std::hypot((double)a.vx - b.vx, (double)a.vz - b.vz);
}

// Where the physics has the cue ball when it first meets a ball, and where
// that ball then sets off to.
struct Contact {
    int ball = 0;
    Vector cue{};
    double travel = 0;  // of the cue ball in the frame of the contact
    double object_x = 0, object_z = 0;  // unit direction of the ball hit
};

Contact physics_contact(const std::vector<ReplayBall>& rack, int angle)
{
    replay_set_table(rack);
    Aim aim = {};
    aim.power = 15;
    aim.angle = (int16_t)angle;
    g_player = &aim;
    shot_start(&aim, &g_balls[BALL_CUE], SHOT_EVENTS_NEXT_SHOT, 1);
    Contact c;
    // The loop stops at the first frame that records a hit, or after 600 frames. travel is
    // overwritten every frame, so it keeps the cue ball's movement in the contact frame only.
    for (int frame = 0; frame < 600 && !g_shot_events.first_hit; frame++) {
        Vector before = g_balls[BALL_CUE].pos;
        balls_update();
        c.travel = flat_distance(before, g_balls[BALL_CUE].pos);
    }
    c.ball = g_shot_events.first_hit;
    c.cue = g_balls[BALL_CUE].pos;
    if (c.ball) {
        const Vector& v = g_balls[c.ball].velocity;
        // The object ball's velocity is scaled to unit length so only its direction is compared.
        double l = std::hypot((double)v.vx, (double)v.vz);
        c.object_x = v.vx / l;
        c.object_z = v.vz / l;
    }
    // aim is a local here, so g_player must not keep pointing at it once the function returns.
    g_player = nullptr;
    return c;
}

// The ball whose centre is nearest the point, and how near.
int nearest_ball(const Vector& p, double* distance)
{
    // Index 0 is skipped. The result is -1 if every other ball is unused, and distance is then
    // left unwritten.
    int best = -1;
    for (int i = 1; i < BALL_COUNT; i++) {
        if (g_balls[i].flags & BALL_UNUSED)
            continue;
        double d = flat_distance(p, g_balls[i].pos);
        if (best < 0 || d < *distance) {
            best = i;
            *distance = d;
        }
    }
    return best;
}

TEST(Guide, FirstContactAgreesWithThePhysics)
{
    const int cue_x = REPLAY_HEAD_X;
    const struct {
        const char* what;
        std::vector<ReplayBall> rack;
        int angle;
        int ball;  // the first ball met, 0 for none
    } cases[] = {
        {"full hit", {{0, cue_x, 0}, {3, 0, 0}}, 3072, 3},
        {"half-ball cut", {{0, cue_x, 0}, {3, 0, 11735}}, 3072, 3},
        {"cut the other way", {{0, cue_x, 0}, {3, 0, -16000}}, 3072, 3},
        {"thin cut", {{0, cue_x, 0}, {3, 0, 22000}}, 3072, 3},
        {"angled", {{0, cue_x, 0}, {5, 100000, 150000}}, 3072 - 300, 5},
        {"the nearer of two", {{0, cue_x, 0}, {7, 200000, 5000}, {4, -50000, -6000}}, 3072, 4},
        {"the ball beside the line is missed", {{0, cue_x, 0}, {2, 0, 24500}}, 3072, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Contact physics = physics_contact(c.rack, c.angle);
        // The physics must agree on the ball first met before the guide is judged against it.
        ASSERT_EQ(physics.ball, c.ball);

        replay_set_table(c.rack);
        SVECTOR dir = shot_dir(c.angle);
        aim_guide_update(&dir, g_aim_guide, BALL_CUE, 0);
        // Level 0 gives two points: the start and the contact or cushion.
        ASSERT_EQ(g_aim_guide->count, 2);
        const Vector& end = g_aim_guide->points[1];
        double distance = 0;
        int met = nearest_ball(end, &distance);
        if (!c.ball) {
            // 23470 is two radii. A path ending farther than that from every ball touched none of
            // them.
            EXPECT_GT(distance, 23470.0) << "the path runs past every ball";
            EXPECT_TRUE(std::abs(end.vx) == GUIDE_RAIL_X || std::abs(end.vz) == GUIDE_RAIL_Z) << "to a cushion";
            continue;
        }
        EXPECT_EQ(met, c.ball);
        // At the contact the two centres lie two radii apart, with 60 units allowed for rounding.
        EXPECT_NEAR(distance, 23470.0, 60.0) << "the centres two radii apart";
        // The physics finds the contact within a frame's travel.
        EXPECT_LE(flat_distance(end, physics.cue), physics.travel + 200.0);
        // The ball hit sets off along the line of centres.
        double mx = g_balls[met].pos.vx - end.vx, mz = g_balls[met].pos.vz - end.vz;
        double ml = std::hypot(mx, mz);
        // The term inside asin is the cross product of the unit line of centres with the ball's
        // unit direction, so it is the sine of the angle between them. The tolerance of 0.035 rad
        // is about two degrees.
        EXPECT_NEAR(std::asin(mx / ml * physics.object_z - mz / ml * physics.object_x), 0.0, 0.035);
        // A positive dot product rules out the opposite direction, which has the same zero cross
        // product.
        EXPECT_GT(mx * physics.object_x + mz * physics.object_z, 0.0);
    }
}

// The guide's levels: how far the path goes past cushions and balls.
TEST(Guide, LevelsDecideHowFarThePathGoes)
{
    const int cue_x = REPLAY_HEAD_X;
    const std::vector<ReplayBall> empty = {{0, cue_x, 0}};
    // The ball sits one radius off the cue's line, which makes a half-ball cut.
    const std::vector<ReplayBall> one_ball = {{0, cue_x, 0}, {3, 0, 11735}};
    const std::vector<ReplayBall> straight = {{0, cue_x, 0}, {3, 0, 0}};
    const struct {
        const char* what;
        std::vector<ReplayBall> rack;
        int angle;
        int level;
        int points;         // of the cue ball's path
        int object_points;  // of the ball hit's
    } cases[] = {
        {"level 4 shows nothing", one_ball, 3072, 4, 1, 1},
        {"level 0 stops at the cushion", empty, 3072 + 40, 0, 2, 1},
        {"level 1 goes through one cushion", empty, 3072 + 40, 1, 3, 1},
        {"level 0 stops at the ball", one_ball, 3072, 0, 2, 1},
        {"level 1 stops at the ball", one_ball, 3072, 1, 2, 1},
        // The contact, then the deflection to the second cushion.
        {"level 2 follows the deflection", one_ball, 3072, 2, 4, 1},
        {"level 3 adds the ball's path", one_ball, 3072, 3, 4, 2},
        {"a full hit stops the cue ball", straight, 3072, 2, 2, 1},
        {"a full hit at level 3", straight, 3072, 3, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        replay_set_table(c.rack);
        SVECTOR dir = shot_dir(c.angle);
        aim_guide_update(&dir, g_aim_guide, BALL_CUE, c.level);
        // A count of 1 is only the start point. At level 4 neither path goes anywhere.
        EXPECT_EQ(g_guide_paths[0].count, c.points);
        EXPECT_EQ(g_guide_paths[1].count, c.object_points);
        for (int p = 0; p < g_guide_paths[0].count; p++)
            EXPECT_EQ(g_guide_paths[0].points[p].vy, -11735) << "at the height of a ball's centre";
        // The path starts one radius from the cue ball's centre, at its front, and not at the
        // centre itself.
        EXPECT_NEAR(flat_distance(g_guide_paths[0].points[0], g_balls[BALL_CUE].pos), 11735.0, 2.0)
            << "from the front of the ball";
        if (c.object_points == 2) {
            // The ball hit leaves away from the contact, along the centres.
            const Vector& ball = g_balls[3].pos;
            const Vector& contact = g_guide_paths[0].points[1];
            const Vector& end = g_guide_paths[1].points[1];
            // This cross product, divided by both lengths, is the sine of the angle between
            // contact-to-ball and ball-to-end. Near zero means the ball leaves straight along the
            // line of centres.
            double cross = (ball.vx - contact.vx) * (double)(end.vz - ball.vz) -
                           (ball.vz - contact.vz) * (double)(end.vx - ball.vx);
            EXPECT_NEAR(cross / flat_distance(ball, contact) / flat_distance(end, ball), 0.0, 0.01);
        }
    }
}

TEST(Guide, APathStopsInAPocketMouth)
{
    replay_set_table({{0, REPLAY_HEAD_X, 0}});
    // Toward the far right corner.
    double angle = std::atan2(-((double)GUIDE_RAIL_X - (double)REPLAY_HEAD_X), -(double)GUIDE_RAIL_Z);
    // Radians become 4096ths of a turn by multiplying by 2048/π, and the mask folds the result
    // into 0..4095.
    int a = (int)std::lround(angle * 2048 / M_PI) & 4095;
    SVECTOR dir = shot_dir(a);
    aim_guide_update(&dir, g_aim_guide, BALL_CUE, 1);
    ASSERT_EQ(g_aim_guide->count, 2) << "no bounce out of a pocket";
    // Level 1 would normally carry the path on past one cushion, so ending at two points shows
    // that the pocket stopped it.
    EXPECT_TRUE(guide_in_pocket(&g_aim_guide->points[1]));
}

TEST(Guide, APathEndsAfter300Centimetres)
{
    // A shallow angle from one end: the second cushion lies beyond reach.
    replay_set_table({{0, -500000, 0}});
    SVECTOR dir = shot_dir(3072 + 30);
    aim_guide_update(&dir, g_aim_guide, BALL_CUE, 1);
    // The three points are the start, the first cushion and the point where the length runs out.
    ASSERT_EQ(g_aim_guide->count, 3);
    const Vector* p = g_aim_guide->points;
    double length = flat_distance(g_balls[BALL_CUE].pos, p[1]) + flat_distance(p[1], p[2]);
    EXPECT_NEAR(length, GUIDE_MAX_LENGTH, 50.0);
    EXPECT_LT(std::abs(p[2].vx), GUIDE_RAIL_X) << "short of the cushion";
}

TEST(Guide, NoDirectionNoPath)
{
    replay_set_table({{0, REPLAY_HEAD_X, 0}, {3, 0, 0}});
    // Both counts start at 5 so the test can see that the call clears them, rather than leaving
    // them as they were.
    g_guide_paths[0].count = 5;
    g_guide_paths[1].count = 5;
    // The direction is almost entirely along y, with next to nothing on the table's plane.
    SVECTOR up = {100, -4096, 400, 0};  // almost straight down the cue
    aim_guide_update(&up, g_aim_guide, BALL_CUE, 3);
    EXPECT_EQ(g_guide_paths[0].count, 0);
    EXPECT_EQ(g_guide_paths[1].count, 0);
}

TEST(Guide, PocketMouthsOnTheCushionLines)
{
    const struct {
        int x, z;
        int pocket;
    } cases[] = {
        {0, GUIDE_RAIL_Z, 1},          {29308, GUIDE_RAIL_Z, 1},         {29309, -GUIDE_RAIL_Z, 0},
        {-485436, GUIDE_RAIL_Z, 0},    {-485437, -GUIDE_RAIL_Z, 1},      {GUIDE_RAIL_X, 225341, 1},
        {-GUIDE_RAIL_X, -225340, 0},   {GUIDE_RAIL_X, 0, 0},            {100000, 0, 0},
    };
    for (const auto& c : cases) {
        Vector p = {c.x, -11735, c.z, 0};
        EXPECT_EQ(guide_in_pocket(&p), c.pocket) << c.x << ", " << c.z;
    }
}

}  // namespace
