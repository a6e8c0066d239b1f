#include <gtest/gtest.h>
#include <stdlib.h>

// The window and the sound run without a display or a sound card: OpenGL
// renders in software and the dummy sound device consumes at the real rate.
// Drivers named in the environment win, to watch a run on a real desktop.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
