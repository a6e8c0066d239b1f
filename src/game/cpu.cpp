#include "game/cpu.h"

#include "game/rules.h"
#include "main/fixmath.h"
#include "main/globals.h"
#include "main/random.h"

// The shot search: the candidates are tried nearest first, first for a pot
// into any open pocket, then for a plain contact, then for a kick off a
// rail; the chosen direction is then spoilt by the difficulty's error.

enum {
    LAG_POWER = 17,
    BREAK_POWER = 48,
    BREAK_SPREAD = 10,
    BREAK_AIM_X = -219464,      // two rows in front of the apex spot
    NO_BALL_NEAR = 40960,       // a clearance with nothing near the line
    POT_CLEAR = PHYSICS_CONTACT,
    POCKET_BLOCKED = PHYSICS_CONTACT - 1,  // a ball this near the line closes a pocket
    CUT_MIN = 357,              // below: nearly 90 degrees, never tried
    CUT_THIN = 1399,            // up to here only near the pocket
    THIN_CUT_REACH = 0x1E000,   // 30 cm
    NEARLY_TOUCHING = 27566,    // the balls are too close for a side line
    GRAZE_SCALE = 3200,         // the side lines at 0.78 of the grazing angle
    MIRROR_Z = 2 * CPU_TABLE_Z, // a point's image in a rail: 2 * rail - point
    MIRROR_X = 2 * CPU_TABLE_X,
    SIDE_POCKET_HALF = 29308,   // a kick's rail point this near x = 0 goes into the side pocket
    AIM_ERROR_DRAWS = 4,
};

struct PocketPoint {
    int32_t x, z;
};

// Where a ball is aimed to go into each pocket, indexed by Pocket.
static constexpr PocketPoint POCKET_AIM[POCKET_COUNT] = {
    {-500048, 239952}, {0, 260096}, {500048, 239952}, {-500048, -239952}, {0, -260096}, {500048, -239952},
};

// ------------------------------------------------------------ geometry

bool cpu_ball_in_play(int i)
{
    return (g_balls[i].flags & (BALL_UNUSED | BALL_POCKETED)) == 0;
}

Vector cpu_flat_delta(const Vector& from, const Vector& to)
{
    return Vector{to.vx - from.vx, 0, to.vz - from.vz, 0};
}

static int dot_flat(int ux, int uz, const Vector& e)
{
    return fix_mul(ux, e.vx) + fix_mul(uz, e.vz);
}

// The distance of e's end from the line through its origin along (ux, uz).
static int off_line(int ux, int uz, const Vector& e)
{
    int c = fix_mul(ux, e.vz) - fix_mul(uz, e.vx);
    return c < 0 ? -c : c;
}

// The unit vector along e in u; e's length is returned.
static int unit_of(const Vector& e, Vector* u)
{
    vec_normalize(u, &e);
    u->vy = 0;
    return vec_length(&e);
}

void cpu_ball_positions(Vector (&balls)[BALL_COUNT])
{
    for (int i = 0; i < BALL_COUNT; i++)
        balls[i] = g_balls[i].pos;
}

int cpu_path_clearance(const Vector& from, const Vector& u, int length, int skip, const Vector (&balls)[BALL_COUNT])
{
    int nearest = NO_BALL_NEAR;
    for (int j = 1; j < BALL_COUNT; j++) {
        if (j == skip || !cpu_ball_in_play(j))
            continue;
        Vector e = cpu_flat_delta(from, balls[j]);
        if (vec_length(&e) > length || dot_flat(u.vx, u.vz, e) < 0)
            continue;
        int off = off_line(u.vx, u.vz, e);
        if (off < nearest)
            nearest = off;
    }
    return nearest;
}

bool cpu_behind(const Vector& e, const Direction& d)
{
    bool behind_x = d.x >= 0 ? e.vx < -PHYSICS_CONTACT : e.vx > PHYSICS_CONTACT;
    bool behind_z = d.z >= 0 ? e.vz < -PHYSICS_CONTACT : e.vz > PHYSICS_CONTACT;
    return behind_x || behind_z;
}

void cpu_pocket_directions(int ball, Direction (&pockets)[POCKET_COUNT])
{
    const Vector& p = g_balls[ball].pos;
    for (int k = 0; k < POCKET_COUNT; k++) {
        Vector e = {POCKET_AIM[k].x - p.vx, 0, POCKET_AIM[k].z - p.vz, 0};
        Vector u;
        pockets[k].length = unit_of(e, &u);
        pockets[k].x = u.vx;
        pockets[k].z = u.vz;
    }
}

void cpu_pockets_by_length(const Direction (&pockets)[POCKET_COUNT], int (&order)[POCKET_COUNT])
{
    for (int k = 0; k < POCKET_COUNT; k++) {
        int at = k;
        while (at > 0 && pockets[order[at - 1]].length > pockets[k].length) {
            order[at] = order[at - 1];
            at--;
        }
        order[at] = k;
    }
}

// The square root of a 20.12 length in whole centimetres.
static int root_cm(int length)
{
    return csqrt(length) >> 12;
}

static int power_for_reach(int length)
{
    int p = root_cm(length) * 5 / 2;
    return p > CPU_MAX_POWER ? CPU_MAX_POWER : p;
}

static void aim_set(Aim* aim, int x, int z, int power)
{
    aim->dir = SVECTOR{(int16_t)x, 0, (int16_t)z, 0};
    aim->power = (int16_t)power;
}

static void aim_clear_stroke(Aim* aim)
{
    aim->elevation = 0;
    aim->spin_x = 0;
    aim->spin_y = 0;
}

// ------------------------------------------------------------ the lag and the break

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
    aim_clear_stroke(aim);
    aim_set(aim, -4096, 0, LAG_POWER + lag_error());
}

static void choose_break(Aim* aim)
{
    Vector target = {BREAK_AIM_X, 0, 0, 0};
    Vector u;
    unit_of(cpu_flat_delta(g_balls[BALL_CUE].pos, target), &u);
    aim_set(aim, u.vx, u.vz, BREAK_POWER - (int)(random_next() % BREAK_SPREAD));
}

// ------------------------------------------------------------ pots

// Whether no other ball lies across the line from `ball` to the pocket.
static bool pocket_open(int ball, const Direction& d)
{
    const Vector& p = g_balls[ball].pos;
    for (int j = 1; j < BALL_COUNT; j++) {
        if (j == ball || !cpu_ball_in_play(j))
            continue;
        Vector e = cpu_flat_delta(p, g_balls[j].pos);
        if (!cpu_behind(e, d) && off_line(d.x, d.z, e) <= POCKET_BLOCKED)
            return false;
    }
    return true;
}

// The pot of `ball` into the pocket along d, from the cue ball coming in
// along t; 1 with the shot in the aim.
static int try_pocket(int ball, const Direction& d, const Vector& t, Aim* aim)
{
    if (fix_mul(t.vx, d.x) + fix_mul(t.vz, d.z) <= 0)
        return 0;
    const Vector& p = g_balls[ball].pos;
    Vector ghost = {p.vx - fix_mul(PHYSICS_CONTACT, d.x), 0, p.vz - fix_mul(PHYSICS_CONTACT, d.z), 0};
    Vector a;
    int reach = unit_of(cpu_flat_delta(g_balls[BALL_CUE].pos, ghost), &a);
    Vector balls[BALL_COUNT];
    cpu_ball_positions(balls);
    if (cpu_path_clearance(g_balls[BALL_CUE].pos, a, reach, ball, balls) < POT_CLEAR)
        return 0;
    int cut = fix_mul(a.vx, d.x) + fix_mul(a.vz, d.z);
    if (cut < CUT_MIN || (cut <= CUT_THIN && d.length > THIN_CUT_REACH))
        return 0;
    int power = ((root_cm(d.length) * 4096) / cut + root_cm(reach)) * 10 / 7;
    aim_clear_stroke(aim);
    aim_set(aim, a.vx, a.vz, power > CPU_MAX_POWER ? CPU_MAX_POWER : power);
    return 1;
}

int cpu_try_ball(int ball, int mode)
{
    Vector t;
    unit_of(cpu_flat_delta(g_balls[BALL_CUE].pos, g_balls[ball].pos), &t);
    Direction pockets[POCKET_COUNT];
    cpu_pocket_directions(ball, pockets);
    int order[POCKET_COUNT];
    cpu_pockets_by_length(pockets, order);
    for (int k : order) {
        if (pocket_open(ball, pockets[k]) && try_pocket(ball, pockets[k], t, g_player))
            return CPU_FOUND_POT;
    }
    if (mode == CPU_POTS_ONLY)
        return CPU_FOUND_NOTHING;
    return cpu_try_bank(ball);
}

// ------------------------------------------------------------ contact and kick shots

// The three lines toward a ball `reach` away along u: straight at it, and
// turned either way to about 0.78 of the angle that just grazes it.
static void contact_lines(const Vector& u, int reach, Vector (&lines)[3])
{
    int s = fix_mul(fix_div(PHYSICS_CONTACT, reach, 10), GRAZE_SCALE);
    int c = csqrt(4096 - fix_mul(s, s));
    lines[0] = u;
    lines[1] = Vector{fix_mul(c, u.vx) - fix_mul(s, u.vz), 0, fix_mul(s, u.vx) + fix_mul(c, u.vz), 0};
    lines[2] = Vector{fix_mul(c, u.vx) + fix_mul(s, u.vz), 0, fix_mul(c, u.vz) - fix_mul(s, u.vx), 0};
}

int cpu_aim_mirrored(int ball, const Vector (&balls)[BALL_COUNT], int* clearance, Aim* aim)
{
    const Vector& cue = g_balls[BALL_CUE].pos;
    Vector u;
    int reach = unit_of(cpu_flat_delta(cue, balls[ball]), &u);
    *clearance = 0;
    if (reach == 0)
        return 0;
    Vector lines[3];
    contact_lines(u, reach, lines);
    for (const Vector& line : lines) {
        *clearance = cpu_path_clearance(cue, line, reach, ball, balls);
        if (*clearance >= CPU_CLEAR) {
            aim_set(aim, line.vx, line.vz, power_for_reach(reach));
            return 1;
        }
    }
    return 0;
}

// The point a line from the cue ball to `image` meets the rail, along the
// rail (x for the long rails, z for the short ones); false when the line
// runs along the rail.
static bool rail_point(int bank, const Vector& cue, const Vector& image, int64_t* along)
{
    bool long_rail = bank == BANK_FAR || bank == BANK_NEAR;
    int64_t rail = bank == BANK_FAR ? CPU_TABLE_Z : bank == BANK_NEAR ? -CPU_TABLE_Z
                 : bank == BANK_RIGHT ? CPU_TABLE_X : -CPU_TABLE_X;
    int64_t from_across = long_rail ? cue.vz : cue.vx, to_across = long_rail ? image.vz : image.vx;
    int64_t from_along = long_rail ? cue.vx : cue.vz, to_along = long_rail ? image.vx : image.vz;
    if (to_across == from_across)
        return false;
    *along = from_along + (to_along - from_along) * (rail - from_across) / (to_across - from_across);
    return true;
}

static Vector mirrored(int bank, const Vector& p)
{
    Vector m = p;
    switch (bank) {
    case BANK_FAR:
        m.vz = MIRROR_Z - p.vz;
        break;
    case BANK_NEAR:
        m.vz = -MIRROR_Z - p.vz;
        break;
    case BANK_RIGHT:
        m.vx = MIRROR_X - p.vx;
        break;
    default:
        m.vx = -MIRROR_X - p.vx;
        break;
    }
    return m;
}

// The layout seen through rail `bank` for a kick at `ball`: the target and
// every ball between the rail point and the target (along the rail) are
// replaced by their images. False when the kick is ruled out.
static bool kick_layout(int bank, int ball, Vector (&balls)[BALL_COUNT])
{
    cpu_ball_positions(balls);
    const Vector target = balls[ball];
    balls[ball] = mirrored(bank, target);
    int64_t meet;
    if (!rail_point(bank, balls[BALL_CUE], balls[ball], &meet))
        return false;
    bool long_rail = bank == BANK_FAR || bank == BANK_NEAR;
    if (long_rail && meet >= -SIDE_POCKET_HALF && meet <= SIDE_POCKET_HALF)
        return false;
    int64_t end = long_rail ? target.vx : target.vz;
    int64_t lo = meet < end ? meet : end, hi = meet < end ? end : meet;
    for (int j = 1; j < BALL_COUNT; j++) {
        int64_t along = long_rail ? balls[j].vx : balls[j].vz;
        if (j != ball && along >= lo && along <= hi)
            balls[j] = mirrored(bank, balls[j]);
    }
    return true;
}

// The kick with the most room around its line, into the aim.
static int try_kick(int ball, Aim* aim)
{
    int best = -1;
    Aim best_aim = *aim;
    for (int bank = 0; bank < BANK_CUSHIONS; bank++) {
        Vector balls[BALL_COUNT];
        if (!kick_layout(bank, ball, balls))
            continue;
        Aim kick = *aim;
        int clearance;
        cpu_aim_mirrored(ball, balls, &clearance, &kick);
        if (clearance > best) {
            best = clearance;
            best_aim = kick;
        }
    }
    if (best < CPU_CLEAR)
        return 0;
    *aim = best_aim;
    return 1;
}

int cpu_try_bank(int ball)
{
    Aim* aim = g_player;
    aim_clear_stroke(aim);
    const Vector& cue = g_balls[BALL_CUE].pos;
    Vector u;
    int reach = unit_of(cpu_flat_delta(cue, g_balls[ball].pos), &u);
    if (reach < NEARLY_TOUCHING) {
        aim_set(aim, u.vx, u.vz, CPU_MIN_POWER);
        return 1;
    }
    Vector balls[BALL_COUNT];
    cpu_ball_positions(balls);
    Vector lines[3];
    contact_lines(u, reach, lines);
    for (const Vector& line : lines) {
        if (cpu_path_clearance(cue, line, reach, ball, balls) >= CPU_CLEAR) {
            aim_set(aim, line.vx, line.vz, power_for_reach(reach));
            return 1;
        }
    }
    return try_kick(ball, aim);
}

// ------------------------------------------------------------ the choice

// The computer's group in 8-ball. It plays from the slot at the table; a
// slot whose opponent has just chosen takes the other group from the break
// state until its own shot is judged.
static int group_at_table()
{
    if (g_current_player < 0 || g_current_player >= SLOT_COUNT)
        return GROUP_OPEN;
    int group = g_player_stats[g_current_player].group;
    int broken = g_shot_events.broken;
    if (group == GROUP_OPEN && (broken == BREAK_GROUPS_NEW_SOLIDS || broken == BREAK_GROUPS_NEW_STRIPES))
        group = broken - 2;
    return group;
}

// The balls the computer may play, in ascending order; their count.
int cpu_candidates(int (&balls)[BALL_COUNT])
{
    int n = 0;
    bool eight = g_settings.rule == GAME_RULE_8_BALL;
    int group = eight ? group_at_table() : GROUP_OPEN;
    for (int i = 1; i < BALL_LAG_2; i++) {
        bool wanted = group == GROUP_SOLIDS ? i < 8 : group == GROUP_STRIPES ? i > 8 : !eight || i != 8;
        if (wanted && cpu_ball_in_play(i))
            balls[n++] = i;
    }
    if (n == 0 && eight && cpu_ball_in_play(8))
        balls[n++] = 8;
    return n;
}

static int64_t distance_sq(const Vector& a, const Vector& b)
{
    int64_t dx = (int64_t)b.vx - a.vx, dz = (int64_t)b.vz - a.vz;
    return dx * dx + dz * dz;
}

// Nearest the cue ball first; equal distances keep ascending numbers.
static void sort_by_distance(int (&balls)[BALL_COUNT], int n)
{
    const Vector& cue = g_balls[BALL_CUE].pos;
    for (int k = 1; k < n; k++) {
        int b = balls[k], at = k;
        int64_t d = distance_sq(cue, g_balls[b].pos);
        while (at > 0 && distance_sq(cue, g_balls[balls[at - 1]].pos) > d) {
            balls[at] = balls[at - 1];
            at--;
        }
        balls[at] = b;
    }
}

static void search_shot()
{
    int balls[BALL_COUNT];
    int n = cpu_candidates(balls);
    if (n == 0)
        return;
    if (g_settings.rule == GAME_RULE_9_BALL || g_settings.rule == GAME_RULE_ROTATION) {
        cpu_try_ball(balls[0], CPU_LAST_RESORT);
        return;
    }
    sort_by_distance(balls, n);
    for (int k = 0; k < n; k++) {
        if (cpu_try_ball(balls[k], CPU_POTS_ONLY) == CPU_FOUND_POT)
            return;
    }
    for (int k = 0; k < n; k++) {
        if (cpu_try_ball(balls[k], CPU_ANY_SHOT) == CPU_FOUND_CONTACT)
            return;
    }
    cpu_try_ball(balls[0], CPU_LAST_RESORT);
}

int cpu_aim_error(int r1, int r2, int r3, int difficulty)
{
    switch (difficulty) {
    case DIFFICULTY_HARD:
        return r1 % 12 == 0 ? r2 % 30 - 15 : r3 % 10 == 0 ? r2 % 10 - 5 : 0;
    case DIFFICULTY_NORMAL:
        return r1 % 6 == 0 ? r2 % 56 - 28 : r3 % 3 == 0 ? r2 % 30 - 15 : 0;
    default:
        return r1 % 3 == 0 ? r2 % 70 - 35 : r3 % 3 == 0 ? r2 % 56 - 28 : 0;
    }
}

// Turns the aim in the table plane by `error` 4096ths of a turn.
static void aim_turn_by(Aim* aim, int error)
{
    int s = rsin(error), c = rcos(error);
    int x = aim->dir.vx, z = aim->dir.vz;
    aim->dir.vz = (int16_t)((s * x + c * z) >> 12);
    aim->dir.vx = (int16_t)((c * x - s * z) >> 12);
}

void cpu_choose_shot()
{
    Aim* aim = g_player;
    aim_clear_stroke(aim);
    if (g_shot_events.broken == 0) {
        choose_break(aim);
        return;
    }
    search_shot();
    if (aim->power < CPU_MIN_POWER)
        aim->power = CPU_MIN_POWER;
    int r[AIM_ERROR_DRAWS];
    for (int& draw : r)
        draw = random_next();
    aim_turn_by(aim, cpu_aim_error(r[0], r[1], r[2], g_settings.difficulty));
}
