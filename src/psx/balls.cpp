#include "psx/balls.h"

#include <math.h>

#include "psx/gpu.h"
#include "psx/gpu_hires.h"
#include "psx/gte.h"
#include "psx/libgs.h"
#include "psx/libgs3d.h"
#include "psx/memory.h"
#include "psx/system.h"

static BallRecord s_balls[BALLS_MAX];
static int s_count;
static BallRecord* s_current;  // the record whose range is being filled
static int s_picture;          // 1 while that range is the decal's

static const float BALL_RADIUS = 117350.0f / 4096.0f;
static const float LIGHT_WORLD[3] = {-0.35f, -0.85f, -0.4f};

void balls_clear()
{
    s_count = 0;
    s_current = nullptr;
}
PSX_RUN_RESET(balls_clear);

static uint32_t packet_address()
{
    return psx_addr(GsOUT_PACKET_P);
}

static float length3(const float v[3])
{
    return sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The ball's orientation and centre in view space, and where and how large
// it shows on the screen.
static void ball_place(BallRecord& ball, const MATRIX& m)
{
    const MATRIX& w = GsWSMATRIX;
    float scale[3], view[3];
    for (int i = 0; i < 3; i++) {
        float row[3] = {w.m[i][0] / 4096.0f, w.m[i][1] / 4096.0f, w.m[i][2] / 4096.0f};
        scale[i] = length3(row);
        view[i] = (float)w.t[i] + row[0] * (float)m.t[0] + row[1] * (float)m.t[1] + row[2] * (float)m.t[2];
        for (int j = 0; j < 3; j++)
            ball.rot[i][j] = (row[0] * m.m[0][j] + row[1] * m.m[1][j] + row[2] * m.m[2][j]) / 4096.0f;
        float l = length3(ball.rot[i]);
        for (int j = 0; j < 3; j++)
            ball.rot[i][j] /= l != 0.0f ? l : 1.0f;
    }
    float h = (float)(uint16_t)gte_cfc2(GTE_H);
    float ofx = (float)(int32_t)gte_cfc2(GTE_OFX), ofy = (float)(int32_t)gte_cfc2(GTE_OFY);
    ball.visible = view[2] > BALL_RADIUS;
    if (ball.visible) {
        ball.cx = h * view[0] / view[2] + ofx / 65536.0f;
        ball.cy = h * view[1] / view[2] + ofy / 65536.0f;
        ball.rx = scale[0] * h * BALL_RADIUS / view[2];
        ball.ry = scale[1] * h * BALL_RADIUS / view[2];
    }
}

static void ball_light(BallRecord& ball)
{
    const MATRIX& w = GsWSMATRIX;
    float l[3];
    for (int i = 0; i < 3; i++) {
        float row[3] = {(float)w.m[i][0], (float)w.m[i][1], (float)w.m[i][2]};
        float n = length3(row);
        l[i] = (row[0] * LIGHT_WORLD[0] + row[1] * LIGHT_WORLD[1] + row[2] * LIGHT_WORLD[2]) / (n != 0.0f ? n : 1.0f);
    }
    float n = length3(l);
    for (int i = 0; i < 3; i++)
        ball.light[i] = n != 0.0f ? l[i] / n : l[i];
}

void pc_ball_begin(int ball, const MATRIX* matrix)
{
    s_current = nullptr;
    if (s_count == BALLS_MAX)
        return;
    BallRecord& record = s_balls[s_count++];
    record = BallRecord{};
    record.model_start = record.model_end = packet_address();
    record.number = ball;
    s_picture = 0;
    s_current = &record;
    ball_place(record, *matrix);
    ball_light(record);
}

void pc_ball_picture_begin(int ball)
{
    s_current = nullptr;
    if (s_count > 0 && s_balls[s_count - 1].number == ball) {
        s_current = &s_balls[s_count - 1];
        s_current->picture_start = s_current->picture_end = packet_address();
    }
    s_picture = 1;
}

void pc_ball_end()
{
    if (!s_current)
        return;
    (s_picture ? s_current->picture_end : s_current->model_end) = packet_address();
    s_current = nullptr;
}

static bool in_range(uint32_t address, uint32_t start, uint32_t end)
{
    return start <= address && address < end;
}

BallRecord* balls_find(uint32_t address)
{
    for (int i = 0; i < s_count; i++) {
        BallRecord& ball = s_balls[i];
        if (in_range(address, ball.model_start, ball.model_end))
            return &ball;
        if (ball.picture_start && in_range(address, ball.picture_start, ball.picture_end))
            return &ball;
    }
    return nullptr;
}

static int sphere_in_place(uint32_t source, const GpuEnv& e, int off_x, int off_y)
{
    BallRecord* ball = balls_find(source);
    if (!ball || !ball->visible)
        return 0;
    hires_ball(*ball, e, off_x, off_y);
    return 1;
}

void balls_set_smooth(int on)
{
    gpu_set_polygon_stand_in(on ? sphere_in_place : nullptr);
}
