#pragma once

#include <stdint.h>

#include "game/game_data.h"

// The five rule sets and the placing of balls on the table. After every
// shot, when all balls are at rest, the match flow calls the rule set of
// g_settings.rule with the shot's events and the statistics of the player
// at the table; the result word (SHOT_* flags, points in the low 16 bits)
// drives what follows.

// Racks: 0..4 the game racks by GameRule, 5..22 the training lessons 1..18,
// RACK_LAG the two balls of the lag.
enum { RACK_LESSON_1 = 5, RACK_LAG = 23, RACK_COUNT = 24 };

// ball_respot's `which`.
enum { RESPOT_POCKETED = 0, RESPOT_SOLIDS = 1, RESPOT_8 = 8, RESPOT_9 = 9, RESPOT_STRIPES = 15 };

// The rack set up last.
extern int32_t g_rack_rule;

// Places the balls of rack `rack`, asleep, and clears the shot's events,
// the players' fouls, points and groups.
void rack_setup(int rack);
// 14-1: racks the fourteen pocketed balls again.
void rerack();
// Puts pocketed balls back on the table.
void ball_respot(ShotEvents* events, int which);
// The ball the player at the table must hit first, or -1 for any.
int target_ball();

uint32_t rules_9_ball(ShotEvents* events, PlayerStats* stats);
uint32_t rules_8_ball(ShotEvents* events, PlayerStats* stats);
uint32_t rules_basic(ShotEvents* events, PlayerStats* stats);
// `target` is the score that wins a set (g_settings.points).
uint32_t rules_rotation(ShotEvents* events, PlayerStats* stats, int target);
uint32_t rules_14_1(ShotEvents* events, PlayerStats* stats, int target);

// ------------------------------------------------------------ shared by the rule sets

// ShotEvents::broken in 8-ball; the other rules use only 0 and 1.
enum BreakState {
    BREAK_NOT_MADE = 0,
    BREAK_OPEN_TABLE = 1,
    BREAK_GROUPS = 2,
    BREAK_GROUPS_NEW_SOLIDS = 3,   // groups just assigned: the opponent takes solids
    BREAK_GROUPS_NEW_STRIPES = 4,  // groups just assigned: the opponent takes stripes
};

// How many of balls first..last went down in this shot.
int rules_pocketed_now(const ShotEvents* events, int first, int last);
// How many of balls 0..last touched a cushion.
int rules_cushion_balls(const ShotEvents* events, int last);
// How many of balls first..last are off the table (pocketed now or before).
int rules_off_table(const ShotEvents* events, int first, int last);
// Adds to the player's score, held at the limits of its 16 bits.
void rules_add_points(PlayerStats* stats, int delta);
