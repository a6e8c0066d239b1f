#pragma once

#include <stdint.h>

// Tables that the console libraries read from the game's executable once it
// is loaded into console memory: the geometry library's trigonometry and
// root tables and the sound library's pitch and reverb tables. They are data
// of the executable, not of the program, so the libraries read them at these
// console addresses.

// Quarter-wave sine: int16 for 0..90 degrees in 1024 steps, 4096 = 1.0.
inline constexpr uint32_t PSX_EXE_SINE_TABLE = 0x80042240u;
inline constexpr int PSX_EXE_SINE_ENTRIES = 1025;
// Reciprocal square roots (int16) used to normalise vectors. Only the
// entries 0x40..0xFF exist: the lower ones would lie inside the sine table.
inline constexpr uint32_t PSX_EXE_RSQRT_TABLE = 0x800429E4u;
// Sine and cosine of every angle (4096 per turn), one word each: the sine
// in the low half, the cosine in the high half, 4096 = 1.0.
inline constexpr uint32_t PSX_EXE_SINCOS_TABLE = 0x80042BF0u;
inline constexpr int PSX_EXE_SINCOS_ENTRIES = 4096;
// Arctangent (int16) of k / 1024 for k = 0..1024, in 4096ths of a turn.
inline constexpr uint32_t PSX_EXE_ATAN_TABLE = 0x80046BF0u;
inline constexpr int PSX_EXE_ATAN_ENTRIES = 1025;
// Square roots (int16), entries 0x40..0xFF like the reciprocal table.
inline constexpr uint32_t PSX_EXE_SQRT_TABLE = 0x800476B0u;
// First and last index of the two root tables.
inline constexpr int PSX_EXE_ROOT_FIRST = 0x40;
inline constexpr int PSX_EXE_ROOT_LAST = 0xFF;
// Pitch factors (uint16): 12 semitones, then 128 steps of 1/128 semitone.
inline constexpr uint32_t PSX_EXE_SEMITONE_TABLE = 0x80048A28u;
inline constexpr int PSX_EXE_SEMITONE_ENTRIES = 12;
inline constexpr uint32_t PSX_EXE_FINE_TABLE = 0x80048A40u;
inline constexpr int PSX_EXE_FINE_ENTRIES = 128;
// The ten reverb types: work-area starts (uint32, in units of 8 bytes of
// sound memory) and register presets (32 uint16 each, in the sound
// processor's reverb register order, one preset every 68 bytes).
inline constexpr int PSX_EXE_REVERB_TYPES = 10;
inline constexpr uint32_t PSX_EXE_REVERB_STARTS = 0x80049158u;
inline constexpr uint32_t PSX_EXE_REVERB_PRESETS = 0x8004918Cu;
inline constexpr int PSX_EXE_REVERB_PRESET_STRIDE = 68;
inline constexpr int PSX_EXE_REVERB_REGISTERS = 32;

