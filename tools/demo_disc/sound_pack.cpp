// The sound pack: the bank image the game reads in one piece. A table of
// offsets (word 0 the number of sequences, word 1 the LZ-packed instrument
// bank header, word 2 its samples, unpacked, word 3 + i the LZ-packed
// sequence i), then those parts, zero-padded to exactly the size read.
//
// The placeholder bank has two instruments, each a sample of 112 samples
// per period (393.75 Hz on the centre note): program 0 for the effects, a
// square wave, dry; program 1 for the songs, a stepped triangle sent to the
// reverb. Effect n is a tenth of a second of note 48 + n, so a sound dump
// tells which effect played; the four songs are short looping motifs in
// different keys and tempos.

#include "demo_files.h"
#include "main/disc_layout.h"
#include "psx/memory.h"

namespace {

enum {
    TABLE_WORDS = 3 + SOUND_SEQ_COUNT,
    VAB_MAGIC = 0x56414270,  // "pBAV"
    VAB_VERSION = 7,
    VAB_PROGRAM_ATTRIBUTES = 0x20,
    VAB_TONE_ATTRIBUTES = 0x820,
    VAB_TONE_SIZE = 32,
    VAB_TONES_PER_PROGRAM = 16,
    VAB_SAMPLE_TABLE = 256,  // 16-bit sizes in units of 8 bytes
    PROGRAMS = 2,
    HEADER_SIZE = VAB_TONE_ATTRIBUTES + PROGRAMS * VAB_TONES_PER_PROGRAM * VAB_TONE_SIZE + 2 * VAB_SAMPLE_TABLE,
    // Sample numbers count from 1: size table entry 0 stays 0, as in the
    // console's own banks, and sample 1 lands at the start of sample memory.
    SAMPLE = 1,
    SAMPLES = 2,
    ADPCM_BLOCK = 16,
    SQUARE_BLOCKS = 4,  // 112 samples: one period
    CENTRE_NOTE = 60,
    FULL = 127,
    PAN_CENTRE = 64,
    BEND_RANGE = 2,
    // Linear attack to full level in three frames, the slowest decay to
    // sustain level 15 (where it ends at once, a step below full level),
    // linear release over about 46 ms.
    ADSR1 = 0x00FF,
    ADSR2 = 0x1F0A,
    SEQ_RESOLUTION = 480,
    EFFECT_TEMPO = 500000,
    EFFECT_NOTE = 48,
    EFFECT_TICKS = 96,  // a tenth of a second at 480 ticks per half second
    SONG_FIRST = 18,
    SONG_PROGRAM = 1,
    TONE_MODE_REVERB = 0x04,
    SONG_NOTE_TICKS = 120,
};

void put16(std::vector<uint8_t>& v, size_t at, unsigned value)
{
    psx_write16(v.data() + at, (uint16_t)value);
}

void put32(std::vector<uint8_t>& v, size_t at, uint32_t value)
{
    psx_write32(v.data() + at, value);
}

// One period of a sample in four blocks of shift 0 and no filter (a nibble
// n plays as n << 12), looping from the first block.
std::vector<uint8_t> period(int (*nibble)(int))
{
    std::vector<uint8_t> body(SQUARE_BLOCKS * ADPCM_BLOCK, 0);
    for (int block = 0; block < SQUARE_BLOCKS; block++) {
        uint8_t* b = body.data() + block * ADPCM_BLOCK;
        b[1] = block == 0 ? 0x04 : block == SQUARE_BLOCKS - 1 ? 0x03 : 0x00;  // loop start; end and repeat
        for (int i = 0; i < 28; i++)
            b[2 + i / 2] |= (uint8_t)((nibble(block * 28 + i) & 0xF) << (4 * (i & 1)));
    }
    return body;
}

std::vector<uint8_t> samples()
{
    std::vector<uint8_t> body = period([](int i) { return i < 56 ? 3 : -3; });
    // A triangle in steps of 1 from -3 to 3 and back, through the period.
    std::vector<uint8_t> triangle = period([](int i) {
        int phase = i * 12 / 112;
        return phase < 6 ? phase - 3 : 9 - phase;
    });
    body.insert(body.end(), triangle.begin(), triangle.end());
    return body;
}

std::vector<uint8_t> vab_header(uint32_t body_size)
{
    std::vector<uint8_t> h(HEADER_SIZE, 0);
    put32(h, 0x00, VAB_MAGIC);
    put32(h, 0x04, VAB_VERSION);
    put32(h, 0x0C, HEADER_SIZE + body_size);
    put16(h, 0x12, PROGRAMS);
    put16(h, 0x14, PROGRAMS);  // tones
    put16(h, 0x16, SAMPLES);
    h[0x18] = FULL;
    h[0x19] = PAN_CENTRE;
    for (int p = 0; p < PROGRAMS; p++) {
        size_t program = VAB_PROGRAM_ATTRIBUTES + 16 * (size_t)p;
        h[program + 0] = 1;  // tones
        h[program + 1] = FULL;
        h[program + 4] = PAN_CENTRE;
        size_t tone = VAB_TONE_ATTRIBUTES + (size_t)p * VAB_TONES_PER_PROGRAM * VAB_TONE_SIZE;
        h[tone + 1] = p == SONG_PROGRAM ? TONE_MODE_REVERB : 0;
        h[tone + 2] = FULL;
        h[tone + 3] = PAN_CENTRE;
        h[tone + 4] = CENTRE_NOTE;
        h[tone + 7] = FULL;  // highest note; the lowest stays 0
        h[tone + 12] = BEND_RANGE;
        h[tone + 13] = BEND_RANGE;
        put16(h, tone + 16, ADSR1);
        put16(h, tone + 18, ADSR2);
        put16(h, tone + 22, (unsigned)(SAMPLE + p));
        put16(h, VAB_TONE_ATTRIBUTES + PROGRAMS * VAB_TONES_PER_PROGRAM * VAB_TONE_SIZE + 2 * (SAMPLE + (size_t)p),
              body_size / SAMPLES / 8);
    }
    return h;
}

// A sequence: the header (magic, version, resolution, tempo, time
// signature), then delta times and events, ending with end-of-track.
struct Seq {
    std::vector<uint8_t> bytes;

    Seq(uint32_t tempo, uint8_t program)
    {
        bytes = {'p', 'Q', 'E', 'S', 0, 0, 0, 1, SEQ_RESOLUTION >> 8, SEQ_RESOLUTION & 0xFF,
                 (uint8_t)(tempo >> 16), (uint8_t)(tempo >> 8), (uint8_t)tempo, 4, 2};
        event(0, {0xC0, program});  // on channel 0
    }
    void event(unsigned delta, std::initializer_list<uint8_t> message)
    {
        uint8_t digits[4];
        int n = 0;
        do {
            digits[n++] = delta & 0x7F;
            delta >>= 7;
        } while (delta);
        while (n-- > 0)
            bytes.push_back((uint8_t)(digits[n] | (n ? 0x80 : 0)));
        bytes.insert(bytes.end(), message);
    }
    void note(unsigned key, unsigned ticks)
    {
        event(0, {0x90, (uint8_t)key, FULL});
        event(ticks, {0x80, (uint8_t)key, 0});
    }
    std::vector<uint8_t> end()
    {
        event(0, {0xFF, 0x2F});
        return bytes;
    }
};

std::vector<uint8_t> effect(int n)
{
    Seq seq(EFFECT_TEMPO, 0);
    seq.note(EFFECT_NOTE + n, EFFECT_TICKS);
    return seq.end();
}

struct Song {
    uint32_t tempo;
    int key;
};

const Song SONGS[] = {{400000, 60}, {450000, 55}, {500000, 62}, {550000, 57}};
const int MOTIF[] = {0, 4, 7, 12, 7, 4, 0, -5};

std::vector<uint8_t> song(const Song& s)
{
    Seq seq(s.tempo, SONG_PROGRAM);
    for (int step : MOTIF)
        seq.note((unsigned)(s.key + step), SONG_NOTE_TICKS);
    return seq.end();
}

}  // namespace

PackFile demo_sound_pack()
{
    PackFile pack = pack_make("SOUND.PAK", SOUND_PACKED_SIZE);
    std::vector<uint8_t> table(4 * TABLE_WORDS, 0);
    put32(table, 0, SOUND_SEQ_COUNT);
    std::vector<uint8_t> body = samples();
    uint32_t at = (uint32_t)table.size();
    put32(table, 4, at);
    pack_put_lz(pack, at, pack.limit, vab_header((uint32_t)body.size()), SOUND_VAB_HEADER_CAPACITY,
                "instrument bank header");
    at = (pack_end(pack) + ADPCM_BLOCK - 1) & ~(uint32_t)(ADPCM_BLOCK - 1);
    put32(table, 8, at);
    pack_put(pack, at, pack.limit, body, "samples");
    for (int i = 0; i < (int)SOUND_SEQ_COUNT; i++) {
        at = pack_end(pack);
        put32(table, 4 * (3 + (size_t)i), at);
        std::vector<uint8_t> seq = i < SONG_FIRST ? effect(i) : song(SONGS[i - SONG_FIRST]);
        pack_put_lz(pack, at, pack.limit, seq, SOUND_SEQ_SIZES[i], "sequence " + std::to_string(i));
    }
    pack_put(pack, 0, (uint32_t)table.size(), table, "offset table");
    pack.bytes.resize(SOUND_PACKED_SIZE, 0);
    return pack;
}
