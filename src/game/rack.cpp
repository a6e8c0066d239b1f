#include <string.h>

#include "game/layouts.h"
#include "game/physics.h"
#include "game/rules.h"
#include "main/main.h"
#include "psx/log.h"
#include "psx/overlays.h"

PSX_PART_GAME int32_t g_rack_rule;

namespace {

// Respotting: a ball goes on the long axis as near the foot spot as it
// can, one ball's width (and a unit) clear of the balls already there.
constexpr int32_t RESPOT_STEP = PHYSICS_CONTACT + 1;
constexpr int32_t RESPOT_BAND_Z = PHYSICS_CONTACT - 1;

void ball_stop(Ball* b)
{
    b->velocity = {};
    b->spin = {};
    b->speed = 0;
    b->roll_speed = 0;
    b->drop_frame = 0;
    b->matrix = {};
    for (int i = 0; i < 3; i++)
        b->matrix.m[i][i] = 4096;
}

const RackSpot* rack_find(const RackSpot* spots, int count, int ball)
{
    for (int i = 0; i < count; i++) {
        if (spots[i].ball == ball)
            return &spots[i];
    }
    return nullptr;
}

void rack_place_balls(const RackSpot* spots, int count)
{
    for (int i = 0; i < BALL_COUNT; i++) {
        Ball* b = &g_balls[i];
        ball_stop(b);
        const RackSpot* spot = rack_find(spots, count, i);
        if (!spot) {
            b->flags = BALL_UNUSED;
            continue;
        }
        b->flags = (uint16_t)(spot->flags | BALL_ASLEEP);
        b->pos = spot->pos;
        ball_update_matrix(b);
    }
}

bool respot_selected(const ShotEvents* events, int which, int i)
{
    if (which == RESPOT_8 || which == RESPOT_9)
        return i == which;
    if (events->pocketed[i] != SHOT_POCKETED_NOW)
        return false;
    if (which == RESPOT_SOLIDS)
        return i >= 1 && i <= 7;
    if (which == RESPOT_STRIPES)
        return i >= 9 && i <= 15;
    return which == RESPOT_POCKETED;
}

// A ball in play that stands on the long axis within a ball of x. Balls
// out of the game keep the places of an earlier rack and pocketed ones
// the places they fell from, so only balls on the table count.
bool respot_blocked_by(const Ball* b, int32_t x)
{
    if ((b->flags & (BALL_ON_TABLE | BALL_UNUSED)) != BALL_ON_TABLE)
        return false;
    if (b->pos.vz < -RESPOT_BAND_Z || b->pos.vz > RESPOT_BAND_Z)
        return false;
    int32_t dx = b->pos.vx - x;
    return dx > -PHYSICS_CONTACT && dx < PHYSICS_CONTACT;
}

// Moves the two candidates out, the left one toward the foot rail and the
// right one toward the centre, past every ball in their way. Each ball can
// push each candidate once, so this ends.
void respot_clear_candidates(int32_t* left, int32_t* right)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (int j = 0; j < BALL_COUNT - 1; j++) {
            const Ball* b = &g_balls[j];
            if (respot_blocked_by(b, *left)) {
                *left = b->pos.vx - RESPOT_STEP;
                moved = true;
            }
            if (respot_blocked_by(b, *right)) {
                *right = b->pos.vx + RESPOT_STEP;
                moved = true;
            }
        }
    }
}

}  // namespace

void rack_setup(int rack)
{
    if (rack < 0 || rack >= RACK_COUNT) {
        psx_log("rack_setup: no rack %d", rack);
        return;
    }
    const RackDef* def = &g_racks[rack];
    RackSpot spots[RACK_MAX_SPOTS];
    memcpy(spots, def->spots, (size_t)def->count * sizeof spots[0]);
    rack_order(spots, rack);
    rack_place_balls(spots, def->count);

    for (int16_t& p : g_pocket_balls)
        p = -1;
    g_rack_rule = rack;
    for (PlayerStats& s : g_player_stats) {
        s.fouls = 0;
        s.points = 0;
        s.group = GROUP_OPEN;
    }
    shot_events_reset(SHOT_EVENTS_CLEAR);
    seed_random_from_vsync();
    g_racked = 1;
}

// Every respotted ball looks for a free place, not only the first: two
// balls pocketed together must not land on a third.
void ball_respot(ShotEvents* events, int which)
{
    int32_t left = RACK_FOOT_X;
    int32_t right = RACK_FOOT_X + RESPOT_STEP;
    for (int i = 1; i <= 15; i++) {
        if (!respot_selected(events, which, i))
            continue;
        respot_clear_candidates(&left, &right);
        Ball* b = &g_balls[i];
        if (right - RACK_FOOT_X < RACK_FOOT_X - left) {
            b->pos.vx = right;
            right += RESPOT_STEP;
        } else {
            b->pos.vx = left;
            left -= RESPOT_STEP;
        }
        b->pos.vz = 0;
        b->flags = BALL_RACKED;
        ball_update_matrix(b);
    }
}
