#pragma once

#include <stdint.h>

#include "psx/libgte.h"

// The play program's shared records: the shot being set up, the balls and
// what happened during the last shot. Positions are 20.12 centimetres with
// the table's centre at the origin, x along the table, z across it and y
// downwards; velocities and spins are 20.12 centimetres per game frame.

// The shot a player is setting up; also the record of a stored lesson shot.
struct Aim {
    int32_t spin_x;     // side offset of the cue tip from the ball's centre
    int32_t spin_y;     // vertical offset of the tip (positive: below centre)
    int32_t unused8;    // cleared with the record, never read
    int32_t unusedC;
    int16_t power;      // gauge value 0..50
    int16_t power_step; // +1 while the gauge rises, -1 while it falls
    SVECTOR dir;        // unit direction of the shot on the table, 4096 = 1.0
    int16_t angle;      // heading, 4096ths of a turn
    int16_t elevation;  // cue elevation, 4096ths of a turn
    Vector cue_offset;  // cue position relative to the ball, for drawing
    int32_t stroke;     // how far the cue is drawn back, 20.12 cm
};
static_assert(sizeof(Aim) == 0x34);
static_assert(__builtin_offsetof(Aim, unused8) == 0x08 && __builtin_offsetof(Aim, unusedC) == 0x0C &&
              __builtin_offsetof(Aim, power) == 0x10 && __builtin_offsetof(Aim, power_step) == 0x12 &&
              __builtin_offsetof(Aim, dir) == 0x14 && __builtin_offsetof(Aim, angle) == 0x1C &&
              __builtin_offsetof(Aim, elevation) == 0x1E && __builtin_offsetof(Aim, cue_offset) == 0x20 &&
              __builtin_offsetof(Aim, stroke) == 0x30);

// Ball 0 is the cue ball, 1..15 the numbered balls, 16 the second player's
// ball of the lag.
enum { BALL_COUNT = 17, BALL_CUE = 0, BALL_LAG_2 = 16 };

// Ball::flags.
enum : uint16_t {
    BALL_ON_TABLE = 0x0001,
    BALL_POCKETED = 0x0002,  // its fall has ended
    BALL_ASLEEP = 0x0004,    // at rest, left out of the motion until struck
    BALL_TOUCHED = 0x0008,   // met another ball in the current sub-step
    BALL_FALLING = 0x0010,   // on its way down a pocket
    BALL_UNUSED = 0x0080,    // not in this game
    BALL_RACKED = BALL_ON_TABLE | BALL_ASLEEP,
};

// The part of a ball the simulation and the scene share. `spin` is the
// angular velocity times the radius: a ball rolls without skidding when
// spin.vx = -velocity.vz and spin.vz = velocity.vx; spin.vy is side spin.
// The ball's model and the model's work area follow `matrix` in the full
// record; they join it with the model library.
struct Ball {
    uint16_t flags;
    uint16_t unk2;
    Vector velocity;  // vy stays 0
    Vector spin;
    Vector pos;       // a ball on the cloth has vy = -11735
    int16_t drop_frame;
    uint16_t unk36;
    int32_t dir_x;     // unit rolling direction while `straight`
    int32_t straight;  // 1 while the ball keeps to (dir_x, dir_z)
    int32_t dir_z;
    int32_t unk44;
    int32_t speed;       // |(velocity.vx, velocity.vz)|
    int32_t roll_speed;  // |(spin.vx, spin.vz)|
    MATRIX matrix;       // the model's orientation; translation in millimetres
};
static_assert(sizeof(Ball) == 0x70);
static_assert(__builtin_offsetof(Ball, velocity) == 0x04 && __builtin_offsetof(Ball, spin) == 0x14 &&
              __builtin_offsetof(Ball, pos) == 0x24 && __builtin_offsetof(Ball, drop_frame) == 0x34 &&
              __builtin_offsetof(Ball, unk36) == 0x36 && __builtin_offsetof(Ball, dir_x) == 0x38 &&
              __builtin_offsetof(Ball, straight) == 0x3C && __builtin_offsetof(Ball, dir_z) == 0x40 &&
              __builtin_offsetof(Ball, unk44) == 0x44 && __builtin_offsetof(Ball, speed) == 0x48 &&
              __builtin_offsetof(Ball, roll_speed) == 0x4C && __builtin_offsetof(Ball, matrix) == 0x50);

// ShotEvents::pocketed.
enum : uint8_t { SHOT_ON_TABLE = 0, SHOT_POCKETED_NOW = 1, SHOT_POCKETED_BEFORE = 2 };

// What happened during the last shot: written by the simulation, read by the
// rules.
struct ShotEvents {
    uint8_t first_hit;              // first ball the cue ball touched, 0 for none
    uint8_t pocketed[BALL_COUNT];   // SHOT_ON_TABLE, SHOT_POCKETED_NOW or _BEFORE
    uint8_t cushions[BALL_COUNT];   // cushion contacts during this shot
    uint8_t broken;                 // break state of the set
    uint8_t unk24;
};
static_assert(sizeof(ShotEvents) == 37);
static_assert(__builtin_offsetof(ShotEvents, pocketed) == 0x01 && __builtin_offsetof(ShotEvents, cushions) == 0x12 &&
              __builtin_offsetof(ShotEvents, broken) == 0x23 && __builtin_offsetof(ShotEvents, unk24) == 0x24);

enum ShotEventsReset {
    SHOT_EVENTS_CLEAR = 0,      // everything
    SHOT_EVENTS_NEXT_SHOT = 1,  // first hit and cushions; pockets of this shot become earlier ones
    SHOT_EVENTS_KEEP = 2,       // nothing (the lag's second shot)
};

extern Ball g_balls[BALL_COUNT];
extern ShotEvents g_shot_events;
// The aim of the player whose turn it is.
extern Aim* g_player;

// Prepares g_shot_events for a shot (ShotEventsReset); only a clear drops
// `broken`.
void shot_events_reset(int mode);
