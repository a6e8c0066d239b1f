#include "game/guide.h"

#include "game/game_data.h"
#include "game/physics.h"
#include "main/fixmath.h"
#include "psx/overlays.h"

PSX_PART_GAME GuidePath g_guide_paths[2];

enum : int32_t {
    BALL_RADIUS = PHYSICS_BALL_RADIUS,
    CONTACT = PHYSICS_CONTACT,  // two radii: the centres' distance at contact
    CONTACT_SQ = 134483,        // its square in 20.12, rounded up
    LINE_REACH = 23469,         // a ball whose centre is nearer the line is met
    FULL_HIT = 100,             // a deflection shorter than this stops the cue ball
    FAR_BEHIND = 23470,         // a ball this far behind the start is left out
    // Pocket mouths on the cushion lines.
    SIDE_POCKET_HALF = 29308,
    CORNER_POCKET_X = 485437,
    CORNER_POCKET_Z = 225341,
    // The length of a flat unit direction below which there is no path.
    MIN_DIRECTION = 511,
};

static int abs_i(int v)
{
    return v < 0 ? -v : v;
}

int guide_in_pocket(const Vector* point)
{
    int ax = abs_i(point->vx), az = abs_i(point->vz);
    if (az >= GUIDE_RAIL_Z)
        return ax <= SIDE_POCKET_HALF || ax >= CORNER_POCKET_X;
    if (ax >= GUIDE_RAIL_X)
        return az >= CORNER_POCKET_Z;
    return 0;
}

// The prediction of one ball's path as it goes.
struct Trace {
    GuidePath* path;
    int ball;
    Vector u;  // unit direction of travel, y = 0
    Vector p;  // the ball's centre
    int travelled;
    int level;
    int cushions;
    bool hit[BALL_COUNT];
};

static Vector flat(int x, int z)
{
    return Vector{x, PHYSICS_REST_Y, z, 0};
}

// `from` moved `distance` along u.
static Vector ahead_of(const Vector& from, const Vector& u, int distance)
{
    return flat(from.vx + fix_mul(u.vx, distance), from.vz + fix_mul(u.vz, distance));
}

static int flat_distance(const Vector& a, const Vector& b)
{
    Vector d = {a.vx - b.vx, 0, a.vz - b.vz, 0};
    return vec_length(&d);
}

static void path_add(GuidePath* path, const Vector& point)
{
    if (path->count < GUIDE_MAX_POINTS)
        path->points[path->count++] = flat(point.vx, point.vz);
}

static int root(int v)
{
    return csqrt(v > 0 ? v : 0);
}

// Where ball h lies from q for a ball travelling along u: its distance,
// that distance across the line, and whether it is ahead.
struct Sighting {
    int d;
    int across;
    bool ahead;
};

static Sighting sight(const Vector& q, const Vector& u, const Ball& h)
{
    Sighting s;
    Vector diff = {h.pos.vx - q.vx, 0, h.pos.vz - q.vz, 0};
    s.d = vec_length(&diff);
    int nx = fix_div(diff.vx, s.d, 10), nz = fix_div(diff.vz, s.d, 10);
    s.across = fix_mul(abs_i(fix_mul(nz, u.vx) - fix_mul(nx, u.vz)), s.d);
    s.ahead = fix_mul(nx, u.vx) + fix_mul(nz, u.vz) > 0;
    return s;
}

// The distance along the line from q to the travelling centre's position
// at contact with h; `closest` gets the distance to the point of the line
// nearest h's centre.
static int contact_distance(const Vector& q, const Vector& u, const Ball& h, int* closest)
{
    Sighting s = sight(q, u, h);
    int across_sq = fix_mul(s.across, s.across);
    *closest = root(fix_mul(s.d, s.d) - across_sq);
    return *closest - root(CONTACT_SQ - across_sq);
}

static bool behind(int ball, int start, int direction)
{
    return (direction > 0 && ball < start - FAR_BEHIND) || (direction < 0 && ball > start + FAR_BEHIND);
}

// The nearest ball in the way, or -1.
static int ball_in_the_way(const Trace& t)
{
    int best = -1, best_d = 0;
    for (int i = 1; i < BALL_COUNT; i++) {
        const Ball& b = g_balls[i];
        if ((b.flags & (BALL_POCKETED | BALL_UNUSED)) || t.hit[i])
            continue;
        if (behind(b.pos.vx, t.p.vx, t.u.vx) || behind(b.pos.vz, t.p.vz, t.u.vz))
            continue;
        Sighting s = sight(t.p, t.u, b);
        if (s.across > LINE_REACH || !s.ahead)
            continue;
        if (best < 0 || s.d < best_d) {
            best = i;
            best_d = s.d;
        }
    }
    return best;
}

static bool inside_rails(const Vector& q)
{
    return abs_i(q.vx) <= GUIDE_RAIL_X && abs_i(q.vz) <= GUIDE_RAIL_Z;
}

// The end of a straight run: a cushion point, a pocket, or the point where
// the length runs out. false when the path ends here.
static bool run_end(Trace& t, Vector q, bool stop, bool on_x_rail, bool cushion)
{
    int segment = flat_distance(q, t.p);
    if (t.ball != 0 && t.path->count == 1 && segment < BALL_RADIUS)
        return false;
    if (t.travelled + segment >= GUIDE_MAX_LENGTH) {
        q = ahead_of(t.p, t.u, GUIDE_MAX_LENGTH - t.travelled);
        stop = true;
    }
    path_add(t.path, q);
    if (cushion)
        t.cushions++;
    if (stop || t.cushions >= 2 || t.level == 0)
        return false;
    if (on_x_rail)
        t.u.vx = -t.u.vx;
    else
        t.u.vz = -t.u.vz;
    t.travelled += segment;
    t.p = q;
    return true;
}

// The run to the next cushion line; false when the path ends.
static bool cushion_run(Trace& t)
{
    const Vector& p = t.p;
    const Vector& u = t.u;
    if ((u.vx > 0 && p.vx >= GUIDE_RAIL_X) || (u.vx < 0 && p.vx <= -GUIDE_RAIL_X) ||
        (u.vz > 0 && p.vz >= GUIDE_RAIL_Z) || (u.vz < 0 && p.vz <= -GUIDE_RAIL_Z))
        return false;
    if (u.vx != 0) {
        int rail = u.vx > 0 ? GUIDE_RAIL_X : -GUIDE_RAIL_X;
        int z = p.vz + fix_mul(fix_div(rail - p.vx, u.vx, 10), u.vz);
        if (abs_i(z) <= GUIDE_RAIL_Z) {
            Vector q = flat(rail, z);
            return run_end(t, q, guide_in_pocket(&q), true, true);
        }
    }
    if (u.vz == 0)
        return false;
    int rail = u.vz > 0 ? GUIDE_RAIL_Z : -GUIDE_RAIL_Z;
    Vector q = flat(p.vx + fix_mul(fix_div(rail - p.vz, u.vz, 10), u.vx), rail);
    return run_end(t, q, guide_in_pocket(&q), false, true);
}

// The run to ball h; false when the path ends, and 1 in *missed when the
// contact would lie beyond the cushions (the cushion run is taken instead).
static bool ball_run(Trace& t, int h, bool* missed)
{
    const Ball& ball = g_balls[h];
    int closest;
    int first = contact_distance(t.p, t.u, ball, &closest);
    if (t.travelled + first > GUIDE_MAX_LENGTH)
        return run_end(t, ahead_of(t.p, t.u, GUIDE_MAX_LENGTH - t.travelled), true, false, false);
    // Once more from just before the contact, where the arithmetic is finer.
    Vector near = ahead_of(t.p, t.u, closest - CONTACT);
    int second = contact_distance(near, t.u, ball, &closest);
    Vector c = ahead_of(near, t.u, second);
    if (!inside_rails(c)) {
        *missed = true;
        return false;
    }
    t.hit[h] = true;
    path_add(t.path, c);
    Vector m = {c.vx - ball.pos.vx, 0, c.vz - ball.pos.vz, 0};
    vec_normalize(&m, &m);
    // The cue ball keeps the part of its motion across the line of centres.
    Vector w = {m.vz, 0, -m.vx, 0};
    Vector v;
    vec_scale(&v, &w, vec_dot(&t.u, &w));
    if (t.level == 3) {
        SVECTOR away = {(int16_t)-m.vx, 0, (int16_t)-m.vz, 0};
        aim_guide_update(&away, &g_guide_paths[1], h, 0);
        t.level = 2;
    }
    int speed = vec_length(&v);
    if (speed < FULL_HIT)
        return false;
    t.u = Vector{fix_div(v.vx, speed, 10), 0, fix_div(v.vz, speed, 10), 0};
    if (t.level < 2)
        return false;
    t.travelled += second;
    t.p = c;
    t.level = 1;
    return true;
}

void aim_guide_update(const SVECTOR* dir, GuidePath* path, int ball, int level)
{
    GuidePath* object_path = &g_guide_paths[1];
    Vector flat_dir = {dir->vx, 0, dir->vz, 0};
    int length = vec_length(&flat_dir);
    if (length <= MIN_DIRECTION) {
        object_path->count = 0;
        path->count = 0;
        return;
    }
    if (ball < 0 || ball >= BALL_COUNT)
        ball = BALL_CUE;
    Trace t{};
    t.path = path;
    t.ball = ball;
    t.u = Vector{fix_div(dir->vx, length, 10), 0, fix_div(dir->vz, length, 10), 0};
    t.p = flat(g_balls[ball].pos.vx, g_balls[ball].pos.vz);
    t.level = level;
    t.hit[ball] = true;  // a ball never meets itself
    object_path->count = 1;
    path->count = 0;
    path_add(path, ahead_of(t.p, t.u, BALL_RADIUS));
    if (level > 3)
        return;
    for (int point = 1; point < GUIDE_MAX_POINTS; point++) {
        int h = ball_in_the_way(t);
        bool missed = false;
        bool more = h >= 0 ? ball_run(t, h, &missed) : cushion_run(t);
        if (missed)
            more = cushion_run(t);
        if (!more)
            return;
    }
}
