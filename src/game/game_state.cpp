#include "game/game_state.h"

#include "psx/overlays.h"

PSX_PART_GAME int32_t g_game_state;
PSX_PART_GAME int32_t g_game_substate;
PSX_PART_GAME int16_t g_lag_state[2];
