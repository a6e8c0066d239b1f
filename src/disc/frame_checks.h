#pragma once

#include <stddef.h>
#include <stdint.h>

// The check bytes of 2352-byte CD data frames: the error detection code (EDC)
// and the two Reed-Solomon parity blocks, P and Q, of the error correction
// code (ECC).

enum {
    FRAME_SYNC_SIZE = 12,
    FRAME_ECC_START = 12,   // the parity covers the frame from its header on
    FRAME_MODE = 15,
    FRAME_ECC_P = 2076,     // 172 bytes of P parity
    FRAME_ECC_Q = 2248,     // 104 bytes of Q parity, up to the frame's end
};

// The sync pattern that starts every data frame: 0x00, ten 0xFF, 0x00.
extern const uint8_t FRAME_SYNC[FRAME_SYNC_SIZE];

// The EDC of `size` bytes: a 32-bit CRC, stored little-endian after them.
uint32_t disc_edc(const uint8_t* data, size_t size);

// Writes the P and Q parity of a frame from its bytes 12 to 2075: header,
// data, EDC and eight zero bytes in Mode 1. A Mode 2 frame (mode byte 2)
// counts its header as zero, so that its parity does not depend on where
// the frame lies.
void disc_ecc(uint8_t* frame);
