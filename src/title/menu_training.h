#pragma once

#include <stdint.h>

#include "psx/libgte.h"
#include "title/draw.h"
#include "title/texts.h"

// The training menu: the eighteen lessons in a list that shows five rows at
// a time, and for the lesson under the cursor a small picture of the table
// with the lesson's balls and cue, and its three-line description.
//
// Unlike the other screens it runs its own fades when it is left: Circle
// fades to black and builds the main menu itself, Cross fades to black and
// ends the title program so that the play program runs the lesson. The play
// program hands the lesson back through g_settings.rule (lesson + 4), and
// the title program then opens this screen again on that lesson.

// The sprites of the training screen, by their place in g_title_sprites.
enum TrainingSprite {
    TRS_BACKGROUND = 0,
    TRS_FRAME = 1,
    TRS_FRAME_FLIPPED = 2,
    TRS_TITLE = 3,
    TRS_LESSON = 7,  // hidden
    TRS_CUE = 11,
    TRS_ARROW_LIT = 12,  // the arrow's flash when the list has just scrolled
    TRS_ARROW = 13,      // the arrow shown while more lessons lie that way
    TRS_TABLE = 14,
    TRS_LINE = 15,       // a list row's bar
    TRS_LINE_LIT = 16,   // the selected row's bar
    TRS_DIGITS = 17,     // digit d is 17 + d
    TRS_DIGITS_LIT = 27, // the selected row's digits
    TRS_BALLS = 37,      // ball picture k, 0..15, is 37 + k
};

enum TrainingExit { TRAINING_EXIT_BACK = 1, TRAINING_EXIT_START = 2 };

enum {
    TRAINING_LESSON_COUNT = LESSON_COUNT,  // each with its description
    TRAINING_ROWS = 5,
    TRAINING_LAST_TOP = TRAINING_LESSON_COUNT - TRAINING_ROWS + 1,
    TRAINING_RULE_OFFSET = 4,  // g_settings.rule of lesson l is l + 4 (its rack)
    TRAINING_SPRITE_DEF_COUNT = 16,
    TRAINING_BALL_PICTURES = 16,
    TRAINING_MAX_BALLS = 9,
    TRAINING_TEXT_LINES = LESSON_TEXT_LINES,
};

// A ball of a lesson's preview: ball picture `sprite` at (x, y) preview
// pixels, x to the right and y upward from near the table picture's middle.
struct TrainingBall {
    int16_t sprite;
    int16_t x, y;
};

struct TrainingStage {
    int16_t ball_count;
    const TrainingBall* balls;
};

// The preview's cue: where its end lies (as the balls) and its turn
// (4096 per degree, clockwise on the screen).
struct TrainingCue {
    int16_t x, y;
    int32_t rotate;
};

extern const uint8_t g_training_sprite_defs[TRAINING_SPRITE_DEF_COUNT];
extern const DVECTOR g_training_pos[TRAINING_SPRITE_DEF_COUNT];
extern const TrainingStage g_training_stages[TRAINING_LESSON_COUNT];
extern const TrainingCue g_training_cues[TRAINING_LESSON_COUNT];

extern int16_t g_training_prev_top;
extern int16_t g_training_prev_stage;
extern int16_t g_training_repeat;        // frames to the next repeat of a held key
extern int16_t g_training_arrow_flash[2];  // frames left of the up and down arrows' flashes
extern int16_t g_training_exit;          // TrainingExit
extern int g_training_exiting;           // 1 while the screen fades out to leave
extern TextBox g_training_text_box;

// Builds the training screen's sprites and starts its fade in. The lesson
// to show (g_training_stage) and the list's first row (g_training_top) are
// set before; values outside the list are logged and start at lesson 1.
void training_setup();
// One frame of the screen.
void menu_training();
