#pragma once

#include <stdint.h>

#include "game/game_data.h"
#include "main/pad.h"

// What a human does between shots: turning the aim, raising the cue,
// setting the tip offset, the power gauge and placing the cue ball; and the
// angle of a direction chosen by the computer.

enum {
    AIM_ELEVATION_MAX = 1024,
    AIM_ELEVATION_STEP = 11,
    SPIN_RADIUS_SQ = 458,  // the tip offset stays within this disc
    POWER_MAX = 50,
    // Techniques of the contest record that act on the gauge.
    TECH_GAUGE_HALF = 3,
    TECH_GAUGE_THIRD = 4,
    TECH_GAUGE_DIRECT = 5,
};

extern int32_t g_gauge_delay;

// Turns the aim by `d_angle` and raises the cue by `d_elevation` (0..1024).
void aim_turn(int d_angle, int d_elevation);
// Moves the tip offset by (dx, dy) unless that leaves its disc.
void spin_move(int dx, int dy);
// One frame of the power gauge: 0..50 and back, one unit a frame (slower or
// by hand with the contest's techniques).
void power_gauge_update(Aim* aim);
// Raises the cue one step when, drawn along the aim's direction at its tip
// offset, it would pass through a ball; 1 when it did (the cue is then
// placed again), 0 when nothing is in the way or the cue stands upright.
int cue_raise_over_balls();
// Angle and elevation from the aim's direction.
void aim_from_dir(Aim* aim);
// One frame of placing the cue ball: first the table work the last shot
// left (rerack, respots); then, with ball in hand, the ball moves with the
// held directions (behind the head string when `anywhere` is 0) until Cross
// confirms a free spot. 1 once nothing is left to place.
int cue_ball_place(int anywhere);
// The respots and rerack the last shot's result asks for, done and cleared.
void table_work_respots();
// One frame of the aim controls (turning with acceleration, elevation, tip
// offset, and the camera when it follows the aim) and of the free look.
void aim_controls(const PadState* pad);
void look_controls(const PadState* pad);
