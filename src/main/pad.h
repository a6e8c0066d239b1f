#pragma once

#include <stdint.h>

// The game's per-frame pad records: the controller library's raw buffers
// turned into the buttons pressed this frame (an edge) and the buttons held,
// with an optional auto-repeat. Bit 15 (Square) is widened into bits 16-31;
// the game tests the low 16 bits only.

enum { PAD_PORTS = 2, PAD_BUFFER_SIZE = 36 };

struct PadState {
    uint32_t pressed;      // went down this frame, 1 = pressed
    uint32_t held;         // down now, 1 = down
    uint32_t repeat_mask;  // buttons that auto-repeat while held
    uint16_t repeat_counter;
    uint16_t repeat_delay;  // a held repeat button fires every delay + 1 frames
};
static_assert(sizeof(PadState) == 16 && __builtin_offsetof(PadState, repeat_counter) == 12 &&
              __builtin_offsetof(PadState, repeat_delay) == 14);

extern PadState g_pads[PAD_PORTS];
// Written by the controller library at each vertical blank: byte 0 status,
// byte 1 kind, bytes 2-3 the active-low button word.
extern uint8_t g_pad_buffer_1[PAD_BUFFER_SIZE];
extern uint8_t g_pad_buffer_2[PAD_BUFFER_SIZE];

// Starts the controller library on the two buffers and marks every button
// held, so that a button already down at start-up is no press.
void pad_init();
// Once per frame, before the frame's logic: both records, then the repeat.
void pad_update();
// The pressed and held words of both records, without the repeat.
void pad_read();
