#include "game/rules.h"

namespace {

enum { BREAK_CUSHION_BALLS = 4 };

const uint32_t FOUL = SHOT_FOUL | SHOT_TURN_PASSES | SHOT_BALL_IN_HAND;

// The lowest ball on the table when the shot began, -1 for none.
int lowest_ball(const ShotEvents* events)
{
    for (int i = 1; i <= 15; i++) {
        if (events->pocketed[i] != SHOT_POCKETED_BEFORE)
            return i;
    }
    return -1;
}

int pocketed_numbers(const ShotEvents* events)
{
    int sum = 0;
    for (int i = 1; i <= 15; i++) {
        if (events->pocketed[i] == SHOT_POCKETED_NOW)
            sum += i;
    }
    return sum;
}

}  // namespace

// Each ball scores its number; the lowest ball must be hit first. No count
// of consecutive fouls is kept.
uint32_t rules_rotation(ShotEvents* events, PlayerStats* stats, int target)
{
    bool on_break = events->broken == 0;
    events->broken = 1;
    if (events->pocketed[BALL_CUE] == SHOT_POCKETED_NOW)
        return SHOT_SCRATCH | SHOT_RESPOT_POCKETED | FOUL;
    if (events->first_hit != lowest_ball(events))
        return SHOT_RESPOT_POCKETED | FOUL;

    int points = pocketed_numbers(events);
    if (points > 0) {
        rules_add_points(stats, points);
        if (stats->points >= target)
            return SHOT_SET_WON;
        uint32_t result = (uint32_t)points | SHOT_SHOW_POINTS;
        if (rules_off_table(events, 1, 15) == 15)
            result |= SHOT_RERACK;
        return result;
    }

    int rails = rules_cushion_balls(events, 15);
    if (rails == 0 || (on_break && rails < BREAK_CUSHION_BALLS))
        return FOUL;
    return SHOT_TURN_PASSES;
}
