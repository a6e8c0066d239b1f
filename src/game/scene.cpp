#include "game/scene.h"

#include "game/game_state.h"
#include "psx/libgs3d.h"
#include "psx/overlays.h"

PSX_PART_GAME HmdModel g_table_model;
PSX_PART_GAME HmdModel g_room_model;
PSX_PART_GAME HmdModel g_mode_model;

PSX_PART_GAME GsOT* g_game_ot;
PSX_PART_GAME GsOT* g_ot_hud;
PSX_PART_GAME GsOT* g_ot_3d;
PSX_PART_GAME GsOT* g_ot_back;
PSX_PART_GAME GsOT* g_ot_models;
PSX_PART_GAME GsOT* g_ot_table;

enum { LIGHT_LEVEL = 192, CM_TO_MM = 10 };

void game_set_lights()
{
    const GsF_LIGHT lights[3] = {{300, 200, 300, LIGHT_LEVEL, LIGHT_LEVEL, LIGHT_LEVEL, 0},
                                 {-300, 200, 300, LIGHT_LEVEL, LIGHT_LEVEL, LIGHT_LEVEL, 0},
                                 {0, 200, -300, LIGHT_LEVEL, LIGHT_LEVEL, LIGHT_LEVEL, 0}};
    for (int i = 0; i < 3; i++)
        GsSetFlatLight(i, &lights[i]);
    GsSetAmbient(0, 0, 0);
    GsSetLightMode(0);
}

// A model at its translation and rotation.
static void model_draw(HmdModel* model, const GsOT* ot)
{
    MATRIX m;
    SVECTOR rot = {model->rot_x, model->rot_y, model->rot_z, 0};
    RotMatrix(&rot, &m);
    VECTOR trans = {model->trans.vx, model->trans.vy, model->trans.vz};
    TransMatrix(&m, &trans);
    hmd_model_draw(model, ot, &m);
}

static void balls_draw()
{
    for (Ball& ball : g_balls) {
        if ((ball.flags & (BALL_ON_TABLE | BALL_FALLING)) == 0 || (ball.flags & BALL_UNUSED))
            continue;
        hmd_model_draw(&ball.model, g_ot_table, &ball.matrix);
    }
}

void scene_draw()
{
    if (!g_scene_loaded || g_game_state == CONTEST_CHART)
        return;
    model_draw(&g_mode_model, g_ot_models);
    model_draw(&g_table_model, g_ot_table);
    model_draw(&g_room_model, g_ot_models);
    balls_draw();
}
