#pragma once

#include <stdint.h>

#include "psx/system.h"

// The controller library over the host's pad reader. The game's buffers get
// status (byte 0), kind (byte 1) and the active-low button word (bytes 2-3).

void psx_set_pad_reader(PsxPadReader reader);
void PadInitDirect(uint8_t* port1_buffer, uint8_t* port2_buffer);
void PadStartCom();
void PadStop();
void PadSetAct(int port, uint8_t* actuator_data, int length);
void libpad_reset();
// Refreshes the buffers; once per vertical blank while the pads are running.
void libpad_update();
