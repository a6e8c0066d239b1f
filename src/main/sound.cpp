#include "main/sound.h"

#include "main/cd.h"
#include "main/disc_layout.h"
#include "main/lz.h"
#include "psx/libcd.h"
#include "psx/libetc.h"
#include "psx/libsnd.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/overlays.h"

// The bank image's table: word 1 the packed header, word 2 the samples,
// word 3 + i the packed sequence i; offsets from the image's start.
enum : uint32_t {
    IMAGE_VAB_HEADER_WORD = 1,
    IMAGE_VAB_BODY_WORD = 2,
    IMAGE_SEQ_WORD = 3,
    // Where the instrument bank's header keeps its program count and its
    // table of sample sizes (16-bit, in units of 8 bytes).
    VAB_PROGRAM_COUNT = 0x12,
    VAB_TONES = 0x820,
    VAB_PROGRAM_TONES_SIZE = 16 * 32,
    VAB_SAMPLE_COUNT = 256,
    VAB_PROGRAMS_MAX = 128,
};

PSX_PART_MAIN SoundBank g_sound_banks[SOUND_BANK_COUNT] = {{
    -1,
    SOUND_SEQ_COUNT,
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    SOUND_PACKED_SIZE,
    {37, 37, 37, 37, 37, 37, 37, 37, 54, 450, 304, 37, 37, 37, 37, 37, 49, 346, 930, 9939, 9605, 13430, 0},
    0,
}};
PSX_PART_MAIN int g_sound_pak_lba;
PSX_PART_MAIN int g_current_song = SONG_NONE;
PSX_PART_MAIN int g_song_paused;

// Effect n is the bank's sequence n (numbered from 1 here).
static const SoundEffect SOUND_EFFECTS[SOUND_EFFECT_COUNT] = {
    {0, 0, 0, 0, 0, 1},  {0, 0, 0, 0, 0, 2},  {0, 0, 0, 0, 0, 3},  {0, 0, 0, 0, 0, 4},  {0, 0, 0, 0, 0, 5},
    {0, 0, 0, 0, 0, 6},  {0, 0, 0, 0, 0, 7},  {0, 0, 0, 0, 0, 8},  {0, 0, 0, 0, 0, 9},  {0, 0, 0, 0, 0, 10},
    {0, 0, 0, 0, 0, 11}, {0, 0, 0, 0, 0, 12}, {0, 0, 0, 0, 0, 13}, {0, 0, 0, 0, 0, 14}, {0, 0, 0, 0, 0, 15},
    {0, 0, 0, 0, 0, 16}, {0, 0, 0, 0, 0, 17}, {0, 0, 0, 0, 0, 18},
};

static const Song SONGS[SONG_COUNT] = {{0, 0, 18}, {0, 0, 19}, {0, 0, 20}, {0, 0, 21}};

static_assert(SOUND_SEQ_COUNT < SOUND_BANK_SEQS);

void sound_set_reverb(int type, int depth)
{
    // Silent while the reverb area is rebuilt and settles.
    SsSetMVol(0, 0);
    SpuClearReverbWorkArea(0);
    SsUtSetReverbType(type);
    SsUtReverbOn();
    for (int i = 0; i < SOUND_REVERB_SETTLE_BLANKS; i++)
        VSync(0);
    SsUtSetReverbDepth(depth, depth);
    SsSetRVol(63, 63);
    SsSetMVol(127, 127);
}

void sound_init()
{
    SsInit();
    sound_set_reverb(SOUND_REVERB_TYPE, SOUND_REVERB_DEPTH);
    // Room for every sequence of the bank, one track each; the sequencer
    // steps once per vertical blank; all 24 voices are the library's.
    SsSetTableSize(nullptr, SOUND_BANK_SEQS, 1);
    SsSetTickMode(1);
    SsUtAllKeyOff(0);
    SsSetReservedVoice(24);
    g_sound_pak_lba = cd_find_file_lba(DISC_SOUND_PACK_FILE);
    CdlATV mix = {128, 0, 128, 0};
    CdMix(&mix);
    SsSetSerialAttr(0, 0, 1);
    SsSetSerialVol(0, 0, 0);
    g_current_song = SONG_NONE;
    g_song_paused = 0;
    SoundBank* bank = &g_sound_banks[0];
    bank->vab_id = -1;
    for (int i = 0; i < SOUND_BANK_SEQS; i++)
        bank->seq_id[i] = -1;
    VSync(SOUND_START_BLANKS);
    if (g_sound_pak_lba >= 0)
        sound_load_bank(0, psx_ptr_as<uint8_t>(SOUND_PACK_READ_BUFFER), psx_ptr_as<uint8_t>(SOUND_VAB_HEADER_ADDRESS),
                        psx_ptr_as<uint8_t>(SOUND_SEQ_ADDRESS));
    SsStart();
}

// The image's offset `word`, when it names a byte inside the image.
static bool image_offset(const uint8_t* image, uint32_t size, uint32_t word, uint32_t* offset)
{
    *offset = psx_read32(image + 4 * word);
    if (*offset >= size) {
        psx_log("sound: bank image word %u (0x%X) lies outside its %u bytes", word, *offset, size);
        return false;
    }
    return true;
}

// Bytes of sample data an unpacked header of `size` bytes describes, or -1
// when its size table lies beyond what was unpacked.
static int64_t vab_body_size(const uint8_t* header, uint32_t size)
{
    uint32_t programs = size >= VAB_PROGRAM_COUNT + 2 ? psx_read16(header + VAB_PROGRAM_COUNT) : 0xFFFF;
    if (programs > VAB_PROGRAMS_MAX)
        return -1;
    uint32_t sizes = VAB_TONES + programs * VAB_PROGRAM_TONES_SIZE;
    if (sizes + 2 * VAB_SAMPLE_COUNT > size)
        return -1;
    int64_t total = 0;
    for (uint32_t i = 0; i < VAB_SAMPLE_COUNT; i++)
        total += 8 * (int64_t)psx_read16(header + sizes + 2 * i);
    return total;
}

// The room at `dst`: `capacity` bytes, less where console memory ends first;
// 0 when `dst` lies outside console memory.
static uint32_t room_at(uint32_t dst, uint32_t capacity)
{
    if (dst < PSX_RAM_BASE || dst >= PSX_RAM_END)
        return 0;
    uint32_t room = PSX_RAM_END - dst;
    return capacity < room ? capacity : room;
}

int sound_load_bank(int index, uint8_t* read_buffer, uint8_t* vab_buffer, uint8_t* seq_buffer)
{
    if (index < 0 || index >= SOUND_BANK_COUNT)
        return 0;
    SoundBank* bank = &g_sound_banks[index];
    if (bank->vab_id >= 0)
        return 1;
    uint32_t read_at = psx_addr(read_buffer);
    uint32_t size = bank->packed_size;
    if (room_at(read_at, size) < size)
        return 0;
    if (!cd_read_sectors(g_sound_pak_lba + bank->pak_offset / CD_SECTOR_SIZE, (int)size, read_buffer, size))
        return 0;

    const uint8_t* image = read_buffer;
    uint32_t header_at, body_at;
    if (!image_offset(image, size, IMAGE_VAB_HEADER_WORD, &header_at) ||
        !image_offset(image, size, IMAGE_VAB_BODY_WORD, &body_at))
        return 0;
    uint32_t header_room = room_at(psx_addr(vab_buffer), SOUND_VAB_HEADER_CAPACITY);
    int header_size = lz_decompress(image + header_at, size - header_at, vab_buffer, header_room);
    if (header_size < 0) {
        psx_log("sound: the bank's header does not unpack");
        return 0;
    }
    int64_t body_size = vab_body_size(vab_buffer, (uint32_t)header_size);
    if (body_size < 0 || body_size > (int64_t)(size - body_at)) {
        psx_log("sound: the bank's samples do not lie inside its image");
        return 0;
    }
    int vab = SsVabTransfer(vab_buffer, read_buffer + body_at, -1, 1);
    if (vab < 0)
        return 0;
    bank->vab_id = (int16_t)vab;

    int count = bank->num_seq < 0 ? 0 : bank->num_seq;
    if (count > SOUND_BANK_SEQS)
        count = SOUND_BANK_SEQS;
    uint32_t at = psx_addr(seq_buffer);
    for (int i = 0; i < count; i++) {
        // A sequence that fails its checks stays closed; the next one still
        // starts at its own place.
        uint32_t seq_at, capacity = bank->seq_size[i];
        if (room_at(at, capacity) < capacity) {
            psx_log("sound: sequence %d would end past console memory", i);
            break;
        }
        uint8_t* dst = psx_ptr_as<uint8_t>(at);
        at += (capacity + 3) & ~3u;
        if (!image_offset(image, size, IMAGE_SEQ_WORD + (uint32_t)i, &seq_at))
            continue;
        if (lz_decompress(image + seq_at, size - seq_at, dst, capacity) < 0) {
            psx_log("sound: sequence %d does not unpack into %u bytes", i, capacity);
            continue;
        }
        int seq = SsSeqOpen(dst, vab);
        if (seq >= 0)
            libsnd_seq_set_size(seq, capacity);
        bank->seq_id[i] = (int16_t)seq;
    }
    return 1;
}

// The open sequence an effect plays, or -1.
static int effect_seq(int effect)
{
    if (effect < 0 || effect >= SOUND_EFFECT_COUNT)
        return -1;
    const SoundEffect* e = &SOUND_EFFECTS[effect];
    const SoundBank* bank = &g_sound_banks[e->bank];
    if (bank->vab_id < 0 || e->seq == 0 || e->seq > bank->num_seq)
        return -1;
    return bank->seq_id[e->seq - 1];
}

void sound_effect_play(int effect, int volume_left, int volume_right)
{
    int seq = effect_seq(effect);
    if (seq < 0)
        return;
    SsSeqSetVol(seq, volume_left, volume_right);
    SsSeqPlay(seq, 1, 1);
}

void sound_effect_stop(int effect)
{
    int seq = effect_seq(effect);
    if (seq >= 0)
        SsSeqStop(seq);
}

static int song_seq(int song)
{
    const Song* s = &SONGS[song];
    const SoundBank* bank = &g_sound_banks[s->bank];
    if (bank->vab_id < 0 || s->seq >= bank->num_seq)
        return -1;
    return bank->seq_id[s->seq];
}

void song_play(int song, uint8_t* read_buffer, uint8_t* vab_buffer, uint8_t* seq_buffer)
{
    if (song < 0 || song >= SONG_COUNT)
        return;
    if (song == g_current_song) {
        if (g_song_paused) {
            SsSeqReplay(song_seq(song));
            g_song_paused = 0;
        }
        return;
    }
    song_unload();
    const Song* s = &SONGS[song];
    if (g_sound_banks[s->bank].vab_id < 0 &&
        (!read_buffer || !sound_load_bank(s->bank, read_buffer, vab_buffer, seq_buffer)))
        return;
    int seq = song_seq(song);
    if (seq < 0)
        return;
    SsSeqSetVol(seq, SONG_VOLUME, SONG_VOLUME);
    SsSeqPlay(seq, 1, s->play_count);
    g_current_song = song;
}

void song_stop()
{
    if (g_current_song < 0 || g_current_song >= SONG_COUNT || g_song_paused)
        return;
    int seq = song_seq(g_current_song);
    if (seq >= 0)
        SsSeqStop(seq);
    g_current_song = SONG_NONE;
}

void song_unload()
{
    // Bank 0 stays loaded for the whole run; only the song stops.
    song_stop();
}

void xa_update()
{
    // No streamed track is ever started in this game.
}
