#pragma once

#include <SDL.h>

// Key events for the window tests, as the desktop would deliver them to the
// program's window; they are handled at the next platform_pump.
void push_key(SDL_Scancode scancode, bool down);
