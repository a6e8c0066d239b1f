#include "game/rules.h"

namespace {

enum { BALLS_TO_WIN = 8 };

const uint32_t NO_HIT_FOUL = SHOT_FOUL | SHOT_TURN_PASSES | SHOT_BALL_IN_HAND;

}  // namespace

// The first to pocket eight balls wins; any ball counts.
uint32_t rules_basic(ShotEvents* events, PlayerStats* stats)
{
    events->broken = 1;
    if (events->pocketed[BALL_CUE] == SHOT_POCKETED_NOW)
        return SHOT_SCRATCH | SHOT_RESPOT_POCKETED | NO_HIT_FOUL;
    if (events->first_hit == 0)
        return NO_HIT_FOUL;
    int k = rules_pocketed_now(events, 1, 15);
    if (k > 0) {
        rules_add_points(stats, k);
        if (stats->points >= BALLS_TO_WIN)
            return SHOT_SET_WON;
        return 0;  // the player stays at the table
    }
    if (rules_cushion_balls(events, 15) == 0)
        return NO_HIT_FOUL;
    return SHOT_TURN_PASSES;
}
