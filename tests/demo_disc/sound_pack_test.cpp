// The demo disc's sound bank through the sound library and the sound
// processor: every effect and song is heard, at its own pitch, from the
// frame it starts.

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <vector>

#include "demo_executable.h"
#include "demo_files.h"
#include "main/disc_layout.h"
#include "main/lz.h"
#include "psx/libetc.h"
#include "psx/libsnd.h"
#include "psx/memory.h"
#include "psx/spu.h"

namespace {

uint8_t* ram(uint32_t address)
{
    return psx_ptr_as<uint8_t>(address);
}

// The executable's tables and the bank as the game sets them up: the pack
// read whole, the header and the sequences unpacked to their places.
std::vector<int> load_bank(int reverb_type)
{
    std::vector<uint8_t> exe = demo_executable();
    memcpy(ram(DEMO_EXE_LOAD_ADDRESS), exe.data() + DEMO_EXE_HEADER_SIZE, DEMO_EXE_TEXT_SIZE);
    PackFile pack = demo_sound_pack();
    EXPECT_FALSE(pack.failed);
    memcpy(ram(SOUND_PACK_READ_BUFFER), pack.bytes.data(), SOUND_PACKED_SIZE);
    const uint8_t* image = ram(SOUND_PACK_READ_BUFFER);
    SsInit();
    SsUtSetReverbType(reverb_type);
    SsUtReverbOn();
    SsUtSetReverbDepth(63, 63);
    SsSetMVol(127, 127);
    uint32_t header = psx_read32(image + 4);
    EXPECT_GT(lz_decompress(image + header, SOUND_PACKED_SIZE - header, ram(SOUND_VAB_HEADER_ADDRESS),
                            SOUND_VAB_HEADER_CAPACITY),
              0);
    int vab = SsVabTransfer(ram(SOUND_VAB_HEADER_ADDRESS), ram(SOUND_PACK_READ_BUFFER + psx_read32(image + 8)), -1, 1);
    EXPECT_EQ(vab, 0);
    std::vector<int> seqs;
    uint32_t at = SOUND_SEQ_ADDRESS;
    for (int i = 0; i < SOUND_SEQ_COUNT; i++) {
        uint32_t offset = psx_read32(image + 4 * (3 + i));
        EXPECT_GT(lz_decompress(image + offset, SOUND_PACKED_SIZE - offset, ram(at), SOUND_SEQ_SIZES[i]), 0);
        int seq = SsSeqOpen(ram(at), vab);
        libsnd_seq_set_size(seq, SOUND_SEQ_SIZES[i]);
        seqs.push_back(seq);
        at += (SOUND_SEQ_SIZES[i] + 3) & ~3u;
    }
    return seqs;
}

// The left channel of `frames` sound frames, as the runtime makes them.
std::vector<int16_t> record(int frames)
{
    std::vector<int16_t> left;
    int16_t out[2 * PSX_SOUND_FRAME_PAIRS];
    for (int f = 0; f < frames; f++) {
        libsnd_tick();
        spu_render(out, PSX_SOUND_FRAME_PAIRS);
        for (int i = 0; i < PSX_SOUND_FRAME_PAIRS; i++)
            left.push_back(out[2 * i]);
    }
    return left;
}

int onset(const std::vector<int16_t>& s)
{
    for (size_t i = 0; i < s.size(); i++)
        if (abs(s[i]) > 200)
            return (int)i;
    return -1;
}

// The frequency from the rising zero crossings in [from, to).
double frequency(const std::vector<int16_t>& s, size_t from, size_t to)
{
    int first = -1, last = -1, count = 0;
    for (size_t i = from + 1; i < to && i < s.size(); i++) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (first < 0)
                first = (int)i;
            last = (int)i;
            count++;
        }
    }
    return count > 1 ? (count - 1) * 44100.0 / (last - first) : 0.0;
}

double peak(const std::vector<int16_t>& s, size_t from, size_t to)
{
    int p = 0;
    for (size_t i = from; i < to && i < s.size(); i++)
        p = std::max(p, abs(s[i]));
    return p;
}

TEST(DemoSound, EachEffectSoundsAtOnceAtItsOwnPitch)
{
    std::vector<int> seqs = load_bank(3);
    for (int n = 0; n < 18; n++) {
        SsUtAllKeyOff(0);
        record(4);  // the last effect's release
        SsSeqSetVol(seqs[n], 80, 80);
        SsSeqPlay(seqs[n], 1, 1);
        std::vector<int16_t> s = record(12);
        EXPECT_LT(onset(s), 64) << "effect " << n << " starts in its first frame";
        double expected = 393.75 * pow(2.0, (n - 12) / 12.0);
        EXPECT_NEAR(frequency(s, 200, 4200), expected, expected * 0.01) << "effect " << n;
        EXPECT_GT(peak(s, 200, 4200), 1000) << "effect " << n;
        // A tenth of a second, then a release of about 46 ms.
        EXPECT_EQ(peak(s, 8 * PSX_SOUND_FRAME_PAIRS, s.size()), 0) << "effect " << n << " ends";
        EXPECT_FALSE(libsnd_seq_playing(seqs[n]));
    }
}

TEST(DemoSound, SongsPlayTheirMotifsForEverWithReverb)
{
    // The first note of each motif and its tempo.
    struct Song {
        int key;
        double seconds_per_note;  // 120 ticks of 480 per quarter
    } songs[] = {{60, 0.1}, {55, 0.1125}, {62, 0.125}, {57, 0.1375}};
    for (int k = 0; k < 4; k++) {
        int motif_frames = (int)lround(8 * songs[k].seconds_per_note * 60);
        auto play = [&](int reverb_type) {
            std::vector<int> seqs = load_bank(reverb_type);
            SsSeqSetVol(seqs[18 + k], 75, 75);
            SsSeqPlay(seqs[18 + k], 1, 0);
            std::vector<int16_t> s = record(2 * motif_frames + 10);
            // Still playing after its first round: it loops.
            EXPECT_TRUE(libsnd_seq_playing(seqs[18 + k])) << "song " << k;
            return s;
        };
        // Pitches are measured dry (reverb type 0 is none).
        std::vector<int16_t> dry = play(0);
        EXPECT_LT(onset(dry), 64) << "song " << k;
        size_t note = (size_t)(songs[k].seconds_per_note * 44100);
        double expected = 393.75 * pow(2.0, (songs[k].key - 60) / 12.0);
        // Note j starts in the frame whose ticks reach j notes, at most one
        // frame before j notes' time.
        size_t late = PSX_SOUND_FRAME_PAIRS + 300;
        EXPECT_NEAR(frequency(dry, 300, note - late), expected, expected * 0.02) << "song " << k;
        // The fourth note is an octave above the first; heard once the third
        // note's release (2,048 pairs) is over.
        EXPECT_NEAR(frequency(dry, 3 * note + 2048 + 300, 4 * note - late), 2 * expected, expected * 0.04) << "song " << k;
        EXPECT_GT(peak(dry, (size_t)(motif_frames + 2) * PSX_SOUND_FRAME_PAIRS, dry.size()), 1000) << "song " << k;

        // With the game's reverb type the songs' tone feeds the reverb.
        std::vector<int16_t> wet = play(3);
        double difference = 0;
        for (size_t i = 0; i < dry.size(); i++)
            difference += fabs((double)wet[i] - dry[i]);
        EXPECT_GT(difference / (double)dry.size(), 50.0) << "song " << k << " reverb is heard";
    }
}

}  // namespace
