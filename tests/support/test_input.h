#pragma once

#include <SDL2/SDL.h>

// Input for the window tests, as the desktop and the controllers would
// deliver it; events are handled at the next platform_pump.

// A key event for the program's window (window 0 while none is open).
void push_key(SDL_Scancode scancode, bool down);

// The program's window gaining or losing the keyboard focus, as the desktop
// reports it.
void push_focus(bool gained);

// A virtual game controller (6 axes, 15 buttons, no hats), opened.
SDL_Joystick* attach_virtual_pad();
// Closes a virtual controller and unplugs it.
void detach_virtual_pad(SDL_Joystick* pad);
