#include "psx/balls.h"

static BallRecord s_balls[BALLS_MAX];
static int s_count;

int g_smooth_balls;

void balls_clear()
{
    s_count = 0;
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
