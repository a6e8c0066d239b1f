#include "psx/spu.h"

#include <stdint.h>
#include <string.h>

#include "psx/memory.h"

enum : uint32_t {
    ADDRESS_MASK = SPU_RAM_SIZE - 1,                    // any byte
    BLOCK_MASK = ADDRESS_MASK & ~(SPU_BLOCK_SIZE - 1),  // a block's start
    WORD_MASK = ADDRESS_MASK & ~1u,                     // a 16-bit word
};
enum { LEVEL_MAX = 0x7FFF };

// The ADPCM prediction pairs, in 1/64 units.
static constexpr int FILTER_POS[5] = {0, 60, 115, 98, 122};
static constexpr int FILTER_NEG[5] = {0, 0, -52, -55, -60};

static constexpr int WINDOW = 4;  // samples the interpolation reads

struct Voice {
    uint32_t start;
    uint32_t repeat;
    uint32_t current;
    // The four samples before the current block, then the block itself.
    // The interpolation window is samples[block_pos .. block_pos + 3], so a
    // pitch step only moves block_pos. They are kept as doubles because the
    // interpolation works in doubles: each is converted once, not once per
    // output pair it takes part in.
    double samples[WINDOW + SPU_BLOCK_SAMPLES];
    int block_pos;  // samples of the block taken, 0..SPU_BLOCK_SAMPLES
    int block_flags;
    int32_t hist1, hist2;
    uint32_t counter;  // the fraction between samples, 0..0xFFF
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
static uint32_t s_reverb_size;  // bytes from the base to the end of sound memory
// Each register's offset in bytes, and one 16-bit word, modulo the work
// area: worked out when the registers change, so that a step wraps each
// address with one comparison.
static uint32_t s_reverb_offset[SPU_REVERB_REGISTERS];
static uint32_t s_reverb_word;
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

static void reverb_prepare()
{
    s_reverb_size = SPU_RAM_SIZE - s_reverb_base;
    for (int r = 0; r < SPU_REVERB_REGISTERS; r++)
        s_reverb_offset[r] = (uint32_t)(uint16_t)s_reverb[r] * 8 % s_reverb_size;
    s_reverb_word = 2 % s_reverb_size;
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
    reverb_prepare();
    s_reverb_in[0] = s_reverb_in[1] = 0;
    s_reverb_out[0] = s_reverb_out[1] = 0;
    s_reverb_phase = 0;
}

// A nibble's own part of a sample for each shift (13 and up act as 9),
// scaled by 64 and with the prediction's rounding added, so that the
// prediction only has to add its terms and shift: (x + 64 r) >> 6 is
// (x >> 6) + r.
struct NibbleTable {
    int32_t value[16][16];
    NibbleTable()
    {
        for (int shift = 0; shift < 16; shift++) {
            for (int nibble = 0; nibble < 16; nibble++) {
                int32_t raw = (int16_t)(uint16_t)(nibble << 12) >> (shift >= 13 ? 9 : shift);
                value[shift][nibble] = raw * 64 + 32;
            }
        }
    }
};
static const NibbleTable s_nibbles;

// The prediction is a chain from each sample to the next, so its latency
// sets the decoding speed. One instance per filter makes the coefficients
// constants (filter 0 has no chain at all), only the last sample's product
// waits for the last sample, and the rare clamp is a branch, off the chain.
template <int FILTER, typename Sample>
static void decode_samples(const uint8_t* block, int32_t* hist1, int32_t* hist2, Sample* out)
{
    const int32_t* nibble_value = s_nibbles.value[block[0] & 0xF];
    int32_t h1 = *hist1, h2 = *hist2;
    auto predict = [&](int nibble) {
        int32_t s = (FILTER_POS[FILTER] * h1 + (FILTER_NEG[FILTER] * h2 + nibble_value[nibble])) >> 6;
        if ((uint32_t)(s + 32768) > 0xFFFF) [[unlikely]]
            s = clamp16(s);
        h2 = h1;
        h1 = s;
        return (Sample)s;
    };
    for (int i = 0; i < SPU_BLOCK_SAMPLES / 2; i++) {  // low nibble first
        out[2 * i] = predict(block[2 + i] & 0xF);
        out[2 * i + 1] = predict(block[2 + i] >> 4);
    }
    *hist1 = h1;
    *hist2 = h2;
}

template <typename Sample>
static void decode_block(const uint8_t* block, int32_t* hist1, int32_t* hist2, Sample* out)
{
    switch ((block[0] >> 4) & 7) {
    case 0: decode_samples<0>(block, hist1, hist2, out); break;
    case 1: decode_samples<1>(block, hist1, hist2, out); break;
    case 2: decode_samples<2>(block, hist1, hist2, out); break;
    case 3: decode_samples<3>(block, hist1, hist2, out); break;
    default: decode_samples<4>(block, hist1, hist2, out); break;
    }
}

void spu_decode_block(const uint8_t* block, int32_t* hist1, int32_t* hist2, int16_t* out)
{
    decode_block(block, hist1, hist2, out);
}

// Decodes the block at `current` behind the window's first four samples.
static void load_block(Voice* v)
{
    const uint8_t* block = g_spu_ram + (v->current & BLOCK_MASK);
    decode_block(block, &v->hist1, &v->hist2, v->samples + WINDOW);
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
        memset(v->samples, 0, sizeof v->samples);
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
    reverb_prepare();
}

void spu_clear_reverb_area()
{
    memset(g_spu_ram + s_reverb_base, 0, SPU_RAM_SIZE - s_reverb_base);
}

// One step of the envelope, taken when its wait (counted down once per
// output pair) runs out. The decay field is 4 bits scaled by 4, so its
// shift reaches 60: the wait is worked out in 64 bits and held at INT32_MAX
// (a step that never comes in practice).
static void envelope_step(Voice* v)
{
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

// The spline over the window at `x`, truncated toward zero.
static inline int32_t interpolate(const double* x, uint32_t counter)
{
    const double* w = s_spline.w[counter & 0xFFF];
    return (int32_t)(w[0] * x[0] + w[1] * x[1] + w[2] * x[2] + w[3] * x[3]);
}

// Moves on to the block after the one just used up, by that block's flags,
// and keeps the last four samples before it. 0 when the voice has ended.
static int next_block(Voice* v)
{
    memcpy(v->samples, v->samples + SPU_BLOCK_SAMPLES, WINDOW * sizeof v->samples[0]);
    if (v->block_flags & SPU_FLAG_LOOP_END) {
        v->current = v->repeat;
        if (!(v->block_flags & SPU_FLAG_LOOP_REPEAT)) {
            v->phase = SPU_PHASE_OFF;
            v->level = 0;
            return 0;
        }
    } else {
        v->current = (v->current + SPU_BLOCK_SIZE) & ADDRESS_MASK;
    }
    load_block(v);
    return 1;
}

// Mixes `frames` pairs of one playing voice into `dry`, and into `wet` when
// SEND (the voice feeds the reverb). The loop runs over one voice so that
// its position, pitch, volumes and envelope stay in registers; everything
// that changes rarely (an envelope step, a new block) leaves the loop body
// through a branch that is almost never taken. A pitch of at most 0x4000
// takes up to four samples per pair, never more than one block's worth, so
// a pair starts at most one new block.
template <bool SEND>
static void voice_render(Voice* v, int frames, int32_t (*dry)[2], int32_t (*wet)[2])
{
    const uint32_t step = (uint32_t)(v->pitch < (int)SPU_PITCH_MAX ? v->pitch : (int)SPU_PITCH_MAX);
    const int32_t volume_left = v->volume[0], volume_right = v->volume[1];
    uint32_t counter = v->counter;
    int pos = v->block_pos;
    int32_t wait = v->wait;
    int32_t level = v->level;
    const double* samples = v->samples;
    for (int f = 0; f < frames; f++) {
        if (--wait <= 0) {
            envelope_step(v);
            // A release ends at level 0, so its last pair adds nothing.
            if (v->phase == SPU_PHASE_OFF)
                break;
            wait = v->wait;
            level = v->level;
        }
        int32_t scaled = (interpolate(samples + pos, counter) * level) >> 14;
        scaled &= ~1;
        int32_t left = (volume_left * scaled) >> 15;
        int32_t right = (volume_right * scaled) >> 15;
        dry[f][0] += left;
        dry[f][1] += right;
        if (SEND) {
            wet[f][0] += left;
            wet[f][1] += right;
        }
        counter += step;
        pos += (int)(counter >> 12);
        counter &= 0xFFF;
        if (pos > SPU_BLOCK_SAMPLES) {
            if (!next_block(v))
                break;
            pos -= SPU_BLOCK_SAMPLES;
        }
    }
    v->counter = counter;
    v->block_pos = pos;
    v->wait = wait;
}

// The work area, a ring from the base to the end of sound memory, seen
// from the current position. A step works on this copy, held in registers;
// its offsets are taken modulo the ring's size already.
struct ReverbRing {
    uint32_t base, size;
    uint32_t position;  // the current address less the base
};

static inline uint32_t reverb_address(const ReverbRing& ring, uint32_t offset)
{
    uint32_t o = ring.position + offset;
    if (o >= ring.size)
        o -= ring.size;
    return (ring.base + o) & WORD_MASK;
}

// The distance from b back to a around the ring.
static inline uint32_t ring_difference(const ReverbRing& ring, uint32_t a, uint32_t b)
{
    return a >= b ? a - b : a + ring.size - b;
}

static inline int32_t reverb_read(const ReverbRing& ring, uint32_t offset)
{
    return (int16_t)psx_read16(g_spu_ram + reverb_address(ring, offset));
}

static inline void reverb_write(const ReverbRing& ring, uint32_t offset, int32_t value)
{
    psx_write16(g_spu_ram + reverb_address(ring, offset), (uint16_t)clamp16(value));
}

static inline uint32_t reg_offset(int r)
{
    return s_reverb_offset[r];
}

static inline int32_t mul(int32_t a, int r)
{
    return (int32_t)(((int64_t)a * s_reverb[r]) >> 15);
}

// One reflection: the wall at M moves toward the input plus the delayed
// reflection at D.
static inline void reflection(const ReverbRing& ring, int m, int32_t in, int d)
{
    int32_t previous = reverb_read(ring, ring_difference(ring, reg_offset(m), s_reverb_word));
    int32_t target = in + mul(reverb_read(ring, reg_offset(d)), R_VWALL) - previous;
    reverb_write(ring, reg_offset(m), previous + mul(target, R_VIIR));
}

static inline int32_t all_pass(const ReverbRing& ring, int32_t in, int m, int d, int coefficient)
{
    int32_t t = reverb_read(ring, ring_difference(ring, reg_offset(m), reg_offset(d)));
    in -= mul(t, coefficient);
    reverb_write(ring, reg_offset(m), in);
    return mul(in, coefficient) + t;
}

static inline int32_t comb(const ReverbRing& ring, int m1, int m2, int m3, int m4)
{
    return mul(reverb_read(ring, reg_offset(m1)), R_VCOMB1) + mul(reverb_read(ring, reg_offset(m2)), R_VCOMB2) +
           mul(reverb_read(ring, reg_offset(m3)), R_VCOMB3) + mul(reverb_read(ring, reg_offset(m4)), R_VCOMB4);
}

static void reverb_step()
{
    if (!s_reverb_on) {
        s_reverb_out[0] = s_reverb_out[1] = 0;
        return;
    }
    const ReverbRing ring = {s_reverb_base, s_reverb_size, s_reverb_current - s_reverb_base};
    int32_t lin = mul(clamp16(s_reverb_in[0] / 2), R_VLIN);
    int32_t rin = mul(clamp16(s_reverb_in[1] / 2), R_VRIN);
    reflection(ring, R_MLSAME, lin, R_DLSAME);
    reflection(ring, R_MRSAME, rin, R_DRSAME);
    reflection(ring, R_MLDIFF, lin, R_DRDIFF);
    reflection(ring, R_MRDIFF, rin, R_DLDIFF);
    int32_t lout = comb(ring, R_MLCOMB1, R_MLCOMB2, R_MLCOMB3, R_MLCOMB4);
    int32_t rout = comb(ring, R_MRCOMB1, R_MRCOMB2, R_MRCOMB3, R_MRCOMB4);
    lout = all_pass(ring, lout, R_MLAPF1, R_DAPF1, R_VAPF1);
    rout = all_pass(ring, rout, R_MRAPF1, R_DAPF1, R_VAPF1);
    lout = all_pass(ring, lout, R_MLAPF2, R_DAPF2, R_VAPF2);
    rout = all_pass(ring, rout, R_MRAPF2, R_DAPF2, R_VAPF2);
    s_reverb_out[0] = clamp16((int32_t)(((int64_t)s_reverb_volume[0] * lout) >> 15));
    s_reverb_out[1] = clamp16((int32_t)(((int64_t)s_reverb_volume[1] * rout) >> 15));
    s_reverb_current = reverb_address(ring, s_reverb_word);
}

// Whether a playing voice could read a block of the reverb's work area
// within the next `frames` pairs. Each block a voice loads is the one after
// the last or a jump back to its repeat address, which is a block it has
// played, so it stays within as many blocks past `current` or `repeat` as
// it can load: at four samples a pair, 4 * frames / 28 + 1, and the last
// one's own 16 bytes (one more block is spare). The area reaches the end of
// sound memory, so a run that wraps past the end meets it too.
static int voices_may_read_reverb_area(int frames)
{
    const uint32_t reach = SPU_BLOCK_SIZE * (uint32_t)(4 * frames / SPU_BLOCK_SAMPLES + 3);
    for (const Voice& v : s_voices) {
        if (v.phase != SPU_PHASE_OFF && (v.current + reach > s_reverb_base || v.repeat + reach > s_reverb_base))
            return 1;
    }
    return 0;
}

// One call makes a whole video frame of sound, in chunks: every playing
// voice mixes a chunk into the dry and reverb sums, then the reverb and the
// main volume make the chunk's output pairs. A voice that plays from the
// reverb's work area must hear each pair's reverb writes, so then a chunk
// is a single pair.
void spu_render(int16_t* out, int frames)
{
    enum { CHUNK = 256 };
    const int32_t main_left = s_main_volume[0], main_right = s_main_volume[1];
    for (int done = 0, n; done < frames; done += n) {
        n = frames - done < CHUNK ? frames - done : CHUNK;
        if (s_reverb_on && voices_may_read_reverb_area(n))
            n = 1;
        int32_t dry[CHUNK][2], wet[CHUNK][2];
        memset(dry, 0, sizeof dry[0] * (size_t)n);
        memset(wet, 0, sizeof wet[0] * (size_t)n);
        for (int i = 0; i < SPU_VOICES; i++) {
            Voice* v = &s_voices[i];
            if (v->phase == SPU_PHASE_OFF)
                continue;
            if (v->reverb)
                voice_render<true>(v, n, dry, wet);
            else
                voice_render<false>(v, n, dry, wet);
        }
        int16_t* o = out + 2 * done;
        for (int f = 0; f < n; f++) {
            s_reverb_in[0] += wet[f][0];
            s_reverb_in[1] += wet[f][1];
            if (++s_reverb_phase == 2) {
                reverb_step();
                s_reverb_in[0] = s_reverb_in[1] = 0;
                s_reverb_phase = 0;
            }
            int32_t l = clamp16(dry[f][0]) + s_reverb_out[0];
            int32_t r = clamp16(dry[f][1]) + s_reverb_out[1];
            o[2 * f] = (int16_t)clamp16((int32_t)((2 * (int64_t)main_left * l) >> 15));
            o[2 * f + 1] = (int16_t)clamp16((int32_t)((2 * (int64_t)main_right * r) >> 15));
        }
    }
}
