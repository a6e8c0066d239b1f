/*
 * Tests shot_events_reset in each of its three modes against the same shot half played.
 * set_shot_in_progress rebuilds that shot before every mode, so no mode sees what an earlier one
 * left behind. Ball 1's pocket mark and flags agree on a pocketed ball, while ball 3 is marked
 * pocketed now but its flags say racked.
 */
#include "game/game_data.h"

#include <gtest/gtest.h>
#include <string.h>

#include "psx/overlays.h"

namespace {

// Ball 1 pocketed in this shot, ball 2 in an earlier one, ball 3 respotted
// after being pocketed in this shot, ball 4 on the table.
void set_shot_in_progress()
{
    pc_overlay_reset(PART_GAME);
    // Every byte starts as 0x11, so any field a mode leaves alone still reads 0x11 afterward, as
    // unk24 does below.
    memset(&g_shot_events, 0x11, sizeof g_shot_events);
    g_shot_events.first_hit = 5;
    g_shot_events.broken = 3;
    g_shot_events.pocketed[1] = SHOT_POCKETED_NOW;
    g_shot_events.pocketed[2] = SHOT_POCKETED_BEFORE;
    g_shot_events.pocketed[3] = SHOT_POCKETED_NOW;
    g_shot_events.pocketed[4] = SHOT_ON_TABLE;
    g_balls[1].flags = BALL_POCKETED | BALL_ASLEEP;
    g_balls[2].flags = BALL_POCKETED | BALL_ASLEEP;
    g_balls[3].flags = BALL_RACKED;
    g_balls[4].flags = BALL_ON_TABLE;
}

TEST(ShotEvents, ResetByMode)
{
    set_shot_in_progress();
    // For the next shot, a ball pocketed in this shot counts as pocketed before, unless its flags
    // have put it back on the table (ball 3). The cushion counts and first hit are cleared, while
    // broken keeps its 3.
    shot_events_reset(SHOT_EVENTS_NEXT_SHOT);
    EXPECT_EQ(g_shot_events.first_hit, 0);
    for (int i = 0; i < BALL_COUNT; i++)
        EXPECT_EQ(g_shot_events.cushions[i], 0) << i;
    EXPECT_EQ(g_shot_events.pocketed[1], SHOT_POCKETED_BEFORE);
    EXPECT_EQ(g_shot_events.pocketed[2], SHOT_POCKETED_BEFORE);
    EXPECT_EQ(g_shot_events.pocketed[3], SHOT_ON_TABLE);
    EXPECT_EQ(g_shot_events.pocketed[4], SHOT_ON_TABLE);
    EXPECT_EQ(g_shot_events.broken, 3);
    EXPECT_EQ(g_shot_events.unk24, 0x11);

    set_shot_in_progress();
    ShotEvents before = g_shot_events;
    shot_events_reset(SHOT_EVENTS_KEEP);
    // KEEP must leave every byte as it was, padding included, which is why memcmp is used.
    EXPECT_EQ(memcmp(&before, &g_shot_events, sizeof before), 0);

    set_shot_in_progress();
    shot_events_reset(SHOT_EVENTS_CLEAR);
    ShotEvents zero = {};
    // CLEAR must zero the whole record.
    EXPECT_EQ(memcmp(&zero, &g_shot_events, sizeof zero), 0);
}

}  // namespace
