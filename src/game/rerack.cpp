#include "game/layouts.h"
#include "game/physics.h"
#include "game/rules.h"

namespace {

constexpr int32_t HEAD_X = RACK_HEAD_X;
constexpr int32_t CENTRE_X = 0;

// The triangle's area (a ball standing there would be in the rack's way)
// and the area of a ball on the head spot.
struct Area {
    int32_t x0, x1, z0, z1;
};
const Area RACK_AREA = {-324197, -216311, -70409, 70409};
const Area HEAD_AREA = {236627, 283565, -23469, 23469};

bool ball_in_area(const Ball* b, const Area& a)
{
    return (b->flags & BALL_ON_TABLE) && b->pos.vx >= a.x0 && b->pos.vx <= a.x1 && b->pos.vz >= a.z0 &&
           b->pos.vz <= a.z1;
}

void ball_place(Ball* b, int32_t x, int32_t z)
{
    b->pos = {x, PHYSICS_REST_Y, z, 0};
    b->flags = BALL_RACKED;
    ball_update_matrix(b);
}

// The lowest-numbered ball left on the table, or 0.
int rerack_remaining_ball()
{
    for (int i = 1; i <= 15; i++) {
        if (g_balls[i].flags & BALL_ON_TABLE)
            return i;
    }
    return 0;
}

// The numbered balls but `remaining`, from 15 down, fill the spots in order;
// with no ball left on the table the 1 stays down, as there are only
// fourteen spots.
void rerack_fill(int remaining)
{
    int spot = 0;
    for (int i = 15; i >= 1 && spot < RERACK_SPOTS; i--) {
        if (i == remaining)
            continue;
        const Vector& p = g_rerack_spots[spot++];
        ball_place(&g_balls[i], p.vx, p.vz);
    }
}

}  // namespace

void rerack()
{
    Ball* cue = &g_balls[BALL_CUE];
    int remaining = rerack_remaining_ball();
    Ball* ball = remaining ? &g_balls[remaining] : nullptr;
    bool cue_in_rack = ball_in_area(cue, RACK_AREA);
    bool on_head = ball_in_area(cue, HEAD_AREA);
    bool ball_in_rack = false;
    if (ball) {
        if (ball_in_area(ball, RACK_AREA))
            ball_in_rack = true;
        else if (ball_in_area(ball, HEAD_AREA))
            on_head = true;
    }

    rerack_fill(remaining);

    if (cue_in_rack && ball_in_rack) {
        ball_place(cue, HEAD_X, 0);
        ball_place(ball, CENTRE_X, 0);
    } else if (ball_in_rack) {
        ball_place(ball, on_head ? CENTRE_X : HEAD_X, 0);
    } else if (cue_in_rack) {
        ball_place(cue, on_head ? CENTRE_X : HEAD_X, 0);
    }
}
