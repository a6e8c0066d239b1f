#include "platform/sdl/audio_sdl.h"

#include <SDL2/SDL.h>
#include <string.h>

#include <atomic>

enum {
    AUDIO_CHANNELS = 2,
    FRAME_BYTES = AUDIO_CHANNELS * (int)sizeof(int16_t),
    DEVICE_FRAMES = 512,  // the device asks for sound in pieces of about 12 ms
    STREAM_WAIT_MS = 20,
};

// A ring buffer handed to the device, and how much of it holds sound.
struct QueuedBuffer {
    int ring;
    int frames;
};

static SDL_AudioDeviceID s_device;
static int16_t s_ring[AUDIO_RING_BUFFERS][(int)AUDIO_MAX_FRAMES * AUDIO_CHANNELS];
static int s_next;  // ring buffer to fill next
// Buffers waiting for the device, in order: the submitting side writes the
// slot at the tail and then advances the tail; the device's callback plays
// from the head and advances it once a buffer is done. Fewer than
// AUDIO_RING_BUFFERS are ever queued, so the two never touch the same slot.
static QueuedBuffer s_queue[AUDIO_RING_BUFFERS];
static std::atomic<uint32_t> s_head;
static std::atomic<uint32_t> s_tail;
static int s_played;            // frames of the head buffer played so far
static SDL_sem* s_buffer_played;  // posted when the device finishes a buffer
static AudioFill s_fill;
static int s_stream_frames;
static std::atomic<int> s_streaming;
static SDL_Thread* s_stream_thread;

// Wakes the streaming thread. Like an event, it is either set or not: the
// count is raised only from zero (a rare second post costs one extra wakeup).
static void signal_buffer_played()
{
    if (SDL_SemValue(s_buffer_played) == 0)
        SDL_SemPost(s_buffer_played);
}

// The device's callback, on SDL's audio thread: copies queued sound out and
// fills what is missing with silence. It takes no lock of ours and calls
// nothing but the signal.
static void SDLCALL play_queued(void*, Uint8* stream, int length)
{
    int16_t* out = (int16_t*)stream;
    int wanted = length / FRAME_BYTES;
    while (wanted > 0) {
        uint32_t head = s_head.load(std::memory_order_relaxed);
        if (head == s_tail.load(std::memory_order_acquire))
            break;
        const QueuedBuffer& buffer = s_queue[head % AUDIO_RING_BUFFERS];
        int count = buffer.frames - s_played < wanted ? buffer.frames - s_played : wanted;
        memcpy(out, s_ring[buffer.ring] + s_played * AUDIO_CHANNELS, (size_t)count * FRAME_BYTES);
        out += count * AUDIO_CHANNELS;
        wanted -= count;
        s_played += count;
        if (s_played == buffer.frames) {
            s_played = 0;
            s_head.store(head + 1, std::memory_order_release);
            signal_buffer_played();
        }
    }
    memset(out, 0, (size_t)wanted * FRAME_BYTES);
}

static void reset_queue()
{
    s_head.store(0);
    s_tail.store(0);
    s_played = 0;
    s_next = 0;
}

int audio_init()
{
    if (s_device)
        return 1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    s_buffer_played = SDL_CreateSemaphore(0);
    SDL_AudioSpec wanted = {};
    wanted.freq = AUDIO_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AUDIO_CHANNELS;
    wanted.samples = DEVICE_FRAMES;
    wanted.callback = play_queued;
    // No changes allowed: SDL converts to whatever the device plays.
    if (s_buffer_played)
        s_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (!s_device) {
        if (s_buffer_played)
            SDL_DestroySemaphore(s_buffer_played);
        s_buffer_played = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    reset_queue();
    SDL_PauseAudioDevice(s_device, 0);
    return 1;
}

// Fills the next ring buffer and queues it.
static void queue_buffer(const int16_t* samples, int frames)
{
    int ring = s_next;
    s_next = (s_next + 1) % AUDIO_RING_BUFFERS;
    if (samples)
        memcpy(s_ring[ring], samples, (size_t)frames * FRAME_BYTES);
    else
        s_fill(s_ring[ring], frames);
    uint32_t tail = s_tail.load(std::memory_order_relaxed);
    s_queue[tail % AUDIO_RING_BUFFERS] = QueuedBuffer{ring, frames};
    s_tail.store(tail + 1, std::memory_order_release);
}

int audio_queued()
{
    return (int)(s_tail.load(std::memory_order_acquire) - s_head.load(std::memory_order_acquire));
}

void audio_submit(const int16_t* samples, int frames)
{
    if (!s_device || frames < 1 || frames > AUDIO_MAX_FRAMES || (!samples && !s_fill))
        return;
    if (audio_queued() >= AUDIO_MAX_QUEUED)
        return;
    queue_buffer(samples, frames);
}

static int SDLCALL stream_main(void*)
{
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    while (s_streaming.load()) {
        for (int missing = AUDIO_STREAM_QUEUED - audio_queued(); missing > 0 && s_streaming.load(); missing--)
            queue_buffer(nullptr, s_stream_frames);
        SDL_SemWaitTimeout(s_buffer_played, STREAM_WAIT_MS);
    }
    return 0;
}

int audio_stream_start(AudioFill fill, int frames)
{
    if (frames < 1 || frames > AUDIO_MAX_FRAMES || !fill || !s_device)
        return 0;
    audio_stream_stop();
    s_fill = fill;
    s_stream_frames = frames;
    s_streaming.store(1);
    s_stream_thread = SDL_CreateThread(stream_main, "audio stream", nullptr);
    if (!s_stream_thread) {
        s_streaming.store(0);
        return 0;
    }
    return 1;
}

void audio_stream_stop()
{
    if (!s_stream_thread)
        return;
    s_streaming.store(0);
    SDL_SemPost(s_buffer_played);
    SDL_WaitThread(s_stream_thread, nullptr);
    s_stream_thread = nullptr;
}

void audio_stop()
{
    if (!s_device)
        return;
    // With the device locked its callback is not running.
    SDL_LockAudioDevice(s_device);
    s_head.store(s_tail.load());
    s_played = 0;
    SDL_UnlockAudioDevice(s_device);
}

void audio_shutdown()
{
    audio_stream_stop();
    if (!s_device)
        return;
    SDL_CloseAudioDevice(s_device);
    SDL_DestroySemaphore(s_buffer_played);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_device = 0;
    s_buffer_played = nullptr;
    reset_queue();
}

uint32_t audio_device()
{
    return s_device;
}
