#pragma once

#include <stdint.h>

#include "psx/libgte.h"

// The contest hub (play a contest, save the player, view the player) and
// the player data screen: the record's name, gender, age and face, its
// counters, level and techniques, and the rank titles earned.

// The rank titles a record shows: `first` always, `second` or -1.
struct ContestRanks {
    int first;
    int second;
};

enum {
    RANK_SETS_ROOKIE = 10,  // sets won for each set title
    RANK_SETS_BRONZE = 50,
    RANK_SETS_SILVER = 100,
    RANK_SETS_GOLD = 300,
    RANK_WINS_PRIZE = 10,  // contests won for each win title
    RANK_WINS_LEGEND = 30,
};

extern DVECTOR g_record_text_pos[2];  // name, age

// The titles for `win_sets` sets and `wins` contests won. The titles that
// differ for a man and a woman are given only to a record of either; any
// other gender value keeps the common ones.
ContestRanks contest_ranks(int win_sets, int wins, int gender);

void menu_contest_hub();
void menu_contest_player_data();
