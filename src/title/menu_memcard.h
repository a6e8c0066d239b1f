#pragma once

#include <stdint.h>

// The save and load screens: each frame the title's menu framework advances
// the memory card machine and draws the message it chose with
// memcard_draw. The screen is a table picture with the confirm and return
// legends, and on it a status picture with a progress bar, the two card
// slots to choose from, or a text with, for a question, a cursor on its
// yes or no.

// The memory card sprites, by their place in g_title_sprites.
enum MemcardSprite {
    MS_TABLE_LEFT = 0,
    MS_TABLE_RIGHT = 1,
    MS_STATUS = 2,  // 2..7: one per message 0..5
    MS_PROGRESS = 8,  // 8..22
    MS_CURSOR = 23,
    MS_SLOT_1 = 24,
    MS_SLOT_2 = 25,
    MS_CONFIRM = 27,
    MS_RETURN = 28,
};

enum {
    MEMCARD_SPRITE_DEF_COUNT = 25,
    MEMCARD_STATUS_COUNT = 6,
    MEMCARD_PROGRESS_SEGMENTS = 15,
    MEMCARD_CONFIRM_DEF = 4,
    MEMCARD_RETURN_DEF = 5,
    MEMCARD_TEXT_LINES = 6,
    MEMCARD_MESSAGE_COUNT = 22,  // 0..21
};

extern const uint8_t g_memcard_sprite_defs[MEMCARD_SPRITE_DEF_COUNT];

// The text a message shows and where; nullptr for a message without one.
struct MemcardText {
    const uint16_t* text;
    int16_t x, y;
};
const MemcardText* memcard_message_text(int message);

// Builds the screen's sprites and puts both machines at their start.
void memcard_setup_sprites();
// One frame of the screen for `message` (a MemcardMessage).
void memcard_draw(int message);
