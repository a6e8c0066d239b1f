/*
 * Builds racks and replays one shot. `replay_set_table` reloads the demo executable, resets the
 * overlays and places the rack's balls. `replay_shot` aims the cue ball, calls `shot_start`, and
 * steps `balls_update` until it reports no motion or the frame limit passes. `describe_table` then
 * writes the final balls, events and pockets as text.
 */
#include "physics_replay.h"

#include <stdio.h>
#include <string.h>

#include "../support/test_demo_exe.h"
#include "game/physics.h"
#include "main/random.h"
#include "psx/overlays.h"

std::vector<ReplayBall> replay_full_rack()
{
    // Rows 20412 apart along x (23570 cos 30 degrees), balls 23570 apart
    // across; the numbers in a fixed order with the 8 in the middle.
    static const int ORDER[15] = {1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    // The cue ball, number 0, stands on the head spot on the centre line. Row r then holds r + 1
    // balls.
    std::vector<ReplayBall> rack = {{0, REPLAY_HEAD_X, 0}};
    int k = 0;
    for (int row = 0; row < 5; row++) {
        for (int i = 0; i <= row; i++)
            rack.push_back({ORDER[k++], REPLAY_FOOT_X + row * 20412, (2 * i - row) * 11785});
    }
    return rack;
}

void replay_set_table(const std::vector<ReplayBall>& rack)
{
    test_load_demo_executable();
    // The play variables and the resident ones (the random numbers that
    // spread a shot among them) as at start, whatever ran before.
    pc_overlay_reset(PART_GAME);
    pc_overlay_reset(PART_MAIN);
    // Every ball is first marked unused, so only the rack's balls take part. Each of those is
    // zeroed and given the identity matrix, with 4096 on the diagonal.
    for (Ball& b : g_balls)
        b.flags = BALL_UNUSED;
    for (const ReplayBall& r : rack) {
        Ball* b = &g_balls[r.number];
        memset(b, 0, sizeof *b);
        b->flags = BALL_RACKED;
        b->pos = {r.x, PHYSICS_REST_Y, r.z, 0};
        for (int i = 0; i < 3; i++)
            b->matrix.m[i][i] = 4096;
    }
    shot_events_reset(SHOT_EVENTS_CLEAR);
    g_racked = 1;
}

static std::string describe_table(int frames)
{
    std::string text;
    char line[160];
    snprintf(line, sizeof line, "frames %d\n", frames);
    text += line;
    for (int i = 0; i < BALL_COUNT; i++) {
        const Ball* b = &g_balls[i];
        // Unused balls are left out. Event lines appear only for balls with a cushion or pocket
        // count, and pocket lines only for pockets holding a ball.
        if (b->flags & BALL_UNUSED)
            continue;
        snprintf(line, sizeof line, "ball %d at %d %d flags %#x\n", i, b->pos.vx, b->pos.vz, b->flags);
        text += line;
    }
    snprintf(line, sizeof line, "first hit %d\n", g_shot_events.first_hit);
    text += line;
    for (int i = 0; i < BALL_COUNT; i++) {
        int cushions = g_shot_events.cushions[i], pocketed = g_shot_events.pocketed[i];
        if (!cushions && !pocketed)
            continue;
        snprintf(line, sizeof line, "ball %d cushions %d pocketed %d\n", i, cushions, pocketed);
        text += line;
    }
    for (int p = 0; p < POCKET_COUNT; p++) {
        if (g_pocket_balls[p] >= 0) {
            snprintf(line, sizeof line, "pocket %d ball %d\n", p, g_pocket_balls[p]);
            text += line;
        }
    }
    return text;
}

ReplayResult replay_shot(const ReplayShot& shot, int max_frames)
{
    replay_set_table(shot.rack);
    // A seed of 0 skips `random_init` and passes exact = 1, so the power has no spread.
    if (shot.seed)
        random_init(shot.seed);
    Aim aim = {};
    aim.power = (int16_t)shot.power;
    aim.angle = (int16_t)shot.angle;
    aim.elevation = (int16_t)shot.elevation;
    aim.spin_x = shot.spin_x;
    aim.spin_y = shot.spin_y;
    // `g_player` points at the local aim only for the shot. It is cleared before returning because
    // the aim goes out of scope.
    g_player = &aim;
    shot_start(&aim, &g_balls[BALL_CUE], SHOT_EVENTS_NEXT_SHOT, shot.seed == 0);
    ReplayResult result;
    // `frames` includes the call that reports rest. If `max_frames` passes first, `at_rest` stays
    // false.
    while (result.frames < max_frames && !result.at_rest) {
        result.frames++;
        result.at_rest = balls_update() == 0;
    }
    g_player = nullptr;
    result.text = describe_table(result.frames);
    return result;
}
