#include "psx/balls.h"

#include "psx/gpu.h"
#include "psx/gpu_hires.h"
#include "psx/system.h"

static BallRecord s_balls[BALLS_MAX];
static int s_count;

void balls_clear()
{
    s_count = 0;
}
PSX_RUN_RESET(balls_clear);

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
