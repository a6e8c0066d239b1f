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

// The player slot of the computer, in g_current_player.
enum { PLAYER_COMPUTER = 2 };

extern int32_t g_game_state;
extern int32_t g_game_substate;
extern int16_t g_lag_state[2];
