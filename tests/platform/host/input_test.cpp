#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "../../support/test_input.h"
#include "launcher/settings.h"
#include "launcher/ui/controls.h"
#include "platform/input.h"

namespace {

// The virtual controllers' layout: buttons and axes as SDL maps them.
enum { AXIS_LEFT_X = 0, AXIS_LEFT_Y = 1, AXIS_TRIGGER_LEFT = 4 };
enum { BUTTON_A = 0, BUTTON_Y = 3 };

struct InputFixture : testing::Test {
    std::vector<SDL_Joystick*> pads;

    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        input_poll();
        settings_defaults(&g_settings_pc);
    }
    void TearDown() override
    {
        while (!pads.empty())
            detach(0);
        push_focus(true);
        for (int i = 0; i < 3; i++) {
            release_all_keys();
            input_poll();
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    static void release_all_keys()
    {
        for (int sc = SDL_SCANCODE_A; sc < SDL_NUM_SCANCODES; sc++)
            push_key((SDL_Scancode)sc, false);
    }
    SDL_Joystick* attach()
    {
        SDL_Joystick* joystick = attach_virtual_pad();
        pads.push_back(joystick);
        return joystick;
    }
    void detach(size_t which)
    {
        detach_virtual_pad(pads[which]);
        pads.erase(pads.begin() + (long)which);
    }
};

}  // namespace

TEST_F(InputFixture, KeysBecomeVirtualKeyCodes)
{
    push_key(SDL_SCANCODE_X, true);
    push_key(SDL_SCANCODE_C, true);
    push_key(SDL_SCANCODE_LSHIFT, true);
    input_poll();
    EXPECT_EQ(input_key_down(0x58), 1);
    EXPECT_EQ(input_key_down(0xA0), 1);
    EXPECT_EQ(input_key_down(0x10), 1) << "Shift is held while either side is";
    EXPECT_EQ(input_new_key(), 0x10) << "the lowest new code first";
    input_poll();
    EXPECT_EQ(input_new_key(), 0) << "keys held before are not new";
    push_key(SDL_SCANCODE_X, false);
    push_key(SDL_SCANCODE_KP_2, true);
    input_poll();
    EXPECT_EQ(input_key_down(0x58), 0);
    EXPECT_EQ(input_new_key(), 0x62);
    EXPECT_EQ(input_key_down(0), 0);
    EXPECT_EQ(input_key_down(256), 0);
}

TEST_F(InputFixture, KeysReadAsReleasedWhileTheWindowIsInTheBackground)
{
    push_key(SDL_SCANCODE_X, true);
    input_poll();
    ASSERT_EQ(input_key_down(0x58), 1);
    push_focus(false);
    for (int poll = 0; poll < 2; poll++) {
        input_poll();
        EXPECT_EQ(input_key_down(0x58), 0) << "poll " << poll;
        EXPECT_EQ(input_new_key(), 0) << "poll " << poll;
    }
    push_focus(true);
    input_poll();
    EXPECT_EQ(input_key_down(0x58), 1);
    EXPECT_EQ(input_new_key(), 0x58) << "a key still held when the focus returns is new";
    input_poll();
    EXPECT_EQ(input_new_key(), 0);
}

TEST_F(InputFixture, ShiftCtrlAndAltAreCapturedByTheirGenericCodesWithNames)
{
    struct Case {
        SDL_Scancode scancode;
        int code;
        const char* name;
    } cases[] = {
        {SDL_SCANCODE_LSHIFT, 0x10, "Shift"}, {SDL_SCANCODE_RSHIFT, 0x10, "Shift"},
        {SDL_SCANCODE_LCTRL, 0x11, "Ctrl"},   {SDL_SCANCODE_RCTRL, 0x11, "Ctrl"},
        {SDL_SCANCODE_LALT, 0x12, "Alt"},     {SDL_SCANCODE_RALT, 0x12, "Alt"},
    };
    for (const Case& c : cases) {
        push_key(c.scancode, true);
        input_poll();
        int key = input_new_key();
        EXPECT_EQ(key, c.code) << SDL_GetScancodeName(c.scancode);
        EXPECT_STREQ(input_key_name(key), c.name) << SDL_GetScancodeName(c.scancode);
        push_key(c.scancode, false);
        input_poll();
    }
}

TEST(Input, Names)
{
    EXPECT_STREQ(input_key_name(0x58), "X");
    EXPECT_STREQ(input_key_name(0x0D), "Return");
    EXPECT_STREQ(input_key_name(0x62), "Keypad 2");
    EXPECT_STREQ(input_key_name(0xFF), "Key 255");
    EXPECT_STREQ(input_key_name(0), "-");
    EXPECT_STREQ(input_pad_input_name(PAD_LSTICK_LEFT), "Left stick left");
    EXPECT_STREQ(input_pad_input_name(20), "-");
}

TEST_F(InputFixture, ControllerThresholds)
{
    SDL_Joystick* pad = attach();
    struct Case {
        int axis;
        int value;
        int input;
        bool held;
    } cases[] = {
        {AXIS_LEFT_Y, -16001, PAD_LSTICK_UP, true},     {AXIS_LEFT_Y, -16000, PAD_LSTICK_UP, false},
        {AXIS_LEFT_Y, 16001, PAD_LSTICK_DOWN, true},    {AXIS_LEFT_Y, 16000, PAD_LSTICK_DOWN, false},
        {AXIS_LEFT_X, 16001, PAD_LSTICK_RIGHT, true},   {AXIS_LEFT_X, -16001, PAD_LSTICK_LEFT, true},
        // The trigger's full axis maps onto 0..32767: -16127 reads as 65 of
        // 255 (held), -16129 as 64 (not held).
        {AXIS_TRIGGER_LEFT, -16127, PAD_LT, true},      {AXIS_TRIGGER_LEFT, -16129, PAD_LT, false},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(pad, c.axis, (Sint16)c.value);
        input_poll();
        EXPECT_EQ(input_pad_down(0, c.input), c.held) << c.axis << " at " << c.value;
        SDL_JoystickSetVirtualAxis(pad, c.axis, c.axis == AXIS_TRIGGER_LEFT ? -32768 : 0);
    }
    EXPECT_EQ(input_pad_connected(0), 1);
    SDL_JoystickSetVirtualButton(pad, BUTTON_A, 1);
    input_poll();
    EXPECT_EQ(input_new_pad_input(0), PAD_A);
    input_poll();
    EXPECT_EQ(input_new_pad_input(0), PAD_NONE);
    EXPECT_EQ(input_pad_down(0, -1), 0);
    EXPECT_EQ(input_pad_down(4, PAD_A), 0);
}

TEST_F(InputFixture, AutomaticDevicesTakeConnectedControllersInSlotOrder)
{
    g_settings_pc.players[1].device = DEVICE_AUTO;
    for (int i = 0; i < 4; i++)
        attach();
    input_poll();
    detach(2);
    detach(0);  // slots 1 and 3 stay
    input_poll();
    EXPECT_EQ(input_pad_connected(0), 0);
    EXPECT_EQ(controls_player_pad(0), 1);
    EXPECT_EQ(controls_player_pad(1), 3);

    detach(1);  // only slot 1
    input_poll();
    EXPECT_EQ(controls_player_pad(1), -1);
    EXPECT_EQ(controls_psx_buttons(1), -1) << "no controller for player 2";
    detach(0);
    input_poll();
    push_key(SDL_SCANCODE_X, true);
    input_poll();
    EXPECT_EQ(controls_psx_buttons(0), 0x4000) << "player 1 falls back to the keyboard";

    attach();
    input_poll();
    EXPECT_EQ(controls_player_pad(0), 0) << "a new controller takes the lowest free slot";
}

TEST_F(InputFixture, ButtonsReachTheConsoleWordWithDefaultAndReboundMappings)
{
    SDL_Joystick* pad = attach();
    SDL_JoystickSetVirtualButton(pad, BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(pad, AXIS_LEFT_Y, -32768);
    push_key(SDL_SCANCODE_S, true);  // Triangle on player 1's keyboard
    input_poll();
    EXPECT_EQ(controls_psx_buttons(0), 0x4000 | 0x0010 | 0x1000) << "Cross, Up from the stick, Triangle";

    ControllerConfig& c = g_settings_pc.players[0];
    c.stick_as_dpad = 0;
    c.pad[PSX_CROSS] = PAD_Y;
    c.device = DEVICE_PAD_1;
    input_poll();
    EXPECT_EQ(controls_psx_buttons(0), 0) << "A is unbound, the stick no longer drives Up, no keyboard";
    SDL_JoystickSetVirtualButton(pad, BUTTON_Y, 1);
    input_poll();
    EXPECT_EQ(controls_psx_buttons(0), 0x4000 | 0x1000) << "Y now gives Cross, and Triangle as before";
    c.device = DEVICE_PAD_2;
    EXPECT_EQ(controls_psx_buttons(0), -1) << "slot 2 holds no controller";
    c.device = DEVICE_KEYBOARD;
    EXPECT_EQ(controls_psx_buttons(0), 0x1000) << "the S key";
    c.device = DEVICE_NONE;
    EXPECT_EQ(controls_psx_buttons(0), -1);
}
