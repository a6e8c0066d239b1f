#pragma once

#include <stdint.h>

#include "psx/libgs3d.h"
#include "psx/libgte.h"

// The view of the table: an orbit camera looking at a centre point from a
// distance, yaw and pitch; four preset views the match flow asks for; and
// the glide from the drawn camera to a requested one, during which the game
// logic stands still (g_camera_moving). Camera vectors are 20.12
// millimetres; ball positions (20.12 centimetres) enter them times 10.

struct CameraOrbit {
    Vector centre;     // the point looked at
    int32_t distance;  // of the eye from the centre
    int32_t yaw;       // heading of the eye around the centre, 0..4095
    int32_t pitch;     // negative: the eye above the table (y grows downwards)
};

struct Camera {
    Vector eye;     // derived from the orbit
    Vector target;  // = orbit.centre
    CameraOrbit orbit;
    int32_t screen_x, screen_y;
    int32_t roll;
    int32_t projection;
    GsRVIEW2 view;
};

enum CameraView { VIEW_AIM_AT_TARGET = 0, VIEW_OVERVIEW = 1, VIEW_BEHIND_CUE = 2, VIEW_SIDE = 3 };

enum : int32_t {
    CAMERA_NEAR = 0x8D0000,        // 2256 mm
    CAMERA_FAR = 0x2710000,        // 10000 mm
    CAMERA_START_DISTANCE = 0x2328000,  // 9000 mm
    CAMERA_PITCH_HIGHEST = -1012,
    CAMERA_PITCH_LOWEST = -68,
    CAMERA_PROJECTION = 1000,
};

extern Camera g_camera;         // the one the frame is drawn with
extern Camera g_camera_target;  // where a glide goes

void camera_init();
// Eye and target from the orbit.
void camera_update(Camera* cam);
// Hands the camera to the geometry library for this frame.
void camera_apply(Camera* cam);
// Sets `cam` to a preset view and starts a glide toward it.
void camera_set_view(int view, Camera* cam);
// One frame of the glide of `cam` toward `target`; the last frame lands on
// it exactly and ends the glide.
void camera_follow(Camera* cam, const Camera* target);
// Keeps a hand-moved orbit within its limits, then camera_update.
void camera_limit(Camera* cam);
// An angle brought into 0..4095.
int angle_wrap(int angle);
