#pragma once

// The game's random numbers.

void random_init(int seed);
