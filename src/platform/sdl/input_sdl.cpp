#include <SDL2/SDL.h>
#include <stdio.h>
#include <string.h>

#include "platform/input.h"

// Keys arrive as SDL events, watched as they are queued, and are kept by
// Windows virtual-key code. Controllers are SDL game controllers, each in
// the lowest free of four slots while it stays attached.

enum {
    FIRST_REPORTED_KEY = 8,
    TRIGGER_HELD = 65,       // of 255
    STICK_PUSHED = 16000,    // strictly beyond
    KEY_NAME_SIZE = 64,
};

struct KeyCode {
    SDL_Scancode scancode;
    uint8_t vk;
};

// The platform's keys and the Windows virtual-key codes they stand for.
// Letters and digits are their own codes; the rest are listed.
static const KeyCode KEY_CODES[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08},  {SDL_SCANCODE_TAB, 0x09},         {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},   {SDL_SCANCODE_PAUSE, 0x13},       {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_ESCAPE, 0x1B},     {SDL_SCANCODE_SPACE, 0x20},       {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},   {SDL_SCANCODE_END, 0x23},         {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},       {SDL_SCANCODE_UP, 0x26},          {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},       {SDL_SCANCODE_PRINTSCREEN, 0x2C}, {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},     {SDL_SCANCODE_LGUI, 0x5B},        {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D}, {SDL_SCANCODE_KP_0, 0x60},       {SDL_SCANCODE_KP_1, 0x61},
    {SDL_SCANCODE_KP_2, 0x62},       {SDL_SCANCODE_KP_3, 0x63},        {SDL_SCANCODE_KP_4, 0x64},
    {SDL_SCANCODE_KP_5, 0x65},       {SDL_SCANCODE_KP_6, 0x66},        {SDL_SCANCODE_KP_7, 0x67},
    {SDL_SCANCODE_KP_8, 0x68},       {SDL_SCANCODE_KP_9, 0x69},        {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_PLUS, 0x6B},    {SDL_SCANCODE_KP_MINUS, 0x6D},    {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},  {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT}, {SDL_SCANCODE_RSHIFT, VK_RSHIFT}, {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL}, {SDL_SCANCODE_LALT, VK_LMENU},  {SDL_SCANCODE_RALT, VK_RMENU},
    {SDL_SCANCODE_SEMICOLON, 0xBA},  {SDL_SCANCODE_EQUALS, 0xBB},      {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD},      {SDL_SCANCODE_PERIOD, 0xBE},      {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},      {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

// The generic modifier codes stand for either side's key and so have no key
// of their own to ask the platform about. They come before the side codes,
// so a capture of Shift, Ctrl or Alt stores them.
static const struct {
    uint8_t vk;
    const char* name;
} GENERIC_KEY_NAMES[] = {{VK_SHIFT, "Shift"}, {VK_CONTROL, "Ctrl"}, {VK_MENU, "Alt"}};

static const char* const PAD_INPUT_NAMES[PAD_INPUT_COUNT] = {
    "D-pad up", "D-pad down", "D-pad left", "D-pad right", "A", "B", "X", "Y", "LB", "RB", "LT", "RT",
    "Start", "Back", "Left stick (press)", "Right stick (press)", "Left stick up", "Left stick down",
    "Left stick left", "Left stick right",
};

// The controller buttons behind the PadInput bits 0 to 15.
static const SDL_GameControllerButton PAD_BUTTONS[] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_DPAD_DOWN,     SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,             SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,             SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_INVALID,    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_BACK,          SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};

static uint8_t s_vk_of_scancode[SDL_NUM_SCANCODES];
static SDL_Scancode s_scancode_of_vk[INPUT_KEY_COUNT];
static uint8_t s_live_keys[INPUT_KEY_COUNT];  // as the events left them
static uint8_t s_keys[INPUT_KEY_COUNT];
static uint8_t s_keys_prev[INPUT_KEY_COUNT];
static bool s_focused;
static bool s_started;
static SDL_GameController* s_pads[INPUT_PAD_SLOTS];
static uint32_t s_pad_bits[INPUT_PAD_SLOTS];
static uint32_t s_pad_prev[INPUT_PAD_SLOTS];
static char s_key_name[KEY_NAME_SIZE];

static void build_key_tables()
{
    static bool s_built;
    if (s_built)
        return;
    s_built = true;
    for (int i = 0; i < 26; i++)
        s_vk_of_scancode[SDL_SCANCODE_A + i] = (uint8_t)('A' + i);
    for (int i = 0; i < 9; i++)
        s_vk_of_scancode[SDL_SCANCODE_1 + i] = (uint8_t)('1' + i);
    s_vk_of_scancode[SDL_SCANCODE_0] = '0';
    for (int i = 0; i < 12; i++)
        s_vk_of_scancode[SDL_SCANCODE_F1 + i] = (uint8_t)(0x70 + i);
    for (int i = 0; i < 12; i++)
        s_vk_of_scancode[SDL_SCANCODE_F13 + i] = (uint8_t)(0x7C + i);
    for (const KeyCode& k : KEY_CODES)
        s_vk_of_scancode[k.scancode] = k.vk;
    // The first scancode of a code names it (the main Enter over the keypad's).
    for (int sc = SDL_NUM_SCANCODES - 1; sc > 0; sc--) {
        if (s_vk_of_scancode[sc])
            s_scancode_of_vk[s_vk_of_scancode[sc]] = (SDL_Scancode)sc;
    }
    s_scancode_of_vk[0x0D] = SDL_SCANCODE_RETURN;
}

// The generic Shift, Ctrl and Alt codes are held while either side is.
static void update_generic_modifiers()
{
    s_live_keys[VK_SHIFT] = s_live_keys[VK_LSHIFT] | s_live_keys[VK_RSHIFT];
    s_live_keys[VK_CONTROL] = s_live_keys[VK_LCONTROL] | s_live_keys[VK_RCONTROL];
    s_live_keys[VK_MENU] = s_live_keys[VK_LMENU] | s_live_keys[VK_RMENU];
}

static int watch_events(void*, SDL_Event* event)
{
    switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SDL_Scancode sc = event->key.keysym.scancode;
        if (sc > 0 && sc < SDL_NUM_SCANCODES && s_vk_of_scancode[sc]) {
            s_live_keys[s_vk_of_scancode[sc]] = event->type == SDL_KEYDOWN;
            update_generic_modifiers();
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            s_focused = true;
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            s_focused = false;
        break;
    }
    return 1;
}

// Headless drivers have no desktop to give the window the focus.
static bool headless_video()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy"));
}

static void start_input()
{
    s_started = true;
    build_key_tables();
    // Controllers are read whether or not the window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_AddEventWatch(watch_events, nullptr);
    // A headless window starts with the focus; there, as on a desktop, only
    // the focus events change it.
    s_focused = SDL_GetKeyboardFocus() != nullptr || headless_video();
}

static bool slot_holds(SDL_JoystickID id)
{
    for (SDL_GameController* pad : s_pads) {
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id)
            return true;
    }
    return false;
}

// Frees the slots of controllers that went away and puts new ones in the
// lowest free slots.
static void update_slots()
{
    for (SDL_GameController*& pad : s_pads) {
        if (pad && !SDL_GameControllerGetAttached(pad)) {
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
    }
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; i++) {
        if (!SDL_IsGameController(i) || slot_holds(SDL_JoystickGetDeviceInstanceID(i)))
            continue;
        for (SDL_GameController*& pad : s_pads) {
            if (!pad) {
                pad = SDL_GameControllerOpen(i);
                break;
            }
        }
    }
}

// The slot's inputs as PadInput bits. SDL's stick Y grows downwards.
static uint32_t read_pad_bits(SDL_GameController* pad)
{
    uint32_t bits = 0;
    for (int input = 0; input < (int)(sizeof PAD_BUTTONS / sizeof PAD_BUTTONS[0]); input++) {
        if (PAD_BUTTONS[input] != SDL_CONTROLLER_BUTTON_INVALID && SDL_GameControllerGetButton(pad, PAD_BUTTONS[input]))
            bits |= 1u << input;
    }
    // Triggers read 0 to 32767; on the 0 to 255 scale 65 or more is held.
    if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 128 >= TRIGGER_HELD)
        bits |= 1u << PAD_LT;
    if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 128 >= TRIGGER_HELD)
        bits |= 1u << PAD_RT;
    int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    if (y < -STICK_PUSHED)
        bits |= 1u << PAD_LSTICK_UP;
    if (y > STICK_PUSHED)
        bits |= 1u << PAD_LSTICK_DOWN;
    if (x < -STICK_PUSHED)
        bits |= 1u << PAD_LSTICK_LEFT;
    if (x > STICK_PUSHED)
        bits |= 1u << PAD_LSTICK_RIGHT;
    return bits;
}

void input_poll()
{
    if (!s_started)
        start_input();
    SDL_GameControllerUpdate();
    update_slots();
    for (int slot = 0; slot < INPUT_PAD_SLOTS; slot++) {
        s_pad_prev[slot] = s_pad_bits[slot];
        s_pad_bits[slot] = s_pads[slot] ? read_pad_bits(s_pads[slot]) : 0;
    }
    memcpy(s_keys_prev, s_keys, sizeof s_keys);
    if (s_focused)
        memcpy(s_keys, s_live_keys, sizeof s_keys);
    else
        memset(s_keys, 0, sizeof s_keys);
}

int input_key_down(int vk)
{
    return vk >= 1 && vk < INPUT_KEY_COUNT && s_keys[vk];
}

int input_pad_connected(int pad)
{
    return pad >= 0 && pad < INPUT_PAD_SLOTS && s_pads[pad] != nullptr;
}

int input_pad_down(int pad, int pad_input)
{
    if (pad < 0 || pad >= INPUT_PAD_SLOTS || pad_input < 0 || pad_input >= PAD_INPUT_COUNT)
        return 0;
    return (s_pad_bits[pad] >> pad_input) & 1;
}

int input_new_key()
{
    for (int vk = FIRST_REPORTED_KEY; vk < INPUT_KEY_COUNT; vk++) {
        if (s_keys[vk] && !s_keys_prev[vk])
            return vk;
    }
    return 0;
}

int input_new_pad_input(int pad)
{
    if (pad < 0 || pad >= INPUT_PAD_SLOTS)
        return PAD_NONE;
    uint32_t fresh = s_pad_bits[pad] & ~s_pad_prev[pad];
    for (int input = 0; input < PAD_INPUT_COUNT; input++) {
        if ((fresh >> input) & 1)
            return input;
    }
    return PAD_NONE;
}

const char* input_key_name(int vk)
{
    if (vk <= 0)
        return "-";
    build_key_tables();
    const char* name = "";
    for (const auto& generic : GENERIC_KEY_NAMES) {
        if (vk == generic.vk)
            name = generic.name;
    }
    if (vk < INPUT_KEY_COUNT && s_scancode_of_vk[vk])
        name = SDL_GetScancodeName(s_scancode_of_vk[vk]);
    if (name && name[0])
        snprintf(s_key_name, sizeof s_key_name, "%s", name);
    else
        snprintf(s_key_name, sizeof s_key_name, "Key %d", vk);
    return s_key_name;
}

const char* input_pad_input_name(int pad_input)
{
    return pad_input >= 0 && pad_input < PAD_INPUT_COUNT ? PAD_INPUT_NAMES[pad_input] : "-";
}
