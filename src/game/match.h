#pragma once

#include <stdint.h>

#include "game/game_data.h"

// The match flow of a pocket game (and of a contest match): the lag that
// decides who breaks, the turns of the humans and of the computer, the
// evaluation of each shot by the rule set, turn passing, set and match end.
// One call of match_update is one game frame of logic.

// Sound effects of the match flow.
enum { SOUND_SAME_PLAYER = 8, SOUND_MATCH_WON = 9, SOUND_COMPUTER_WINS = 10, MATCH_SOUND_VOLUME = 80 };

// Contest techniques the match flow reads: 6 gives ball in hand at the next
// human turn, 7 keeps the table after a miss, 8 shows the full guide for
// one shot. `equipped` 0 is ready, any other value not available, -1 used.
enum { TECH_BALL_IN_HAND = 6, TECH_SECOND_CHANCE = 7, TECH_FULL_GUIDE = 8, TECH_USED = -1 };

void match_update();
// Lag (GAME_STATE_PLAY).
void match_turn_start(int players);
// The slot of the lag's winner, or -1 when the lag is to be played again.
int16_t lag_winner(const ShotEvents* events);
void match_reset();
void set_start();
void turn_reset();
// A training lesson's table placed anew: the layout, the camera, the aim's
// tip offsets and stroke cleared, and a fade in.
void game_resume();
void pocket_update();
void cpu_turn_update();
void player_turn_update();
// The opponent of `slot` in this match.
int match_opponent(int slot);
// The first of the two slots that play: the second human's when one human
// plays the computer from the second controller.
int match_first_slot();
