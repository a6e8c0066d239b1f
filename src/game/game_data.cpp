#include "game/game_data.h"

#include <string.h>

#include "main/globals.h"
#include "psx/overlays.h"

PSX_PART_GAME Ball g_balls[BALL_COUNT];
PSX_PART_GAME ShotEvents g_shot_events;
PSX_PART_GAME Aim* g_player;
PSX_PART_GAME Player g_players[SLOT_COUNT];
PSX_PART_GAME PlayerStats g_player_stats[SLOT_COUNT];
PSX_PART_GAME uint32_t g_shot_result;

void player_set_current(int slot)
{
    g_current_player = slot;
    g_player = &g_players[slot].aim;
}

// A ball pocketed in the last shot counts as pocketed earlier from now on;
// one back on the table (respotted) counts as on the table.
static void shot_events_age_pockets()
{
    for (int i = 0; i < BALL_COUNT; i++) {
        uint8_t* pocketed = &g_shot_events.pocketed[i];
        if (!(g_balls[i].flags & BALL_POCKETED))
            *pocketed = SHOT_ON_TABLE;
        else if (*pocketed == SHOT_POCKETED_NOW)
            *pocketed = SHOT_POCKETED_BEFORE;
    }
}

void shot_events_reset(int mode)
{
    if (mode == SHOT_EVENTS_CLEAR) {
        memset(&g_shot_events, 0, sizeof g_shot_events);
    } else if (mode == SHOT_EVENTS_NEXT_SHOT) {
        g_shot_events.first_hit = 0;
        memset(g_shot_events.cushions, 0, sizeof g_shot_events.cushions);
        shot_events_age_pockets();
    }
}
