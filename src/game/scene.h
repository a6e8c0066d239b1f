#pragma once

#include <stdint.h>

#include "game/game_data.h"
#include "main/hmd.h"
#include "psx/libgs.h"

// The 3D scene of the table: the room, the table and the mode's sign, the
// cue of the player at the table with the aiming guide, and the seventeen
// balls with their shadows and number decals, drawn with the frame's
// camera into the play program's ordering tables.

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
// The frame's scene, by the state of the game.
void scene_draw();
// The cue of the player at the table, tip on the cue ball at the tip offset,
// drawn back by the stroke and raised over any ball in its way; sets the
// aim's direction and cue offset.
void cue_draw();
// The balls on the table and those falling into a pocket.
void balls_draw();
// The guide level of the human at the table (0..4).
int guide_level();
