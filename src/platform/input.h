#pragma once

#include <stdint.h>

#include "psx/libpad.h"

// The keyboard and up to four game controllers, and the console buttons they
// stand for. Keys are numbered by Windows virtual-key codes everywhere (the
// settings file stores them), whatever the platform reports.

enum PsxButton {
    PSX_UP = 0,
    PSX_DOWN = 1,
    PSX_LEFT = 2,
    PSX_RIGHT = 3,
    PSX_CROSS = 4,
    PSX_CIRCLE = 5,
    PSX_SQUARE = 6,
    PSX_TRIANGLE = 7,
    PSX_L1 = 8,
    PSX_R1 = 9,
    PSX_L2 = 10,
    PSX_R2 = 11,
    PSX_START = 12,
    PSX_SELECT = 13,
    PSX_BUTTON_COUNT = 14,
};

// Each button's bit in the console button word.
inline constexpr uint16_t PSX_BUTTON_BITS[PSX_BUTTON_COUNT] = {
    PSX_BIT_UP, PSX_BIT_DOWN, PSX_BIT_LEFT,  PSX_BIT_RIGHT, PSX_BIT_CROSS, PSX_BIT_CIRCLE, PSX_BIT_SQUARE,
    PSX_BIT_TRIANGLE, PSX_BIT_L1, PSX_BIT_R1, PSX_BIT_L2, PSX_BIT_R2, PSX_BIT_START, PSX_BIT_SELECT,
};

// A controller's inputs; the number is also the input's bit in the slot's
// state word.
enum PadInput {
    PAD_NONE = -1,
    PAD_DPAD_UP = 0,
    PAD_DPAD_DOWN = 1,
    PAD_DPAD_LEFT = 2,
    PAD_DPAD_RIGHT = 3,
    PAD_A = 4,
    PAD_B = 5,
    PAD_X = 6,
    PAD_Y = 7,
    PAD_LB = 8,
    PAD_RB = 9,
    PAD_LT = 10,
    PAD_RT = 11,
    PAD_START = 12,
    PAD_BACK = 13,
    PAD_L3 = 14,
    PAD_R3 = 15,
    PAD_LSTICK_UP = 16,
    PAD_LSTICK_DOWN = 17,
    PAD_LSTICK_LEFT = 18,
    PAD_LSTICK_RIGHT = 19,
    PAD_INPUT_COUNT = 20,
};

enum InputDevice {
    DEVICE_NONE = -1,
    DEVICE_KEYBOARD = 0,
    DEVICE_PAD_1 = 1,
    DEVICE_PAD_2 = 2,
    DEVICE_PAD_3 = 3,
    DEVICE_PAD_4 = 4,
    DEVICE_AUTO = 5,
};

// One player's device and bindings.
struct ControllerConfig {
    int device;                  // InputDevice
    int keys[PSX_BUTTON_COUNT];  // virtual-key code per button; 0 = none
    int pad[PSX_BUTTON_COUNT];   // PadInput per button; -1 = none
    int stick_as_dpad;           // the left stick also drives the D-pad
};

enum { INPUT_PAD_SLOTS = 4, INPUT_KEY_COUNT = 256 };

// Takes a new snapshot of the keyboard and the controllers; once per frame.
void input_poll();
// 1 while key `vk` (1 to 255) is held in the current snapshot.
int input_key_down(int vk);
// 1 if controller slot `pad` (0 to 3) holds a connected controller.
int input_pad_connected(int pad);
// 1 while input `pad_input` (0 to 19) of slot `pad` is held.
int input_pad_down(int pad, int pad_input);
// The lowest key code from 8 to 255 held now and not at the previous
// snapshot; 0 if none.
int input_new_key();
// The lowest input of slot `pad` held now and not before; PAD_NONE if none.
int input_new_pad_input(int pad);
// The key's name (UTF-8, in a buffer the next call overwrites); "Shift",
// "Ctrl" and "Alt" for the codes of either side's key, "Key %d" when the
// system has none, "-" for 0 or less.
const char* input_key_name(int vk);
const char* input_pad_input_name(int pad_input);
const char* input_psx_button_name(int button);
