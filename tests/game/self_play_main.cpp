/*
 * Plays self-play sets for every rule and difficulty, and prints one row of totals per pair.
 * psx_system_init must succeed, and self_play_init must run, before any self_play_game call. Each
 * row sums the SelfPlayGame counters over all sets. The process exits 1 if any set was stuck and 2
 * on bad arguments.
 */
#include <stdio.h>
#include <stdlib.h>

#include "game/game_data.h"
#include "psx/system.h"
#include "self_play.h"

// Plays `games` sets (100 unless given) of every rule at every difficulty,
// the computer against itself, and prints per rule and difficulty: sets
// finished, sets stuck, fouls per set and shots per rack.
//   self_play [games] [shot cap]

namespace {

const char* const RULE_NAMES[GAME_RULE_COUNT] = {"9-ball", "8-ball", "basic", "rotation", "14-1"};
const char* const DIFFICULTY_NAMES[] = {"easy", "normal", "hard"};

}  // namespace

int main(int argc, char** argv)
{
    int games = argc > 1 ? atoi(argv[1]) : 100;
    int shot_cap = argc > 2 ? atoi(argv[2]) : 1000;
    // atoi gives 0 for a non-numeric argument, so that also ends in the usage message.
    if (games <= 0 || shot_cap <= 0) {
        fprintf(stderr, "usage: self_play [games] [shot cap]\n");
        return 2;
    }
    if (!psx_system_init()) {
        fprintf(stderr, "cannot map console memory\n");
        return 1;
    }
    self_play_init();
    int stuck_total = 0;
    printf("%-9s %-7s %8s %6s %11s %14s %9s\n", "rule", "level", "finished", "stuck", "fouls/set", "shots/rack",
           "max shots");
    for (int rule = 0; rule < GAME_RULE_COUNT; rule++) {
        for (int difficulty = DIFFICULTY_EASY; difficulty <= DIFFICULTY_HARD; difficulty++) {
            int finished = 0, stuck = 0, fouls = 0, shots = 0, racks = 0, longest = 0;
            for (int g = 0; g < games; g++) {
                // The seed does not depend on difficulty, so every level replays the same sets:
                // rule 1, game 2 uses 1 + 15838 + 104729 = 120568.
                SelfPlayGame game = self_play_game(rule, difficulty, 1 + g * 7919 + rule * 104729, shot_cap);
                finished += game.finished;
                stuck += game.stuck;
                if (game.stuck)
                    printf("  stuck: %s %s seed game %d after %d shots\n", RULE_NAMES[rule],
                           DIFFICULTY_NAMES[difficulty], g, game.shots);
                fouls += game.fouls;
                shots += game.shots;
                racks += game.racks;
                longest = game.shots > longest ? game.shots : longest;
            }
            stuck_total += stuck;
            // A row with no racks counted prints 0.00 shots per rack instead of dividing by zero.
            printf("%-9s %-7s %8d %6d %11.2f %14.2f %9d\n", RULE_NAMES[rule], DIFFICULTY_NAMES[difficulty], finished,
                   stuck, (double)fouls / games, racks ? (double)shots / racks : 0.0, longest);
            fflush(stdout);
        }
    }
    return stuck_total ? 1 : 0;
}
