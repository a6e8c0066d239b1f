#include "game/aim.h"

#include "game/camera.h"
#include "game/game_state.h"
#include "game/physics.h"
#include "game/rules.h"
#include "main/fixmath.h"
#include "main/globals.h"
#include "psx/libpad.h"
#include "psx/overlays.h"

PSX_PART_GAME int32_t g_gauge_delay;

enum : int32_t {
    TABLE_X = 510545,
    TABLE_Z = 249856,
    HEAD_STRING_X = 261121,
    PLACE_STEP = 0x2000,             // 2 cm a frame
    PLACE_CLEARANCE = 23389,         // from every other ball
    CORNER_POCKET_CLEARANCE = 0xB3FFF,
    SIDE_POCKET_HALF_WIDTH = 0x5000,
    SIDE_POCKET_DEPTH = 0x3F001,
    TURN_STEP_MAX = 17,
    TURN_RAMP_FRAMES = 16,
    CAMERA_ZOOM_STEP = 0x40000,
    CAMERA_PITCH_STEP = 11,
    CAMERA_YAW_STEP = 11,
    CUE_REACH = 416153,      // about 101.6 cm of cue behind the ball
    CUE_CLEARANCE = 11694,   // a ball nearer the cue's line is in the way
    MM_TO_CM = 409,          // times 1/4096
};

void aim_turn(int d_angle, int d_elevation)
{
    if (d_elevation != 0) {
        int e = g_player->elevation + d_elevation;
        g_player->elevation = (int16_t)(e > AIM_ELEVATION_MAX ? AIM_ELEVATION_MAX : e < 0 ? 0 : e);
    }
    if (d_angle != 0)
        g_player->angle = (int16_t)angle_wrap((int16_t)(g_player->angle + d_angle));
}

void spin_move(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    int x = g_player->spin_x + dx, y = g_player->spin_y + dy;
    if (x * x + y * y > SPIN_RADIUS_SQ)
        return;
    g_player->spin_x = x;
    g_player->spin_y = y;
}

static bool contest_human_at_table()
{
    return g_settings.mode == GAME_TYPE_POOL_CONTEST && g_current_player != PLAYER_COMPUTER;
}

static bool tech_equipped(int tech)
{
    return g_save_data.techs[tech].equipped != 0;
}

void power_gauge_update(Aim* aim)
{
    int delay = 0;
    if (contest_human_at_table()) {
        if (tech_equipped(TECH_GAUGE_DIRECT)) {
            const PadState& pad = g_pads[g_current_player];
            int power = aim->power + ((pad.held & PSX_BIT_UP) ? 1 : 0) - ((pad.held & PSX_BIT_DOWN) ? 1 : 0);
            aim->power = (int16_t)(power > POWER_MAX ? POWER_MAX : power < 0 ? 0 : power);
            return;
        }
        delay = tech_equipped(TECH_GAUGE_THIRD) ? 2 : tech_equipped(TECH_GAUGE_HALF) ? 1 : 0;
    }
    int old = g_gauge_delay;
    g_gauge_delay = old + 1;
    if (old >= delay) {
        aim->power = (int16_t)(aim->power + aim->power_step);
        g_gauge_delay = 0;
    }
    if (aim->power >= POWER_MAX) {
        aim->power = POWER_MAX;
        aim->power_step = -1;
    } else if (aim->power <= 0) {
        aim->power = 0;
        aim->power_step = 1;
    }
}

// Whether ball b lies in the way of the cue behind the cue ball c.
static bool ball_under_cue(const Vector& c, const Aim& aim, const Ball& b)
{
    Vector d = {aim.dir.vx, aim.dir.vy, aim.dir.vz, 0};
    Vector to_cue;
    vec_sub(&to_cue, &c, &b.pos);
    int along = vec_dot(&to_cue, &d);
    if (along < 1 || along > CUE_REACH)
        return false;
    Vector p;
    vec_scale(&p, &d, along);
    vec_sub(&p, &c, &p);
    if (p.vy > c.vy)
        return false;
    p.vx += fix_mul(aim.cue_offset.vx, MM_TO_CM);
    p.vy += fix_mul(aim.cue_offset.vy, MM_TO_CM);
    p.vz += fix_mul(aim.cue_offset.vz, MM_TO_CM);
    if (p.vy > c.vy)
        p.vy = b.pos.vy;
    return vec_distance(&p, &b.pos) < CUE_CLEARANCE;
}

int cue_raise_over_balls()
{
    Aim& aim = *g_player;
    if (aim.elevation >= AIM_ELEVATION_MAX)
        return 0;
    const Vector& c = g_balls[BALL_CUE].pos;
    for (int i = 1; i < BALL_COUNT; i++) {
        const Ball& b = g_balls[i];
        if ((b.flags & BALL_ON_TABLE) && ball_under_cue(c, aim, b)) {
            aim.elevation++;
            return 1;
        }
    }
    return 0;
}

void aim_from_dir(Aim* aim)
{
    aim->angle = (int16_t)angle_wrap(ratan2(aim->dir.vx, aim->dir.vz) - 2048);
    int flat = csqrt(aim->dir.vx * aim->dir.vx + aim->dir.vz * aim->dir.vz);
    int e = -ratan2(aim->dir.vy, flat);
    aim->elevation = (int16_t)(e > 1024 ? 1024 : e < -1024 ? -1024 : e);
}

// ------------------------------------------------------------ placing

static void ball_put_on_table(Ball* ball)
{
    ball->flags = (uint16_t)((ball->flags & ~3u) | BALL_ON_TABLE);
}

void table_work_respots()
{
    uint32_t& r = g_shot_result;
    if (r & SHOT_RERACK) {
        rerack();
        r &= ~SHOT_RERACK;
        return;
    }
    if (r & SHOT_RESPOT_POCKETED) {
        ball_respot(&g_shot_events, RESPOT_POCKETED);
    } else {
        if (r & SHOT_RESPOT_SOLIDS)
            ball_respot(&g_shot_events, RESPOT_SOLIDS);
        if (r & SHOT_RESPOT_STRIPES)
            ball_respot(&g_shot_events, RESPOT_STRIPES);
        const struct {
            uint32_t flag;
            int ball;
        } single[] = {{SHOT_RESPOT_9, 9}, {SHOT_RESPOT_8, 8}};
        for (const auto& s : single) {
            if (!(r & s.flag))
                continue;
            ball_respot(&g_shot_events, s.ball);
            ball_update_matrix(&g_balls[s.ball]);
            ball_put_on_table(&g_balls[s.ball]);
        }
    }
    r &= ~(SHOT_RESPOT_POCKETED | SHOT_RESPOT_SOLIDS | SHOT_RESPOT_STRIPES | SHOT_RESPOT_9 | SHOT_RESPOT_8);
}

static bool place_valid(const Vector& p)
{
    for (int i = 1; i < BALL_COUNT; i++) {
        const Ball& b = g_balls[i];
        if (!(b.flags & BALL_ON_TABLE))
            continue;
        Vector d = {b.pos.vx - p.vx, 0, b.pos.vz - p.vz, 0};
        if (vec_length(&d) < PLACE_CLEARANCE)
            return false;
    }
    int ax = p.vx < 0 ? -p.vx : p.vx, az = p.vz < 0 ? -p.vz : p.vz;
    if (ax + az > CORNER_POCKET_CLEARANCE)
        return false;
    return !(ax < SIDE_POCKET_HALF_WIDTH && az >= SIDE_POCKET_DEPTH);
}

// The camera's view direction on the table, 2 cm long.
static Vector place_step()
{
    Vector f = {g_camera.target.vx - g_camera.eye.vx, 0, g_camera.target.vz - g_camera.eye.vz, 0};
    vec_normalize(&f, &f);
    vec_scale(&f, &f, PLACE_STEP);
    return f;
}

static int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

static void place_move(const PadState& pad, int anywhere)
{
    Vector f = place_step();
    int up = (pad.held & PSX_BIT_UP) != 0, down = (pad.held & PSX_BIT_DOWN) != 0;
    int right = (pad.held & PSX_BIT_RIGHT) != 0, left = (pad.held & PSX_BIT_LEFT) != 0;
    Ball& cue = g_balls[BALL_CUE];
    int x = cue.pos.vx + up * f.vx - down * f.vx + right * f.vz - left * f.vz;
    int z = cue.pos.vz + up * f.vz - down * f.vz - right * f.vx + left * f.vx;
    if (anywhere) {
        cue.pos.vx = clamp(x, -TABLE_X, TABLE_X);
        cue.pos.vz = clamp(z, -TABLE_Z, TABLE_Z);
    } else if (x >= HEAD_STRING_X && x < TABLE_X && z > -TABLE_Z && z < TABLE_Z) {
        cue.pos.vx = x;
        cue.pos.vz = z;
    }
    ball_update_matrix(&cue);
}

int cue_ball_place(int anywhere)
{
    table_work_respots();
    if (!(g_shot_result & SHOT_BALL_IN_HAND)) {
        game_set_state(GAME_STATE_AIM);
        return 1;
    }
    Ball& cue = g_balls[BALL_CUE];
    if (g_game_substate == 0) {
        if (cue.flags & BALL_POCKETED) {
            cue.pos.vx = 0;
            cue.pos.vz = 0;
            ball_put_on_table(&cue);
        }
        if (g_settings.rule == GAME_RULE_9_BALL || g_settings.rule == GAME_RULE_ROTATION)
            g_target_ball = target_ball();
        g_game_substate = 1;
        return 0;
    }
    const PadState& pad = g_pads[g_current_player];
    if ((pad.pressed & PSX_BIT_CROSS) && place_valid(cue.pos)) {
        g_shot_result &= ~SHOT_BALL_IN_HAND;
        g_target_ball = -1;
        g_game_substate = 0;
        return 0;
    }
    place_move(pad, anywhere);
    return 0;
}

// ------------------------------------------------------------ controls

// The k-th frame of a held turn turns trunc(k * 409.6 / 360) units, 17
// from the seventeenth on.
static int turn_step(int k)
{
    return k > TURN_RAMP_FRAMES ? TURN_STEP_MAX : k * 4096 / 3600;
}

void aim_controls(const PadState* pad)
{
    uint32_t held = pad->held;
    Camera& cam = g_camera;
    if (held & PSX_BIT_TRIANGLE) {
        g_hud_elevation = 1;
        if (held & PSX_BIT_UP)
            aim_turn(0, AIM_ELEVATION_STEP);
        if (held & PSX_BIT_DOWN)
            aim_turn(0, -AIM_ELEVATION_STEP);
        return;
    }
    if (held & PSX_BIT_SQUARE) {
        g_hud_spin = 1;
        spin_move(((held & PSX_BIT_RIGHT) != 0) - ((held & PSX_BIT_LEFT) != 0),
                  ((held & PSX_BIT_DOWN) != 0) - ((held & PSX_BIT_UP) != 0));
        return;
    }
    if (held & (PSX_BIT_LEFT | PSX_BIT_RIGHT)) {
        int step = turn_step(++g_turn_frames);
        int d = (held & PSX_BIT_LEFT) ? step : -step;
        aim_turn(d, 0);
        if (g_camera_follows_aim)
            cam.orbit.yaw += d;
    } else {
        g_turn_frames = 0;
    }
    if (g_camera_follows_aim) {
        if (held & PSX_BIT_L1)
            cam.orbit.distance -= CAMERA_ZOOM_STEP;
        if (held & PSX_BIT_R1)
            cam.orbit.distance += CAMERA_ZOOM_STEP;
        if (held & PSX_BIT_UP)
            cam.orbit.pitch -= CAMERA_PITCH_STEP;
        if (held & PSX_BIT_DOWN)
            cam.orbit.pitch += CAMERA_PITCH_STEP;
    }
    camera_limit(&cam);
}

void look_controls(const PadState* pad)
{
    uint32_t held = pad->held;
    CameraOrbit& o = g_camera.orbit;
    if (held & PSX_BIT_L1)
        o.pitch += CAMERA_PITCH_STEP;
    if (held & PSX_BIT_R1)
        o.pitch -= CAMERA_PITCH_STEP;
    if (held & PSX_BIT_LEFT)
        o.yaw += CAMERA_YAW_STEP;
    if (held & PSX_BIT_RIGHT)
        o.yaw -= CAMERA_YAW_STEP;
    if (held & PSX_BIT_UP)
        o.distance += CAMERA_ZOOM_STEP;
    if (held & PSX_BIT_DOWN)
        o.distance -= CAMERA_ZOOM_STEP;
    if (pad->pressed & PSX_BIT_L2)
        g_ball_numbers_2 ^= 1;
    camera_limit(&g_camera);
}
