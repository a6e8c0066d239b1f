#pragma once

#include <stdint.h>

// Sound output on SDL2 audio: 44,100 frames per second, 16-bit signed,
// stereo interleaved. Sound is either pushed frame by frame from the game
// thread (audio_submit) or pulled by a streaming thread from a fill function
// (audio_stream_start); the caller uses one way at a time. Buffers come from a
// fixed ring of 16 x 2048 frames: nothing is allocated after audio_init.
//
// Headless runs set SDL_AUDIODRIVER=dummy, which consumes sound at the real
// rate without a sound card.

enum {
    AUDIO_RATE = 44100,
    AUDIO_MAX_FRAMES = 2048,  // frames in one buffer
    AUDIO_RING_BUFFERS = 16,
    AUDIO_MAX_QUEUED = 6,     // pushed buffers waiting at most; more are dropped
    AUDIO_STREAM_QUEUED = 3,  // buffers the streaming thread keeps waiting
};

// Writes `frames` interleaved stereo frames into `samples`.
typedef void (*AudioFill)(int16_t* samples, int frames);

// Opens the default sound device and starts it. 1 on success (or if already
// open), 0 when there is no sound device; every other call is then harmless.
int audio_init();

// Queues one buffer of `frames` (1..AUDIO_MAX_FRAMES) frames copied from
// `samples`, or written by the streaming fill function when `samples` is
// null. Never blocks: with AUDIO_MAX_QUEUED buffers already waiting, the
// frames are dropped, so a game running faster than real time never stalls.
void audio_submit(const int16_t* samples, int frames);

// Starts a thread that keeps about AUDIO_STREAM_QUEUED buffers of `frames`
// frames queued, filled by `fill` on that thread, replacing a running one.
// 0 if refused: frames outside 1..AUDIO_MAX_FRAMES, no fill function, no
// device, or no thread.
//
// Never call audio_stream_start or audio_stream_stop while holding a lock
// that `fill` takes (the sound lock): the thread may be waiting for it inside
// `fill`, and joining it would then never end.
int audio_stream_start(AudioFill fill, int frames);

// Stops and joins the streaming thread, if any.
void audio_stream_stop();

// Drops everything queued.
void audio_stop();

// Stops the thread and closes the device; audio_init may open it again.
void audio_shutdown();

// Buffers queued and not yet fully played.
int audio_queued();

// The SDL audio device (SDL_AudioDeviceID), 0 when none is open.
uint32_t audio_device();
