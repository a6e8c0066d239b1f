#pragma once

// Whole sets of the computer against itself on the physics, the rule sets
// and the computer's choices, without the match flow's waits and pictures:
// both players are the computer, slot 0 breaking against slot 2.

struct SelfPlayGame {
    bool finished;  // the set was won or lost
    bool stuck;     // the shot cap or a shot's frame cap was reached first
    int shots;
    int fouls;
    int racks;      // the first rack and every rerack of 14-1
};

// Rotation and 14-1 are played to these scores, the shortest the pocket
// game offers.
enum { SELF_PLAY_ROTATION_POINTS = 60, SELF_PLAY_14_1_POINTS = 15 };

// Loads the demo executable's tables; once before the first game.
void self_play_init();
// One set of `rule` at `difficulty` from the seed; a set that takes more
// than `shot_cap` shots is stuck.
SelfPlayGame self_play_game(int rule, int difficulty, int seed, int shot_cap);
