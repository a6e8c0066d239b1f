#pragma once

#include <stddef.h>
#include <stdint.h>

// Error detection (EDC) and correction (ECC) codes of raw 2352-byte CD-ROM
// data frames, as a drive checks them: a 32-bit CRC over the frame's data and
// two Reed-Solomon product codes (P and Q) over its header and data.

enum {
    CD_FRAME_SIZE = 2352,
    CD_HEADER = 12,      // minutes, seconds, frame (BCD), mode
    CD_MODE_BYTE = 15,
    CD_MODE1_EDC = 2064,
    CD_MODE2_EDC = 2072,  // Form 1: after the subheader and the data
    CD_ECC_P = 2076,      // 172 bytes of P parity
    CD_ECC_Q = 2248,      // 104 bytes of Q parity
    CD_ECC_P_SIZE = 172,
    CD_ECC_Q_SIZE = 104,
};

// The CD-ROM EDC (CRC with the polynomial x^32 + x^31 + x^16 + x^15 + x^4 +
// x^3 + x + 1, least significant bit first, starting from 0) of `size` bytes.
uint32_t cd_edc(const uint8_t* data, size_t size);

// Computes and stores the EDC and both ECC parities of a frame whose sync,
// header (mode byte 1 or 2), Mode 2 subheader and data are in place. Mode 1
// covers sync, header and data with its EDC and zeroes the 8 bytes after it;
// Mode 2 Form 1 covers the subheader and data, and its ECC takes the header
// as zeros. Returns 0 (frame untouched) for any other mode byte.
int cd_edc_ecc_fill(uint8_t* frame);
