#pragma once

#include <stdint.h>

// The play program's state machine: the state and the lag steps, which the
// host also reads (as hints) to decide what fast forward may skip.

enum GameState {
    GAME_STATE_0 = 0,
    GAME_STATE_PLAY = 1,
    GAME_STATE_SET_START = 2,
    GAME_STATE_AIM = 3,
    GAME_STATE_LOOK = 4,
    GAME_STATE_POWER = 5,
    GAME_STATE_6 = 6,
    GAME_STATE_7 = 7,
    GAME_STATE_8 = 8,
    GAME_STATE_9 = 9,
    GAME_STATE_10 = 10,
    GAME_STATE_SCORE = 11,
    POCKET_SET_END = 12,
    POCKET_MATCH_END = 13,
    TRAINING_START = 14,
    TRAINING_DEMO = 15,
    TRAINING_AIM = 16,
    TRAINING_ROLL = 17,
    TRAINING_MADE = 18,
    TRAINING_MISSED = 19,
    TRAINING_RETRY = 20,
    TRAINING_STROKE = 21,
    CONTEST_START = 22,
    CONTEST_CHART = 23,
    CONTEST_MATCH_START = 24,
    CONTEST_SET_END = 32,
    CONTEST_MATCH_END = 33,
    CONTEST_PICTURE = 34,
    CONTEST_EXTRA = 35,
    CONTEST_RESULT = 36,
    CONTEST_CHAMPION = 37,
    CONTEST_NEXT_SET = 38,
    CONTEST_NEXT_ROUND = 39,
    CONTEST_END_CHART = 40,
};

// The sub-steps of POCKET_MATCH_END.
enum MatchEnd {
    MATCH_END_WAIT = 0,
    MATCH_END_P1_WINS = 1,
    MATCH_END_P2_WINS = 2,
    MATCH_END_PLAYER_WINS = 3,
    MATCH_END_CPU_WINS = 4,
    MATCH_END_DECIDE = 5,
};

// The steps of each lagger in g_lag_state.
enum LagStep { LAG_READY = 0, LAG_GAUGE = 1, LAG_ROLLING = 2, LAG_DONE = 3 };

// The player slot of the computer, in g_current_player.
enum { PLAYER_COMPUTER = 2 };

enum { GAME_FRAMES_PER_SECOND = 30 };

extern int32_t g_game_state;
extern int32_t g_game_substate;
extern int16_t g_lag_state[2];

// The program's switches, each 0 or 1.
extern int32_t g_pause_request;      // the pause menu is open
extern int32_t g_camera_moving;      // a camera glide runs; the logic waits
extern int32_t g_camera_follows_aim; // the camera orbits with the aim (Select)
extern int32_t g_show_guide;         // the aiming guide is drawn
extern int32_t g_ball_numbers_2;     // the other ball-number display (L2)
extern int32_t g_game_fading;        // a screen fade is drawn
extern int32_t g_hud_spin;           // the HUD shows the spin panel this frame
extern int32_t g_hud_elevation;      // ... the elevation panel
extern int32_t g_scene_loaded;       // the 3D scene's tables are in use

extern int32_t g_cpu_lag_power;  // the computer's power targets
extern int32_t g_cpu_power;
extern int32_t g_turn_frames;    // frames of a held turn; also blinks prompts
extern int32_t g_wait_frames;    // the shared timer of wait_seconds
extern int32_t g_wait_restart;
extern int32_t g_target_ball;    // the ball to aim at (9-ball, rotation), or -1

// Moves to `state` with its sub-step at 0.
void game_set_state(int state);

// The shared timer: call it every frame of a wait; 1 once `seconds` have
// passed (on the 30 * seconds + 2nd call), which also readies it for the
// next wait.
int wait_seconds(int seconds);
void wait_restart();
