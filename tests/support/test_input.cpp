/*
 * Feeds the window tests SDL input: key and focus events go onto SDL's queue, addressed to the
 * program's window, for the next platform pump to handle. A virtual game controller is attached
 * and opened, and later closed and unplugged.
 */
#include "test_input.h"

#include <gtest/gtest.h>

#include "platform/sdl/platform_sdl.h"

void push_key(SDL_Scancode scancode, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.windowID = platform_window() ? SDL_GetWindowID(platform_window()) : 0;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void push_focus(bool gained)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    event.window.windowID = platform_window() ? SDL_GetWindowID(platform_window()) : 0;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

SDL_Joystick* attach_virtual_pad()
{
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    return SDL_JoystickOpen(index);
}

void detach_virtual_pad(SDL_Joystick* pad)
{
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; i++) {
        // Device indices are not handles, so the pad's index is found by matching its instance ID;
        // a pad not in the list is left open.
        if (SDL_JoystickGetDeviceInstanceID(i) == SDL_JoystickInstanceID(pad)) {
            SDL_JoystickClose(pad);
            SDL_JoystickDetachVirtual(i);
            return;
        }
    }
}
