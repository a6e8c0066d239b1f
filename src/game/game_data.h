#pragma once

#include <stdint.h>

#include "main/hmd.h"
#include "psx/libgte.h"
#include "psx/libhmd.h"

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

enum { MODEL_WORK_SIZE = 252, MODEL_UNITS = 16, MODEL_ANIMATIONS = 10 };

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

// A ball: the state the simulation moves and the model the scene draws.
// `spin` is the angular velocity times the radius: a ball rolls without
// skidding when spin.vx = -velocity.vz and spin.vz = velocity.vx; spin.vy is
// side spin.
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
    HmdModel model;
    uint8_t model_work[MODEL_WORK_SIZE];  // the model's work area, not read by the game logic
};
static_assert(__builtin_offsetof(Ball, velocity) == 0x04 && __builtin_offsetof(Ball, spin) == 0x14 &&
              __builtin_offsetof(Ball, pos) == 0x24 && __builtin_offsetof(Ball, drop_frame) == 0x34 &&
              __builtin_offsetof(Ball, unk36) == 0x36 && __builtin_offsetof(Ball, dir_x) == 0x38 &&
              __builtin_offsetof(Ball, straight) == 0x3C && __builtin_offsetof(Ball, dir_z) == 0x40 &&
              __builtin_offsetof(Ball, unk44) == 0x44 && __builtin_offsetof(Ball, speed) == 0x48 &&
              __builtin_offsetof(Ball, roll_speed) == 0x4C && __builtin_offsetof(Ball, matrix) == 0x50 &&
              __builtin_offsetof(Ball, model) == 0x70);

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

// ------------------------------------------------------------ players

enum GameRule {
    GAME_RULE_9_BALL = 0,
    GAME_RULE_8_BALL = 1,
    GAME_RULE_BASIC = 2,
    GAME_RULE_ROTATION = 3,
    GAME_RULE_14_1 = 4,
    GAME_RULE_COUNT = 5,
};

// GameSettings::players: which two slots play. The opponent of slot s is
// always `players` - s.
enum Players { PLAYERS_1P_VS_2P = 1, PLAYERS_1P_VS_CPU = 2, PLAYERS_2P_VS_CPU = 3 };

enum Difficulty { DIFFICULTY_EASY = 0, DIFFICULTY_NORMAL = 1, DIFFICULTY_HARD = 2 };

// Player slots: the first human, the second human, the computer.
enum { SLOT_PLAYER_1 = 0, SLOT_PLAYER_2 = 1, SLOT_COMPUTER = 2, SLOT_COUNT = 3 };

struct Player {
    HmdModel model;  // the player's cue
    uint8_t model_work[MODEL_WORK_SIZE];
    Aim aim;
    GsUNIT units[MODEL_UNITS];
    HmdAnimStart* anim_table[MODEL_ANIMATIONS];
};

enum BallGroup { GROUP_OPEN = 0, GROUP_SOLIDS = 1, GROUP_STRIPES = 2 };

struct PlayerStats {
    int16_t fouls;   // consecutive fouls (9-ball, 14-1)
    int16_t points;  // score within the set (basic, rotation, 14-1)
    int16_t sets;    // sets won in this match
    int16_t group;   // BallGroup in 8-ball
    uint16_t name[10];  // glyph codes
};
static_assert(sizeof(PlayerStats) == 28 && __builtin_offsetof(PlayerStats, group) == 6 &&
              __builtin_offsetof(PlayerStats, name) == 8);

extern Player g_players[SLOT_COUNT];
extern PlayerStats g_player_stats[SLOT_COUNT];

// ------------------------------------------------------------ shot results

// The rule set's verdict on a shot, kept until the next evaluation: the
// points of the shot in the low 16 bits, and these flags.
enum : uint32_t {
    SHOT_COUNT_MASK = 0x0000FFFFu,
    SHOT_SET_WON = 0x00010000u,        // the player at the table wins the set
    SHOT_SET_LOST = 0x00020000u,       // the opponent wins it
    SHOT_BALL_IN_HAND = 0x00040000u,   // the next player places the cue ball
    SHOT_RESPOT_9 = 0x00080000u,
    SHOT_TURN_PASSES = 0x00100000u,
    SHOT_FOUL = 0x00200000u,
    SHOT_RESPOT_8 = 0x00400000u,
    SHOT_RESPOT_POCKETED = 0x00800000u,  // every numbered ball pocketed this shot
    SHOT_SHOW_POINTS = 0x01000000u,
    SHOT_RERACK = 0x02000000u,           // 14-1: rack the fourteen again
    SHOT_SHOW_PENALTY = 0x04000000u,
    SHOT_RESPOT_SOLIDS = 0x08000000u,
    SHOT_RESPOT_STRIPES = 0x10000000u,
    SHOT_SCRATCH = 0x20000000u,          // the cue ball went down
    // The flags that call for work on the table before the next shot.
    SHOT_TABLE_WORK = SHOT_BALL_IN_HAND | SHOT_RESPOT_9 | SHOT_RESPOT_8 | SHOT_RESPOT_POCKETED | SHOT_RERACK |
                      SHOT_RESPOT_SOLIDS | SHOT_RESPOT_STRIPES,
};

extern uint32_t g_shot_result;

// ------------------------------------------------------------ balls

extern Ball g_balls[BALL_COUNT];
extern ShotEvents g_shot_events;
// The aim of the player whose turn it is: the aim of g_players[g_current_player].
extern Aim* g_player;

// Makes `slot` the player at the table: g_current_player and g_player.
void player_set_current(int slot);

// Prepares g_shot_events for a shot (ShotEventsReset); only a clear drops
// `broken`.
void shot_events_reset(int mode);
