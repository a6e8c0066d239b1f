#pragma once

#include <stdint.h>

// The sound processor.
//
// 512 KiB of sound memory holds 4-bit ADPCM samples in 16-byte blocks (a
// header byte with the shift and the prediction filter, a flags byte, then
// 28 samples of 4 bits). 24 voices each play one sample with a pitch, a
// four-phase envelope, a stereo volume and an optional send to the reverb
// unit, which works in a ring at the top of sound memory. The mixer makes
// 16-bit stereo at 44,100 pairs per second.
//
// There are no command registers: the sound library drives the processor
// through the functions below and copies samples straight into g_spu_ram.
// Every address wraps inside sound memory, so no setting reaches outside
// it. All calls are made under the runtime's sound lock. `voice` is 0..23;
// the callers check it.

enum : uint32_t {
    SPU_RAM_SIZE = 0x80000,
    SPU_BLOCK_SIZE = 16,
    SPU_PITCH_UNIT = 0x1000,  // one source sample per output pair
    SPU_PITCH_MAX = 0x4000,
};
enum { SPU_VOICES = 24, SPU_BLOCK_SAMPLES = 28, SPU_REVERB_REGISTERS = 32 };

// Flags of an ADPCM block.
enum : uint8_t {
    SPU_FLAG_LOOP_END = 0x01,
    SPU_FLAG_LOOP_REPEAT = 0x02,
    SPU_FLAG_LOOP_START = 0x04,
};

enum SpuPhase { SPU_PHASE_OFF = 0, SPU_PHASE_ATTACK, SPU_PHASE_DECAY, SPU_PHASE_SUSTAIN, SPU_PHASE_RELEASE };

// Reverb registers, in the order the sound library supplies them. The
// V* ones are signed coefficients (0x7FFF about 1.0); the others are
// addresses and offsets in units of 8 bytes.
enum SpuReverbRegister {
    R_DAPF1, R_DAPF2, R_VIIR, R_VCOMB1, R_VCOMB2, R_VCOMB3, R_VCOMB4, R_VWALL,
    R_VAPF1, R_VAPF2, R_MLSAME, R_MRSAME, R_MLCOMB1, R_MRCOMB1, R_MLCOMB2, R_MRCOMB2,
    R_DLSAME, R_DRSAME, R_MLDIFF, R_MRDIFF, R_MLCOMB3, R_MRCOMB3, R_MLCOMB4, R_MRCOMB4,
    R_DLDIFF, R_DRDIFF, R_MLAPF1, R_MRAPF1, R_MLAPF2, R_MRAPF2, R_VLIN, R_VRIN,
};

extern uint8_t g_spu_ram[SPU_RAM_SIZE];

// Sound memory, every voice, the reverb unit and the volumes to zero.
void spu_reset();

// Volumes are 16-bit signed (0x4000 with a full envelope is about unit
// gain); larger values are held at the limits.
void spu_voice_set_volume(int voice, int left, int right);
// 0x1000 plays one source sample per output pair; steps above 0x4000 act
// as 0x4000.
void spu_voice_set_pitch(int voice, uint16_t pitch);
// Takes effect at the next key on.
void spu_voice_set_start(int voice, uint32_t address);
void spu_voice_set_adsr(int voice, uint16_t adsr1, uint16_t adsr2);
void spu_voice_set_reverb(int voice, int on);
// Starts (key on) or releases (key off) the voices whose bits are set.
void spu_key_on(uint32_t mask);
void spu_key_off(uint32_t mask);
int spu_voice_active(int voice);     // 1 unless off
int spu_voice_releasing(int voice);  // 1 in release or off
SpuPhase spu_voice_phase(int voice);
int spu_voice_level(int voice);  // the envelope level, 0..0x7FFF

// 0x4000 is unit gain.
void spu_set_main_volume(int left, int right);
// 0x7FFF is about unit gain.
void spu_set_reverb_volume(int left, int right);
void spu_set_reverb_enabled(int on);
// 32 register values in register order; the work area runs from
// `base_address` (a byte address) to the end of sound memory.
void spu_set_reverb_registers(const uint16_t* regs, uint32_t base_address);
// Zeroes the work area.
void spu_clear_reverb_area();

// Decodes one ADPCM block into 28 samples, carrying the prediction history
// (the last and the second-to-last sample) from block to block.
void spu_decode_block(const uint8_t* block, int32_t* hist1, int32_t* hist2, int16_t* out);

// Writes `frames` stereo pairs (left, right) of the mixed output to `out`;
// nothing when frames < 1.
void spu_render(int16_t* out, int frames);
