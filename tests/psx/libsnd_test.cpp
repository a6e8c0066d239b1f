#include "psx/libsnd.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "../support/test_log.h"
#include "psx/exe_tables.h"
#include "psx/memory.h"
#include "psx/spu.h"

namespace {

const uint32_t HEADER = 0x80100000u;
const uint32_t BODY = 0x80110000u;
const uint32_t SEQ = 0x80120000u;

// Program 0: one tone, quick release; program 1: one tone, release that
// takes minutes; program 2: two tones whose key ranges overlap on 60..64.
const uint16_t ADSR1 = 0x00FF;
const uint16_t ADSR2_QUICK = 0x1F00;
const uint16_t ADSR2_SLOW = 0x1F1F;

uint8_t* ram(uint32_t address)
{
    return psx_ptr_as<uint8_t>(address);
}

void write_pitch_tables()
{
    for (int s = 0; s < PSX_EXE_SEMITONE_ENTRIES; s++)
        psx_write16(ram(PSX_EXE_SEMITONE_TABLE + 2 * s), (uint16_t)lround(32768.0 * pow(2.0, s / 12.0)));
    for (int f = 0; f < PSX_EXE_FINE_ENTRIES; f++)
        psx_write16(ram(PSX_EXE_FINE_TABLE + 2 * f), (uint16_t)lround(32768.0 * pow(2.0, f / 1536.0)));
}

void tone(int program, int t, int lo, int hi, uint16_t adsr2)
{
    uint8_t* p = ram(HEADER + 0x20 + 16 * program);
    p[0] = (uint8_t)(t + 1);
    p[1] = 127;
    p[4] = 64;
    uint8_t* a = ram(HEADER + 0x820 + 512 * program + 32 * t);
    a[2] = 127;
    a[3] = 64;
    a[4] = 60;
    a[6] = (uint8_t)lo;
    a[7] = (uint8_t)hi;
    a[12] = a[13] = 2;
    psx_write16(a + 16, ADSR1);
    psx_write16(a + 18, adsr2);
    a[22] = 0;
}

// A bank of `programs` programs (three of them defined) with one looping
// sample of a square wave.
void write_bank(int programs)
{
    memset(ram(HEADER), 0, 0x10000);
    psx_write32(ram(HEADER), 0x56414270);
    psx_write16(ram(HEADER + 0x12), (uint16_t)programs);
    ram(HEADER)[0x18] = 127;
    tone(0, 0, 0, 127, ADSR2_QUICK);
    tone(1, 0, 0, 127, ADSR2_SLOW);
    tone(2, 0, 40, 64, ADSR2_QUICK);
    tone(2, 1, 60, 90, ADSR2_QUICK);
    psx_write16(ram(HEADER + 0x820 + 512 * programs), 4);  // sample 0: 32 bytes
    uint8_t* b = ram(BODY);
    memset(b, 0, 32);
    b[1] = 0x04;
    memset(b + 2, 0x11, 14);
    b[17] = 0x03;
    memset(b + 18, 0xFF, 14);
}

uint32_t header_size(int programs)
{
    return 0x820 + 512 * (uint32_t)programs + 512;
}

// A sequence: resolution 480, the given tempo, then the stream.
void write_seq(uint32_t address, std::vector<uint8_t> stream, uint32_t tempo = 0)
{
    const uint8_t header[15] = {'p', 'Q', 'E', 'S', 0, 0, 0, 1, 480 >> 8, 480 & 0xFF,
                                (uint8_t)(tempo >> 16), (uint8_t)(tempo >> 8), (uint8_t)tempo, 4, 2};
    uint8_t* to = ram(address);
    memcpy(to, header, sizeof header);
    for (size_t i = 0; i < stream.size(); i++)
        to[sizeof header + i] = stream[i];
}

// Just keyed on: the envelope has not stepped yet.
bool just_started(int voice)
{
    return spu_voice_phase(voice) == SPU_PHASE_ATTACK && spu_voice_level(voice) == 0;
}

void frame()
{
    int16_t out[2 * 735];
    libsnd_tick();
    spu_render(out, 735);
}

class Libsnd : public testing::Test {
protected:
    void SetUp() override
    {
        SsInit();
        write_pitch_tables();
        write_bank(3);
        bank = SsVabTransfer(ram(HEADER), ram(BODY), -1, 1);
        ASSERT_EQ(bank, 0);
        spu_set_main_volume(0x4000, 0x4000);
    }
    void TearDown() override { psx_set_sound_volumes(100, 100, 100); }
    int bank = -1;
};

TEST(LibsndPitch, CentreNoteOctavesAndSemitones)
{
    write_pitch_tables();
    struct Case {
        int note, centre, fine;
        int expected;
    } cases[] = {
        {60, 60, 0, 0x1000},  {72, 60, 0, 0x2000},  {48, 60, 0, 0x0800},  {36, 60, 0, 0x0400},
        {61, 60, 0, 0x10F3},  {59, 60, 0, 0x0F1A},  {60, 60, 64, 0x1078}, {60, 60, -64, 0x0F8B},
        {84, 60, 0, 0x3FFF},  // two octaves up: the top
        {83, 60, 0, 0x3C68},
        {0, 255, 0, 0},       // far below: nothing, whatever the shift
        {0, 200, -0x8000, 0},
        {127, 0, 0, 0x3FFF},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(libsnd_note_pitch(c.note, c.centre, c.fine), c.expected, 1)
            << c.note << " on " << c.centre << " + " << c.fine;
}

TEST_F(Libsnd, BanksAreRefusedWithTheirReasonAndPlacedBackToBack)
{
    size_t mark = test_log_mark();
    // A second bank goes right after the first one's 32 bytes.
    EXPECT_EQ(SsVabTransfer(ram(HEADER), ram(BODY), -1, 1), 1);
    psx_write32(ram(HEADER), 0x12345678);
    EXPECT_EQ(SsVabTransfer(ram(HEADER), ram(BODY), -1, 1), -1);
    write_bank(129);
    EXPECT_EQ(SsVabTransfer(ram(HEADER), ram(BODY), -1, 1), -1);
    write_bank(3);
    psx_write16(ram(HEADER + 0x820 + 512 * 3 + 2), 0xFFFF);  // sample 1: 512 KiB
    EXPECT_EQ(SsVabTransfer(ram(HEADER), ram(BODY), -1, 1), -1);
    // A header near the end of console memory whose size table would run
    // past it.
    uint32_t late = PSX_RAM_END - 0x900;
    memcpy(ram(late), ram(HEADER), 0x820);
    EXPECT_EQ(SsVabTransfer(ram(late), ram(BODY), -1, 1), -1);
    EXPECT_EQ(SsVabTransfer(ram(HEADER), ram(BODY), 16, 1), -1);
    std::vector<std::string> log = test_log_since(mark);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "LIBSND: not a VAB header");
    EXPECT_EQ(log[1], "LIBSND: VAB with 129 programs (at most 128)");
    EXPECT_EQ(log[2], "LIBSND: VAB too big for SPU RAM");
    EXPECT_EQ(log[3], "LIBSND: VAB header runs past console memory");
    // The refused banks left the allocation alone: the next one follows the
    // second at 0x1010 + 2 x 32.
    write_bank(3);
    ram(BODY)[0] = 0x4C;
    EXPECT_EQ(SsVabTransfer(ram(HEADER), ram(BODY), -1, 1), 2);
    EXPECT_EQ(g_spu_ram[0x1010 + 64], 0x4C);
    EXPECT_EQ(header_size(3), 0x820u + 2048u);
}

TEST_F(Libsnd, KeyOnChecksItsArguments)
{
    EXPECT_EQ(SsUtKeyOnV(24, bank, 0, 0, 60, 0, 127, 127), -1);
    EXPECT_EQ(SsUtKeyOnV(0, 16, 0, 0, 60, 0, 127, 127), -1);
    EXPECT_EQ(SsUtKeyOnV(0, 5, 0, 0, 60, 0, 127, 127), -1);  // not open
    EXPECT_EQ(SsUtKeyOnV(0, bank, 3, 0, 60, 0, 127, 127), -1);  // no such program
    for (int v = 0; v < SPU_VOICES; v++)
        EXPECT_FALSE(spu_voice_active(v));
    EXPECT_EQ(SsUtKeyOnV(0, bank, 0, 0, 60, 0, 127, 127), 0);
    EXPECT_TRUE(spu_voice_active(0));
    EXPECT_EQ(SsUtSetReverbType(10), -1);
    EXPECT_EQ(SsUtSetReverbType(0x83), 0x83);
}

// Tempo 0 plays at 500,000 us per quarter: 16 ticks of 480 a frame.
TEST_F(Libsnd, SequencerTimingFollowsResolutionAndTempo)
{
    struct Case {
        uint32_t tempo;
        int delta;
        int frame;  // the frame whose tick starts the note
    } cases[] = {{0, 160, 10}, {500000, 161, 11}, {250000, 160, 5}, {1000000, 0, 1}};
    for (const Case& c : cases) {
        SsInit();
        ASSERT_EQ(SsVabTransfer(ram(HEADER), ram(BODY), -1, 1), 0);
        uint8_t high = (uint8_t)(0x80 | c.delta >> 7), low = (uint8_t)(c.delta & 0x7F);
        std::vector<uint8_t> stream = c.delta >= 128 ? std::vector<uint8_t>{high, low, 0x90, 60, 100, 0, 0xFF, 0x2F}
                                                     : std::vector<uint8_t>{low, 0x90, 60, 100, 0, 0xFF, 0x2F};
        write_seq(SEQ, stream, c.tempo);
        int seq = SsSeqOpen(ram(SEQ), 0);
        SsSeqPlay(seq, 1, 1);
        int started = 0;
        for (int f = 1; f <= 20 && !started; f++) {
            libsnd_tick();
            if (spu_voice_active(23))
                started = f;
        }
        EXPECT_EQ(started, c.frame) << "tempo " << c.tempo << " delta " << c.delta;
    }
}

// A loop body of one note, 64 ticks (four frames) long, between the loop
// markers; `count` is the loop's data entry.
int notes_played(int count, int frames, int plays = 1)
{
    write_seq(SEQ, {0, 0xB0, 99, 20, 0, 0xB0, 6, (uint8_t)count, 0, 0x90, 60, 100, 32, 0x80, 60, 0, 32, 0xB0, 99,
                    30, 0, 0xFF, 0x2F});
    int seq = SsSeqOpen(ram(SEQ), 0);
    SsSeqPlay(seq, 1, plays);
    int notes = 0;
    for (int f = 0; f < frames; f++) {
        libsnd_tick();
        for (int v = 0; v < SPU_VOICES; v++)
            notes += just_started(v);
        int16_t out[2 * 735];
        spu_render(out, 735);
    }
    SsSeqClose(seq);
    return notes;
}

TEST_F(Libsnd, LoopsRepeatTheirBodyAndSequencesTheirPlays)
{
    EXPECT_EQ(notes_played(0, 60), 1);
    EXPECT_EQ(notes_played(2, 60), 3);
    EXPECT_EQ(notes_played(127, 60), 16);  // endless: one every four frames
    EXPECT_EQ(notes_played(2, 60, 2), 6);  // two plays of three
    EXPECT_EQ(notes_played(0, 61, 0), 61 / 4 + 1);  // for ever
}

TEST_F(Libsnd, OnePlayEndsAndFreesItsVoicesForeverCountsAsMusic)
{
    write_seq(SEQ, {0, 0x90, 60, 127, 40, 0xFF, 0x2F});
    int seq = SsSeqOpen(ram(SEQ), 0);
    SsSeqPlay(seq, 1, 1);
    frame();
    EXPECT_EQ(spu_voice_phase(23), SPU_PHASE_SUSTAIN);
    frame();
    libsnd_tick();
    EXPECT_FALSE(libsnd_seq_playing(seq));
    EXPECT_EQ(spu_voice_phase(23), SPU_PHASE_RELEASE);

    // Music off: a sequence played for ever is silent, one played once is
    // heard.
    psx_set_sound_volumes(100, 0, 100);
    for (int plays : {0, 1}) {
        SsUtAllKeyOff(0);
        int16_t out[2 * 735];
        spu_render(out, 735);  // the last note's release
        SsSeqPlay(seq, 1, plays);
        libsnd_tick();
        spu_render(out, 735);
        int loudest = 0;
        for (int16_t s : out)
            loudest = std::max(loudest, abs(s));
        if (plays == 0)
            EXPECT_EQ(loudest, 0);
        else
            EXPECT_GT(loudest, 1000);
        EXPECT_TRUE(libsnd_seq_playing(seq));
    }
}

TEST_F(Libsnd, NewNotesTakeTheOldestReleasingVoiceElseTheOldest)
{
    for (int v = 0; v < SPU_VOICES; v++)
        SsUtKeyOnV(v, bank, 1, 0, 60, 0, 127, 127);
    int16_t out[2 * 735];
    spu_render(out, 735);
    write_seq(SEQ, {0, 0xC0, 1, 0, 0x90, 60, 127, 100, 0xFF, 0x2F});
    int seq = SsSeqOpen(ram(SEQ), 0);
    SsSeqPlay(seq, 1, 1);
    libsnd_tick();
    EXPECT_TRUE(just_started(0)) << "none releasing: the oldest";
    for (int v = 1; v < SPU_VOICES; v++)
        EXPECT_FALSE(just_started(v));
    // Voice 0 is now the newest; release 9 and then 7.
    SsUtKeyOffV(9);
    SsUtKeyOffV(7);
    SsSeqPlay(seq, 1, 1);
    libsnd_tick();
    EXPECT_TRUE(just_started(7));
    EXPECT_EQ(spu_voice_phase(9), SPU_PHASE_RELEASE);
}

TEST_F(Libsnd, LayeredToneStartsTwoVoicesAndOneNoteOffStopsBoth)
{
    write_seq(SEQ, {0, 0xC0, 2, 0, 0x90, 62, 127, 0, 0x90, 70, 127, 40, 0x80, 62, 0, 100, 0xFF, 0x2F});
    int seq = SsSeqOpen(ram(SEQ), 0);
    SsSeqPlay(seq, 1, 0);
    libsnd_tick();
    EXPECT_TRUE(just_started(23) && just_started(22)) << "62 lies in both ranges";
    EXPECT_TRUE(just_started(21)) << "70 only in the second";
    EXPECT_FALSE(spu_voice_active(20));
    frame();
    frame();
    frame();
    EXPECT_EQ(spu_voice_phase(23), SPU_PHASE_OFF);
    EXPECT_EQ(spu_voice_phase(22), SPU_PHASE_OFF);
    EXPECT_EQ(spu_voice_phase(21), SPU_PHASE_SUSTAIN);
}

// Streams that would hang the sequencer or read past their end: each is
// stopped with a log line, and nothing reads outside console memory.
TEST_F(Libsnd, HostileSequencesStopInsteadOfHanging)
{
    struct Case {
        const char* name;
        uint32_t address;
        std::vector<uint8_t> stream;
        uint32_t size;  // 0: up to the end of console memory
        const char* log;
    } cases[] = {
        {"endless loop taking no time", SEQ, {0, 0xB0, 99, 20, 0, 0xB0, 6, 127, 0, 0x90, 60, 100, 0, 0xB0, 99, 30}, 0,
         "LIBSND: sequence 0 handles more than 4096 events in one frame: stopped"},
        {"no end of track within its size", SEQ, {0, 0x90, 60, 100, 0, 0x80, 60, 0, 0, 0x90}, 25,
         "LIBSND: sequence 0 runs past its end: stopped"},
        {"runs into the end of console memory", PSX_RAM_END - 24, {0, 0x90, 60, 100, 0, 0x80, 60, 0, 0}, 0,
         "LIBSND: sequence 0 runs past its end: stopped"},
        {"delta times that never end", PSX_RAM_END - 24, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, 0,
         "LIBSND: sequence 0 runs past its end: stopped"},
    };
    for (const Case& c : cases) {
        SsInit();
        ASSERT_EQ(SsVabTransfer(ram(HEADER), ram(BODY), -1, 1), 0);
        memset(ram(c.address), 0, (size_t)std::min<uint32_t>(0x100, PSX_RAM_END - c.address));
        write_seq(c.address, c.stream);
        size_t mark = test_log_mark();
        int seq = SsSeqOpen(ram(c.address), 0);
        ASSERT_EQ(seq, 0) << c.name;
        if (c.size)
            libsnd_seq_set_size(seq, c.size);
        SsSeqPlay(seq, 1, 0);
        // The zero bytes after a short stream are events too (delta 0,
        // running status): the sequence runs on into the end.
        for (int f = 0; f < 4000 && libsnd_seq_playing(seq); f++)
            libsnd_tick();
        EXPECT_FALSE(libsnd_seq_playing(seq)) << c.name;
        std::vector<std::string> log = test_log_since(mark);
        ASSERT_FALSE(log.empty()) << c.name;
        EXPECT_EQ(log.back(), c.log) << c.name;
    }
}

TEST_F(Libsnd, ProgramsTheBankLacksAreNotPlayed)
{
    // Program 3 of a three-program bank, and a program byte with its top
    // bit set, which is a status byte and never a program.
    write_seq(SEQ, {0, 0xC0, 3, 0, 0x90, 60, 100, 0, 0xC0, 127, 0, 0x90, 61, 100, 100, 0xFF, 0x2F});
    int seq = SsSeqOpen(ram(SEQ), 0);
    SsSeqPlay(seq, 1, 1);
    libsnd_tick();
    for (int v = 0; v < SPU_VOICES; v++)
        EXPECT_FALSE(spu_voice_active(v));
    EXPECT_EQ(SsSeqOpen(ram(PSX_RAM_END - 8), 0), -1);
}

}  // namespace
