#pragma once

#include <stdint.h>

#include "game/game_data.h"

// The balls on the table, in 20.12 fixed point with the console's rounding:
// every frame runs five sub-steps of motion, ball-to-ball collisions and
// cushions, then friction and the falls into the pockets. The results
// depend on the exact bits of fix_mul, fix_div and csqrt, so none of the
// arithmetic below may be rearranged.
//
// The outline a ball's centre meets: straight rails at |x| = 508457 (the
// short rails, at the ends of x) and |z| = 248361 (the long rails), jaws at
// 45 degrees into the corner pockets and at 60 degrees into the side
// pockets.

// Ball dimensions. The simulation's radius is 2.865 cm; the scene and the
// aiming code work with a 2.855 cm ball of their own, and the two must not be
// merged: the game's behaviour depends on each of them where it is used.
enum {
    PHYSICS_BALL_RADIUS = 11735,
    PHYSICS_BALL_RADIUS_SQ = 33620,
    PHYSICS_CONTACT = 23470,     // two radii
    PHYSICS_CONTACT_SQ = 134482, // (two radii) squared
    PHYSICS_REST_Y = -PHYSICS_BALL_RADIUS,  // pos.vy of a ball on the cloth
};

// Pocket: the six pockets, in g_pocket_balls. "Far" is z > 0, "left" x < 0.
enum Pocket {
    POCKET_LEFT_FAR = 0,
    POCKET_SIDE_FAR = 1,
    POCKET_RIGHT_FAR = 2,
    POCKET_LEFT_NEAR = 3,
    POCKET_SIDE_NEAR = 4,
    POCKET_RIGHT_NEAR = 5,
    POCKET_COUNT = 6,
};

// The last ball that dropped into each pocket in this shot, -1 for none.
extern int16_t g_pocket_balls[POCKET_COUNT];
// Ball-to-ball contacts of the current frame and the loudest of them.
extern int32_t g_hit_count;
extern int32_t g_hit_volume;
// 1 from racking until the first frame with four contacts (the break).
extern int32_t g_racked;
// Switches of the three phases of a sub-step (all 1).
extern int32_t g_physics_move;
extern int32_t g_physics_collide;
extern int32_t g_physics_cushions;

// Turns the aim into the ball's velocity and spin and starts the shot:
// `mode` is the ShotEventsReset of the shot; `exact` != 0 leaves out the
// random spread of the power. Clears the aim's tip offsets.
void shot_start(Aim* aim, Ball* ball, int mode, int exact);
// One frame of the simulation; 1 while anything moves or falls.
int balls_update();
// Turns the ball's model by one frame of its spin and places it at its
// position.
void ball_update_matrix(Ball* ball);

// The steps of a frame, for the aiming guide and the tests.
// Friction, once a frame for an awake ball.
void ball_roll(Ball* ball);
// 1 when balls a and b touch; they then bounce apart.
int balls_collide(int a, int b);
// 1 when ball i bounced off a rail or a jaw in this sub-step.
int ball_cushions(int i);
// Starts ball i's fall when its centre is over a pocket.
void ball_pocket_check(int i);
