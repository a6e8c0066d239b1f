/*
 * Fills g_gl with each listed OpenGL entry point, looked up through SDL, and drains leftover
 * OpenGL errors.
 */
#include "platform/sdl/gl.h"

#include <SDL2/SDL.h>

PlatformGl g_gl;

int platform_gl_load()
{
    int found = 1;
#define PLATFORM_GL_LOAD(type, name)                         \
    g_gl.name = (type)SDL_GL_GetProcAddress("gl" #name); \
    found &= g_gl.name != nullptr;
    PLATFORM_GL_FUNCTIONS(PLATFORM_GL_LOAD)
#undef PLATFORM_GL_LOAD
    return found;
}

void platform_gl_clear_errors()
{
    // Stops after 16 reads even if errors keep coming.
    for (int i = 0; i < 16 && g_gl.GetError() != GL_NO_ERROR; i++) {
    }
}
