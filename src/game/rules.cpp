#include "game/rules.h"

#include "main/globals.h"

int rules_pocketed_now(const ShotEvents* events, int first, int last)
{
    int n = 0;
    for (int i = first; i <= last; i++)
        n += events->pocketed[i] == SHOT_POCKETED_NOW;
    return n;
}

int rules_cushion_balls(const ShotEvents* events, int last)
{
    int n = 0;
    for (int i = 0; i <= last; i++)
        n += events->cushions[i] != 0;
    return n;
}

int rules_off_table(const ShotEvents* events, int first, int last)
{
    int n = 0;
    for (int i = first; i <= last; i++)
        n += events->pocketed[i] != SHOT_ON_TABLE;
    return n;
}

void rules_add_points(PlayerStats* stats, int delta)
{
    int points = stats->points + delta;
    if (points > INT16_MAX)
        points = INT16_MAX;
    if (points < INT16_MIN)
        points = INT16_MIN;
    stats->points = (int16_t)points;
}

static int lowest_ball_on_table(int first, int last)
{
    for (int i = first; i <= last; i++) {
        if (g_balls[i].flags & BALL_ON_TABLE)
            return i;
    }
    return -1;
}

static int highest_ball_on_table(int first, int last)
{
    for (int i = last; i >= first; i--) {
        if (g_balls[i].flags & BALL_ON_TABLE)
            return i;
    }
    return -1;
}

// In 8-ball a player with a group aims at the group's balls, the solids
// from the lowest and the stripes from the highest, and at the 8 once they
// are down.
static int target_in_group(int group)
{
    int ball = group == GROUP_SOLIDS ? lowest_ball_on_table(1, 7) : highest_ball_on_table(9, 15);
    if (ball < 0 && (g_balls[8].flags & BALL_ON_TABLE))
        ball = 8;
    return ball;
}

// The group of the player at the table; a player whose opponent has just
// chosen takes the other group only when its shot is judged, but aims at
// it already.
static int group_at_table()
{
    int slot = g_current_player;
    if (slot < 0 || slot >= SLOT_COUNT)
        return GROUP_OPEN;
    int group = g_player_stats[slot].group;
    int broken = g_shot_events.broken;
    if (group == GROUP_OPEN && (broken == BREAK_GROUPS_NEW_SOLIDS || broken == BREAK_GROUPS_NEW_STRIPES))
        group = broken - 2;
    return group;
}

int target_ball()
{
    if (g_settings.rule == GAME_RULE_8_BALL) {
        int group = group_at_table();
        if (group == GROUP_SOLIDS || group == GROUP_STRIPES)
            return target_in_group(group);
    }
    return lowest_ball_on_table(1, BALL_COUNT - 1);
}
