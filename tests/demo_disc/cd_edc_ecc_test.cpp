#include "cd_edc_ecc.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x^2 + 1, bit by bit.
uint8_t gf_mul(uint8_t a, uint8_t b)
{
    unsigned product = 0, x = a;
    for (; b; b >>= 1) {
        if (b & 1)
            product ^= x;
        x <<= 1;
        if (x & 0x100)
            x ^= 0x11D;
    }
    return (uint8_t)product;
}

// Both checks of one codeword: the plain sum and the sum of symbol i times
// alpha^(n - 1 - i), alpha = 2. A valid codeword gives 0 for both.
bool codeword_ok(const std::vector<uint8_t>& symbols)
{
    uint8_t sum = 0, weighted = 0;
    for (uint8_t s : symbols) {
        sum ^= s;
        weighted = (uint8_t)(gf_mul(weighted, 2) ^ s);  // Horner's rule
    }
    return sum == 0 && weighted == 0;
}

// Checks every P and Q codeword of a frame, its bytes from the header on
// taken as 16-bit words in two byte planes; for Mode 2 the header counts
// as zeros.
int bad_codewords(const uint8_t* frame)
{
    std::vector<uint8_t> bytes(frame + 12, frame + CD_FRAME_SIZE);
    if (frame[15] == 2)
        memset(bytes.data(), 0, 4);
    auto word = [&](int w, int plane) { return bytes[2 * w + plane]; };
    int bad = 0;
    for (int plane = 0; plane < 2; plane++) {
        for (int column = 0; column < 43; column++) {
            std::vector<uint8_t> v;
            for (int row = 0; row < 26; row++)
                v.push_back(word(43 * row + column, plane));
            bad += !codeword_ok(v);
        }
        for (int diagonal = 0; diagonal < 26; diagonal++) {
            std::vector<uint8_t> v;
            for (int k = 0; k < 43; k++)
                v.push_back(word((44 * k + 43 * diagonal) % 1118, plane));
            v.push_back(word(1118 + diagonal, plane));
            v.push_back(word(1144 + diagonal, plane));
            bad += !codeword_ok(v);
        }
    }
    return bad;
}

std::vector<uint8_t> frame_with(int mode, uint32_t seed)
{
    std::vector<uint8_t> frame(CD_FRAME_SIZE, 0);
    memset(frame.data() + 1, 0xFF, 10);
    frame[12] = 0x00;
    frame[13] = 0x02;
    frame[14] = 0x16;
    frame[15] = (uint8_t)mode;
    if (mode == 2)
        frame[18] = frame[22] = 0x08;
    for (int i = mode == 2 ? 24 : 16; i < (mode == 2 ? 24 : 16) + 2048; i++) {
        seed = seed * 1664525u + 1013904223u;
        frame[i] = (uint8_t)(seed >> 24);
    }
    return frame;
}

uint32_t le32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

}  // namespace

TEST(CdEdc, IsTheCatalogueCrc)
{
    // The check value of this CRC over the digits 1 to 9.
    EXPECT_EQ(cd_edc((const uint8_t*)"123456789", 9), 0x6EC2EDC4u);
    EXPECT_EQ(cd_edc((const uint8_t*)"", 0), 0u);
}

TEST(CdEccFill, MakesEveryCodewordValid)
{
    struct Case {
        int mode;
        size_t edc_at;
        size_t edc_from;
    } cases[] = {{1, CD_MODE1_EDC, 0}, {2, CD_MODE2_EDC, 16}};
    for (const Case& c : cases) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            std::vector<uint8_t> frame = frame_with(c.mode, seed);
            std::vector<uint8_t> header(frame.begin() + 12, frame.begin() + 24);
            ASSERT_EQ(cd_edc_ecc_fill(frame.data()), 1);
            EXPECT_EQ(le32(frame.data() + c.edc_at), cd_edc(frame.data() + c.edc_from, c.edc_at - c.edc_from))
                << "mode " << c.mode;
            EXPECT_EQ(bad_codewords(frame.data()), 0) << "mode " << c.mode;
            EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 12, frame.begin() + 24), header)
                << "header and subheader are kept";
            frame[100] ^= 0x40;
            EXPECT_GT(bad_codewords(frame.data()), 0) << "a changed byte shows";
        }
    }
    std::vector<uint8_t> mode1 = frame_with(1, 4);
    memset(mode1.data() + 2068, 0xAA, 8);
    cd_edc_ecc_fill(mode1.data());
    EXPECT_EQ(std::vector<uint8_t>(mode1.begin() + 2068, mode1.begin() + 2076), std::vector<uint8_t>(8, 0))
        << "Mode 1 keeps zeros between EDC and ECC";
}

TEST(CdEccFill, LeavesOtherModesAlone)
{
    std::vector<uint8_t> frame = frame_with(0, 5);
    std::vector<uint8_t> before = frame;
    EXPECT_EQ(cd_edc_ecc_fill(frame.data()), 0);
    EXPECT_EQ(frame, before);
}
