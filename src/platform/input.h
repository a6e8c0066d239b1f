#pragma once

#include <stdint.h>

// The keyboard and up to four game controllers. Keys are numbered by Windows
// virtual-key codes everywhere (the settings file stores them), whatever the
// platform reports.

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

// The virtual-key codes the program names (the settings' default bindings,
// the host's own keys). Letters and digits are their ASCII codes ('A', '1').
enum VirtualKey {
    VK_BACK = 0x08,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_NUMPAD0 = 0x60,  // to VK_NUMPAD0 + 9
    VK_F1 = 0x70,       // to VK_F1 + 11
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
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
