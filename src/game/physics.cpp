#include "game/physics.h"

#include <stdlib.h>

#include "game/quat.h"
#include "main/fixmath.h"
#include "main/random.h"
#include "main/sound.h"
#include "psx/libgte.h"
#include "psx/overlays.h"

PSX_PART_GAME int16_t g_pocket_balls[POCKET_COUNT] = {-1, -1, -1, -1, -1, -1};
PSX_PART_GAME int32_t g_hit_count;
PSX_PART_GAME int32_t g_hit_volume;
PSX_PART_GAME int32_t g_racked;
PSX_PART_GAME int32_t g_physics_move = 1;
PSX_PART_GAME int32_t g_physics_collide = 1;
PSX_PART_GAME int32_t g_physics_cushions = 1;

enum {
    SUB_STEPS = 5,
    // Restitution of the cushions (0.698) and between balls (0.903).
    CUSHION_E = 2860,
    BALL_E = 3700,
    // Friction per frame: the largest change of the skid (also the speed
    // below which a ball stops), rolling resistance, decay of side spin.
    SKID_STEP = 200,
    STOP_SPEED = 200,
    ROLL_DECEL = 40,
    SIDE_SPIN_DECAY = 100,
    // A pair farther apart than this in |dx| + |dz| cannot touch: two
    // radii times the square root of 2.
    PAIR_BOUND = 33191,
    // Backing two balls out of their overlap stops at this square distance;
    // when it never gets there the slower one is set 2R + 100 from the other.
    CONTACT_CLEAR_SQ = 134384,
    CONTACT_SET = 23570,
    FAST_CONTACT_SPEED = 159,  // above it the back-out takes finer steps
    MAX_VOLUME = 100,
    VOLUME_STEP = 200,  // speed per step of volume
    FIXED_VOLUME = 80,
};

// The sound effects of a shot.
enum {
    EFFECT_CUE_STRIKE = 5,
    EFFECT_BALL_CLICK = 6,
    EFFECT_POCKET_DROP = 7,
    EFFECT_CUSHION = 11,
    EFFECT_BREAK = 12,
};

// The outline of the cushions, as the ball's centre meets it.
enum {
    SHORT_RAIL_X = 508457,
    SHORT_RAIL_END_Z = 225341,
    SHORT_JAW_LINE = 283118,  // |x| - |z| at the corner jaw of a short rail
    LONG_RAIL_Z = 248361,
    SIDE_JAW_END_X = 29308,
    LONG_RAIL_END_X = 485437,
    LONG_JAW_LINE = -237074,  // |z| - |x| at the corner jaw of a long rail
    SIDE_JAW_LINE = 299125,   // |z| + 1.732 |x| at a side pocket's jaw
    JAW_REACH = 1228800,      // how far out the jaws' regions run
    // Unit normals in 20.12: 1, 1/sqrt(2), cos 30 and sin 30 degrees.
    UNIT = 4096,
    DIAGONAL = 2896,
    COS_30 = 3547,
    SIN_30 = 2048,
};

// The pockets, as the ball's centre falls into them.
enum {
    CORNER_ZONE = 758639,      // |x| + |z| from which only a corner pocket is near
    CORNER_FALL_Z = 520192,
    CORNER_FALL_X = 1040384,
    CORNER_CENTRE_X = 529029,  // a ball within 7 cm of this point falls
    CORNER_CENTRE_Z = 268933,
    CORNER_RADIUS_SQ = 200703,
    SIDE_FALL_Z = 258450,
    SIDE_FALL_LINE = 223233,   // |z| - 2 |x| past which a side pocket takes the ball
};

// The depth of a falling ball at each frame of its fall (2230 n^2); the fall
// ends on the frame after the last.
static const int32_t DROP_DEPTH[] = {2230, 8920, 20070};
enum { DROP_FRAMES = 3 };

// The shot.
enum {
    TIP_SCALE_MUL = 35205,  // tip offsets of the aim to 20.12 cm
    TIP_SCALE_DIV = 80,
    SHOT_GAIN = 68300,
    SIDE_SPIN_UNIT = 10000,  // side spin of a tip offset of one radius
    SPREAD_MIN = 501,        // base speed below which the stroke is always true
    STRAIGHT_MIN = 4017,     // spin within 2 % of the rolling axis
    STRAIGHT_MAX = 4175,
};

// Turns radians per frame into 4096ths of a turn: 4096 / (2 pi).
enum { RADIANS_TO_TURN = 648 };

static int length_2d(int x, int z)
{
    return csqrt(fix_mul(x, x) + fix_mul(z, z));
}

static void ball_measure(Ball* b)
{
    b->speed = length_2d(b->velocity.vx, b->velocity.vz);
    b->roll_speed = length_2d(b->spin.vx, b->spin.vz);
}

static int volume_of_speed(int speed)
{
    int volume = speed / VOLUME_STEP;
    return volume < MAX_VOLUME ? volume : MAX_VOLUME;
}

static void play_effect(int effect, int volume)
{
    sound_effect_play(effect, volume, volume);
}

static void clear_motion(Ball* b)
{
    b->velocity.vx = b->velocity.vy = b->velocity.vz = 0;
    b->spin.vx = b->spin.vy = b->spin.vz = 0;
    b->speed = 0;
    b->roll_speed = 0;
}

// ---------------------------------------------------------------- the shot

// The base speed of a power: a square law up to 23, linear above; both
// give 2048 at 24.
static int shot_base_speed(int power)
{
    if (power > 23)
        return fix_div(power, 48, 10);
    return fix_div((power * power) << 12, 0x240000, 10) / 2;
}

// A random change of -2.5 % to +2.5 %.
static int shot_spread(int l)
{
    return l - l / 40 + random_next() % (l / 20);
}

// Side spin of a tip offset sx, split by the cue's elevation into spin
// about the vertical (side spin) and about the shot's direction.
static void shot_side_spin(int sx, int sin_e, int cos_e, int* spin_v, int* spin_h)
{
    int h = fix_div(fix_mul(sx, SIDE_SPIN_UNIT), PHYSICS_BALL_RADIUS, 10);
    int v = abs(fix_mul(h, cos_e));
    int hz = abs(fix_mul(h, sin_e));
    *spin_v = sx > 0 ? -v : v;
    *spin_h = sx > 0 ? hz : -hz;
}

// A ball whose spin lies along its rolling axis keeps to its direction
// while it slows down.
static void shot_set_straight(Ball* b)
{
    int q = fix_div(fix_div(b->velocity.vx, b->spin.vz, 10), fix_div(b->velocity.vz, -b->spin.vx, 10), 10);
    if (q < STRAIGHT_MIN || q > STRAIGHT_MAX) {
        b->straight = 0;
        return;
    }
    int v = length_2d(b->velocity.vx, b->velocity.vz);
    b->straight = 1;
    b->dir_x = fix_div(b->velocity.vx, v, 10);
    b->dir_z = fix_div(b->velocity.vz, v, 10);
}

void shot_start(Aim* aim, Ball* ball, int mode, int exact)
{
    int sx = aim->spin_x * TIP_SCALE_MUL / TIP_SCALE_DIV;
    int sy = aim->spin_y * TIP_SCALE_MUL / TIP_SCALE_DIV;
    int sin_e = rsin(aim->elevation), cos_e = rcos(aim->elevation);

    // Where the tip meets the ball: t is the half-width of the ball at the
    // side offset, f the sine of the vertical contact angle.
    int t = csqrt(PHYSICS_BALL_RADIUS_SQ - fix_mul(sx, sx));
    int f = fix_div(-sy, t, 10);
    int c = csqrt(4096 - fix_mul(f, f));
    int a = fix_mul(cos_e, c) - fix_mul(sin_e, f);

    int l = shot_base_speed(aim->power);
    if (!exact && l >= SPREAD_MIN)
        l = shot_spread(l);
    int speed = fix_mul(fix_mul(fix_mul(c, a), SHOT_GAIN), l);
    int follow = fix_mul(-fix_mul(f, SHOT_GAIN), l);
    int spin_v, spin_h;
    shot_side_spin(sx, sin_e, cos_e, &spin_v, &spin_h);

    int sa = rsin(aim->angle), ca = rcos(aim->angle);
    ball->velocity.vx = fix_mul(speed, -sa);
    ball->velocity.vy = 0;
    ball->velocity.vz = fix_mul(speed, -ca);
    ball->spin.vx = fix_mul(follow - speed, -ca) + fix_mul(spin_h, -sa);
    ball->spin.vz = fix_mul(spin_h, -ca) + fix_mul(follow - speed, sa);
    ball->spin.vy = spin_v;
    shot_set_straight(ball);

    aim->spin_x = 0;
    aim->spin_y = 0;
    aim->unused8 = 0;
    ball_measure(ball);
    sound_effect_stop(EFFECT_CUE_STRIKE);
    play_effect(EFFECT_CUE_STRIKE, volume_of_speed(ball->speed));
    shot_events_reset(mode);
    ball->flags &= (uint16_t)~BALL_ASLEEP;
}

// ---------------------------------------------------------------- pockets

// The corner pocket of a quadrant; -1 on an axis.
static int corner_pocket(int x, int z)
{
    if (x == 0 || z == 0)
        return -1;
    if (z > 0)
        return x < 0 ? POCKET_LEFT_FAR : POCKET_RIGHT_FAR;
    return x < 0 ? POCKET_LEFT_NEAR : POCKET_RIGHT_NEAR;
}

static bool over_corner_pocket(int ax, int az)
{
    int dx = CORNER_CENTRE_X - ax, dz = CORNER_CENTRE_Z - az;
    return az > CORNER_FALL_Z || ax > CORNER_FALL_X || fix_mul(dx, dx) + fix_mul(dz, dz) <= CORNER_RADIUS_SQ;
}

void ball_pocket_check(int i)
{
    Ball* b = &g_balls[i];
    int x = b->pos.vx, z = b->pos.vz;
    int ax = abs(x), az = abs(z);
    int pocket;
    if (ax + az >= CORNER_ZONE) {
        if (!over_corner_pocket(ax, az))
            return;
        pocket = corner_pocket(x, z);
    } else if (az >= SIDE_FALL_Z && az - 2 * ax >= SIDE_FALL_LINE) {
        pocket = z > 0 ? POCKET_SIDE_FAR : POCKET_SIDE_NEAR;
    } else {
        return;
    }
    b->flags |= BALL_FALLING;
    g_shot_events.pocketed[i] = SHOT_POCKETED_NOW;
    clear_motion(b);
    if (pocket >= 0)
        g_pocket_balls[pocket] = (int16_t)i;
}

// ---------------------------------------------------------------- cushions

static int dot_2d(const Vector* v, int nx, int nz)
{
    return fix_mul(v->vx, nx) + fix_mul(v->vz, nz);
}

// v' = -e (v.n) n + (e (v.t) + side spin) t, with t = (n.z, -n.x): the
// cushion takes back part of the speed into it and of the speed along it,
// and side spin pushes the ball along the cushion.
static void cushion_reflect(Ball* b, int nx, int nz)
{
    int tx = nz, tz = -nx;
    int along_n = fix_mul(-CUSHION_E, dot_2d(&b->velocity, nx, nz));
    int along_t = fix_mul(CUSHION_E, dot_2d(&b->velocity, tx, tz)) + b->spin.vy;
    b->velocity.vx = fix_mul(along_n, nx) + fix_mul(along_t, tx);
    b->velocity.vz = fix_mul(along_n, nz) + fix_mul(along_t, tz);
}

// The ball leaves a cushion rolling.
static void cushion_finish(int i)
{
    Ball* b = &g_balls[i];
    b->spin.vx = -b->velocity.vz;
    b->spin.vz = b->velocity.vx;
    b->velocity.vy = 0;
    b->straight = 0;
    g_shot_events.cushions[i]++;
    ball_measure(b);
    play_effect(EFFECT_CUSHION, volume_of_speed(b->speed));
}

// What a ball in a segment's region meets.
enum SegmentHit { SEGMENT_MISSED, SEGMENT_BOUNCED, SEGMENT_LEAVING };

// A jaw: the ball bounces when its centre is past the jaw's line and it
// moves into the jaw; moving away from it ends the test.
static SegmentHit jaw_hit(Ball* b, int nx, int nz, bool past_line)
{
    if (dot_2d(&b->velocity, nx, nz) > 0)
        return SEGMENT_LEAVING;
    if (!past_line)
        return SEGMENT_MISSED;
    cushion_reflect(b, nx, nz);
    return SEGMENT_BOUNCED;
}

// A straight rail: the ball's centre is past it, so it bounces unless it
// already moves back onto the table.
static SegmentHit rail_hit(Ball* b, int nx, int nz, bool moving_out)
{
    if (!moving_out)
        return SEGMENT_LEAVING;
    cushion_reflect(b, nx, nz);
    return SEGMENT_BOUNCED;
}

static SegmentHit short_rail_hit(Ball* b)
{
    int x = b->pos.vx, z = b->pos.vz;
    int ax = abs(x), az = abs(z);
    if (ax < SHORT_RAIL_X)
        return SEGMENT_MISSED;
    int sx = x > 0 ? 1 : -1, sz = z > 0 ? 1 : -1;
    if (az <= SHORT_RAIL_END_Z)
        return rail_hit(b, -sx * UNIT, 0, x > 0 ? b->velocity.vx > 0 : b->velocity.vx < 0);
    if (az <= JAW_REACH)
        return jaw_hit(b, -sx * DIAGONAL, sz * DIAGONAL, ax - az >= SHORT_JAW_LINE);
    return SEGMENT_MISSED;
}

static SegmentHit long_rail_hit(Ball* b)
{
    int x = b->pos.vx, z = b->pos.vz;
    int ax = abs(x), az = abs(z);
    if (az < LONG_RAIL_Z)
        return SEGMENT_MISSED;
    int sz = z > 0 ? 1 : -1;
    if (ax >= SIDE_JAW_END_X && ax <= LONG_RAIL_END_X)
        return rail_hit(b, 0, -sz * UNIT, z > 0 ? b->velocity.vz > 0 : b->velocity.vz < 0);
    if (ax < SIDE_JAW_END_X) {
        int sx = x > 0 ? 1 : -1;  // the middle counts as the negative side
        return jaw_hit(b, -sx * COS_30, -sz * SIN_30, az + 1732 * ax / 1000 > SIDE_JAW_LINE);
    }
    if (ax <= JAW_REACH) {
        int sx = x > 0 ? 1 : -1;
        return jaw_hit(b, sx * DIAGONAL, -sz * DIAGONAL, az - ax >= LONG_JAW_LINE);
    }
    return SEGMENT_MISSED;
}

// The short rails first, then the long ones: in a corner a ball can leave
// both jaws in one sub-step, counted as one contact.
int ball_cushions(int i)
{
    Ball* b = &g_balls[i];
    SegmentHit short_hit = short_rail_hit(b);
    int bounced = short_hit == SEGMENT_BOUNCED;
    if (short_hit != SEGMENT_LEAVING && long_rail_hit(b) == SEGMENT_BOUNCED)
        bounced = 1;
    if (bounced)
        cushion_finish(i);
    return bounced;
}

// ---------------------------------------------------------------- collisions

static int distance_sq(const Ball* a, const Ball* b)
{
    int dz = a->pos.vz - b->pos.vz, dx = a->pos.vx - b->pos.vx;
    return fix_mul(dz, dz) + fix_mul(dx, dx);
}

// Moves the balls back along their paths until they no longer overlap;
// when that takes every step, sets the slower one just clear of the faster.
// Returns the square distance at which they now meet.
static int collide_back_out(Ball* fast, Ball* slow, int d2)
{
    bool fine = fast->speed > FAST_CONTACT_SPEED || slow->speed > FAST_CONTACT_SPEED;
    int steps = fine ? 9 : 2, shift = fine ? 3 : 0;
    int fx = (fast->velocity.vx / SUB_STEPS) >> shift, fz = (fast->velocity.vz / SUB_STEPS) >> shift;
    int sx = (slow->velocity.vx / SUB_STEPS) >> shift, sz = (slow->velocity.vz / SUB_STEPS) >> shift;
    for (int k = 0; k < steps; k++) {
        if (d2 >= CONTACT_CLEAR_SQ)
            return d2;
        fast->pos.vx -= fx;
        fast->pos.vz -= fz;
        slow->pos.vx -= sx;
        slow->pos.vz -= sz;
        d2 = distance_sq(fast, slow);
    }
    int scale = fix_div(CONTACT_SET, csqrt(d2), 10);
    slow->pos.vx = fast->pos.vx + fix_mul(slow->pos.vx - fast->pos.vx, scale);
    slow->pos.vz = fast->pos.vz + fix_mul(slow->pos.vz - fast->pos.vz, scale);
    return distance_sq(fast, slow);
}

// The spin follows the change of velocity, so the skid (draw, follow)
// survives the impact.
static void collide_settle(Ball* b, const Vector* old_velocity)
{
    b->spin.vz += b->velocity.vx - old_velocity->vx;
    b->spin.vx -= b->velocity.vz - old_velocity->vz;
    b->flags = (uint16_t)((b->flags | BALL_TOUCHED) & ~BALL_ASLEEP);
    b->straight = 0;
    ball_measure(b);
}

int balls_collide(int a, int b)
{
    Ball* fast = &g_balls[a];
    Ball* slow = &g_balls[b];
    if (fast->speed <= slow->speed) {
        fast = &g_balls[b];
        slow = &g_balls[a];
    }
    int d2 = distance_sq(fast, slow);
    if (d2 < 1 || d2 > PHYSICS_CONTACT_SQ)
        return 0;
    Vector fast_v0 = fast->velocity, slow_v0 = slow->velocity;
    d2 = collide_back_out(fast, slow, d2);

    // In the slower ball's frame: it takes the part of the relative velocity
    // along the line of centres, the faster one keeps the part across it,
    // each scaled by the restitution.
    int rx = fast_v0.vx - slow_v0.vx, rz = fast_v0.vz - slow_v0.vz;
    int rel = length_2d(rx, rz);
    int ux = fix_div(rx, rel, 10), uz = fix_div(rz, rel, 10);
    int k = fix_mul(rel, BALL_E);
    int d = csqrt(d2);
    int nx = fix_div(slow->pos.vx - fast->pos.vx, d, 10), nz = fix_div(slow->pos.vz - fast->pos.vz, d, 10);
    int along = fix_mul(nx, ux) + fix_mul(nz, uz);
    int cross = fix_mul(nz, ux) - fix_mul(nx, uz);
    int k_along = fix_mul(k, along), k_cross = fix_mul(k, cross);
    slow->velocity.vx = slow_v0.vx + fix_mul(k_along, nx);
    slow->velocity.vz = slow_v0.vz + fix_mul(k_along, nz);
    fast->velocity.vx = slow_v0.vx + fix_mul(k_cross, nz);
    fast->velocity.vz = slow_v0.vz + fix_mul(k_cross, -nx);
    collide_settle(slow, &slow_v0);
    collide_settle(fast, &fast_v0);

    if (g_shot_events.first_hit == 0 && (a == BALL_CUE || b == BALL_CUE))
        g_shot_events.first_hit = (uint8_t)(a > b ? a : b);
    g_hit_count++;
    int volume = volume_of_speed(slow->speed + fast->speed);
    if (volume > g_hit_volume)
        g_hit_volume = volume;
    return 1;
}

// ---------------------------------------------------------------- friction

// Sliding friction works on the skid, the difference between the spin and
// the spin of rolling: velocity and spin each take half of the change.
static void roll_skid(Ball* b)
{
    int p = b->velocity.vz + b->spin.vx;
    int q = b->spin.vz - b->velocity.vx;
    int l = length_2d(p, q);
    if (l == 0)
        return;
    int m = l < SKID_STEP ? l : SKID_STEP;
    if (p != 0) {
        int k = fix_mul(fix_div(p, l, 256), m);
        b->spin.vx -= k;
        b->velocity.vz -= k;
    }
    if (q != 0) {
        int k = fix_mul(fix_div(q, l, 256), m);
        b->spin.vz -= k;
        b->velocity.vx += k;
    }
}

// Rolling resistance slows velocity and spin together and leaves the skid
// alone. The reduced speed is not clamped at 0.
static void roll_slow_down(Ball* b)
{
    if (b->speed == 0)
        return;
    int vx = b->velocity.vx, vz = b->velocity.vz;
    int s = b->speed - ROLL_DECEL;
    if (b->straight) {
        b->velocity.vx = fix_mul(s, b->dir_x);
        b->velocity.vz = fix_mul(s, b->dir_z);
    } else {
        int f = fix_div(s, b->speed, 10);
        b->velocity.vx = fix_mul(f, vx);
        b->velocity.vz = fix_mul(f, vz);
    }
    b->spin.vx += vz - b->velocity.vz;
    b->spin.vz += b->velocity.vx - vx;
}

static void roll_side_spin(Ball* b)
{
    int s = b->spin.vy;
    if (s > -SIDE_SPIN_DECAY && s < SIDE_SPIN_DECAY)
        b->spin.vy = 0;
    else
        b->spin.vy = s > 0 ? s - SIDE_SPIN_DECAY : s + SIDE_SPIN_DECAY;
}

void ball_roll(Ball* b)
{
    roll_skid(b);
    ball_measure(b);
    roll_slow_down(b);
    roll_side_spin(b);
    ball_measure(b);
    if (b->speed < STOP_SPEED && b->roll_speed < STOP_SPEED) {
        clear_motion(b);
        b->flags |= BALL_ASLEEP;
    }
}

// ---------------------------------------------------------------- a frame

static void physics_move()
{
    for (int i = 0; i < BALL_COUNT; i++) {
        Ball* b = &g_balls[i];
        if ((b->flags & (BALL_ON_TABLE | BALL_FALLING)) != BALL_ON_TABLE)
            continue;
        b->flags &= (uint16_t)~BALL_TOUCHED;
        if (b->flags & BALL_ASLEEP)
            continue;
        b->pos.vz += b->velocity.vz / SUB_STEPS;
        b->pos.vx += b->velocity.vx / SUB_STEPS;
        ball_pocket_check(i);
    }
}

static bool out_of_play(const Ball* b)
{
    return b->flags & (BALL_UNUSED | BALL_FALLING | BALL_POCKETED);
}

// Each ball meets at most one partner numbered above it per sub-step.
static void physics_collide()
{
    for (int n = BALL_COUNT - 2; n >= 0; n--) {
        const Ball* bn = &g_balls[n];
        if (out_of_play(bn))
            continue;
        for (int j = n + 1; j < BALL_COUNT; j++) {
            const Ball* bj = &g_balls[j];
            if (out_of_play(bj) || (bn->flags & bj->flags & BALL_ASLEEP))
                continue;
            int manhattan = abs(bj->pos.vx - bn->pos.vx) + abs(bj->pos.vz - bn->pos.vz);
            if (manhattan <= PAIR_BOUND && balls_collide(j, n))
                break;
        }
    }
}

static void physics_cushions()
{
    for (int i = 0; i < BALL_COUNT; i++) {
        if (!(g_balls[i].flags & (BALL_UNUSED | BALL_FALLING | BALL_ASLEEP | BALL_POCKETED)))
            ball_cushions(i);
    }
}

static void physics_step()
{
    if (g_physics_move)
        physics_move();
    if (g_physics_collide)
        physics_collide();
    if (g_physics_cushions)
        physics_cushions();
}

// One frame of a fall; the frame after the last puts the ball away. A
// counter outside the fall's frames ends it too.
static int ball_fall(Ball* b)
{
    if (b->drop_frame >= 0 && b->drop_frame < DROP_FRAMES) {
        b->pos.vy = DROP_DEPTH[b->drop_frame];
        b->drop_frame++;
        return 1;
    }
    b->flags = (uint16_t)((b->flags & 0xFF68) | BALL_POCKETED | BALL_ASLEEP);
    b->pos.vy = PHYSICS_REST_Y;
    b->drop_frame = 0;
    play_effect(EFFECT_POCKET_DROP, FIXED_VOLUME);
    return 0;
}

static void play_hit_sound()
{
    if (g_hit_count >= 4 && g_racked) {
        play_effect(EFFECT_BREAK, g_hit_volume);
        g_racked = 0;
    } else if (g_hit_count > 0) {
        play_effect(EFFECT_BALL_CLICK, g_hit_volume);
    }
}

int balls_update()
{
    g_hit_count = 0;
    g_hit_volume = 0;
    for (int s = 0; s < SUB_STEPS; s++)
        physics_step();
    int moving = 0;
    for (int i = 0; i < BALL_COUNT; i++) {
        Ball* b = &g_balls[i];
        if (b->flags & (BALL_UNUSED | BALL_POCKETED))
            continue;
        if (b->flags & BALL_FALLING) {
            moving |= ball_fall(b);
        } else if (!(b->flags & BALL_ASLEEP)) {
            ball_roll(b);
            if (b->speed || b->roll_speed || b->spin.vy)
                moving = 1;
        }
    }
    play_hit_sound();
    return moving;
}

// ---------------------------------------------------------------- the model

void ball_update_matrix(Ball* ball)
{
    const Vector* s = &ball->spin;
    int l = csqrt(fix_mul(s->vx, s->vx) + fix_mul(s->vy, s->vy) + fix_mul(s->vz, s->vz));
    int angle = fix_mul(fix_div(l, PHYSICS_BALL_RADIUS, 10), RADIANS_TO_TURN);
    Vector axis = {fix_div(s->vx, l, 10), fix_div(s->vy, l, 10), fix_div(s->vz, l, 10), 0};
    Quaternion q;
    quat_from_axis_angle(&q, &axis, angle);
    MATRIX turn = {}, turned;
    quat_to_matrix(&turn, &q);
    MulMatrix0(&turn, &ball->matrix, &turned);
    MatrixNormal(&turned, &ball->matrix);
    ball->matrix.t[0] = (ball->pos.vx * 10) >> 12;
    ball->matrix.t[1] = (ball->pos.vy * 10) >> 12;
    ball->matrix.t[2] = (ball->pos.vz * 10) >> 12;
}
