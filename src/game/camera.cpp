/*
 * Turns an orbit (centre, distance, yaw, pitch) into eye and target for two cameras: the drawn one
 * and a glide goal. camera_set_view writes a preset orbit and raises g_camera_moving.
 * camera_follow then closes a share of the gap each frame until it copies the goal and clears the
 * flag. camera_apply hands the result to the geometry library.
 */
#include "game/camera.h"

#include "game/game_data.h"
#include "game/game_state.h"
#include "game/rules.h"
#include "main/fixmath.h"
#include "main/globals.h"
#include "psx/overlays.h"

PSX_PART_GAME Camera g_camera;
PSX_PART_GAME Camera g_camera_target;

enum {
    SCREEN_CENTRE_X = 160,
    SCREEN_CENTRE_Y = 120,
    START_YAW = 2048,
    START_PITCH = -512,
    CLOSE_PITCH = -95,
    SIDE_PITCH = -341,
    OVERVIEW_PITCH = -1024,
    GLIDE_YAW_STEP = 91,
    GLIDE_PITCH_STEP = 11,
    CM_TO_MM = 10,
};

// Two's complement makes the low twelve bits the angle for either sign; a
// whole number of turns backwards is 0 (not 4096).
int angle_wrap(int angle)
{
    return (int)((uint32_t)angle & 0xFFFu);
}

void camera_update(Camera* cam)
{
    const CameraOrbit& o = cam->orbit;
    // h is the eye's reach across the table; yaw 0 puts the eye along +z from the centre, yaw 1024
    // along +x.
    int h = fix_mul(rcos(o.pitch), o.distance);
    cam->eye.vy = o.centre.vy + fix_mul(rsin(o.pitch), o.distance);
    cam->eye.vx = o.centre.vx + fix_mul(h, rsin(o.yaw));
    cam->eye.vz = o.centre.vz + fix_mul(h, rcos(o.yaw));
    cam->target = o.centre;
}

static void camera_screen(Camera* cam)
{
    cam->screen_x = SCREEN_CENTRE_X;
    cam->screen_y = SCREEN_CENTRE_Y;
    cam->projection = CAMERA_PROJECTION;
}

void camera_init()
{
    g_camera = {};
    g_camera.orbit.centre = g_table_centre;
    g_camera.orbit.yaw = START_YAW;
    g_camera.orbit.pitch = START_PITCH;
    g_camera.orbit.distance = CAMERA_START_DISTANCE;
    camera_update(&g_camera);
    camera_screen(&g_camera);
    GsSetProjection(CAMERA_PROJECTION);
    GsSetRefView2(&g_camera.view);
    g_camera_target = {};
    camera_screen(&g_camera_target);
}

void camera_apply(Camera* cam)
{
    // Orbit vectors are 20.12; the shift gives the whole millimetres GsRVIEW2 takes.
    cam->view.vpx = cam->eye.vx >> 12;
    cam->view.vpy = cam->eye.vy >> 12;
    cam->view.vpz = cam->eye.vz >> 12;
    cam->view.vrx = cam->target.vx >> 12;
    cam->view.vry = cam->target.vy >> 12;
    cam->view.vrz = cam->target.vz >> 12;
    cam->view.rz = cam->roll;
    GsSetRefView2L(&cam->view);
    // The offset is relative to the 160,120 centre, so a camera left at that centre draws with
    // offset 0,0.
    SetGeomOffset(cam->screen_x - SCREEN_CENTRE_X, cam->screen_y - SCREEN_CENTRE_Y);
    GsSetProjection(cam->projection);
}

static Vector cue_ball_centre()
{
    const Vector& p = g_balls[BALL_CUE].pos;
    return Vector{p.vx * CM_TO_MM, p.vy * CM_TO_MM, p.vz * CM_TO_MM, 0};
}

// The quarter turn nearest the aim.
static int side_yaw(int angle)
{
    // Example: 1500 gives 1024; 3600 and 400 both give 0, the band across the wrap.
    if (angle >= 513 && angle <= 1536)
        return 1024;
    if (angle >= 1537 && angle <= 2560)
        return 2048;
    if (angle >= 2561 && angle <= 3584)
        return 3072;
    return 0;
}

void camera_set_view(int view, Camera* cam)
{
    CameraOrbit& o = cam->orbit;
    switch (view) {
    case VIEW_AIM_AT_TARGET: {
        int t = target_ball();
        // A target index outside the balls leaves the camera untouched and starts no glide.
        if (t < 0 || t >= BALL_COUNT)
            return;
        const Vector& cue = g_balls[BALL_CUE].pos;
        const Vector& ball = g_balls[t].pos;
        o.centre = cue_ball_centre();
        // The angle points from the target ball to the cue ball, so the eye stands behind the cue
        // ball facing the target.
        o.yaw = angle_wrap(ratan2((cue.vx - ball.vx) / 16, (cue.vz - ball.vz) / 16));
        o.distance = CAMERA_NEAR;
        o.pitch = CLOSE_PITCH;
        break;
    }
    case VIEW_BEHIND_CUE:
        o.centre = cue_ball_centre();
        o.yaw = g_player->angle;
        o.distance = CAMERA_NEAR;
        o.pitch = CLOSE_PITCH;
        break;
    case VIEW_OVERVIEW:
        o.centre = g_table_centre;
        o.yaw = START_YAW;
        o.distance = CAMERA_FAR;
        o.pitch = OVERVIEW_PITCH;
        break;
    case VIEW_SIDE:
        o.centre = g_table_centre;
        o.distance = CAMERA_START_DISTANCE;
        o.pitch = SIDE_PITCH;
        o.yaw = side_yaw(g_player->angle);
        break;
    default:
        return;
    }
    camera_update(cam);
    g_camera_moving = 1;
}

void camera_follow(Camera* cam, const Camera* target)
{
    // Takes the short way round: cam 4000 to target 100 gives -3900, turned into +196.
    int d_yaw = target->orbit.yaw - cam->orbit.yaw;
    if (d_yaw > 2048)
        d_yaw -= 4096;
    else if (d_yaw < -2047)
        d_yaw += 4096;
    int d_pitch = target->orbit.pitch - cam->orbit.pitch;
    int yaw_steps = (d_yaw < 0 ? -d_yaw : d_yaw) / GLIDE_YAW_STEP;
    int pitch_steps = (d_pitch < 0 ? -d_pitch : d_pitch) / GLIDE_PITCH_STEP;
    // The slower of yaw and pitch sets the pace; distance and centre take the same share.
    int steps = yaw_steps > pitch_steps ? yaw_steps : pitch_steps;
    if (steps != 0) {
        // k is 1/steps in 20.12: a yaw gap of 910 gives 10 steps, k 409, and a move of 90 this
        // frame.
        int k = (int)(4096u / (unsigned)steps);
        cam->orbit.yaw += fix_mul(d_yaw, k);
        cam->orbit.pitch += fix_mul(d_pitch, k);
        cam->orbit.distance += fix_mul(target->orbit.distance - cam->orbit.distance, k);
        Vector d;
        vec_sub(&d, &target->orbit.centre, &cam->orbit.centre);
        vec_scale(&d, &d, k);
        vec_add(&cam->orbit.centre, &cam->orbit.centre, &d);
    } else {
        *cam = *target;
        g_camera_moving = 0;
    }
    camera_update(cam);
}

void camera_limit(Camera* cam)
{
    CameraOrbit& o = cam->orbit;
    // Pitch stays between -1012, near looking straight down, and -68, just above the table plane.
    if (o.pitch < CAMERA_PITCH_HIGHEST)
        o.pitch = CAMERA_PITCH_HIGHEST;
    if (o.pitch > CAMERA_PITCH_LOWEST)
        o.pitch = CAMERA_PITCH_LOWEST;
    o.yaw = angle_wrap(o.yaw);
    if (o.distance < CAMERA_NEAR)
        o.distance = CAMERA_NEAR;
    if (o.distance > CAMERA_FAR)
        o.distance = CAMERA_FAR;
    camera_update(cam);
}
