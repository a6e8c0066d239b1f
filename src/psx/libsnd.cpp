#include "psx/libsnd.h"

#include <string.h>

#include <initializer_list>

#include "psx/exe_tables.h"
#include "psx/libetc.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/spu.h"
#include "psx/system.h"

// The bank header as the library reads it (little-endian).
enum : uint32_t {
    VAB_MAGIC = 0x56414270,  // "pBAV"
    VAB_PROGRAM_COUNT = 0x12,
    VAB_MASTER_VOLUME = 0x18,
    VAB_PROGRAMS = 0x20,  // 128 x 16 bytes
    VAB_PROGRAM_SIZE = 16,
    VAB_TONES = 0x820,  // P x 16 x 32 bytes
    VAB_TONE_SIZE = 32,
    VAB_TONES_PER_PROGRAM = 16,
    VAB_SAMPLES = 256,  // the size table, 16-bit sizes in units of 8 bytes
    // Program attributes.
    PROG_TONES = 0,
    PROG_VOL = 1,
    PROG_PAN = 4,
    // Tone attributes.
    TONE_MODE = 1,
    TONE_VOL = 2,
    TONE_PAN = 3,
    TONE_CENTER = 4,
    TONE_SHIFT = 5,
    TONE_MIN = 6,
    TONE_MAX = 7,
    TONE_PBMIN = 12,
    TONE_PBMAX = 13,
    TONE_ADSR1 = 16,
    TONE_ADSR2 = 18,
    TONE_VAG = 22,
    TONE_MODE_REVERB = 0x04,
    // The first byte of sound memory given to samples.
    SPU_SAMPLE_START = 0x1010,
};

// A sequence: a 15-byte header (resolution and tempo big-endian), then
// delta times and events.
enum : uint32_t {
    SEQ_RESOLUTION = 8,
    SEQ_TEMPO = 10,
    SEQ_EVENTS = 15,
    SEQ_DEFAULT_TEMPO = 500000,
    DELTA_BYTES_MAX = 4,
    // Controllers and meta events.
    CC_DATA_ENTRY = 6,
    CC_VOLUME = 7,
    CC_PAN = 10,
    CC_EXPRESSION = 11,
    CC_NRPN = 99,
    NRPN_LOOP_START = 20,
    NRPN_LOOP_END = 30,
    LOOP_ENDLESS = 127,
    META_TEMPO = 0x51,
    META_END = 0x2F,
};

enum { MIDI_CHANNELS = 16, OWNER_NONE = -1 };

struct Vab {
    int open;
    uint32_t header;  // console address
    int programs;     // checked when the bank was opened
    uint32_t vag_address[VAB_SAMPLES];
};

struct Channel {
    uint8_t program;
    uint8_t volume;
    uint8_t pan;
    uint8_t expression;
    int8_t bend;
    uint8_t nrpn;
    uint8_t data_entry_pending;
};

struct Seq {
    int open;
    int playing;
    int paused;
    uint32_t data;  // console address of the file
    uint32_t size;  // bytes that may be read from `data`
    uint32_t pos;
    int vab;
    uint32_t resolution;
    uint32_t tempo;
    int64_t ticks;
    int64_t wait;  // 16.16 ticks until the next event
    uint8_t running;
    int plays_left;
    int volume[2];
    uint32_t loop_pos;
    int loop_count;
    int music;
    Channel ch[MIDI_CHANNELS];
};

struct VoiceOwner {
    int seq;
    int channel;
    int note;
    uint32_t age;
    int music;
};

static Vab s_vabs[LIBSND_VABS];
static Seq s_seqs[LIBSND_SEQS];
static VoiceOwner s_owners[SPU_VOICES];
static uint32_t s_spu_alloc;
static uint32_t s_age;
// The host's settings, not state of a run: they outlive the reset.
static int s_volume_master = 100;
static int s_volume_music = 100;
static int s_volume_effects = 100;

static void libsnd_reset()
{
    memset(s_vabs, 0, sizeof s_vabs);
    memset(s_seqs, 0, sizeof s_seqs);
    memset(s_owners, 0, sizeof s_owners);
    for (VoiceOwner& o : s_owners)
        o.seq = OWNER_NONE;
    s_spu_alloc = SPU_SAMPLE_START;
    s_age = 0;
    spu_reset();
}
PSX_RUN_RESET(libsnd_reset);

static const uint8_t* at(uint32_t address)
{
    return psx_ptr_as<const uint8_t>(address);
}

void SsInit()
{
    libsnd_reset();
}

void SsStart()
{
}

void SsSetTableSize(void*, int, int)
{
}

void SsSetTickMode(int)
{
}

void SsSetReservedVoice(int)
{
}

void SsSetSerialAttr(int, int, int)
{
}

void SsSetSerialVol(int, int, int)
{
}

void psx_set_sound_volumes(int master, int music, int effects)
{
    psx_sound_lock();
    s_volume_master = master;
    s_volume_music = music;
    s_volume_effects = effects;
    psx_sound_unlock();
}

// ---- Banks

int SsVabTransfer(uint8_t* vh_addr, uint8_t* vb_addr, int vab_id, int)
{
    uint32_t vh = psx_addr(vh_addr);
    if (!psx_ram_contains(vh, VAB_TONES) || psx_read32(at(vh)) != VAB_MAGIC) {
        psx_log("LIBSND: not a VAB header");
        return -1;
    }
    uint32_t programs = psx_read16(at(vh + VAB_PROGRAM_COUNT));
    if (programs > LIBSND_PROGRAMS_MAX) {
        psx_log("LIBSND: VAB with %u programs (at most %d)", programs, LIBSND_PROGRAMS_MAX);
        return -1;
    }
    uint32_t sizes = vh + VAB_TONES + programs * VAB_TONES_PER_PROGRAM * VAB_TONE_SIZE;
    if (!psx_ram_contains(vh, sizes + 2 * VAB_SAMPLES - vh)) {
        psx_log("LIBSND: VAB header runs past console memory");
        return -1;
    }
    int id = vab_id;
    if (vab_id & 0x8000) {
        id = -1;
        for (int i = 0; i < LIBSND_VABS && id < 0; i++)
            if (!s_vabs[i].open)
                id = i;
    }
    if (id < 0 || id >= LIBSND_VABS)
        return -1;

    uint32_t addresses[VAB_SAMPLES];
    uint32_t total = 0;
    for (uint32_t i = 0; i < VAB_SAMPLES; i++) {
        addresses[i] = s_spu_alloc + total;
        total += 8u * psx_read16(at(sizes + 2 * i));  // at most 256 x 0x7FFF8: no wrap
    }
    if (s_spu_alloc + total > SPU_RAM_SIZE) {
        psx_log("LIBSND: VAB too big for SPU RAM");
        return -1;
    }
    uint32_t vb = psx_addr(vb_addr);
    if (total > 0 && !psx_ram_contains(vb, total)) {
        psx_log("LIBSND: VAB body outside console memory");
        return -1;
    }
    if (total > 0)
        memcpy(g_spu_ram + s_spu_alloc, at(vb), total);
    s_spu_alloc += total;
    Vab* vab = &s_vabs[id];
    vab->open = 1;
    vab->header = vh;
    vab->programs = (int)programs;
    memcpy(vab->vag_address, addresses, sizeof addresses);
    return id;
}

void SsVabClose(int vab_id)
{
    if (vab_id >= 0 && vab_id < LIBSND_VABS)
        s_vabs[vab_id].open = 0;
}

// ---- Voices

uint16_t libsnd_note_pitch(int note, int centre, int fine)
{
    int q = fine / 128, r = fine % 128;
    int n = note - centre + q;
    if (r < 0) {
        n -= 1;
        r += 128;
    }
    int octave = (n >= 0 ? n / 12 : -((-n + 11) / 12)) - 2;
    int semitone = n - 12 * (octave + 2);
    if (octave >= 0)
        return 0x3FFF;
    int k = -octave;
    if (k > 16)
        return 0;
    uint32_t factor = (uint32_t)psx_read16(at(PSX_EXE_SEMITONE_TABLE + 2 * (uint32_t)semitone)) *
                      psx_read16(at(PSX_EXE_FINE_TABLE + 2 * (uint32_t)r));
    return (uint16_t)(((1u << (k - 1)) + (factor >> 16)) >> k);
}

static int pan_byte(uint8_t x)
{
    return x > 127 ? 127 : x;
}

static int volume7(int v)
{
    return v < 0 ? 0 : v > 127 ? 127 : v;
}

// Starts one tone of a program on a voice. `p` is below the bank's program
// count and `t` below 16, so every attribute read lies inside the header.
static void start_voice(int voice, const Vab* vab, int p, int t, int note, int fine, int vol_left, int vol_right,
                        int velocity, int channel_pan, int music)
{
    const uint8_t* header = at(vab->header);
    const uint8_t* program = header + VAB_PROGRAMS + p * VAB_PROGRAM_SIZE;
    const uint8_t* tone = header + VAB_TONES + (p * VAB_TONES_PER_PROGRAM + t) * VAB_TONE_SIZE;

    uint64_t gain1 = (uint64_t)header[VAB_MASTER_VOLUME] * (uint32_t)velocity * 16383 / 16129;
    uint64_t gain2 = (uint64_t)program[PROG_VOL] * tone[TONE_VOL] * gain1 / 16129;
    uint64_t left = (uint64_t)volume7(vol_left) * gain2 / 127;
    uint64_t right = (uint64_t)volume7(vol_right) * gain2 / 127;
    for (int x : {pan_byte(tone[TONE_PAN]), pan_byte(program[PROG_PAN]), channel_pan}) {
        if (x < 64)
            right = right * (uint64_t)x / 63;
        else
            left = left * (uint64_t)(127 - x) / 63;
    }
    uint64_t user = (uint64_t)volume7(music ? s_volume_music : s_volume_effects);
    uint64_t l = left * left / 16383 * user / 100;
    uint64_t r = right * right / 16383 * user / 100;
    spu_voice_set_volume(voice, (int)(l > 0x7FFF ? 0x7FFF : l), (int)(r > 0x7FFF ? 0x7FFF : r));

    spu_voice_set_pitch(voice, libsnd_note_pitch(note, tone[TONE_CENTER], fine + tone[TONE_SHIFT]));
    spu_voice_set_start(voice, vab->vag_address[tone[TONE_VAG]]);
    spu_voice_set_adsr(voice, psx_read16(tone + TONE_ADSR1), psx_read16(tone + TONE_ADSR2));
    spu_voice_set_reverb(voice, (tone[TONE_MODE] & TONE_MODE_REVERB) != 0);
    spu_key_on(1u << voice);
    s_owners[voice].age = ++s_age;
    s_owners[voice].music = music;
}

// The highest free voice; else the oldest in release; else the oldest.
static int allocate_voice()
{
    for (int v = SPU_VOICES - 1; v >= 0; v--)
        if (!spu_voice_active(v))
            return v;
    int oldest = -1;
    for (int v = 0; v < SPU_VOICES; v++)
        if (spu_voice_releasing(v) && (oldest < 0 || s_owners[v].age < s_owners[oldest].age))
            oldest = v;
    if (oldest >= 0)
        return oldest;
    oldest = 0;
    for (int v = 1; v < SPU_VOICES; v++)
        if (s_owners[v].age < s_owners[oldest].age)
            oldest = v;
    return oldest;
}

static void key_off_seq(int seq)
{
    for (int v = 0; v < SPU_VOICES; v++) {
        if (s_owners[v].seq == seq) {
            spu_key_off(1u << v);
            s_owners[v].seq = OWNER_NONE;
        }
    }
}

int SsUtKeyOnV(int voice, int vab_id, int prog, int tone, int note, int fine, int voll, int volr)
{
    if (voice < 0 || voice >= SPU_VOICES || vab_id < 0 || vab_id >= LIBSND_VABS || !s_vabs[vab_id].open)
        return -1;
    const Vab* vab = &s_vabs[vab_id];
    if (prog < 0 || prog >= vab->programs || tone < 0 || tone >= (int)VAB_TONES_PER_PROGRAM)
        return -1;
    if (fine < -0x8000 || fine > 0x7FFF)
        fine = fine < 0 ? -0x8000 : 0x7FFF;
    start_voice(voice, vab, prog, tone, note & 0x7F, fine, voll, volr, 127, 64, 0);
    s_owners[voice].seq = OWNER_NONE;
    return 0;
}

int SsUtKeyOffV(int voice)
{
    if (voice < 0 || voice >= SPU_VOICES)
        return -1;
    spu_key_off(1u << voice);
    return 0;
}

void SsUtAllKeyOff(int)
{
    spu_key_off((1u << SPU_VOICES) - 1);
    for (VoiceOwner& o : s_owners)
        o.seq = OWNER_NONE;
}

int SsUtSetVVol(int voice, int voll, int volr)
{
    if (voice < 0 || voice >= SPU_VOICES)
        return -1;
    spu_voice_set_volume(voice, s_volume_effects * voll * 129 / 100, s_volume_effects * volr * 129 / 100);
    return 0;
}

void SsSetMVol(int voll, int volr)
{
    spu_set_main_volume(s_volume_master * voll * 129 / 100, s_volume_master * volr * 129 / 100);
}

void SsSetRVol(int voll, int volr)
{
    spu_set_reverb_volume(voll * 32767 / 127, volr * 32767 / 127);
}

void SsUtSetReverbDepth(int ldepth, int rdepth)
{
    SsSetRVol(ldepth, rdepth);
}

int SsUtSetReverbType(int type)
{
    int t = type & 0x7F;
    if (t >= PSX_EXE_REVERB_TYPES)
        return -1;
    uint16_t regs[PSX_EXE_REVERB_REGISTERS];
    uint32_t preset = PSX_EXE_REVERB_PRESETS + PSX_EXE_REVERB_PRESET_STRIDE * (uint32_t)t;
    for (int i = 0; i < PSX_EXE_REVERB_REGISTERS; i++)
        regs[i] = psx_read16(at(preset + 2 * (uint32_t)i));
    spu_set_reverb_registers(regs, psx_read32(at(PSX_EXE_REVERB_STARTS + 4 * (uint32_t)t)) * 8);
    return type;
}

int SpuClearReverbWorkArea(int)
{
    spu_clear_reverb_area();
    return 0;
}

void SsUtReverbOn()
{
    spu_set_reverb_enabled(1);
}

// ---- Sequences

static Seq* open_seq(int seq)
{
    return seq >= 0 && seq < LIBSND_SEQS && s_seqs[seq].open ? &s_seqs[seq] : nullptr;
}

// The next byte of the stream, or -1 at the sequence's end.
static int seq_byte(Seq* s)
{
    if (s->pos >= s->size)
        return -1;
    return at(s->data)[s->pos++];
}

// A delta time of at most four bytes, or -1 at the sequence's end.
static int64_t seq_delta(Seq* s)
{
    int64_t delta = 0;
    for (uint32_t i = 0; i < DELTA_BYTES_MAX; i++) {
        int b = seq_byte(s);
        if (b < 0)
            return -1;
        delta = delta << 7 | (b & 0x7F);
        if (!(b & 0x80))
            break;
    }
    return delta;
}

static void reset_channels(Seq* s)
{
    for (Channel& c : s->ch)
        c = Channel{0, 127, 64, 127, 0, 0, 0};
}

// Back to the first event; 0 when the stream ends before it.
static int rewind_seq(Seq* s)
{
    s->running = 0;
    s->pos = SEQ_EVENTS;
    int64_t delta = seq_delta(s);
    s->wait = delta * 65536;
    s->loop_pos = s->pos;
    s->loop_count = 0;
    reset_channels(s);
    return delta >= 0;
}

static void stop_seq(int seq)
{
    s_seqs[seq].playing = 0;
    key_off_seq(seq);
}

int SsSeqOpen(uint8_t* addr, int vab_id)
{
    uint32_t data = psx_addr(addr);
    if (!psx_ram_contains(data, SEQ_EVENTS + 1)) {
        psx_log("LIBSND: sequence outside console memory");
        return -1;
    }
    for (int i = 0; i < LIBSND_SEQS; i++) {
        Seq* s = &s_seqs[i];
        if (s->open)
            continue;
        memset(s, 0, sizeof *s);
        s->data = data;
        s->size = PSX_RAM_END - data;
        s->vab = vab_id;
        const uint8_t* d = at(data);
        s->resolution = (uint32_t)d[SEQ_RESOLUTION] << 8 | d[SEQ_RESOLUTION + 1];
        s->tempo = (uint32_t)d[SEQ_TEMPO] << 16 | (uint32_t)d[SEQ_TEMPO + 1] << 8 | d[SEQ_TEMPO + 2];
        s->volume[0] = s->volume[1] = 127;
        rewind_seq(s);
        s->open = 1;
        return i;
    }
    return -1;
}

void libsnd_seq_set_size(int seq, uint32_t size)
{
    Seq* s = open_seq(seq);
    if (s && size < s->size)
        s->size = size;
}

void SsSeqPlay(int seq, int, int l_count)
{
    Seq* s = open_seq(seq);
    if (!s)
        return;
    key_off_seq(seq);
    s->ticks = 0;
    rewind_seq(s);
    s->plays_left = l_count;
    s->music = l_count == 0;
    s->playing = 1;
    s->paused = 0;
}

void SsSeqPause(int seq)
{
    if (Seq* s = open_seq(seq)) {
        s->paused = 1;
        key_off_seq(seq);
    }
}

void SsSeqReplay(int seq)
{
    if (Seq* s = open_seq(seq))
        s->paused = 0;
}

void SsSeqStop(int seq)
{
    if (open_seq(seq))
        stop_seq(seq);
}

void SsSeqClose(int seq)
{
    if (Seq* s = open_seq(seq)) {
        key_off_seq(seq);
        s->open = 0;
        s->playing = 0;
    }
}

void SsSeqSetVol(int seq, int voll, int volr)
{
    if (Seq* s = open_seq(seq)) {
        s->volume[0] = voll;
        s->volume[1] = volr;
    }
}

int libsnd_seq_playing(int seq)
{
    Seq* s = open_seq(seq);
    return s && s->playing;
}

static void note_off(int seq, int channel, int note)
{
    for (int v = 0; v < SPU_VOICES; v++) {
        const VoiceOwner& o = s_owners[v];
        if (o.seq == seq && o.channel == channel && o.note == note) {
            spu_key_off(1u << v);
            s_owners[v].seq = OWNER_NONE;
        }
    }
}

// Sounds every tone of the channel's program whose key range holds the
// note. Programs the bank does not have are not played.
static void note_on(int seq, int channel, int note, int velocity)
{
    Seq* s = &s_seqs[seq];
    if (s->vab < 0 || s->vab >= LIBSND_VABS || !s_vabs[s->vab].open)
        return;
    const Vab* vab = &s_vabs[s->vab];
    const Channel& ch = s->ch[channel];
    int p = ch.program;
    if (p >= vab->programs)
        return;
    const uint8_t* header = at(vab->header);
    int tones = header[VAB_PROGRAMS + p * VAB_PROGRAM_SIZE + PROG_TONES];
    for (int k = 0; k < (int)VAB_TONES_PER_PROGRAM && k < tones; k++) {
        const uint8_t* tone = header + VAB_TONES + (p * VAB_TONES_PER_PROGRAM + k) * VAB_TONE_SIZE;
        if (note < tone[TONE_MIN] || note > tone[TONE_MAX])
            continue;
        int voice = allocate_voice();
        int fine = ch.bend * (ch.bend < 0 ? tone[TONE_PBMIN] : tone[TONE_PBMAX]) * 2;
        int vel = (ch.volume * velocity / 127) * ch.expression / 127;
        start_voice(voice, vab, p, k, note, fine, s->volume[0], s->volume[1], vel, ch.pan, s->music);
        s_owners[voice].seq = seq;
        s_owners[voice].channel = channel;
        s_owners[voice].note = note;
    }
}

enum EventResult { EVENT_NEXT, EVENT_FRAME_DONE, EVENT_RAN_OUT };

// One event and the delta time after it. MIDI data bytes are taken to 7
// bits, whatever the file holds.
static EventResult seq_event(int seq)
{
    Seq* s = &s_seqs[seq];
    int b = seq_byte(s);
    if (b < 0)
        return EVENT_RAN_OUT;
    int status;
    int first = -1;
    if (b & 0x80) {
        status = b;
        if (b < 0xF0)
            s->running = (uint8_t)b;
    } else {
        status = s->running;
        first = b;
    }
    auto data = [&]() {
        if (first >= 0) {
            int d = first;
            first = -1;
            return d;
        }
        int d = seq_byte(s);
        return d < 0 ? -1 : d & 0x7F;
    };
    int c = status & 0xF;
    Channel& ch = s->ch[c];
    switch (status & 0xF0) {
    case 0x90:
    case 0x80: {
        int d1 = data(), d2 = data();
        if (d1 < 0 || d2 < 0)
            return EVENT_RAN_OUT;
        if ((status & 0xF0) == 0x90 && d2 > 0)
            note_on(seq, c, d1, d2);
        else
            note_off(seq, c, d1);
        break;
    }
    case 0xA0: {
        int d1 = data(), d2 = data();
        if (d1 < 0 || d2 < 0)
            return EVENT_RAN_OUT;
        break;
    }
    case 0xB0: {
        int d1 = data(), d2 = data();
        if (d1 < 0 || d2 < 0)
            return EVENT_RAN_OUT;
        if (d1 == CC_VOLUME) {
            ch.volume = (uint8_t)d2;
        } else if (d1 == CC_PAN) {
            ch.pan = (uint8_t)d2;
        } else if (d1 == CC_EXPRESSION) {
            ch.expression = (uint8_t)d2;
        } else if (d1 == CC_NRPN) {
            ch.nrpn = (uint8_t)d2;
            ch.data_entry_pending = 1;
            if (d2 == NRPN_LOOP_END && s->loop_count != 0) {
                if (s->loop_count > 0)
                    s->loop_count--;
                if (s->loop_pos != s->pos) {
                    s->pos = s->loop_pos;
                    int64_t delta = seq_delta(s);
                    if (delta < 0)
                        return EVENT_RAN_OUT;
                    s->wait += delta * 65536;
                    return EVENT_NEXT;
                }
            }
        } else if (d1 == CC_DATA_ENTRY) {
            if (ch.data_entry_pending && ch.nrpn == NRPN_LOOP_START) {
                s->loop_count = d2 == LOOP_ENDLESS ? -1 : d2;
                s->loop_pos = s->pos;
            }
            ch.data_entry_pending = 0;
        }
        break;
    }
    case 0xC0: {
        int d1 = data();
        if (d1 < 0)
            return EVENT_RAN_OUT;
        ch.program = (uint8_t)d1;
        break;
    }
    case 0xD0:
        if (data() < 0)
            return EVENT_RAN_OUT;
        break;
    case 0xE0: {
        int d1 = data();
        if (d1 < 0)
            return EVENT_RAN_OUT;
        ch.bend = (int8_t)(d1 - 64);
        break;
    }
    default:
        if (status == 0xFF) {
            int type = seq_byte(s);
            if (type < 0)
                return EVENT_RAN_OUT;
            if (type == META_TEMPO) {
                int t0 = seq_byte(s), t1 = seq_byte(s), t2 = seq_byte(s);
                if (t0 < 0 || t1 < 0 || t2 < 0)
                    return EVENT_RAN_OUT;
                s->tempo = (uint32_t)t0 << 16 | (uint32_t)t1 << 8 | (uint32_t)t2;
            } else if (type == META_END) {
                if (s->plays_left == 1) {
                    stop_seq(seq);
                    return EVENT_FRAME_DONE;
                }
                if (s->plays_left > 1)
                    s->plays_left--;
                if (!rewind_seq(s))
                    return EVENT_RAN_OUT;
                return EVENT_FRAME_DONE;
            }
        }
        // Status 0 (no running status yet) and 0xF0..0xFE carry nothing.
        break;
    }
    int64_t delta = seq_delta(s);
    if (delta < 0)
        return EVENT_RAN_OUT;
    s->wait += delta * 65536;
    return EVENT_NEXT;
}

void libsnd_tick()
{
    for (int i = 0; i < LIBSND_SEQS; i++) {
        Seq* s = &s_seqs[i];
        if (!s->open || !s->playing || s->paused)
            continue;
        int64_t tempo = s->tempo ? s->tempo : SEQ_DEFAULT_TEMPO;
        s->wait -= (int64_t)s->resolution * 65536000000LL / (tempo * 60);
        int events = 0;
        while (s->playing && s->wait <= 0) {
            if (++events > LIBSND_EVENTS_PER_TICK) {
                psx_log("LIBSND: sequence %d handles more than %d events in one frame: stopped", i,
                        LIBSND_EVENTS_PER_TICK);
                stop_seq(i);
                break;
            }
            EventResult r = seq_event(i);
            if (r == EVENT_RAN_OUT) {
                psx_log("LIBSND: sequence %d runs past its end: stopped", i);
                stop_seq(i);
                break;
            }
            if (r == EVENT_FRAME_DONE)
                break;
        }
    }
}
