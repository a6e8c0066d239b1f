#include "main/pad.h"

#include <gtest/gtest.h>
#include <string.h>

#include "psx/libpad.h"
#include "psx/memory.h"

namespace {

class Pad : public testing::Test {
protected:
    void SetUp() override
    {
        memset(g_pads, 0, sizeof g_pads);
        pad_init();
        set_buttons(1, 0);
        set_buttons(2, 0);
    }
    void TearDown() override { PadInitDirect(nullptr, nullptr); }

    // Active-high buttons into a port's active-low buffer.
    static void set_buttons(int port, uint16_t down)
    {
        uint8_t* buffer = port == 1 ? g_pad_buffer_1 : g_pad_buffer_2;
        buffer[0] = 0;
        buffer[1] = 0x41;
        psx_write16(buffer + 2, (uint16_t)~down);
    }
};

TEST_F(Pad, PressedIsAnEdgeAndHeldTheLevel)
{
    const uint16_t CROSS = PSX_BIT_CROSS, UP = PSX_BIT_UP;
    struct Frame {
        uint16_t down;
        uint32_t pressed, held;
    } frames[] = {
        {CROSS, 0, CROSS},                // held since start-up: no press
        {0, 0, 0},
        {CROSS, CROSS, CROSS},            // pressed again
        {CROSS | UP, UP, CROSS | UP},
        {CROSS | UP, 0, CROSS | UP},
        {UP, 0, UP},
    };
    set_buttons(1, CROSS);
    int n = 0;
    for (const Frame& f : frames) {
        set_buttons(1, f.down);
        pad_update();
        EXPECT_EQ(g_pads[0].pressed, f.pressed) << "frame " << n;
        EXPECT_EQ(g_pads[0].held, f.held) << "frame " << n;
        n++;
    }
}

TEST_F(Pad, SquareFillsTheHighHalfAndNoControllerIsNoButtons)
{
    pad_update();
    set_buttons(1, PSX_BIT_SQUARE | PSX_BIT_SELECT);
    // Port 2 as the controller library leaves it with no controller.
    g_pad_buffer_2[0] = 0xFF;
    psx_write16(g_pad_buffer_2 + 2, 0xFFFF);
    pad_update();
    EXPECT_EQ(g_pads[0].pressed, 0xFFFF8001u);
    EXPECT_EQ(g_pads[0].held, 0xFFFF8001u);
    EXPECT_EQ(g_pads[1].pressed, 0u);
    EXPECT_EQ(g_pads[1].held, 0u);
}

TEST_F(Pad, AHeldRepeatButtonFiresEveryDelayPlusOneFrames)
{
    pad_update();
    g_pads[0].repeat_mask = 0x00F0;
    g_pads[0].repeat_delay = 5;
    std::string presses;
    for (int frame = 0; frame < 14; frame++) {
        set_buttons(1, frame < 13 ? PSX_BIT_DOWN : 0);
        pad_update();
        presses += (g_pads[0].pressed & PSX_BIT_DOWN) ? 'P' : '.';
    }
    EXPECT_EQ(presses, "P.....P.....P.");
    EXPECT_EQ(g_pads[0].repeat_counter, 0);  // released: counter reset

    // Releasing restarts the count: the repeat comes 6 frames after the
    // new press, not at the old rhythm.
    presses.clear();
    for (int frame = 0; frame < 8; frame++) {
        set_buttons(1, frame == 2 ? 0 : PSX_BIT_DOWN);
        pad_update();
        presses += (g_pads[0].pressed & PSX_BIT_DOWN) ? 'P' : '.';
    }
    EXPECT_EQ(presses, "P..P....");
}

TEST_F(Pad, ReadLeavesTheRepeatAlone)
{
    g_pads[0].repeat_mask = 0x00F0;
    g_pads[0].repeat_delay = 0;
    set_buttons(1, PSX_BIT_LEFT);
    pad_read();
    pad_read();
    EXPECT_EQ(g_pads[0].held, (uint32_t)PSX_BIT_LEFT);
    EXPECT_EQ(g_pads[0].repeat_counter, 0);
    // With a delay of 0 the update fires a held repeat button at every frame
    // after the one that first saw it held.
    std::string presses;
    for (int frame = 0; frame < 6; frame++) {
        pad_update();
        presses += (g_pads[0].pressed & PSX_BIT_LEFT) ? 'P' : '.';
    }
    EXPECT_EQ(presses, ".PPPPP");
}

}  // namespace
