#include "game/rules.h"

namespace {

enum { BREAK_CUSHION_BALLS = 4 };

const uint32_t FOUL = SHOT_FOUL | SHOT_TURN_PASSES | SHOT_BALL_IN_HAND;
const uint32_t FOUL_RESPOT = SHOT_RESPOT_POCKETED | FOUL;

// Which groups went down in this shot; one group alone has the value of
// its BallGroup.
enum Pocketed { POCKETED_NONE = 0, POCKETED_SOLIDS = 1, POCKETED_STRIPES = 2, POCKETED_BOTH = 3 };
static_assert((int)POCKETED_SOLIDS == (int)GROUP_SOLIDS && (int)POCKETED_STRIPES == (int)GROUP_STRIPES);

int groups_pocketed(const ShotEvents* events)
{
    int g = POCKETED_NONE;
    if (rules_pocketed_now(events, 1, 7))
        g |= POCKETED_SOLIDS;
    if (rules_pocketed_now(events, 9, 15))
        g |= POCKETED_STRIPES;
    return g;
}

int other_group(int group)
{
    if (group == GROUP_SOLIDS)
        return GROUP_STRIPES;
    return group == GROUP_STRIPES ? GROUP_SOLIDS : GROUP_OPEN;
}

bool ball_in_group(int ball, int group)
{
    if (group == GROUP_SOLIDS)
        return ball >= 1 && ball <= 7;
    if (group == GROUP_STRIPES)
        return ball >= 9 && ball <= 15;
    return false;
}

// Whether some ball of the group was still on the table when the shot
// began.
bool group_left(const ShotEvents* events, int group)
{
    for (int i = 1; i <= 15; i++) {
        if (ball_in_group(i, group) && events->pocketed[i] != SHOT_POCKETED_BEFORE)
            return true;
    }
    return false;
}

// The shooter takes the group it pocketed and the opponent the other. The
// computer's slot gets its group at once, unless the computer is the
// shooter; any other opponent takes it from `broken` on its next shot.
uint32_t groups_assign(ShotEvents* events, PlayerStats* stats, int group)
{
    stats->group = (int16_t)group;
    PlayerStats* computer = &g_player_stats[SLOT_COMPUTER];
    if (stats != computer)
        computer->group = (int16_t)other_group(group);
    events->broken = group == GROUP_STRIPES ? BREAK_GROUPS_NEW_SOLIDS : BREAK_GROUPS_NEW_STRIPES;
    return 0;
}

// A foul while the player's group still has balls on the table; otherwise
// (shooting at the 8) `otherwise`.
uint32_t foul_if_more(bool more, uint32_t foul, uint32_t otherwise)
{
    return more ? foul : otherwise;
}

// A shot without a pocketed ball must drive a ball to a rail.
uint32_t rail_check(const ShotEvents* events, int rails_needed)
{
    if (rules_cushion_balls(events, 15) < rails_needed)
        return FOUL;
    return SHOT_TURN_PASSES;
}

uint32_t rules_break(ShotEvents* events, PlayerStats* stats, int g)
{
    events->broken = BREAK_OPEN_TABLE;
    if (events->pocketed[BALL_CUE] == SHOT_POCKETED_NOW)
        return SHOT_SCRATCH | FOUL_RESPOT;
    if (events->pocketed[8] == SHOT_POCKETED_NOW || g == POCKETED_BOTH)
        return FOUL_RESPOT;
    if (g != POCKETED_NONE)
        return groups_assign(events, stats, g);
    return rail_check(events, BREAK_CUSHION_BALLS);
}

uint32_t rules_open_table(ShotEvents* events, PlayerStats* stats, int g)
{
    if (events->pocketed[8] == SHOT_POCKETED_NOW)
        return SHOT_SET_LOST;
    if (events->pocketed[BALL_CUE] == SHOT_POCKETED_NOW)
        return SHOT_SCRATCH | FOUL_RESPOT;
    if (g == POCKETED_BOTH || (g != POCKETED_NONE && events->first_hit == 8))
        return FOUL_RESPOT;
    if (g != POCKETED_NONE)
        return groups_assign(events, stats, g);
    return rail_check(events, 1);
}

uint32_t rules_groups_set(const ShotEvents* events, const PlayerStats* stats, int g)
{
    int own = stats->group;
    bool more = group_left(events, own);
    uint32_t own_foul = FOUL;
    if (own == GROUP_SOLIDS)
        own_foul |= SHOT_RESPOT_SOLIDS;
    else if (own == GROUP_STRIPES)
        own_foul |= SHOT_RESPOT_STRIPES;
    int first = events->first_hit;

    if (events->pocketed[8] == SHOT_POCKETED_NOW) {
        if (first != 8 || more || events->pocketed[BALL_CUE] == SHOT_POCKETED_NOW)
            return SHOT_SET_LOST;
        return SHOT_SET_WON;
    }
    if (events->pocketed[BALL_CUE] == SHOT_POCKETED_NOW)
        return foul_if_more(more, own_foul | SHOT_SCRATCH, SHOT_SET_LOST);
    if (first == 0)
        return foul_if_more(more, own_foul, SHOT_SET_LOST);
    if (first == 8)
        return foul_if_more(more, own_foul, SHOT_TURN_PASSES);
    if (ball_in_group(first, other_group(own)))
        return foul_if_more(more, own_foul, SHOT_SET_LOST);

    if (g == POCKETED_BOTH || g == own)
        return 0;
    if (g != POCKETED_NONE)
        return SHOT_TURN_PASSES;
    return rail_check(events, 1);
}

}  // namespace

// Solids against stripes, then the 8. No count of consecutive fouls is
// kept.
uint32_t rules_8_ball(ShotEvents* events, PlayerStats* stats)
{
    // The opponent of a player who has just taken a group takes the other.
    bool groups_new = events->broken == BREAK_GROUPS_NEW_SOLIDS || events->broken == BREAK_GROUPS_NEW_STRIPES;
    if (groups_new && stats->group == GROUP_OPEN) {
        stats->group = (int16_t)(events->broken - 2);
        events->broken = BREAK_GROUPS;
    }
    int g = groups_pocketed(events);
    if (events->broken == BREAK_NOT_MADE)
        return rules_break(events, stats, g);
    if (events->broken == BREAK_OPEN_TABLE)
        return rules_open_table(events, stats, g);
    return rules_groups_set(events, stats, g);
}
