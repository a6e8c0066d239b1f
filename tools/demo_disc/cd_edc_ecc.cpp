#include "cd_edc_ecc.h"

#include <string.h>

#include "psx/memory.h"

namespace {

// The EDC polynomial's bits, least significant first.
constexpr uint32_t EDC_POLYNOMIAL = 0xD8018001u;

enum {
    GF_POLYNOMIAL = 0x11D,         // x^8 + x^4 + x^3 + x^2 + 1, the field of the ECC
    // The ECC sees the frame from its header on as 16-bit words, each byte
    // of a word in a plane of its own. P: 43 columns of 24 words, two parity
    // words per column. Q: 26 diagonals of 43 words over the header, data and
    // P parity, two parity words per diagonal.
    P_COLUMNS = 43,
    P_ROWS = 24,
    Q_DIAGONALS = 26,
    Q_LENGTH = 43,
    Q_STEP = 44,      // words from one symbol of a diagonal to the next
    Q_AREA = 1118,    // words covered by Q, wrapping around
    MODE1_ZERO = 2068,  // zero bytes between the Mode 1 EDC and the ECC
    MODE1_ZERO_SIZE = 8,
};

struct Tables {
    uint32_t edc[256];
    uint8_t exp[512];
    uint8_t log[256];
};

Tables make_tables()
{
    Tables t = {};
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ ((crc & 1) ? EDC_POLYNOMIAL : 0);
        t.edc[i] = crc;
    }
    unsigned x = 1;
    for (int i = 0; i < 255; i++) {
        t.exp[i] = t.exp[i + 255] = (uint8_t)x;
        t.log[x] = (uint8_t)i;
        x <<= 1;
        if (x & 0x100)
            x ^= GF_POLYNOMIAL;
    }
    return t;
}

const Tables& tables()
{
    static const Tables t = make_tables();
    return t;
}

uint8_t gf_mul(uint8_t a, int exponent)
{
    const Tables& t = tables();
    return a == 0 ? 0 : t.exp[t.log[a] + exponent % 255];
}

// The two parities that make a codeword of n symbols (data, then p0, p1)
// satisfy both checks: the sum of all symbols is 0, and so is the sum of
// symbol i times alpha^(n - 1 - i). With A = sum of the data and B = its
// weighted sum: p0 = (A + B) / (alpha + 1), p1 = A + p0.
void solve_parity(uint8_t sum, uint8_t weighted, uint8_t* p0, uint8_t* p1)
{
    const Tables& t = tables();
    uint8_t numerator = sum ^ weighted;
    const int alpha_plus_one_log = t.log[3];
    *p0 = numerator == 0 ? 0 : t.exp[t.log[numerator] + 255 - alpha_plus_one_log];
    *p1 = sum ^ *p0;
}

// `words` is the frame from its header on; word w, plane c is byte 2w + c.
void fill_p(uint8_t* words)
{
    for (int c = 0; c < 2; c++) {
        for (int column = 0; column < P_COLUMNS; column++) {
            uint8_t sum = 0, weighted = 0;
            for (int row = 0; row < P_ROWS; row++) {
                uint8_t d = words[2 * (P_COLUMNS * row + column) + c];
                sum ^= d;
                weighted ^= gf_mul(d, P_ROWS + 1 - row);
            }
            solve_parity(sum, weighted, &words[2 * (P_COLUMNS * P_ROWS + column) + c],
                         &words[2 * (P_COLUMNS * (P_ROWS + 1) + column) + c]);
        }
    }
}

void fill_q(uint8_t* words)
{
    for (int c = 0; c < 2; c++) {
        for (int diagonal = 0; diagonal < Q_DIAGONALS; diagonal++) {
            uint8_t sum = 0, weighted = 0;
            for (int k = 0; k < Q_LENGTH; k++) {
                int word = (Q_STEP * k + Q_LENGTH * diagonal) % Q_AREA;
                uint8_t d = words[2 * word + c];
                sum ^= d;
                weighted ^= gf_mul(d, Q_LENGTH + 1 - k);
            }
            solve_parity(sum, weighted, &words[2 * (Q_AREA + diagonal) + c],
                         &words[2 * (Q_AREA + Q_DIAGONALS + diagonal) + c]);
        }
    }
}

}  // namespace

uint32_t cd_edc(const uint8_t* data, size_t size)
{
    const Tables& t = tables();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; i++)
        crc = (crc >> 8) ^ t.edc[(crc ^ data[i]) & 0xFF];
    return crc;
}

int cd_edc_ecc_fill(uint8_t* frame)
{
    uint8_t* words = frame + CD_HEADER;
    if (frame[CD_MODE_BYTE] == 1) {
        psx_write32(frame + CD_MODE1_EDC, cd_edc(frame, CD_MODE1_EDC));
        memset(frame + MODE1_ZERO, 0, MODE1_ZERO_SIZE);
        fill_p(words);
        fill_q(words);
        return 1;
    }
    if (frame[CD_MODE_BYTE] == 2) {
        psx_write32(frame + CD_MODE2_EDC, cd_edc(frame + 16, CD_MODE2_EDC - 16));
        uint8_t header[4];
        memcpy(header, words, 4);
        memset(words, 0, 4);
        fill_p(words);
        fill_q(words);
        memcpy(words, header, 4);
        return 1;
    }
    return 0;
}
