#pragma once

#include <stdint.h>

#include "game/game_data.h"
#include "main/hmd.h"
#include "psx/libgs.h"

// The 3D scene of the table: the room, the table and the mode's sign, and
// the seventeen balls, drawn with the frame's camera into the play
// program's ordering tables.

// The models of the scene block and of the mode, set up by the loader.
extern HmdModel g_table_model;
extern HmdModel g_room_model;
extern HmdModel g_mode_model;

// The frame's ordering tables of the current buffer.
extern GsOT* g_game_ot;
extern GsOT* g_ot_hud;
extern GsOT* g_ot_3d;
extern GsOT* g_ot_back;
extern GsOT* g_ot_models;
extern GsOT* g_ot_table;

// The three lights of the table, set once when the graphics start.
void game_set_lights();
void scene_draw();
