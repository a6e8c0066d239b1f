#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "game/game_data.h"

// Replays of shots for the physics tests: a rack (where the balls stand),
// an aim for the cue ball, and the shot run to rest frame by frame. What the
// replay reports (each ball's final place and flags, the shot's events) is
// compared with golden text, so that any change in the rounding shows.

struct ReplayBall {
    int number;
    int x, z;  // 20.12 cm
};

struct ReplayShot {
    std::vector<ReplayBall> rack;  // ball 0 (the cue ball) among them
    int power;
    int angle;  // 1024: toward -x, 3072: toward +x, 0: toward -z, 2048: toward +z
    int spin_x = 0;
    int spin_y = 0;
    int elevation = 0;
    // 0 for a shot without the random spread of the power; else the seed of
    // the random numbers, and the spread applies.
    int seed = 0;
};

// A full rack of fifteen balls in a triangle around the foot spot, apex
// toward the cue ball, set 2R + 100 apart, and the cue ball at the head
// spot; the same each time.
std::vector<ReplayBall> replay_full_rack();
// The foot spot and the head spot the rack uses.
enum { REPLAY_FOOT_X = 255000, REPLAY_HEAD_X = -255000 };

struct ReplayResult {
    int frames = 0;    // calls of balls_update, the last one (at rest) included
    bool at_rest = false;
    std::string text;  // the final table and the events, one fact a line
};

// Sets the table (the rack asleep, every other ball out of the game), aims
// and shoots, and runs the frames until the table is at rest, or
// `max_frames` have passed.
ReplayResult replay_shot(const ReplayShot& shot, int max_frames = 3000);

// Places the rack on an empty table, as the rules would: the balls asleep
// at rest height, every other ball out of the game, the events cleared.
void replay_set_table(const std::vector<ReplayBall>& rack);
