#pragma once

#include <stdint.h>

#include "game/game_data.h"
#include "game/physics.h"

// The training lessons: eighteen fixed layouts (racks 5..22, g_settings.rule
// is the rack) with one shot each. The computer shows the shot first; then
// the player tries it until it is made (back to the training menu) or the
// player leaves. An attempt is judged exactly: the ball the cue ball must
// touch first, and for each pocket the ball that must have dropped into it
// last since the layout was placed (or none).

enum { LESSON_COUNT = 18 };

// The lessons' tables, indexed by lesson - 1 (rack - RACK_LESSON_1).
// The demonstration shots: only the tip offsets, the power and the
// direction are set; the angle comes from the direction when it is shown.
extern const Aim g_lesson_shots[LESSON_COUNT];
// The ball the cue ball must touch first.
extern const int16_t g_lesson_first_hit[LESSON_COUNT];
// By Pocket: the ball that must lie last in it, -1 for a pocket that must
// stay empty.
extern const int16_t g_lesson_pockets[LESSON_COUNT][POCKET_COUNT];

extern int32_t g_demo_power;    // the power at which the demonstration shoots
extern int32_t g_retry_choice;  // the retry question's answer: 0 retry, 1 leave

// One frame of the lesson (TRAINING_* states) and its drawing.
void training_update();
void training_draw();
// SHOT_SET_WON when the shot just played made the lesson of rack `rule`,
// else SHOT_SET_LOST (also for a rack that is no lesson).
uint32_t training_check_shot(int rule);
