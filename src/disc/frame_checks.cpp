#include "disc/frame_checks.h"

#include <string.h>

#include <array>

namespace {

// The EDC's CRC polynomial (x^16 + x^15 + x^2 + 1)(x^16 + x^2 + x + 1), in
// the bit order in which bytes are fed to it, low bit first.
constexpr uint32_t EDC_POLY = 0xD8018001u;

constexpr std::array<uint32_t, 256> edc_table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; bit++)
            crc = crc >> 1 ^ (crc & 1 ? EDC_POLY : 0);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint32_t, 256> EDC_TABLE = edc_table();

// GF(2^8) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1; alpha is x.
constexpr uint8_t times_alpha(uint8_t value)
{
    return (uint8_t)(value << 1 ^ (value & 0x80 ? 0x1D : 0));
}

// Division by (alpha + 1): the inverse of value -> value * alpha ^ value.
constexpr std::array<uint8_t, 256> divide_by_alpha_plus_one()
{
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; i++)
        table[(uint8_t)(times_alpha((uint8_t)i) ^ i)] = (uint8_t)i;
    return table;
}

constexpr std::array<uint8_t, 256> DIVIDE_ALPHA_PLUS_ONE = divide_by_alpha_plus_one();

// The region from byte 12 is seen as rows of 43 16-bit words, each word's
// two bytes coded separately. P codes run down the 43 columns of the first
// 24 rows (giving rows 24 and 25); Q codes run along the 26 diagonals of all
// 26 rows (giving two more rows). Each code vector of `length` bytes gets
// the two parity bytes that make both of its syndromes zero.
void parity(uint8_t* frame, int vectors, int length, int vector_stride, int step, int wrap,
            uint8_t* out)
{
    const uint8_t* region = frame + FRAME_ECC_START;
    for (int v = 0; v < vectors; v++) {
        int index = (v >> 1) * vector_stride + (v & 1);
        uint8_t weighted = 0, sum = 0;
        for (int i = 0; i < length; i++) {
            uint8_t byte = region[index];
            index += step;
            if (index >= wrap)
                index -= wrap;
            weighted = times_alpha((uint8_t)(weighted ^ byte));
            sum ^= byte;
        }
        uint8_t first = DIVIDE_ALPHA_PLUS_ONE[(uint8_t)(times_alpha(weighted) ^ sum)];
        out[v] = first;
        out[v + vectors] = (uint8_t)(first ^ sum);
    }
}

}  // namespace

const uint8_t FRAME_SYNC[FRAME_SYNC_SIZE] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

uint32_t disc_edc(const uint8_t* data, size_t size)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < size; i++)
        crc = crc >> 8 ^ EDC_TABLE[(crc ^ data[i]) & 0xFF];
    return crc;
}

void disc_ecc(uint8_t* frame)
{
    uint8_t header[4];
    memcpy(header, frame + FRAME_ECC_START, sizeof header);
    if (frame[FRAME_MODE] == 2)
        memset(frame + FRAME_ECC_START, 0, sizeof header);
    parity(frame, 86, 24, 2, 86, 24 * 86, frame + FRAME_ECC_P);
    parity(frame, 52, 43, 86, 88, 26 * 86, frame + FRAME_ECC_Q);
    memcpy(frame + FRAME_ECC_START, header, sizeof header);
}
