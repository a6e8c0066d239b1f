#include "game/cpu.h"
#include "game/rules.h"
#include "main/fixmath.h"
#include "main/globals.h"
#include "main/random.h"

// The computer with the cue ball in hand: it looks for a pot of the ball it
// must play and puts the cue ball behind it, straight in from six ball
// widths back if it can, nearer or at a growing cut angle if not; failing
// that, touching the ball, or on the table's long axis.

enum {
    HEAD_SPOT_X = 260096,
    BREAK_SPREAD_Z = 124180,        // the break from up to half a table's width off the axis
    SIDE_POCKET_FLAT = 3800,        // entering a side pocket flatter than this never works
    BEHIND_GHOST_MAX = 6,           // the farthest spot, in ball widths behind the contact point
    CUT_SINE_STEP = 100,
    CUT_SINE_MAX = 3500,
    TOUCH_SINE_FIRST = -4096,
    TOUCH_SINE_LAST = 4004,
    TOUCH_SINE_STEP = 100,
};

// Either side of a line: first turning one way, then the other.
static constexpr int SIDES[2] = {1, -1};

// Whether the cue ball fits at p: inside the rails and no ball in play but
// `skip` nearer than a ball's width and a unit.
static bool spot_free(const Vector& p, int skip)
{
    if (p.vx < -CPU_TABLE_X || p.vx > CPU_TABLE_X || p.vz < -CPU_TABLE_Z || p.vz > CPU_TABLE_Z)
        return false;
    for (int j = 1; j < BALL_COUNT; j++) {
        if (j == skip || !cpu_ball_in_play(j))
            continue;
        Vector e = cpu_flat_delta(p, g_balls[j].pos);
        if (vec_length(&e) < CPU_CLEAR)
            return false;
    }
    return true;
}

static bool side_pocket(int pocket)
{
    return pocket == POCKET_SIDE_FAR || pocket == POCKET_SIDE_NEAR;
}

// Whether a ball between `ball` and the pocket lies across its line.
static bool pocket_blocked(int ball, const Direction& d)
{
    const Vector& p = g_balls[ball].pos;
    for (int j = 1; j < BALL_COUNT; j++) {
        if (j == ball || !cpu_ball_in_play(j))
            continue;
        Vector e = cpu_flat_delta(p, g_balls[j].pos);
        if (vec_length(&e) >= d.length || cpu_behind(e, d))
            continue;
        int off = fix_mul(d.x, e.vz) - fix_mul(d.z, e.vx);
        if (off > -PHYSICS_CONTACT && off < PHYSICS_CONTACT)
            return true;
    }
    return false;
}

int cpu_pocket_check(int ball, const Direction (&pockets)[POCKET_COUNT], bool (&open)[POCKET_COUNT])
{
    int any = 0;
    for (int k = 0; k < POCKET_COUNT; k++) {
        const Direction& d = pockets[k];
        bool too_flat = side_pocket(k) && (d.x > SIDE_POCKET_FLAT || d.x < -SIDE_POCKET_FLAT);
        open[k] = !too_flat && !pocket_blocked(ball, d);
        any |= open[k];
    }
    return any;
}

// d turned by the angle whose sine (20.12) is `sine`, at unit length.
static Vector turned(const Direction& d, int sine)
{
    int c = csqrt(4096 - fix_mul(sine, sine));
    Vector v = {fix_mul(d.x, c) - fix_mul(d.z, sine), 0, fix_mul(d.z, c) + fix_mul(d.x, sine), 0};
    vec_normalize(&v, &v);
    v.vy = 0;
    return v;
}

// The nearest of up to six ball widths behind the ghost along v that is
// free, with a clear line to the ghost.
static bool spot_behind(int ball, const Vector& ghost, const Vector& v, Vector* pos)
{
    Vector balls[BALL_COUNT];
    cpu_ball_positions(balls);
    for (int n = BEHIND_GHOST_MAX; n >= 0; n--) {
        int back = PHYSICS_CONTACT * n;
        Vector spot = {ghost.vx - fix_mul(v.vx, back), 0, ghost.vz - fix_mul(v.vz, back), 0};
        if (spot_free(spot, ball) && cpu_path_clearance(spot, v, back, ball, balls) >= CPU_CLEAR) {
            pos->vx = spot.vx;
            pos->vz = spot.vz;
            return true;
        }
    }
    return false;
}

int cpu_place_for_pocket(int ball, int pocket, const Direction (&pockets)[POCKET_COUNT], Vector* pos)
{
    const Direction& d = pockets[pocket];
    const Vector& p = g_balls[ball].pos;
    Vector ghost = {p.vx - fix_mul(PHYSICS_CONTACT, d.x), 0, p.vz - fix_mul(PHYSICS_CONTACT, d.z), 0};
    if (!spot_free(ghost, ball))
        return 0;
    for (int side : SIDES) {
        for (int sine = 0; sine <= CUT_SINE_MAX; sine += CUT_SINE_STEP) {
            if (spot_behind(ball, ghost, turned(d, side * sine), pos))
                return 1;
        }
    }
    return 0;
}

int cpu_place_anywhere(Vector* pos, int ball)
{
    const Vector& p = g_balls[ball].pos;
    for (int side : SIDES) {
        for (int o = TOUCH_SINE_FIRST; o <= TOUCH_SINE_LAST; o += TOUCH_SINE_STEP) {
            int across = fix_mul(PHYSICS_CONTACT, csqrt(4096 - fix_mul(o, o)));
            Vector spot = {p.vx + side * across, 0, p.vz + fix_mul(PHYSICS_CONTACT, o), 0};
            if (spot_free(spot, ball)) {
                pos->vx = spot.vx;
                pos->vz = spot.vz;
                return 1;
            }
        }
    }
    for (int x = 0; x <= CPU_TABLE_X; x += PHYSICS_CONTACT) {
        if (spot_free(Vector{x, 0, 0, 0}, BALL_CUE)) {
            pos->vx = x;
            pos->vz = 0;
            return 1;
        }
    }
    return 0;
}

// A spot for a pot of `ball` into its nearest open pocket that has one.
static int place_for_pot(int ball, Vector* pos)
{
    Direction pockets[POCKET_COUNT];
    cpu_pocket_directions(ball, pockets);
    bool open[POCKET_COUNT];
    if (!cpu_pocket_check(ball, pockets, open))
        return 0;
    int order[POCKET_COUNT];
    cpu_pockets_by_length(pockets, order);
    for (int k : order) {
        if (open[k] && cpu_place_for_pocket(ball, k, pockets, pos))
            return 1;
    }
    return 0;
}

int cpu_place_cue_ball(Vector* pos)
{
    if (g_shot_events.broken == 0) {
        pos->vx = HEAD_SPOT_X;
        pos->vz = fix_mul(CPU_TABLE_Z, random_next() % 4096) - BREAK_SPREAD_Z;
        return 1;
    }
    if (g_rack_rule >= RACK_LESSON_1 && g_rack_rule < RACK_LAG)
        return 0;
    int targets[BALL_COUNT];
    int n = cpu_candidates(targets);
    // 9-ball and rotation play the lowest ball alone.
    if (g_settings.rule == GAME_RULE_9_BALL || g_settings.rule == GAME_RULE_ROTATION)
        n = n > 1 ? 1 : n;
    int last = 1;
    for (int k = 0; k < n; k++) {
        last = targets[k];
        if (place_for_pot(last, pos))
            return 1;
    }
    if (cpu_place_anywhere(pos, last))
        return 1;
    pos->vx = 0;
    pos->vz = 0;
    return 0;
}
