/*
 * Runs game code through psx_run_game with a frame hook that counts vertical blanks in file-static
 * state and calls the test's callback at each.
 */
#include "test_run.h"

namespace {

struct FrameRun {
    int limit = 0;
    int blanks = 0;
    const std::function<void(int)>* each_frame = nullptr;
};

FrameRun s_run;

int frame_hook()
{
    // Returning 0 stops the game at the blank after the last counted one, so with a limit of 0 the
    // first blank already stops it.
    if (s_run.blanks == s_run.limit)
        return 0;
    s_run.blanks++;
    if (*s_run.each_frame)
        (*s_run.each_frame)(s_run.blanks);
    return 1;
}

}  // namespace

int test_run_frames(PsxGameEntry entry, int frames, const std::function<void(int frame)>& each_frame)
{
    s_run = FrameRun{frames, 0, &each_frame};
    psx_run_game(entry, frame_hook);
    int blanks = s_run.blanks;
    s_run = FrameRun{};
    return blanks;
}
