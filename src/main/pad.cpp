#include "main/pad.h"

#include "psx/libpad.h"
#include "psx/memory.h"
#include "psx/overlays.h"

PSX_PART_MAIN PadState g_pads[PAD_PORTS];
PSX_PART_MAIN uint8_t g_pad_buffer_1[PAD_BUFFER_SIZE];
PSX_PART_MAIN uint8_t g_pad_buffer_2[PAD_BUFFER_SIZE];

void pad_init()
{
    PadInitDirect(g_pad_buffer_1, g_pad_buffer_2);
    PadSetAct(0, g_pad_buffer_1, PAD_BUFFER_SIZE);
    PadSetAct(1, g_pad_buffer_2, PAD_BUFFER_SIZE);
    for (PadState& pad : g_pads) {
        pad.pressed = 0xFFFFFFFFu;
        pad.held = 0xFFFFFFFFu;
    }
}

static void pad_read_port(PadState* pad, const uint8_t* buffer)
{
    // The button word is widened with its sign before it is inverted.
    uint32_t raw = (uint32_t)(int32_t)(int16_t)psx_read16(buffer + 2);
    pad->pressed = ~(raw | pad->held);
    pad->held = ~raw;
}

void pad_read()
{
    pad_read_port(&g_pads[0], g_pad_buffer_1);
    pad_read_port(&g_pads[1], g_pad_buffer_2);
}

void pad_update()
{
    pad_read();
    // One counter serves every button of the mask. Dropping the repeat
    // buttons from `held` makes the next frame see them pressed again.
    for (PadState& pad : g_pads) {
        if (pad.held & pad.repeat_mask) {
            uint16_t old = pad.repeat_counter;
            pad.repeat_counter = (uint16_t)(old + 1);
            if (old >= pad.repeat_delay) {
                pad.held &= ~pad.repeat_mask;
                pad.repeat_counter = 0;
            }
        } else {
            pad.repeat_counter = 0;
        }
    }
}
