#include "launcher/ui/controls.h"

#include "launcher/settings.h"

static const char* const PSX_BUTTON_NAMES[PSX_BUTTON_COUNT] = {
    "Up", "Down", "Left", "Right", "Cross", "Circle", "Square", "Triangle", "L1", "R1", "L2", "R2", "Start", "Select",
};

// With stick_as_dpad the left stick's directions drive the D-pad buttons.
static const struct {
    PsxButton button;
    PadInput input;
} STICK_FOR_DPAD[] = {
    {PSX_UP, PAD_LSTICK_UP},
    {PSX_DOWN, PAD_LSTICK_DOWN},
    {PSX_LEFT, PAD_LSTICK_LEFT},
    {PSX_RIGHT, PAD_LSTICK_RIGHT},
};

int controls_player_pad(int player)
{
    if (player < 0 || player > 1)
        return -1;
    int device = g_settings_pc.players[player].device;
    if (device >= DEVICE_PAD_1 && device <= DEVICE_PAD_4)
        return device - DEVICE_PAD_1;
    if (device != DEVICE_AUTO)
        return -1;
    int connected = 0;
    for (int slot = 0; slot < INPUT_PAD_SLOTS; slot++) {
        if (input_pad_connected(slot) && connected++ == player)
            return slot;
    }
    return -1;
}

static int keyboard_word(const ControllerConfig* c)
{
    int word = 0;
    for (int b = 0; b < PSX_BUTTON_COUNT; b++) {
        if (c->keys[b] != 0 && input_key_down(c->keys[b]))
            word |= PSX_BUTTON_BITS[b];
    }
    return word;
}

static int controller_word(const ControllerConfig* c, int pad)
{
    int word = 0;
    for (int b = 0; b < PSX_BUTTON_COUNT; b++) {
        if (c->pad[b] != PAD_NONE && input_pad_down(pad, c->pad[b]))
            word |= PSX_BUTTON_BITS[b];
    }
    if (c->stick_as_dpad) {
        for (const auto& s : STICK_FOR_DPAD) {
            if (input_pad_down(pad, s.input))
                word |= PSX_BUTTON_BITS[s.button];
        }
    }
    return word;
}

int controls_psx_buttons(int player)
{
    if (player < 0 || player > 1)
        return -1;
    const ControllerConfig* c = &g_settings_pc.players[player];
    switch (c->device) {
    case DEVICE_KEYBOARD:
        return keyboard_word(c);
    case DEVICE_AUTO: {
        int pad = controls_player_pad(player);
        if (pad < 0)
            return player == 0 ? keyboard_word(c) : -1;
        return controller_word(c, pad) | (player == 0 ? keyboard_word(c) : 0);
    }
    case DEVICE_PAD_1:
    case DEVICE_PAD_2:
    case DEVICE_PAD_3:
    case DEVICE_PAD_4: {
        int pad = c->device - DEVICE_PAD_1;
        return input_pad_connected(pad) ? controller_word(c, pad) : -1;
    }
    default:
        return -1;
    }
}

const char* controls_psx_button_name(int button)
{
    return button >= 0 && button < PSX_BUTTON_COUNT ? PSX_BUTTON_NAMES[button] : "?";
}
