#include "game/rules.h"

namespace {

constexpr int PENALTY_BREAK = 2;
constexpr int PENALTY = 1;
constexpr int PENALTY_THIRD_FOUL = 15;
constexpr int RERACK_AT = 14;  // balls off the table that call for a rerack

const uint32_t FOUL = SHOT_SHOW_PENALTY | SHOT_FOUL | SHOT_TURN_PASSES | SHOT_BALL_IN_HAND;

// A foul costs the penalty; the third in a row (not counting the break)
// starts the count again.
uint32_t foul(PlayerStats* stats, int penalty, bool third)
{
    rules_add_points(stats, -penalty);
    stats->fouls = third ? 0 : (int16_t)(stats->fouls + 1);
    return (uint32_t)penalty | FOUL;
}

}  // namespace

// One point a ball, any ball; when at most one ball is left the fourteen
// others are racked again.
uint32_t rules_14_1(ShotEvents* events, PlayerStats* stats, int target)
{
    bool on_break = events->broken == 0;
    bool third = !on_break && stats->fouls >= 2;
    int penalty = on_break ? PENALTY_BREAK : third ? PENALTY_THIRD_FOUL : PENALTY;
    events->broken = 1;
    uint32_t rerack = rules_off_table(events, 1, 15) >= RERACK_AT ? (uint32_t)SHOT_RERACK : 0u;

    if (events->pocketed[BALL_CUE] == SHOT_POCKETED_NOW)
        return foul(stats, penalty, third) | rerack | SHOT_SCRATCH;
    if (events->first_hit == 0)
        return foul(stats, penalty, third);

    int k = rules_pocketed_now(events, 1, 15);
    if (k > 0) {
        rules_add_points(stats, k);
        stats->fouls = 0;
        if (stats->points >= target)
            return SHOT_SET_WON;
        return (uint32_t)k | rerack | SHOT_SHOW_POINTS;
    }
    int rails = rules_cushion_balls(events, 15);
    if (rails == 0 || (on_break && rails == 1))
        return foul(stats, penalty, third);
    stats->fouls = 0;
    return SHOT_TURN_PASSES;
}
