#include "game/cpu.h"

#include "game/game_data.h"
#include "game/physics.h"
#include "game/rules.h"
#include "main/fixmath.h"
#include "main/globals.h"
#include "main/random.h"

// The lag and the break are the computer's own; its choice of the other
// shots comes with the opponent's shot search. Until then it plays the
// ball it must hit straight on, at a middling power.

enum {
    LAG_POWER = 17,
    BREAK_POWER = 48,
    BREAK_SPREAD = 10,
    PLAIN_POWER = 25,
    BREAK_AIM_X = -219464,  // two rows in front of the apex spot
    HEAD_SPOT_X = 260096,
};

static void aim_clear(Aim* aim)
{
    aim->elevation = 0;
    aim->spin_x = 0;
    aim->spin_y = 0;
}

// The difficulty's error on the lag power.
static int lag_error()
{
    switch (g_settings.difficulty) {
    case DIFFICULTY_HARD:
        return (random_next() & 1) ? 0 : -1;
    case DIFFICULTY_NORMAL:
        return (int)(random_next() % 4) - 2;
    default:
        return (int)(random_next() % 8) - 4;
    }
}

void cpu_choose_lag()
{
    Aim* aim = g_player;
    aim_clear(aim);
    aim->dir = SVECTOR{-4096, 0, 0, 0};
    aim->power = (int16_t)(LAG_POWER + lag_error());
}

// The unit direction from the cue ball toward (x, z).
static SVECTOR direction_to(int x, int z)
{
    Vector d = {x - g_balls[BALL_CUE].pos.vx, 0, z - g_balls[BALL_CUE].pos.vz, 0};
    vec_normalize(&d, &d);
    return SVECTOR{(int16_t)d.vx, 0, (int16_t)d.vz, 0};
}

// The ball to play: the one the rules name, else the nearest on the table.
static int plain_target()
{
    int t = target_ball();
    if (t > 0 && t < BALL_LAG_2 && (g_balls[t].flags & BALL_ON_TABLE))
        return t;
    int best = -1;
    int64_t best_d = 0;
    for (int i = 1; i < BALL_LAG_2; i++) {
        const Ball& b = g_balls[i];
        if (!(b.flags & BALL_ON_TABLE) || (b.flags & BALL_POCKETED))
            continue;
        int64_t dx = b.pos.vx - g_balls[BALL_CUE].pos.vx, dz = b.pos.vz - g_balls[BALL_CUE].pos.vz;
        int64_t d = dx * dx + dz * dz;
        if (best < 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

void cpu_choose_shot()
{
    Aim* aim = g_player;
    aim_clear(aim);
    if (g_shot_events.broken == 0) {
        aim->dir = direction_to(BREAK_AIM_X, 0);
        aim->power = (int16_t)(BREAK_POWER - (int)(random_next() % BREAK_SPREAD));
        return;
    }
    int t = plain_target();
    if (t > 0)
        aim->dir = direction_to(g_balls[t].pos.vx, g_balls[t].pos.vz);
    aim->power = PLAIN_POWER;
}

int cpu_place_cue_ball(Vector* pos)
{
    pos->vx = HEAD_SPOT_X;
    pos->vz = 0;
    return 1;
}
