#include "game/game_state.h"

#include "psx/overlays.h"

PSX_PART_GAME int32_t g_game_state;
PSX_PART_GAME int32_t g_game_substate;
PSX_PART_GAME int16_t g_lag_state[2];

PSX_PART_GAME int32_t g_pause_request;
PSX_PART_GAME int32_t g_camera_moving;
PSX_PART_GAME int32_t g_camera_follows_aim;
PSX_PART_GAME int32_t g_show_guide;
PSX_PART_GAME int32_t g_ball_numbers_2;
PSX_PART_GAME int32_t g_game_fading;
PSX_PART_GAME int32_t g_hud_spin;
PSX_PART_GAME int32_t g_hud_elevation;
PSX_PART_GAME int32_t g_scene_loaded;

PSX_PART_GAME int32_t g_cpu_lag_power;
PSX_PART_GAME int32_t g_cpu_power;
PSX_PART_GAME int32_t g_turn_frames;
PSX_PART_GAME int32_t g_wait_frames;
PSX_PART_GAME int32_t g_wait_restart;
PSX_PART_GAME int32_t g_target_ball = -1;

void game_set_state(int state)
{
    g_game_state = state;
    g_game_substate = 0;
}

int wait_seconds(int seconds)
{
    if (g_wait_restart) {
        g_wait_frames = seconds * GAME_FRAMES_PER_SECOND;
        g_wait_restart = 0;
        return 0;
    }
    if (g_wait_frames-- != 0)
        return 0;
    g_wait_restart = 1;
    return 1;
}

void wait_restart()
{
    g_wait_restart = 1;
}
