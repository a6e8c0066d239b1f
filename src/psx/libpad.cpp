#include "psx/libpad.h"

#include "psx/memory.h"

enum { PAD_STATUS_OK = 0x4100, PAD_NO_CONTROLLER = 0xFF, PAD_NOTHING_HELD = 0xFFFF };

static PsxPadReader s_reader;
static uint8_t* s_buffers[2];
static int s_running;

static void mark_no_controller(uint8_t* buffer)
{
    buffer[0] = PAD_NO_CONTROLLER;
    psx_write16(buffer + 2, PAD_NOTHING_HELD);
}

void psx_set_pad_reader(PsxPadReader reader)
{
    s_reader = reader;
}

void PadInitDirect(uint8_t* port1_buffer, uint8_t* port2_buffer)
{
    s_buffers[0] = port1_buffer;
    s_buffers[1] = port2_buffer;
    for (uint8_t* buffer : s_buffers) {
        if (buffer)
            mark_no_controller(buffer);
    }
}

void PadStartCom()
{
    s_running = 1;
}

void PadStop()
{
    s_running = 0;
}

void PadSetAct(int, uint8_t*, int)
{
    // The pads have no vibration here.
}

static void libpad_reset()
{
    s_buffers[0] = s_buffers[1] = nullptr;
    s_running = 0;
}
PSX_RUN_RESET(libpad_reset);

void libpad_update()
{
    if (!s_running)
        return;
    for (int port = 0; port < 2; port++) {
        int held = s_reader ? s_reader(port) : -1;
        uint8_t* buffer = s_buffers[port];
        if (!buffer)
            continue;
        if (held >= 0) {
            psx_write16(buffer, PAD_STATUS_OK);
            psx_write16(buffer + 2, (uint16_t)~held);
        } else {
            mark_no_controller(buffer);
        }
    }
}
