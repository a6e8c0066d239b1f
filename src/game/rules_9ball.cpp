#include "game/rules.h"

namespace {

enum { FOULS_TO_LOSE = 3, BREAK_CUSHION_BALLS = 4 };

// The lowest ball on the table when the shot began, -1 for none.
int lowest_ball(const ShotEvents* events)
{
    for (int i = 1; i <= 9; i++) {
        if (events->pocketed[i] != SHOT_POCKETED_BEFORE)
            return i;
    }
    return -1;
}

}  // namespace

uint32_t rules_9_ball(ShotEvents* events, PlayerStats* stats)
{
    bool scratch = events->pocketed[BALL_CUE] == SHOT_POCKETED_NOW;
    bool wrong = events->first_hit != lowest_ball(events);
    bool foul = scratch || wrong;
    uint32_t result = 0;

    if (events->pocketed[9] == SHOT_POCKETED_NOW) {
        if (!foul) {
            stats->fouls = 0;
            return SHOT_SET_WON;
        }
        result |= SHOT_RESPOT_9;
    }

    // A shot that pockets nothing must drive balls to the rails: four of
    // them on the break, one afterwards.
    bool none = rules_pocketed_now(events, 1, 9) == 0;
    int rails_needed = events->broken ? 1 : BREAK_CUSHION_BALLS;
    events->broken = 1;
    if (none && rules_cushion_balls(events, 9) < rails_needed)
        foul = true;
    if (none || foul)
        result |= SHOT_TURN_PASSES;
    if (scratch)
        result |= SHOT_SCRATCH;

    if (!foul) {
        stats->fouls = 0;
        return result;
    }
    result |= SHOT_FOUL | SHOT_BALL_IN_HAND;
    if (++stats->fouls >= FOULS_TO_LOSE) {
        stats->fouls = 0;
        result |= SHOT_SET_LOST;
    }
    return result;
}
