#include "game/camera.h"

#include <gtest/gtest.h>
#include <string.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "../support/test_demo_exe.h"
#include "game/game_data.h"
#include "game/game_state.h"
#include "main/globals.h"
#include "physics_replay.h"
#include "psx/overlays.h"

namespace {

// A 9-ball table: the cue ball at the head spot, balls 1 and 2 on it.
void camera_table()
{
    replay_set_table({{0, REPLAY_HEAD_X, 0}, {1, 100000, 50000}, {2, 200000, -40000}});
    g_settings.mode = GAME_TYPE_POCKET_GAME;
    g_settings.rule = GAME_RULE_9_BALL;
    player_set_current(SLOT_PLAYER_1);
    g_camera_moving = 0;
    camera_init();
}

// Runs the glide of g_camera toward g_camera_target to its end; the frames
// it took, or -1 when it did not end within `limit`.
int glide(int limit = 1000)
{
    int frames = 0;
    while (g_camera_moving && frames < limit) {
        camera_follow(&g_camera, &g_camera_target);
        frames++;
    }
    return g_camera_moving ? -1 : frames;
}

TEST(Camera, PresetViews)
{
    const int cue_x = REPLAY_HEAD_X * 10;
    const struct {
        int view;
        int angle;  // of the aim
        CameraOrbit orbit;
    } cases[] = {
        // Behind the cue ball on the line from ball 1 through it.
        {VIEW_AIM_AT_TARGET, 0, {{cue_x, -117350, 0, 0}, CAMERA_NEAR, 0, -95}},
        {VIEW_OVERVIEW, 0, {{0, 0, 0, 0}, CAMERA_FAR, 2048, -1024}},
        {VIEW_BEHIND_CUE, 700, {{cue_x, -117350, 0, 0}, CAMERA_NEAR, 700, -95}},
        // The side view looks along the quarter turn nearest the aim.
        {VIEW_SIDE, 512, {{0, 0, 0, 0}, CAMERA_START_DISTANCE, 0, -341}},
        {VIEW_SIDE, 513, {{0, 0, 0, 0}, CAMERA_START_DISTANCE, 1024, -341}},
        {VIEW_SIDE, 1536, {{0, 0, 0, 0}, CAMERA_START_DISTANCE, 1024, -341}},
        {VIEW_SIDE, 1537, {{0, 0, 0, 0}, CAMERA_START_DISTANCE, 2048, -341}},
        {VIEW_SIDE, 3584, {{0, 0, 0, 0}, CAMERA_START_DISTANCE, 3072, -341}},
        {VIEW_SIDE, 3585, {{0, 0, 0, 0}, CAMERA_START_DISTANCE, 0, -341}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.view) + ", aim " + std::to_string(c.angle));
        camera_table();
        g_player->angle = (int16_t)c.angle;
        camera_set_view(c.view, &g_camera_target);
        const CameraOrbit& o = g_camera_target.orbit;
        if (c.view == VIEW_AIM_AT_TARGET) {
            // Ball 1 lies at +x, +z of the cue ball: the eye looks from the
            // opposite side, a yaw between a half and three quarter turns.
            int expected = angle_wrap(ratan2((REPLAY_HEAD_X - 100000) / 16, (0 - 50000) / 16));
            EXPECT_EQ(o.yaw, expected);
            EXPECT_GT(o.yaw, 2048);
            EXPECT_LT(o.yaw, 3072);
        } else {
            EXPECT_EQ(o.yaw, c.orbit.yaw);
        }
        EXPECT_EQ(o.pitch, c.orbit.pitch);
        EXPECT_EQ(o.distance, c.orbit.distance);
        EXPECT_EQ(o.centre.vx, c.orbit.centre.vx);
        EXPECT_EQ(o.centre.vz, c.orbit.centre.vz);
        EXPECT_EQ(g_camera_target.target.vx, o.centre.vx) << "the eye looks at the centre";
        EXPECT_EQ(g_camera_moving, 1) << "a glide starts";
    }
}

TEST(Camera, AimAtTargetWithoutATargetChangesNothing)
{
    camera_table();
    for (int i = 1; i < BALL_COUNT; i++)
        g_balls[i].flags = BALL_POCKETED;
    Camera before = g_camera_target;
    camera_set_view(VIEW_AIM_AT_TARGET, &g_camera_target);
    EXPECT_EQ(memcmp(&before, &g_camera_target, sizeof before), 0);
    EXPECT_EQ(g_camera_moving, 0) << "no glide";
}

// Every glide: yaw about 91 and pitch about 11 units a frame, whichever
// takes longer; distance and centre arrive in step; the last frame lands on
// the target exactly and ends the glide.
TEST(Camera, GlidesBetweenPresetsRunTheirFramesAndLandExactly)
{
    const struct {
        int from, to;
        int angle;
        int frames;  // the larger of |yaw change| / 91 and |pitch change| / 11, and the landing
    } cases[] = {
        {VIEW_OVERVIEW, VIEW_SIDE, 2000, (1024 - 341) / 11 + 1},
        {VIEW_SIDE, VIEW_OVERVIEW, 2000, (1024 - 341) / 11 + 1},
        {VIEW_OVERVIEW, VIEW_BEHIND_CUE, 100, (1024 - 95) / 11 + 1},
        {VIEW_BEHIND_CUE, VIEW_SIDE, 0, (341 - 95) / 11 + 1},
        // The same pitch: the yaw sets the pace.
        {VIEW_SIDE, VIEW_SIDE, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " to " + std::to_string(c.to));
        camera_table();
        g_player->angle = (int16_t)c.angle;
        camera_set_view(c.from, &g_camera_target);
        g_camera = g_camera_target;
        g_player->angle = (int16_t)(c.to == c.from ? 1024 : c.angle);  // a side view a quarter turn on
        camera_set_view(c.to, &g_camera_target);
        int expected = c.to == c.from ? 1024 / 91 + 1 : c.frames;
        Camera previous = g_camera;
        int frames = 0;
        while (g_camera_moving && frames < 1000) {
            camera_follow(&g_camera, &g_camera_target);
            frames++;
            int d_yaw = g_camera.orbit.yaw - previous.orbit.yaw;
            int d_pitch = g_camera.orbit.pitch - previous.orbit.pitch;
            if (g_camera_moving) {
                EXPECT_LE(std::abs(d_yaw), 92 * 2) << "frame " << frames;
                EXPECT_LE(std::abs(d_pitch), 12 * 2) << "frame " << frames;
            }
            previous = g_camera;
        }
        EXPECT_NEAR(frames, expected, 1);
        EXPECT_EQ(memcmp(&g_camera.orbit, &g_camera_target.orbit, sizeof g_camera.orbit), 0) << "landed";
        EXPECT_EQ(memcmp(&g_camera.eye, &g_camera_target.eye, sizeof g_camera.eye), 0);
    }
}

TEST(Camera, AGlideAtTheTargetEndsInOneFrame)
{
    camera_table();
    g_camera_target = g_camera;
    g_camera_target.orbit.distance = CAMERA_NEAR;  // only the distance differs
    camera_update(&g_camera_target);
    g_camera_moving = 1;
    EXPECT_EQ(glide(), 1);
    EXPECT_EQ(g_camera.orbit.distance, CAMERA_NEAR);
}

TEST(Camera, AGlideTurnsTheShortWay)
{
    camera_table();
    g_camera.orbit.yaw = 0;
    g_camera_target = g_camera;
    g_camera_target.orbit.yaw = 4000;
    g_camera_moving = 1;
    camera_follow(&g_camera, &g_camera_target);
    EXPECT_EQ(g_camera.orbit.yaw, -96) << "96 units back, not 4000 on";
    EXPECT_EQ(glide(), 1);
    EXPECT_EQ(g_camera.orbit.yaw, 4000);
}

TEST(Camera, OrbitLimits)
{
    const struct {
        int yaw, pitch, distance;
        int limited_yaw, limited_pitch, limited_distance;
    } cases[] = {
        {100, -500, 0x1000000, 100, -500, 0x1000000},
        {-1, -2000, 0, 4095, -1012, 0x8D0000},
        {4096, 0, 0x7FFFFFFF, 0, -68, 0x2710000},
        {-4096, -1012, 0x8D0000, 0, -1012, 0x8D0000},
        {8200, -68, 0x2710000, 8, -68, 0x2710000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("yaw " + std::to_string(c.yaw) + " pitch " + std::to_string(c.pitch));
        camera_table();
        g_camera.orbit.yaw = c.yaw;
        g_camera.orbit.pitch = c.pitch;
        g_camera.orbit.distance = c.distance;
        camera_limit(&g_camera);
        EXPECT_EQ(g_camera.orbit.yaw, c.limited_yaw);
        EXPECT_EQ(g_camera.orbit.pitch, c.limited_pitch);
        EXPECT_EQ(g_camera.orbit.distance, c.limited_distance);
        // The eye follows: straight above the centre would be pitch -1024.
        EXPECT_LT(g_camera.eye.vy, 0) << "the eye stays above the table";
    }
}

TEST(Camera, TheEyeOrbitsTheCentre)
{
    camera_table();
    const struct {
        int yaw, pitch;
        int sign_x, sign_z;
    } cases[] = {{0, -512, 0, 1}, {1024, -512, 1, 0}, {2048, -512, 0, -1}, {3072, -512, -1, 0}};
    for (const auto& c : cases) {
        g_camera.orbit.yaw = c.yaw;
        g_camera.orbit.pitch = c.pitch;
        g_camera.orbit.distance = CAMERA_START_DISTANCE;
        camera_update(&g_camera);
        // 45 degrees up: the height and the flat distance are equal.
        int flat = (int)std::hypot((double)g_camera.eye.vx, (double)g_camera.eye.vz);
        EXPECT_NEAR(flat, -g_camera.eye.vy, CAMERA_START_DISTANCE / 1000);
        EXPECT_NEAR(g_camera.eye.vx, c.sign_x * flat, CAMERA_START_DISTANCE / 1000) << c.yaw;
        EXPECT_NEAR(g_camera.eye.vz, c.sign_z * flat, CAMERA_START_DISTANCE / 1000) << c.yaw;
    }
}

}  // namespace
