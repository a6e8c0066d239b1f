#pragma once

#include <stdint.h>

#include "psx/system.h"

// Vertical blanks and the sound frame.

enum { PSX_SOUND_FRAME_PAIRS = 735 };  // 44,100 pairs per second at 60 blanks

typedef void (*VSyncFunc)(void);

// Nonzero while the host skips frames (fast forward): nothing is drawn and
// no sound frame is handed out.
extern int g_psx_skip_frames;

// mode < 0: the blanks counted since the run began; 1: returns at once;
// otherwise waits `mode` vertical blanks (0 counts as 1) and returns 0.
int VSync(int mode);
// Installs the game's vertical-blank callback (null removes it); returns the
// previous one.
VSyncFunc VSyncCallback(VSyncFunc func);
int ResetCallback();
void StopCallback();

// Realtime mode: the audio thread pulls frames with psx_sound_frame;
// otherwise each vertical blank renders one frame and hands it to the sink.
void psx_set_sound_realtime(int on);
void psx_set_audio_sink(PsxAudioSink sink);
// Fills `out` with one sound frame (735 pairs); silence while no game runs.
void psx_sound_frame(int16_t* out);

// The run's bracket: (1) takes the sound lock and marks the game running,
// (0) clears the mark under the lock.
void libetc_game_running(int running);
// The sound lock, for callers outside the game thread's own bracket (the
// host's setters of sound state, which run with the lock released).
void psx_sound_lock();
void psx_sound_unlock();
// Releases every hold the calling thread has on the sound lock and returns
// how many there were; libetc_sound_lock_restore takes them again.
int libetc_sound_lock_release();
void libetc_sound_lock_restore(int holds);
