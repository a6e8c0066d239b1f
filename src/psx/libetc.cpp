/*
 * Drives the game's vertical blanks and their sound, and guards sound state with one lock shared
 * by the game thread and an audio thread. Each blank releases every game-thread hold for the host
 * frame hook, then updates pads, counts, calls the game's callback and, outside realtime mode,
 * ticks and renders one sound frame for the sink. In realtime mode the audio thread pulls frames
 * through psx_sound_frame under the lock.
 */
#include "psx/libetc.h"

#include <string.h>

#include <mutex>

#include "platform/threads.h"
#include "psx/libpad.h"
#include "psx/libsnd.h"
#include "psx/spu.h"

int g_psx_skip_frames;

static VSyncFunc s_vsync_callback;
static int s_vblank_count;
static int s_sound_realtime;
static int s_game_running;
static ThreadsLock* s_sound_lock;
static std::once_flag s_sound_lock_once;
static int16_t s_sound_frame[PSX_SOUND_FRAME_PAIRS * 2];
static PsxAudioSink s_audio_sink;

// The sound lock is created exactly once, whichever thread asks first.
static ThreadsLock* sound_lock()
{
    std::call_once(s_sound_lock_once, [] { s_sound_lock = threads_lock_create(); });
    return s_sound_lock;
}

// One vertical blank. The frame hook runs with the sound lock fully released
// (however often the game thread holds it), so the audio thread can render
// meanwhile; a stop unwinds from the hook and leaves the lock released.
static void vblank()
{
    // The holds are counted, not assumed to be one, because the lock can be held more than once;
    // restoring that count keeps the run's bracket balanced.
    int holds = libetc_sound_lock_release();
    psx_vblank();
    libetc_sound_lock_restore(holds);
    libpad_update();
    s_vblank_count++;
    if (s_vsync_callback)
        s_vsync_callback();
    if (!s_sound_realtime) {
        libsnd_tick();
        // Skipped frames still tick the sound library; only rendering and the sink are left out.
        if (g_psx_skip_frames == 0) {
            spu_render(s_sound_frame, PSX_SOUND_FRAME_PAIRS);
            if (s_audio_sink)
                s_audio_sink(s_sound_frame, PSX_SOUND_FRAME_PAIRS);
        }
    }
}

int VSync(int mode)
{
    if (mode < 0)
        return s_vblank_count;
    if (mode == 1)
        return 0;
    // For example, VSync(2) runs two blanks and VSync(0) runs one.
    int blanks = mode == 0 ? 1 : mode;
    for (int i = 0; i < blanks; i++)
        vblank();
    return 0;
}

VSyncFunc VSyncCallback(VSyncFunc func)
{
    VSyncFunc previous = s_vsync_callback;
    s_vsync_callback = func;
    return previous;
}

int ResetCallback()
{
    s_vsync_callback = nullptr;
    return 0;
}

void StopCallback()
{
    s_vsync_callback = nullptr;
}

void psx_set_sound_realtime(int on)
{
    s_sound_realtime = on;
}

void psx_set_audio_sink(PsxAudioSink sink)
{
    s_audio_sink = sink;
}

void psx_sound_frame(int16_t* out)
{
    ThreadsLock* lock = sound_lock();
    threads_lock(lock);
    if (s_game_running) {
        libsnd_tick();
        spu_render(out, PSX_SOUND_FRAME_PAIRS);
    } else {
        memset(out, 0, sizeof(int16_t) * 2 * PSX_SOUND_FRAME_PAIRS);
    }
    threads_unlock(lock);
}

void libetc_game_running(int running)
{
    ThreadsLock* lock = sound_lock();
    threads_lock(lock);
    s_game_running = running;
    // With 1 the hold taken here is kept for the run; with 0 only this call's hold is dropped.
    if (!running)
        threads_unlock(lock);
}

void psx_sound_lock()
{
    threads_lock(sound_lock());
}

void psx_sound_unlock()
{
    threads_unlock(sound_lock());
}

int libetc_sound_lock_release()
{
    ThreadsLock* lock = sound_lock();
    int holds = threads_lock_depth(lock);
    for (int i = 0; i < holds; i++)
        threads_unlock(lock);
    return holds;
}

void libetc_sound_lock_restore(int holds)
{
    ThreadsLock* lock = sound_lock();
    for (int i = 0; i < holds; i++)
        threads_lock(lock);
}

static void libetc_reset()
{
    s_vsync_callback = nullptr;
    s_vblank_count = 0;
}
PSX_RUN_RESET(libetc_reset);
