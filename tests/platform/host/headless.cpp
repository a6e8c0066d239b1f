#include <stdlib.h>

// The window and sound tests run without a display or a sound card: OpenGL
// renders in software and the dummy sound device consumes at the real rate.
// Set before main, so before SDL starts; drivers named in the environment
// win, to watch a run on a real desktop.
static struct Headless {
    Headless()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} s_headless;
