#pragma once

#include <stdint.h>

// The game's LZ format, used by every compressed file on the disc.
//
// A 4-byte little-endian header gives the unpacked size; then groups of one
// flag byte and up to eight items, the flag bits taken from bit 0 up. A set
// bit is one literal byte; a clear bit a 2-byte reference b0, b1 with
// w = b0 | b1 << 8: length (b0 & 0x1F) + 3, distance w >> 5. References copy
// byte by byte, may overlap what they produce, and read 0 before the start of
// the output; a distance of 0 leaves the bytes the output already held.
// Decoding stops once the output has reached the size, tested after each
// whole item, so the last reference may run up to 33 bytes past it.

enum { LZ_HEADER_SIZE = 4, LZ_MAX_LENGTH = 34, LZ_MAX_DISTANCE = 2047 };

// Unpacks `src` (at most `src_size` bytes) to `dst`, which holds
// `dst_capacity` bytes; bytes a last reference would write past the capacity
// are dropped. Returns the unpacked size, or -1 (logged) when the size does
// not fit the capacity or the stream ends before the output is complete.
int lz_decompress(const uint8_t* src, uint32_t src_size, uint8_t* dst, uint32_t dst_capacity);
