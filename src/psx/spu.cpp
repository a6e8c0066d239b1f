#include "psx/spu.h"

#include <stdint.h>
#include <string.h>

enum : uint32_t {
    ADDRESS_MASK = SPU_RAM_SIZE - 1,                    // any byte
    BLOCK_MASK = ADDRESS_MASK & ~(SPU_BLOCK_SIZE - 1),  // a block's start
    WORD_MASK = ADDRESS_MASK & ~1u,                     // a 16-bit word
};
enum { LEVEL_MAX = 0x7FFF };

// The ADPCM prediction pairs, in 1/64 units.
static const int FILTER_POS[5] = {0, 60, 115, 98, 122};
static const int FILTER_NEG[5] = {0, 0, -52, -55, -60};

struct Voice {
    uint32_t start;
    uint32_t repeat;
    uint32_t current;
    int16_t block[SPU_BLOCK_SAMPLES];
    int block_pos;  // SPU_BLOCK_SAMPLES: used up
    int block_flags;
    int32_t hist1, hist2;
    int16_t last[4];  // the interpolation window, oldest first
    uint32_t counter;  // low 12 bits: the fraction between samples
    int pitch;
    int volume[2];
    int reverb;
    uint16_t adsr1, adsr2;
    int phase;
    int32_t level;
    int32_t wait;
};

uint8_t g_spu_ram[SPU_RAM_SIZE];

static Voice s_voices[SPU_VOICES];
static int s_main_volume[2];
static int s_reverb_volume[2];
static int s_reverb_on;
static int16_t s_reverb[SPU_REVERB_REGISTERS];
static uint32_t s_reverb_base;
static uint32_t s_reverb_current;
static int32_t s_reverb_in[2];
static int32_t s_reverb_out[2];
static int s_reverb_phase;

static inline int32_t clamp16(int32_t x)
{
    return x < -32768 ? -32768 : x > 32767 ? 32767 : x;
}

static inline int clamp_volume(int v)
{
    return v < -0x8000 ? -0x8000 : v > 0x7FFF ? 0x7FFF : v;
}

void spu_reset()
{
    memset(g_spu_ram, 0, sizeof g_spu_ram);
    memset(s_voices, 0, sizeof s_voices);
    memset(s_reverb, 0, sizeof s_reverb);
    s_main_volume[0] = s_main_volume[1] = 0;
    s_reverb_volume[0] = s_reverb_volume[1] = 0;
    s_reverb_on = 0;
    s_reverb_base = s_reverb_current = SPU_RAM_SIZE - 2;
    s_reverb_in[0] = s_reverb_in[1] = 0;
    s_reverb_out[0] = s_reverb_out[1] = 0;
    s_reverb_phase = 0;
}

void spu_decode_block(const uint8_t* block, int32_t* hist1, int32_t* hist2, int16_t* out)
{
    int shift = block[0] & 0xF;
    if (shift >= 13)
        shift = 9;
    int filter = (block[0] >> 4) & 7;
    if (filter >= 4)
        filter = 4;
    int32_t h1 = *hist1, h2 = *hist2;
    for (int i = 0; i < SPU_BLOCK_SAMPLES; i++) {
        int nibble = (block[2 + i / 2] >> (4 * (i & 1))) & 0xF;
        int32_t s = (int16_t)(uint16_t)(nibble << 12) >> shift;
        s += (FILTER_POS[filter] * h1 + FILTER_NEG[filter] * h2 + 32) >> 6;
        s = clamp16(s);
        out[i] = (int16_t)s;
        h2 = h1;
        h1 = s;
    }
    *hist1 = h1;
    *hist2 = h2;
}

static void load_block(Voice* v)
{
    const uint8_t* block = g_spu_ram + (v->current & BLOCK_MASK);
    spu_decode_block(block, &v->hist1, &v->hist2, v->block);
    v->block_flags = block[1];
    if (v->block_flags & SPU_FLAG_LOOP_START)
        v->repeat = v->current;
}

void spu_voice_set_volume(int voice, int left, int right)
{
    s_voices[voice].volume[0] = clamp_volume(left);
    s_voices[voice].volume[1] = clamp_volume(right);
}

void spu_voice_set_pitch(int voice, uint16_t pitch)
{
    s_voices[voice].pitch = pitch;
}

void spu_voice_set_start(int voice, uint32_t address)
{
    s_voices[voice].start = address & BLOCK_MASK;
}

void spu_voice_set_adsr(int voice, uint16_t adsr1, uint16_t adsr2)
{
    s_voices[voice].adsr1 = adsr1;
    s_voices[voice].adsr2 = adsr2;
}

void spu_voice_set_reverb(int voice, int on)
{
    s_voices[voice].reverb = on;
}

void spu_key_on(uint32_t mask)
{
    for (int i = 0; i < SPU_VOICES; i++) {
        if (!(mask & (1u << i)))
            continue;
        Voice* v = &s_voices[i];
        v->current = v->repeat = v->start;
        memset(v->last, 0, sizeof v->last);
        v->counter = 0;
        v->phase = SPU_PHASE_ATTACK;
        v->level = 0;
        v->wait = 0;
        v->hist1 = v->hist2 = 0;
        // The start block's own loop-start flag makes it the repeat address,
        // which it already is.
        load_block(v);
        v->block_pos = 0;
    }
}

void spu_key_off(uint32_t mask)
{
    for (int i = 0; i < SPU_VOICES; i++) {
        if ((mask & (1u << i)) && s_voices[i].phase != SPU_PHASE_OFF) {
            s_voices[i].phase = SPU_PHASE_RELEASE;
            s_voices[i].wait = 0;
        }
    }
}

int spu_voice_active(int voice)
{
    return s_voices[voice].phase != SPU_PHASE_OFF;
}

int spu_voice_releasing(int voice)
{
    int phase = s_voices[voice].phase;
    return phase == SPU_PHASE_RELEASE || phase == SPU_PHASE_OFF;
}

SpuPhase spu_voice_phase(int voice)
{
    return (SpuPhase)s_voices[voice].phase;
}

int spu_voice_level(int voice)
{
    return s_voices[voice].level;
}

void spu_set_main_volume(int left, int right)
{
    s_main_volume[0] = clamp_volume(left);
    s_main_volume[1] = clamp_volume(right);
}

void spu_set_reverb_volume(int left, int right)
{
    s_reverb_volume[0] = clamp_volume(left);
    s_reverb_volume[1] = clamp_volume(right);
}

void spu_set_reverb_enabled(int on)
{
    s_reverb_on = on;
}

void spu_set_reverb_registers(const uint16_t* regs, uint32_t base_address)
{
    for (int i = 0; i < SPU_REVERB_REGISTERS; i++)
        s_reverb[i] = (int16_t)regs[i];
    s_reverb_base = s_reverb_current = base_address & WORD_MASK;
}

void spu_clear_reverb_area()
{
    memset(g_spu_ram + s_reverb_base, 0, SPU_RAM_SIZE - s_reverb_base);
}

// One step of the envelope, once per output pair. The decay field is 4 bits
// scaled by 4, so its shift reaches 60: the wait is worked out in 64 bits
// and held at INT32_MAX (a step that never comes in practice).
static void envelope_step(Voice* v)
{
    if (--v->wait > 0)
        return;
    int exponential, decreasing, shift, step;
    switch (v->phase) {
    case SPU_PHASE_ATTACK:
        exponential = v->adsr1 >> 15;
        decreasing = 0;
        shift = (v->adsr1 >> 10) & 0x1F;
        step = 7 - ((v->adsr1 >> 8) & 3);
        break;
    case SPU_PHASE_DECAY:
        exponential = 1;
        decreasing = 1;
        shift = ((v->adsr1 >> 4) & 0xF) * 4;
        step = -8;
        break;
    case SPU_PHASE_SUSTAIN:
        exponential = v->adsr2 >> 15;
        decreasing = (v->adsr2 >> 14) & 1;
        shift = (v->adsr2 >> 8) & 0x1F;
        step = decreasing ? -8 + ((v->adsr2 >> 6) & 3) : 7 - ((v->adsr2 >> 6) & 3);
        break;
    default:  // release
        exponential = (v->adsr2 >> 5) & 1;
        decreasing = 1;
        shift = v->adsr2 & 0x1F;
        step = -8;
        break;
    }
    int c = exponential && !decreasing && v->level > 0x6000 ? 4 : 1;
    int64_t wait = shift > 11 ? (int64_t)c << (shift - 11) : c;
    v->wait = wait > INT32_MAX ? INT32_MAX : (int32_t)wait;
    int32_t scaled = step * (shift < 11 ? 1 << (11 - shift) : 1);
    int32_t delta = exponential && decreasing ? (scaled * v->level) >> 15 : scaled;
    int32_t next = v->level + delta;
    v->level = next < 0 ? 0 : next > LEVEL_MAX ? LEVEL_MAX : next;
    switch (v->phase) {
    case SPU_PHASE_ATTACK:
        if (next >= LEVEL_MAX) {
            v->phase = SPU_PHASE_DECAY;
            v->wait = 0;
        }
        break;
    case SPU_PHASE_DECAY: {
        int32_t sustain = (v->adsr1 & 0xF) << 11;
        if (v->level <= (sustain < 0x77FF ? sustain : 0x77FF) + 0x800) {
            v->phase = SPU_PHASE_SUSTAIN;
            v->wait = 0;
        }
        break;
    }
    case SPU_PHASE_RELEASE:
        if (next <= 0)
            v->phase = SPU_PHASE_OFF;
        break;
    default:
        break;
    }
}

// The uniform cubic B-spline's four weights for each of the 4096 fractions,
// in double precision as they are defined. Working them out per voice and
// pair (with four divisions) was most of a frame's time; the table gives
// the very same values.
struct SplineWeights {
    double w[4096][4];
    SplineWeights()
    {
        for (int i = 0; i < 4096; i++) {
            double t = i / 4096.0;
            double t2 = t * t, t3 = t2 * t, u = 1.0 - t;
            w[i][0] = u * u * u / 6.0;
            w[i][1] = (3.0 * t3 - 6.0 * t2 + 4.0) / 6.0;
            w[i][2] = (-3.0 * t3 + 3.0 * t2 + 3.0 * t + 1.0) / 6.0;
            w[i][3] = t3 / 6.0;
        }
    }
};
static const SplineWeights s_spline;

// The spline over the four most recent samples, truncated toward zero.
static inline int32_t interpolate(const Voice* v)
{
    const double* w = s_spline.w[v->counter & 0xFFF];
    return (int32_t)(w[0] * v->last[0] + w[1] * v->last[1] + w[2] * v->last[2] + w[3] * v->last[3]);
}

// Moves on to the block after the one just used up, by that block's flags.
static void next_block(Voice* v)
{
    if (v->block_flags & SPU_FLAG_LOOP_END) {
        v->current = v->repeat;
        if (!(v->block_flags & SPU_FLAG_LOOP_REPEAT)) {
            v->phase = SPU_PHASE_OFF;
            v->level = 0;
            return;
        }
    } else {
        v->current = (v->current + SPU_BLOCK_SIZE) & ADDRESS_MASK;
    }
    load_block(v);
}

static void next_sample(Voice* v)
{
    v->counter += (uint32_t)(v->pitch < (int)SPU_PITCH_MAX ? v->pitch : (int)SPU_PITCH_MAX);
    while (v->counter >= SPU_PITCH_UNIT && v->phase != SPU_PHASE_OFF) {
        v->counter -= SPU_PITCH_UNIT;
        v->last[0] = v->last[1];
        v->last[1] = v->last[2];
        v->last[2] = v->last[3];
        if (v->block_pos == SPU_BLOCK_SAMPLES) {
            next_block(v);
            if (v->phase == SPU_PHASE_OFF)
                break;
            v->block_pos = 0;
        }
        v->last[3] = v->block[v->block_pos++];
    }
}

// Work-area addresses wrap inside [base, end of sound memory); `offset` is
// in bytes and may be negative or far beyond the area.
// Offsets within one turn of the ring, the usual case, need no division
// (some forty of them per step were most of the reverb's time).
static inline uint32_t reverb_address(int64_t offset)
{
    int64_t size = SPU_RAM_SIZE - s_reverb_base;
    int64_t o = (int64_t)(s_reverb_current - s_reverb_base) + offset;
    if (o >= size)
        o = o - size < size ? o - size : o % size;
    else if (o < 0)
        o = o + size >= 0 ? o + size : (o % size + size) % size;
    return (s_reverb_base + (uint32_t)o) & WORD_MASK;
}

static inline int32_t reverb_read(int64_t offset)
{
    uint32_t a = reverb_address(offset);
    return (int16_t)(uint16_t)(g_spu_ram[a] | g_spu_ram[a + 1] << 8);
}

static inline void reverb_write(int64_t offset, int32_t value)
{
    uint32_t a = reverb_address(offset);
    uint16_t v = (uint16_t)clamp16(value);
    g_spu_ram[a] = (uint8_t)v;
    g_spu_ram[a + 1] = (uint8_t)(v >> 8);
}

// A register's offset in bytes.
static inline int64_t reg_offset(int r)
{
    return (int64_t)(uint16_t)s_reverb[r] * 8;
}

static inline int32_t mul(int32_t a, int r)
{
    return (int32_t)(((int64_t)a * s_reverb[r]) >> 15);
}

// One reflection: the wall at M moves toward the input plus the delayed
// reflection at D.
static void reflection(int m, int32_t in, int d)
{
    int32_t previous = reverb_read(reg_offset(m) - 2);
    int32_t target = in + mul(reverb_read(reg_offset(d)), R_VWALL) - previous;
    reverb_write(reg_offset(m), previous + mul(target, R_VIIR));
}

static int32_t all_pass(int32_t in, int m, int d, int coefficient)
{
    int32_t t = reverb_read(reg_offset(m) - reg_offset(d));
    in -= mul(t, coefficient);
    reverb_write(reg_offset(m), in);
    return mul(in, coefficient) + t;
}

static void reverb_step()
{
    if (!s_reverb_on) {
        s_reverb_out[0] = s_reverb_out[1] = 0;
        return;
    }
    int32_t lin = mul(clamp16(s_reverb_in[0] / 2), R_VLIN);
    int32_t rin = mul(clamp16(s_reverb_in[1] / 2), R_VRIN);
    reflection(R_MLSAME, lin, R_DLSAME);
    reflection(R_MRSAME, rin, R_DRSAME);
    reflection(R_MLDIFF, lin, R_DRDIFF);
    reflection(R_MRDIFF, rin, R_DLDIFF);
    int32_t lout = mul(reverb_read(reg_offset(R_MLCOMB1)), R_VCOMB1) + mul(reverb_read(reg_offset(R_MLCOMB2)), R_VCOMB2) +
                   mul(reverb_read(reg_offset(R_MLCOMB3)), R_VCOMB3) + mul(reverb_read(reg_offset(R_MLCOMB4)), R_VCOMB4);
    int32_t rout = mul(reverb_read(reg_offset(R_MRCOMB1)), R_VCOMB1) + mul(reverb_read(reg_offset(R_MRCOMB2)), R_VCOMB2) +
                   mul(reverb_read(reg_offset(R_MRCOMB3)), R_VCOMB3) + mul(reverb_read(reg_offset(R_MRCOMB4)), R_VCOMB4);
    lout = all_pass(lout, R_MLAPF1, R_DAPF1, R_VAPF1);
    rout = all_pass(rout, R_MRAPF1, R_DAPF1, R_VAPF1);
    lout = all_pass(lout, R_MLAPF2, R_DAPF2, R_VAPF2);
    rout = all_pass(rout, R_MRAPF2, R_DAPF2, R_VAPF2);
    s_reverb_out[0] = clamp16((int32_t)(((int64_t)s_reverb_volume[0] * lout) >> 15));
    s_reverb_out[1] = clamp16((int32_t)(((int64_t)s_reverb_volume[1] * rout) >> 15));
    s_reverb_current = reverb_address(2);
}

// One call makes a whole video frame of sound. Each voice's work per pair is
// the envelope, the interpolation and the pitch step; silent (off) voices
// cost a test.
void spu_render(int16_t* out, int frames)
{
    const int32_t main_left = s_main_volume[0], main_right = s_main_volume[1];
    for (int f = 0; f < frames; f++) {
        int32_t dry[2] = {0, 0};
        for (int i = 0; i < SPU_VOICES; i++) {
            Voice* v = &s_voices[i];
            if (v->phase == SPU_PHASE_OFF)
                continue;
            envelope_step(v);
            int32_t s = interpolate(v);
            int32_t level = (s * v->level) >> 14;
            level &= ~1;
            int32_t left = (v->volume[0] * level) >> 15;
            int32_t right = (v->volume[1] * level) >> 15;
            dry[0] += left;
            dry[1] += right;
            if (v->reverb) {
                s_reverb_in[0] += left;
                s_reverb_in[1] += right;
            }
            next_sample(v);
        }
        if (++s_reverb_phase == 2) {
            reverb_step();
            s_reverb_in[0] = s_reverb_in[1] = 0;
            s_reverb_phase = 0;
        }
        int32_t l = clamp16(dry[0]) + s_reverb_out[0];
        int32_t r = clamp16(dry[1]) + s_reverb_out[1];
        out[2 * f] = (int16_t)clamp16((int32_t)((2 * (int64_t)main_left * l) >> 15));
        out[2 * f + 1] = (int16_t)clamp16((int32_t)((2 * (int64_t)main_right * r) >> 15));
    }
}
