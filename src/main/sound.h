#pragma once

#include <stdint.h>

// The game's music and sound effects over the sound library.
//
// Start-up sets the library and its reverb up and loads the game's one
// bank from the sound pack: the pack is read whole to a buffer, the
// instrument bank's header is unpacked where it stays for the whole run,
// its samples go to sound memory and the 22 sequences are unpacked one
// after another and stay open. Effects 0..17 are sequences 0..17, played
// once each; the four songs are sequences 18..21, looped for ever, one at
// a time.
//
// The pack is outside input: every offset of its table, and every size it
// unpacks to, is checked before it is used. A pack that fails a check is
// logged and leaves the bank unloaded: the game then runs silent.

enum SongId { SONG_TITLE = 0, SONG_GAME_1 = 1, SONG_GAME_2 = 2, SONG_GAME_3 = 3, SONG_NONE = 4, SONG_COUNT = 4 };

enum {
    SOUND_BANK_COUNT = 1,
    SOUND_BANK_SEQS = 23,  // room for the sequences of a bank; bank 0 has 22
    SOUND_EFFECT_COUNT = 18,
    SOUND_REVERB_TYPE = 3,
    SOUND_REVERB_DEPTH = 63,
    SOUND_REVERB_SETTLE_BLANKS = 90,  // vertical blanks the reverb area is given
    SOUND_START_BLANKS = 6,           // before the bank is read
    SONG_VOLUME = 75,
};

struct SoundBank {
    int16_t vab_id;  // -1 while not loaded
    int16_t num_seq;
    int16_t seq_id[SOUND_BANK_SEQS];  // -1 while not open
    uint32_t packed_size;
    uint32_t seq_size[SOUND_BANK_SEQS];
    int32_t pak_offset;
};
static_assert(sizeof(SoundBank) == 152 && __builtin_offsetof(SoundBank, packed_size) == 52 &&
              __builtin_offsetof(SoundBank, seq_size) == 56 && __builtin_offsetof(SoundBank, pak_offset) == 148);

struct SoundEffect {
    uint8_t bank;
    uint8_t voice;
    uint8_t program;
    uint8_t tone;
    uint8_t note;  // a direct note, for an effect without a sequence
    uint8_t seq;   // 1-based sequence number in the bank, 0 for none
};
static_assert(sizeof(SoundEffect) == 6 && __builtin_offsetof(SoundEffect, seq) == 5);

struct Song {
    uint8_t bank;
    int16_t play_count;  // 0 loops for ever
    uint8_t seq;         // 0-based sequence index in the bank
};
static_assert(sizeof(Song) == 6 && __builtin_offsetof(Song, play_count) == 2 && __builtin_offsetof(Song, seq) == 4);

extern SoundBank g_sound_banks[SOUND_BANK_COUNT];
extern int g_sound_pak_lba;
extern int g_current_song;  // SongId, SONG_NONE when none plays
extern int g_song_paused;

void sound_init();
void sound_set_reverb(int type, int depth);
// 1 when the bank is (now) loaded; 0 when the pack failed its checks or the
// sound library refused the bank.
int sound_load_bank(int index, uint8_t* read_buffer, uint8_t* vab_buffer, uint8_t* seq_buffer);
void sound_effect_play(int effect, int volume_left, int volume_right);
void sound_effect_stop(int effect);
// The buffers are used only when the song's bank is not loaded yet.
void song_play(int song, uint8_t* read_buffer, uint8_t* vab_buffer, uint8_t* seq_buffer);
void song_stop();
void song_unload();
// The streamed-audio step of the vertical-blank callback.
void xa_update();
