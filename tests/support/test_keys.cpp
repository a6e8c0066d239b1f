/*
 * Pushes one SDL key event, addressed to the program's window, onto the event queue; the assertion
 * fails the test if SDL refuses it.
 */
#include "test_keys.h"

#include <gtest/gtest.h>

#include "platform/platform_sdl.h"

void push_key(SDL_Scancode scancode, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.windowID = SDL_GetWindowID(platform_window());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}
