#include "psx/spu.h"

#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <vector>

namespace {

const uint32_t SAMPLE = 0x1000;
// Linear attack to full level in three pairs, the slowest decay (one step
// of -8) to sustain level 15, where it ends at once; sustain held, linear
// release of 2,048 pairs.
const uint16_t ADSR1_FAST = 0x00FF;
const uint16_t ADSR2_HOLD = 0x1F0A;

// One block of 28 equal nibbles with shift 0 and no filter: each sample is
// nibble << 12 (signed).
void put_block(uint32_t address, int nibble, uint8_t flags)
{
    uint8_t* b = g_spu_ram + address;
    b[0] = 0;
    b[1] = flags;
    memset(b + 2, (nibble & 0xF) * 0x11, 14);
}

void start_voice(int voice, uint32_t address, int pitch, uint16_t adsr1 = ADSR1_FAST, uint16_t adsr2 = ADSR2_HOLD)
{
    spu_voice_set_start(voice, address);
    spu_voice_set_pitch(voice, (uint16_t)pitch);
    spu_voice_set_adsr(voice, adsr1, adsr2);
    spu_voice_set_volume(voice, 0x4000, 0x4000);
    spu_key_on(1u << voice);
}

std::vector<int16_t> render(int frames)
{
    std::vector<int16_t> out(2 * (size_t)frames);
    spu_render(out.data(), frames);
    return out;
}

int sign_changes(const std::vector<int16_t>& out, int from)
{
    int changes = 0, last = 0;
    for (size_t f = (size_t)from; f < out.size() / 2; f++) {
        int s = out[2 * f] > 0 ? 1 : out[2 * f] < 0 ? -1 : 0;
        if (s && last && s != last)
            changes++;
        if (s)
            last = s;
    }
    return changes;
}

class Spu : public testing::Test {
protected:
    void SetUp() override
    {
        spu_reset();
        spu_set_main_volume(0x4000, 0x4000);
    }
};

TEST(SpuDecode, EachFilterAndShiftPredictsFromTheHistory)
{
    struct Case {
        uint8_t header;
        int nibble;
        int32_t hist1, hist2;
        int expected;
    } cases[] = {
        {0x00, 3, 0, 0, 12288},          // shift 0: the nibble is the top of the sample
        {0x00, 0xD, 0, 0, -12288},       // negative nibble
        {0x0C, 7, 0, 0, 7},              // shift 12
        {0x0D, 1, 0, 0, 8},              // shift 13 acts as 9
        {0x0F, 1, 0, 0, 8},              // shift 15 acts as 9
        {0x10, 0, 1000, 500, 938},       // filter 1: 60/64 of the last
        {0x20, 0, 1000, 500, 1391},      // filter 2: (115 h1 - 52 h2) / 64
        {0x30, 0, 1000, 500, 1102},      // filter 3: (98 h1 - 55 h2) / 64
        {0x40, 0, 1000, 500, 1438},      // filter 4: (122 h1 - 60 h2) / 64
        {0x50, 0, 1000, 500, 1438},      // filters 5..7 act as 4
        {0x70, 0, 1000, 500, 1438},
        {0x10, 7, 32767, 0, 32767},      // held at the top
        {0x40, 8, -32768, 0, -32768},    // and at the bottom
    };
    for (const Case& c : cases) {
        uint8_t block[16] = {c.header, 0};
        block[2] = (uint8_t)c.nibble;
        int32_t h1 = c.hist1, h2 = c.hist2;
        int16_t out[SPU_BLOCK_SAMPLES];
        spu_decode_block(block, &h1, &h2, out);
        EXPECT_EQ(out[0], c.expected) << "header " << (int)c.header << " nibble " << c.nibble;
        // The history moves along with the samples.
        EXPECT_EQ(h1, out[27]);
        EXPECT_EQ(h2, out[26]);
    }
}

TEST(SpuDecode, NibblesAreTakenLowFirst)
{
    uint8_t block[16] = {0x00, 0, 0x21, 0x43};
    int32_t h1 = 0, h2 = 0;
    int16_t out[SPU_BLOCK_SAMPLES];
    spu_decode_block(block, &h1, &h2, out);
    EXPECT_EQ(out[0], 1 << 12);
    EXPECT_EQ(out[1], 2 << 12);
    EXPECT_EQ(out[2], 3 << 12);
    EXPECT_EQ(out[3], 4 << 12);
    EXPECT_EQ(out[4], 0);
}

// Two blocks, +4096 then -4096, played at one sample per pair: the loop
// flags decide what follows.
TEST_F(Spu, LoopFlagsDecideWhatFollowsTheEndBlock)
{
    struct Case {
        uint8_t flags0, flags1;
        int changes;   // sign changes over 600 pairs
        bool active;   // still sounding after them
    } cases[] = {
        {SPU_FLAG_LOOP_START, SPU_FLAG_LOOP_END | SPU_FLAG_LOOP_REPEAT, 21, true},  // both blocks loop
        {0, SPU_FLAG_LOOP_START | SPU_FLAG_LOOP_END | SPU_FLAG_LOOP_REPEAT, 1, true},  // the second repeats itself
        {SPU_FLAG_LOOP_START, SPU_FLAG_LOOP_END, 1, false},  // one shot: stops after its end block
    };
    for (const Case& c : cases) {
        spu_reset();
        spu_set_main_volume(0x4000, 0x4000);
        put_block(SAMPLE, 1, c.flags0);
        put_block(SAMPLE + 16, 0xF, c.flags1);
        start_voice(0, SAMPLE, SPU_PITCH_UNIT);
        std::vector<int16_t> out = render(600);
        EXPECT_EQ(sign_changes(out, 0), c.changes) << (int)c.flags0 << "/" << (int)c.flags1;
        EXPECT_EQ(spu_voice_active(0) != 0, c.active);
        if (!c.active) {
            EXPECT_EQ(out[2 * 599], 0);
            EXPECT_EQ(spu_voice_level(0), 0);
        }
    }
}

TEST_F(Spu, OneShotStopsEvenDuringTheAttack)
{
    put_block(SAMPLE, 1, SPU_FLAG_LOOP_END);
    // An attack of shift 20 would take many seconds.
    start_voice(0, SAMPLE, SPU_PITCH_MAX, 20 << 10);
    render(8);  // 28 samples at four per pair
    EXPECT_FALSE(spu_voice_active(0));
}

TEST_F(Spu, FullScaleSquareComesOutAtUnitGain)
{
    put_block(SAMPLE, 1, SPU_FLAG_LOOP_START | SPU_FLAG_LOOP_END | SPU_FLAG_LOOP_REPEAT);
    start_voice(3, SAMPLE, SPU_PITCH_UNIT);
    std::vector<int16_t> out = render(100);
    // 4096 through a full envelope, volume 0x4000 and main volume 0x4000.
    EXPECT_NEAR(out[2 * 99], 4096, 2);
    EXPECT_EQ(out[2 * 99], out[2 * 99 + 1]);
    spu_voice_set_volume(3, 0x4000, 0);
    out = render(1);
    EXPECT_EQ(out[1], 0);
}

TEST_F(Spu, PitchSetsTheRateOfSourceSamples)
{
    put_block(SAMPLE, 1, SPU_FLAG_LOOP_START);
    put_block(SAMPLE + 16, 0xF, SPU_FLAG_LOOP_END | SPU_FLAG_LOOP_REPEAT);
    struct Case {
        int pitch;
        int changes;  // over 1120 pairs, a 56-sample period
    } cases[] = {{0x1000, 39}, {0x2000, 79}, {0x0800, 19}, {0x4000, 159}, {0x8000, 159}, {0, 0}};
    for (const Case& c : cases) {
        start_voice(0, SAMPLE, c.pitch);
        EXPECT_NEAR(sign_changes(render(1120), 0), c.changes, 1) << "pitch " << c.pitch;
    }
}

TEST_F(Spu, EnvelopePhasesFollowTheirSettings)
{
    put_block(SAMPLE, 1, SPU_FLAG_LOOP_START | SPU_FLAG_LOOP_END | SPU_FLAG_LOOP_REPEAT);
    // Linear attack of 14,336 per pair.
    start_voice(0, SAMPLE, SPU_PITCH_UNIT);
    int levels[3];
    for (int& level : levels) {
        render(1);
        level = spu_voice_level(0);
    }
    EXPECT_EQ(levels[0], 14336);
    EXPECT_EQ(levels[1], 28672);
    EXPECT_EQ(levels[2], 0x7FFF);
    EXPECT_EQ(spu_voice_phase(0), SPU_PHASE_DECAY);
    render(1);  // sustain level 15: the decay ends at its first step
    EXPECT_EQ(spu_voice_level(0), 0x7FFF - 8);
    EXPECT_EQ(spu_voice_phase(0), SPU_PHASE_SUSTAIN);
    render(500);  // one rising step of 7, then a wait of 2^20 pairs
    EXPECT_EQ(spu_voice_level(0), 0x7FFF - 1);

    // Release of 16 per pair: off after 2,048 pairs, at exactly 0.
    spu_key_off(1);
    EXPECT_EQ(spu_voice_phase(0), SPU_PHASE_RELEASE);
    EXPECT_TRUE(spu_voice_releasing(0));
    render(2047);
    EXPECT_EQ(spu_voice_level(0), 14);
    EXPECT_TRUE(spu_voice_active(0));
    render(1);
    EXPECT_EQ(spu_voice_level(0), 0);
    EXPECT_FALSE(spu_voice_active(0));

    // Exponential decay of shift 0 halves the level each pair down to the
    // sustain level 0 (+0x800).
    start_voice(0, SAMPLE, SPU_PITCH_UNIT, 0x0000);
    render(3);
    int decay[4];
    for (int& level : decay) {
        render(1);
        level = spu_voice_level(0);
    }
    EXPECT_EQ(decay[0], 16383);
    EXPECT_EQ(decay[1], 8191);
    EXPECT_EQ(decay[2], 4095);
    EXPECT_EQ(decay[3], 2047);
    EXPECT_EQ(spu_voice_phase(0), SPU_PHASE_SUSTAIN);
}

// The decay field is scaled by 4, so its largest value asks for one step
// every 2^49 pairs: the wait is held at its limit and the level stays.
TEST_F(Spu, LongestDecayWaitsWithoutOverflow)
{
    put_block(SAMPLE, 1, SPU_FLAG_LOOP_START | SPU_FLAG_LOOP_END | SPU_FLAG_LOOP_REPEAT);
    start_voice(0, SAMPLE, SPU_PITCH_UNIT, 0x00F0, 0xFFFF);
    render(4);
    int level = spu_voice_level(0);
    EXPECT_EQ(level, 0x7FFF - 8);
    render(2000);
    EXPECT_EQ(spu_voice_level(0), level);
    EXPECT_EQ(spu_voice_phase(0), SPU_PHASE_DECAY);
}

TEST_F(Spu, DrySumIsClampedBeforeTheMainVolumeAndAfter)
{
    put_block(SAMPLE, 7, SPU_FLAG_LOOP_START | SPU_FLAG_LOOP_END | SPU_FLAG_LOOP_REPEAT);
    for (int v = 0; v < 4; v++)
        start_voice(v, SAMPLE, SPU_PITCH_UNIT);
    spu_set_main_volume(0x2000, 0x7FFF);
    std::vector<int16_t> out = render(50);
    // Four voices of 28,672 sum far beyond 16 bits: clamped to 32,767, then
    // at half gain 16,383 on the left, and clamped again on the right.
    EXPECT_EQ(out[2 * 49], 16383);
    EXPECT_EQ(out[2 * 49 + 1], 32767);
}

// A reverb that is a pure delay: the left input reflects into the same
// wall 8 bytes ahead of the cursor, the comb reads it 4 steps later and each
// all-pass adds 4 steps more: 12 steps, 24 output pairs, at about unit gain.
TEST_F(Spu, ReverbDelaysAnImpulseByItsRegisters)
{
    uint16_t regs[SPU_REVERB_REGISTERS] = {};
    regs[R_VLIN] = 0x7FFF;
    regs[R_VIIR] = 0x7FFF;
    regs[R_VCOMB1] = 0x7FFF;
    regs[R_MLSAME] = 1;
    regs[R_MLCOMB1] = 0;
    regs[R_MRSAME] = regs[R_MLDIFF] = regs[R_MRDIFF] = 0x80;  // out of the way
    regs[R_DLSAME] = regs[R_DRSAME] = regs[R_DLDIFF] = regs[R_DRDIFF] = 0x40;
    regs[R_MRCOMB1] = regs[R_MLCOMB2] = regs[R_MRCOMB2] = 0x40;
    regs[R_MLAPF1] = 0x100, regs[R_MRAPF1] = 0x140, regs[R_MLAPF2] = 0x180, regs[R_MRAPF2] = 0x1C0;
    regs[R_DAPF1] = regs[R_DAPF2] = 1;

    // An impulse: one block of a single 8192 sample; played on a voice at
    // full level from the start so that the dry signal is known exactly.
    auto impulse = [&](int reverb_on) {
        spu_reset();
        spu_set_main_volume(0x4000, 0x4000);
        spu_set_reverb_volume(0x7FFF, 0x7FFF);
        spu_set_reverb_registers(regs, 0x70000);
        spu_set_reverb_enabled(reverb_on);
        uint8_t* b = g_spu_ram + SAMPLE;
        b[0] = 0;
        b[1] = SPU_FLAG_LOOP_START | SPU_FLAG_LOOP_END;
        b[2] = 0x02;
        start_voice(0, SAMPLE, SPU_PITCH_UNIT);
        spu_voice_set_reverb(0, 1);
        return render(120);
    };
    std::vector<int16_t> dry = impulse(0);
    std::vector<int16_t> wet = impulse(1);
    // The reverb steps after every second pair and is heard from that pair
    // on; its input is the average of the two pairs.
    int heard = 0;
    for (int f = 0; f < 120; f++) {
        int reverb = wet[2 * f] - dry[2 * f];
        int step = (f - 1) / 2;
        int source = f >= 1 ? step - 12 : -1;
        int expected = source >= 0 ? (dry[4 * source] + dry[4 * source + 2]) / 2 : 0;
        // Six products with 0x7FFF (just under 1.0) each round down by up
        // to one.
        EXPECT_NEAR(reverb, expected, 6) << "pair " << f;
        heard += reverb != 0;
        EXPECT_EQ(wet[2 * f + 1], dry[2 * f + 1]) << "the right side hears nothing";
    }
    EXPECT_GT(heard, 2);
}

TEST_F(Spu, ReverbStaysInsideSoundMemoryWhateverItsRegisters)
{
    put_block(SAMPLE, 7, SPU_FLAG_LOOP_START | SPU_FLAG_LOOP_END | SPU_FLAG_LOOP_REPEAT);
    uint16_t regs[SPU_REVERB_REGISTERS];
    for (uint16_t base : {(uint16_t)0xFFFF, (uint16_t)0x8000, (uint16_t)0x1234}) {
        for (int i = 0; i < (int)SPU_REVERB_REGISTERS; i++)
            regs[i] = (uint16_t)(base + i * 977);
        for (uint32_t start : {0x0u, 0x7FFFEu, 0x7FFFFu, 0x12345u}) {
            spu_set_reverb_registers(regs, start);
            spu_set_reverb_volume(0x7FFF, 0x7FFF);
            spu_set_reverb_enabled(1);
            start_voice(0, SAMPLE, SPU_PITCH_UNIT);
            spu_voice_set_reverb(0, 1);
            render(200);
        }
    }
    // The sample sits below every work area but the first; the last area
    // (2 bytes at the top) leaves the rest alone.
    SUCCEED();
}

// The mixer works a voice at a time over many pairs; one pair per call
// leaves it no room to. Both must give the same samples, including a voice
// that plays the reverb's work area and so hears each reverb write from
// the next pair on.
TEST_F(Spu, RenderingInOneCallOrPairByPairGivesTheSameSamples)
{
    const uint32_t AREA = 0x7F000;
    auto busy_scene = [] {
        // Eight blocks, one filter after another, looping.
        for (int block = 0; block < 8; block++) {
            uint8_t* b = g_spu_ram + SAMPLE + 16 * block;
            b[0] = (uint8_t)((block % 5) << 4 | 2);
            b[1] = block == 0 ? SPU_FLAG_LOOP_START : block == 7 ? SPU_FLAG_LOOP_END | SPU_FLAG_LOOP_REPEAT : 0;
            for (int i = 2; i < 16; i++)
                b[i] = (uint8_t)(block * 37 + i * 11);
        }
        put_block(SAMPLE + 0x100, 5, SPU_FLAG_LOOP_END);  // a one shot
        for (int v = 0; v < SPU_VOICES; v++) {
            // Pitches from a crawl to beyond the largest step; a fast
            // release on some, to end them part-way through a call, and a
            // sustain falling a step every 8 pairs on others.
            const uint16_t adsr2[3] = {0x1F03, ADSR2_HOLD, 0x4E0A};
            start_voice(v, v % 4 == 3 ? SAMPLE + 0x100 : SAMPLE, 0x91 + 0x2E3 * v, ADSR1_FAST, adsr2[v % 3]);
            spu_voice_set_reverb(v, v & 1);
        }
        render(300);
        spu_key_off(0x924924);
    };
    // The reverb writes a few bytes ahead of its cursor, which moves a byte
    // per pair; a voice at one sample per pair follows at 4/7 of that, so it
    // plays what the reverb wrote up to a few hundred pairs before. Small
    // gains keep the reverb from saturating: words of 0x7FFF read as a block
    // that loops on itself whenever it is read.
    auto reverb_area = [&](uint32_t start) {
        uint16_t regs[SPU_REVERB_REGISTERS];
        for (int r = 0; r < (int)SPU_REVERB_REGISTERS; r++)
            regs[r] = (uint16_t)(r >= R_VIIR && r <= R_VAPF2 ? 0x0800 : 1 + r % 3);
        regs[R_VLIN] = regs[R_VRIN] = 0x7FFF;
        spu_set_reverb_registers(regs, AREA);
        spu_set_reverb_volume(0x4000, 0x4000);
        spu_set_reverb_enabled(1);
        put_block(SAMPLE, 7, SPU_FLAG_LOOP_START | SPU_FLAG_LOOP_END | SPU_FLAG_LOOP_REPEAT);
        start_voice(0, SAMPLE, SPU_PITCH_UNIT);
        spu_voice_set_reverb(0, 1);
        start_voice(1, start, SPU_PITCH_UNIT);
        spu_voice_set_volume(1, 0, 0x4000);  // heard on the right only
    };
    struct Case {
        const char* name;
        std::function<void()> scene;
        int frames;
    } cases[] = {
        {"every pitch, loop and release", busy_scene, 2000},
        {"a voice inside the work area", [&] { reverb_area(AREA); }, 1500},
        {"a voice walking into the work area", [&] { reverb_area(AREA - 0x40); }, 1500},
    };
    for (const Case& c : cases) {
        spu_reset();
        spu_set_main_volume(0x4000, 0x4000);
        c.scene();
        std::vector<int16_t> whole = render(c.frames);

        spu_reset();
        spu_set_main_volume(0x4000, 0x4000);
        c.scene();
        std::vector<int16_t> pairs;
        for (int f = 0; f < c.frames; f++) {
            std::vector<int16_t> pair = render(1);
            pairs.insert(pairs.end(), pair.begin(), pair.end());
        }
        ASSERT_EQ(whole, pairs) << c.name;
        int sounding = 0;
        for (int16_t s : whole)
            sounding += s != 0;
        EXPECT_GT(sounding, c.frames) << c.name;
    }
}

TEST_F(Spu, DisabledReverbLeavesVoicesDry)
{
    put_block(SAMPLE, 1, SPU_FLAG_LOOP_START | SPU_FLAG_LOOP_END | SPU_FLAG_LOOP_REPEAT);
    uint16_t regs[SPU_REVERB_REGISTERS];
    for (uint16_t& r : regs)
        r = 0x4000;
    spu_set_reverb_registers(regs, 0x60000);
    spu_set_reverb_volume(0x7FFF, 0x7FFF);
    start_voice(0, SAMPLE, SPU_PITCH_UNIT);
    spu_voice_set_reverb(0, 1);
    std::vector<int16_t> out = render(200);
    EXPECT_NEAR(out[2 * 199], 4096, 2);
    for (uint32_t a = 0x60000; a < SPU_RAM_SIZE; a++)
        ASSERT_EQ(g_spu_ram[a], 0) << "the work area is not written";
}

}  // namespace
