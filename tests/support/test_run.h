#pragma once

#include <functional>

#include "psx/system.h"

// Drives game code for a number of frames in one call:
//     int blanks = test_run_frames(game_entry, 120);
// runs a whole run on the open disc (psx_run_game), lets the game go
// through `frames` vertical blanks and stops it at the next one. The game
// may also end the run earlier, by returning or stopping.
//
// `each_frame`, when given, is called at every vertical blank the game goes
// through, with its number from 1, while the game waits in VSync (the sound
// lock released, as the host's frame hook sees it); it may press buttons
// for the next frame or look at video memory.
//
// Returns how many vertical blanks the game went through: `frames` unless
// the run ended first. One run at a time, on the calling thread.
int test_run_frames(PsxGameEntry entry, int frames, const std::function<void(int frame)>& each_frame = nullptr);
