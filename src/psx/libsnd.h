#pragma once

#include <stdint.h>

// The sound library: instrument banks (VAB), sequences (SEQ) played by a
// sequencer that steps once per vertical blank, single notes for effects,
// the 24 voices shared out with a stealing rule, and the host's volumes.
//
// A bank's header stays in console memory while the bank is open (notes
// read it at every start); its samples are copied into sound memory, which
// only fills up until the next SsInit. A sequence is read in place in
// console memory. Everything read from a header or a sequence is checked
// where it is used, so that no data make the library read outside console
// memory, outside the header or the sequence, or loop without end.
//
// All calls are made under the runtime's sound lock.

enum {
    LIBSND_VABS = 16,
    LIBSND_SEQS = 32,
    LIBSND_PROGRAMS_MAX = 128,
    // Events one sequence may handle in one tick; more means a loop that
    // takes no time, and the sequence is stopped.
    LIBSND_EVENTS_PER_TICK = 4096,
};

void SsInit();
void SsStart();
void SsSetTableSize(void* table, int s_max, int t_max);
void SsSetTickMode(int mode);
void SsSetReservedVoice(int voices);
void SsSetSerialAttr(int s_num, int attr, int mode);
void SsSetSerialVol(int s_num, int voll, int volr);

// Opens a bank: its header at `vh_addr` stays there; its samples are copied
// from `vb_addr` into sound memory. `vab_id` -1 takes the first free slot.
// Returns the bank id, or -1.
int SsVabTransfer(uint8_t* vh_addr, uint8_t* vb_addr, int vab_id, int i_flag);
void SsVabClose(int vab_id);

// Opens the sequence at `addr` for the notes of bank `vab_id`; returns its
// access number or -1. The sequence is read up to the end of console
// memory, or to the size given with libsnd_seq_set_size.
int SsSeqOpen(uint8_t* addr, int vab_id);
// Bounds an open sequence to `size` bytes from its start.
void libsnd_seq_set_size(int seq, uint32_t size);
// `l_count` plays in all, 0 for ever (which also makes it music).
void SsSeqPlay(int seq, int play_mode, int l_count);
void SsSeqPause(int seq);
void SsSeqReplay(int seq);
void SsSeqStop(int seq);
void SsSeqClose(int seq);
void SsSeqSetVol(int seq, int voll, int volr);
// 1 while the sequence plays (not stopped and not ended).
int libsnd_seq_playing(int seq);

int SsUtKeyOnV(int voice, int vab_id, int prog, int tone, int note, int fine, int voll, int volr);
int SsUtKeyOffV(int voice);
void SsUtAllKeyOff(int mode);
int SsUtSetVVol(int voice, int voll, int volr);
void SsSetMVol(int voll, int volr);
void SsSetRVol(int voll, int volr);
void SsUtSetReverbDepth(int ldepth, int rdepth);
int SsUtSetReverbType(int type);
int SpuClearReverbWorkArea(int mode);
void SsUtReverbOn();

// The pitch of `note` on a tone centred on `centre` with `fine` 1/128
// semitones added: 0x1000 at the centre, doubling per octave, from the
// executable's pitch tables.
uint16_t libsnd_note_pitch(int note, int centre, int fine);

// The sequencer's step, once per vertical blank, under the sound lock.
void libsnd_tick();
// The host's volumes, percentages 0 to 100; taken under the sound lock.
void psx_set_sound_volumes(int master, int music, int effects);
