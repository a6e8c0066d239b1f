/*
 * Draws the table scene for one frame. scene_draw stops at once when the scene is not loaded or
 * when aim_draw reports that the state shows no table. Otherwise aim_draw first draws the cue and
 * guide the state calls for, and then the mode sign, table and room models and the balls follow.
 * Each piece goes into one of the frame's ordering tables, so which table is chosen decides how it
 * sorts against the others. cue_draw also writes the aim's direction and cue offset, so other code
 * reads values that are only as fresh as the last drawn frame.
 */
#include "game/scene.h"

#include "game/aim.h"
#include "game/camera.h"
#include "game/game_state.h"
#include "game/guide.h"
#include "game/match.h"
#include "game/render3d.h"
#include "main/fixmath.h"
#include "main/globals.h"
#include "psx/balls.h"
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

enum {
    LIGHT_LEVEL = 192,
    CM_TO_MM = 10,
    HALF_TURN = 2048,
    // The tip offset's unit: 1/21 of the ball's radius (28.55 mm, 20.12).
    TIP_RADIUS = 116940,
    TIP_STEPS = 21,
    BLINK_BIT = 16,         // of g_turn_frames: the target ball hides
    TRAINING_DEMO_CUE_STEPS = 3,
    // Contest techniques that choose the guide.
    TECH_GUIDE_SHORT = 0,
    TECH_GUIDE_CUSHION = 1,
    TECH_GUIDE_DEFLECTION = 2,
};

void game_set_lights()
{
    // Three white flat lights at equal level. Zero ambient leaves a face lit only by these three
    // lights.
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
    // Rotation comes from the model's three angles first; TransMatrix then sets the translation in
    // the same matrix.
    MATRIX m;
    SVECTOR rot = {model->rot_x, model->rot_y, model->rot_z, 0};
    RotMatrix(&rot, &m);
    VECTOR trans = {model->trans.vx, model->trans.vy, model->trans.vz};
    TransMatrix(&m, &trans);
    hmd_model_draw(model, ot, &m);
}

// ------------------------------------------------------------ the cue

// The cue's rotation and place for the aim; the aim's direction and cue
// offset follow from them.
static void cue_place(Aim* aim, int rot_z, MATRIX* r)
{
    // The cue points back from the ball, so it takes the aim's heading turned by half a turn and
    // the elevation negated.
    SVECTOR rot = {(int16_t)-aim->elevation, (int16_t)angle_wrap(aim->angle + HALF_TURN), (int16_t)rot_z, 0};
    RotMatrixZYX(&rot, r);
    // Multiplying before dividing keeps precision: spin_x 10 gives 10 * 116940 / 21 = 55685.
    int sx = aim->spin_x * TIP_RADIUS / TIP_STEPS;
    int sy = aim->spin_y * TIP_RADIUS / TIP_STEPS;
    // The first two columns of the rotation carry the tip offset across the cue's face into world
    // axes.
    aim->cue_offset.vx = fix_mul(r->m[0][0], sx) + fix_mul(r->m[0][1], sy);
    aim->cue_offset.vy = fix_mul(r->m[1][0], sx) + fix_mul(r->m[1][1], sy);
    aim->cue_offset.vz = fix_mul(r->m[2][0], sx) + fix_mul(r->m[2][1], sy);
    // The cue's axis is the shot's direction, with the elevation.
    aim->dir = SVECTOR{r->m[0][2], r->m[1][2], r->m[2][2], 0};
    const Vector& c = g_balls[BALL_CUE].pos;
    // The ball position and the stroke's pull-back along -dir are scaled by CM_TO_MM and shifted
    // down 12 bits; the tip offset is only shifted.
    auto place = [aim](int ball, int offset, int dir) {
        return ((ball * CM_TO_MM) >> 12) + (offset >> 12) + ((fix_mul(dir, -aim->stroke) * CM_TO_MM) >> 12);
    };
    VECTOR t = {place(c.vx, aim->cue_offset.vx, aim->dir.vx), place(c.vy, aim->cue_offset.vy, aim->dir.vy),
                place(c.vz, aim->cue_offset.vz, aim->dir.vz)};
    TransMatrix(r, &t);
}

void cue_draw()
{
    // A current player outside the slots (such as -1) has no cue to draw.
    if (g_current_player < 0 || g_current_player >= SLOT_COUNT)
        return;
    Player& player = g_players[g_current_player];
    MATRIX r;
    // cue_place runs again after every call to cue_raise_over_balls that returns true, so the
    // drawn matrix is the one computed after the last such call.
    do
        cue_place(&player.aim, player.model.rot_z, &r);
    while (cue_raise_over_balls());
    hmd_model_draw(&player.model, g_ot_3d, &r);
}

// ------------------------------------------------------------ the balls

void balls_draw()
{
    for (int i = 0; i < BALL_COUNT; i++) {
        Ball& ball = g_balls[i];
        // Balls neither on the table nor falling, or flagged unused, are skipped.
        if ((ball.flags & (BALL_ON_TABLE | BALL_FALLING)) == 0 || (ball.flags & BALL_UNUSED))
            continue;
        // Bit value 16 of the frame count makes the target ball hidden for 16 frames and shown for
        // the next 16.
        if (i == g_target_ball && (g_turn_frames & BLINK_BIT))
            continue;
        bool falling = (ball.flags & BALL_FALLING) != 0;
        // A falling ball sinks behind the table's surfaces and casts no
        // shadow.
        const GsOT* ot = falling ? g_ot_models : g_ot_table;
        // The ball's packets, and its decal's, are recorded for the
        // renderer that draws balls as true spheres.
        pc_ball_begin(i, &ball.matrix);
        hmd_model_draw(&ball.model, ot, &ball.matrix);
        pc_ball_end();
        // The marker is drawn only beside balls still on the table.
        if (!falling)
            marker_draw(g_ot_models);
        pc_ball_picture_begin(i);
        // The cue ball always takes the first number style, whatever g_ball_numbers_2 says.
        if (g_ball_numbers_2 && i != BALL_CUE)
            ball_number_draw_2(ot, i);
        else
            ball_number_draw(ot, i);
        pc_ball_end();
    }
}

// ------------------------------------------------------------ the frame

static bool tech_equipped(int tech)
{
    // Only a value of exactly 1 counts as equipped.
    return g_save_data.techs[tech].equipped == 1;
}

int guide_level()
{
    if (g_settings.mode != GAME_TYPE_POOL_CONTEST) {
        // Player 2 reads the second option slot and every other player the first; larger values
        // are held at GUIDE_LEVEL_NONE.
        int slot = g_current_player == SLOT_PLAYER_2 ? 1 : 0;
        int level = g_options.guide[slot];
        return level <= GUIDE_LEVEL_NONE ? level : GUIDE_LEVEL_NONE;
    }
    // In the contest, with TECH_FULL_GUIDE not equipped the level is 3; otherwise the first
    // equipped of the three guide techs, in order, gives level 0, 1 or 2.
    if (g_save_data.techs[TECH_FULL_GUIDE].equipped == 0)
        return 3;
    const int by_tech[] = {TECH_GUIDE_SHORT, TECH_GUIDE_CUSHION, TECH_GUIDE_DEFLECTION};
    for (int level = 0; level < 3; level++)
        if (tech_equipped(by_tech[level]))
            return level;
    return GUIDE_LEVEL_NONE;
}

static void guide_draw()
{
    // No guide is drawn when it is switched off or the computer shoots.
    if (!g_show_guide || g_current_player == PLAYER_COMPUTER)
        return;
    // The two paths are worked out for this frame before both are drawn into the table's ordering
    // table.
    aim_guide_update(&g_player->dir, g_aim_guide, BALL_CUE, guide_level());
    line_draw3d(&g_guide_paths[0], g_ot_table, 0);
    line_draw3d(&g_guide_paths[1], g_ot_table, 1);
}

// The cue and the guide of the moment; false when the state shows nothing
// of the table.
static bool aim_draw()
{
    switch (g_game_state) {
    case GAME_STATE_AIM:
        guide_draw();
        cue_draw();
        break;
    case GAME_STATE_POWER:
    case GAME_STATE_6:
    case TRAINING_STROKE:
        cue_draw();
        break;
    case TRAINING_DEMO:
        // Substates 0..2 (wait, gauge, stroke) show the cue; it disappears once the balls roll.
        if (g_game_substate < TRAINING_DEMO_CUE_STEPS)
            cue_draw();
        break;
    case TRAINING_AIM:
        // The guide shows only while turning (substate 0), not at the gauge.
        if (g_game_substate == 0)
            guide_draw();
        cue_draw();
        break;
    case CONTEST_CHART:
        return false;
    default:
        break;
    }
    return true;
}

void scene_draw()
{
    // The chart state draws nothing of the table, not even the models.
    if (!g_scene_loaded || !aim_draw())
        return;
    model_draw(&g_mode_model, g_ot_models);
    model_draw(&g_table_model, g_ot_table);
    model_draw(&g_room_model, g_ot_models);
    balls_draw();
}
