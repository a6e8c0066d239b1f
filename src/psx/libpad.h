#pragma once

#include <stdint.h>

#include "psx/system.h"

// The controller library over the host's pad reader. The game's buffers get
// status (byte 0), kind (byte 1) and the active-low button word (bytes 2-3).

// Each button's bit in the console button word (active high from the pad
// reader, active low in the game's buffers).
enum PsxButtonBit : uint16_t {
    PSX_BIT_SELECT = 0x0001,
    PSX_BIT_START = 0x0008,
    PSX_BIT_UP = 0x0010,
    PSX_BIT_RIGHT = 0x0020,
    PSX_BIT_DOWN = 0x0040,
    PSX_BIT_LEFT = 0x0080,
    PSX_BIT_L2 = 0x0100,
    PSX_BIT_R2 = 0x0200,
    PSX_BIT_L1 = 0x0400,
    PSX_BIT_R1 = 0x0800,
    PSX_BIT_TRIANGLE = 0x1000,
    PSX_BIT_CIRCLE = 0x2000,
    PSX_BIT_CROSS = 0x4000,
    PSX_BIT_SQUARE = 0x8000,
};

void psx_set_pad_reader(PsxPadReader reader);
void PadInitDirect(uint8_t* port1_buffer, uint8_t* port2_buffer);
void PadStartCom();
void PadStop();
void PadSetAct(int port, uint8_t* actuator_data, int length);
// Refreshes the buffers; once per vertical blank while the pads are running.
void libpad_update();
