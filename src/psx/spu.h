#pragma once

#include <stdint.h>

// The sound processor.

// Writes `frames` stereo pairs (left, right) of the mixed output to `out`;
// nothing when frames < 1.
void spu_render(int16_t* out, int frames);
