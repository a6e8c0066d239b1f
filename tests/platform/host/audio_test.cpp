#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../../support/test_files.h"
#include "platform/sdl/audio_sdl.h"

namespace {

using Clock = std::chrono::steady_clock;

// A 1 kHz tone, left and right in opposite phase, continuing across calls.
std::atomic<int> s_tone_frame;

int16_t tone_sample(int frame)
{
    return (int16_t)lround(8000.0 * sin(2.0 * M_PI * 1000.0 * (frame + 1) / (double)AUDIO_RATE));
}

void fill_tone(int16_t* samples, int frames)
{
    int start = s_tone_frame.fetch_add(frames);
    for (int i = 0; i < frames; i++) {
        samples[i * 2] = tone_sample(start + i);
        samples[i * 2 + 1] = (int16_t)-tone_sample(start + i);
    }
}

std::atomic<int> s_fill_a_calls;
std::atomic<int> s_fill_b_calls;

void fill_a(int16_t* samples, int frames)
{
    s_fill_a_calls++;
    memset(samples, 0, (size_t)frames * 4);
}

void fill_b(int16_t* samples, int frames)
{
    s_fill_b_calls++;
    memset(samples, 0, (size_t)frames * 4);
}

void fill_slowly(int16_t* samples, int frames)
{
    s_fill_a_calls++;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    memset(samples, 0, (size_t)frames * 4);
}

// Waits for something the sound thread or the device brings about; false if
// it never comes. The limit only ends a wait that would last forever: it is
// far beyond any delay a busy machine or valgrind causes.
template <typename Condition>
bool wait_until(Condition done)
{
    auto end = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool wait_until_played()
{
    return wait_until([] { return audio_queued() == 0; });
}

bool wait_for_calls(const std::atomic<int>& calls, int count)
{
    return wait_until([&] { return calls.load() >= count; });
}

void set_paused(int paused)
{
    SDL_PauseAudioDevice(audio_device(), paused);
}

// Runs the test with another SDL sound driver and restores the dummy one.
class ScopedDriver {
public:
    explicit ScopedDriver(const char* name) : old_(getenv("SDL_AUDIODRIVER"))
    {
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~ScopedDriver()
    {
        setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

private:
    std::string old_;
};

// What the disk driver wrote: 16-bit stereo frames.
std::vector<int16_t> read_samples(const std::string& path)
{
    std::vector<uint8_t> bytes = test_read_file(path);
    std::vector<int16_t> samples(bytes.size() / 2);
    memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Checks that the sound starts with silence, then carries the tone from its
// first frame for `frames` frames.
void expect_tone(const std::vector<int16_t>& samples, int frames)
{
    size_t start = 0;
    while (start < samples.size() && samples[start] == 0)
        start++;
    ASSERT_EQ(start % 2, 0u);
    ASSERT_GE(samples.size(), start + (size_t)frames * 2) << "too little sound reached the device";
    for (int i = 0; i < frames; i++) {
        ASSERT_EQ(samples[start + (size_t)i * 2], tone_sample(i)) << "frame " << i;
        ASSERT_EQ(samples[start + (size_t)i * 2 + 1], -tone_sample(i)) << "frame " << i;
    }
}

}  // namespace

class AudioTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(audio_init(), 1);
        s_tone_frame = 0;
        s_fill_a_calls = 0;
        s_fill_b_calls = 0;
    }
    void TearDown() override
    {
        audio_shutdown();
    }
};

TEST_F(AudioTest, PushedBuffersQueueUpToSixAndArePlayed)
{
    EXPECT_EQ(audio_init(), 1) << "a second init keeps the device";
    set_paused(1);
    std::vector<int16_t> buffer(AUDIO_MAX_FRAMES * 2);
    for (int push = 0; push < 7; push++) {
        fill_tone(buffer.data(), 735);
        audio_submit(buffer.data(), 735);
    }
    EXPECT_EQ(audio_queued(), AUDIO_MAX_QUEUED) << "the seventh push is dropped";
    audio_stop();
    EXPECT_EQ(audio_queued(), 0);

    // Frame counts outside 1..2048 are refused.
    audio_submit(buffer.data(), 0);
    audio_submit(buffer.data(), AUDIO_MAX_FRAMES + 1);
    audio_submit(buffer.data(), -1);
    EXPECT_EQ(audio_queued(), 0);
    audio_submit(buffer.data(), AUDIO_MAX_FRAMES);
    EXPECT_EQ(audio_queued(), 1);

    set_paused(0);
    EXPECT_TRUE(wait_until_played());
}

TEST_F(AudioTest, StreamStartIsRefusedForBadFrameCountsOrNoFillFunction)
{
    EXPECT_EQ(audio_stream_start(fill_a, 0), 0);
    EXPECT_EQ(audio_stream_start(fill_a, AUDIO_MAX_FRAMES + 1), 0);
    EXPECT_EQ(audio_stream_start(nullptr, 735), 0);
    EXPECT_EQ(audio_stream_start(fill_a, AUDIO_MAX_FRAMES), 1);
    audio_stream_stop();
}

TEST_F(AudioTest, TheStreamKeepsThreeBuffersQueuedFromTheFillFunction)
{
    set_paused(1);
    ASSERT_EQ(audio_stream_start(fill_a, 735), 1);
    ASSERT_TRUE(wait_for_calls(s_fill_a_calls, 3));
    // A paused device plays nothing, so there is nothing to refill. A short
    // look can only miss a fault here, never invent one.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(s_fill_a_calls.load(), 3) << "a paused device needs no more";
    EXPECT_EQ(audio_queued(), AUDIO_STREAM_QUEUED);
    // Playing on, the thread refills as buffers finish, and never queues
    // more than its three.
    set_paused(0);
    int most_queued = 0;
    EXPECT_TRUE(wait_until([&] {
        most_queued = std::max(most_queued, audio_queued());
        return s_fill_a_calls.load() >= 3 + 10;
    }));
    audio_stream_stop();
    EXPECT_LE(most_queued, AUDIO_STREAM_QUEUED);
    int calls = s_fill_a_calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(s_fill_a_calls.load(), calls) << "stopped means joined";
}

TEST_F(AudioTest, ANewStreamReplacesTheRunningOne)
{
    ASSERT_EQ(audio_stream_start(fill_a, 735), 1);
    ASSERT_TRUE(wait_for_calls(s_fill_a_calls, 4));
    ASSERT_EQ(audio_stream_start(fill_b, 512), 1);
    int a_calls = s_fill_a_calls.load();
    EXPECT_TRUE(wait_for_calls(s_fill_b_calls, 4));
    EXPECT_EQ(s_fill_a_calls.load(), a_calls) << "the first thread was joined";
    audio_stream_stop();
    audio_stream_stop();
}

// How long a stop takes is the very thing tested, so it is timed. The stop
// wakes the thread at once; what must never happen is a stop that waits for
// buffers that never finish, or for every fill still to come. The bound is
// wide so that a busy machine cannot fail it.
TEST_F(AudioTest, StopReturnsPromptlyWhateverTheThreadIsDoing)
{
    const auto PROMPT = std::chrono::seconds(5);
    // A paused device: the thread only waits for buffers that never finish.
    set_paused(1);
    ASSERT_EQ(audio_stream_start(fill_a, 735), 1);
    ASSERT_TRUE(wait_for_calls(s_fill_a_calls, 3));
    auto start = Clock::now();
    audio_stream_stop();
    EXPECT_LT(Clock::now() - start, PROMPT);

    // A fill function that takes its time is let finish, not waited on forever.
    set_paused(0);
    s_fill_a_calls = 0;
    ASSERT_EQ(audio_stream_start(fill_slowly, 735), 1);
    ASSERT_TRUE(wait_for_calls(s_fill_a_calls, 1));
    start = Clock::now();
    audio_stream_stop();
    EXPECT_LT(Clock::now() - start, PROMPT);
}

TEST(AudioNoDevice, EveryCallIsHarmlessWithoutASoundDevice)
{
    ScopedDriver none("no-such-driver");
    ASSERT_EQ(audio_init(), 0);
    int16_t samples[735 * 2] = {};
    audio_submit(samples, 735);
    audio_submit(nullptr, 735);
    EXPECT_EQ(audio_queued(), 0);
    EXPECT_EQ(audio_stream_start(fill_a, 735), 0);
    audio_stream_stop();
    audio_stop();
    audio_shutdown();
    EXPECT_EQ(audio_device(), 0u);
}

// The disk driver writes what the device plays into a file, at the real rate.
class AudioToFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        file = test_temp_dir() + "played.raw";
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        s_tone_frame = 0;
    }
    void TearDown() override
    {
        unsetenv("SDL_DISKAUDIOFILE");
    }
    std::string file;
};

TEST_F(AudioToFileTest, APushedToneReachesTheDeviceIntact)
{
    ScopedDriver disk("disk");
    ASSERT_EQ(audio_init(), 1);
    set_paused(1);
    int16_t samples[735 * 2];
    for (int frame = 0; frame < 6; frame++) {
        fill_tone(samples, 735);
        audio_submit(samples, 735);
    }
    set_paused(0);
    EXPECT_TRUE(wait_until_played());
    audio_shutdown();
    expect_tone(read_samples(file), 6 * 735);
}

TEST_F(AudioToFileTest, AStreamedToneReachesTheDeviceIntact)
{
    ScopedDriver disk("disk");
    ASSERT_EQ(audio_init(), 1);
    ASSERT_EQ(audio_stream_start(fill_tone, 735), 1);
    // A quarter of a second of sound, all of it the tone.
    EXPECT_TRUE(wait_until([] { return s_tone_frame.load() >= AUDIO_RATE / 4; }));
    audio_stream_stop();
    EXPECT_TRUE(wait_until_played());
    audio_shutdown();
    expect_tone(read_samples(file), s_tone_frame.load());
}
