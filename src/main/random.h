#pragma once

#include <stdint.h>

// The game's random numbers: a subtractive generator over 55 words. Rack
// orders, the computer opponent's choices and contest draws come from it, so
// a seed must give exactly the console's sequence.

enum { RANDOM_TABLE_SIZE = 55 };

extern int32_t g_random_table[RANDOM_TABLE_SIZE];
extern uint16_t g_random_index;  // the word handed out last

// Reseeds; the game passes the vertical-blank count.
void random_init(int seed);
// 0..32767.
int random_next();
// 1 with a chance of percent / 100 (permille / 1000), else 0.
int random_chance_percent(int percent);
int random_chance_permille(int permille);
