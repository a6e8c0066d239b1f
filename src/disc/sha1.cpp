#include "disc/sha1.h"

#include <string.h>

namespace {

uint32_t rotl(uint32_t value, int bits)
{
    return value << bits | value >> (32 - bits);
}

uint32_t load_be32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

uint32_t choose(uint32_t x, uint32_t y, uint32_t z)
{
    return (x & y) | (~x & z);
}

uint32_t parity(uint32_t x, uint32_t y, uint32_t z)
{
    return x ^ y ^ z;
}

uint32_t majority(uint32_t x, uint32_t y, uint32_t z)
{
    return (x & y) | (x & z) | (y & z);
}

// Word t of the message schedule. The schedule is kept as a ring of 16
// words, which each word past the 16th replaces in place.
uint32_t schedule(uint32_t* w, int t)
{
    if (t < 16)
        return w[t];
    uint32_t value = rotl(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
    w[t & 15] = value;
    return value;
}

// One step: e takes the new value and b is rotated; the other roles move
// on by one letter. Five steps bring the roles back where they started, so
// the variables never need shuffling.
#define SHA1_STEP(f, k, a, b, c, d, e, t)                           \
    do {                                                            \
        e += rotl(a, 5) + f(b, c, d) + (k) + schedule(w, t);        \
        b = rotl(b, 30);                                            \
    } while (0)

#define SHA1_FIVE_STEPS(f, k, t)                \
    do {                                        \
        SHA1_STEP(f, k, a, b, c, d, e, t);      \
        SHA1_STEP(f, k, e, a, b, c, d, t + 1);  \
        SHA1_STEP(f, k, d, e, a, b, c, t + 2);  \
        SHA1_STEP(f, k, c, d, e, a, b, t + 3);  \
        SHA1_STEP(f, k, b, c, d, e, a, t + 4);  \
    } while (0)

void compress(uint32_t state[5], const uint8_t* block)
{
    uint32_t w[16];
    for (int i = 0; i < 16; i++)
        w[i] = load_be32(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int t = 0; t < 20; t += 5)
        SHA1_FIVE_STEPS(choose, 0x5A827999u, t);
    for (int t = 20; t < 40; t += 5)
        SHA1_FIVE_STEPS(parity, 0x6ED9EBA1u, t);
    for (int t = 40; t < 60; t += 5)
        SHA1_FIVE_STEPS(majority, 0x8F1BBCDCu, t);
    for (int t = 60; t < 80; t += 5)
        SHA1_FIVE_STEPS(parity, 0xCA62C1D6u, t);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

}  // namespace

void sha1_init(Sha1* sha)
{
    static const uint32_t START[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u,
                                      0xC3D2E1F0u};
    memcpy(sha->state, START, sizeof START);
    sha->length = 0;
    sha->used = 0;
}

void sha1_update(Sha1* sha, const void* data, size_t size)
{
    const uint8_t* p = (const uint8_t*)data;
    sha->length += size;
    if (sha->used > 0) {
        size_t take = SHA1_BLOCK_SIZE - sha->used;
        if (take > size)
            take = size;
        memcpy(sha->block + sha->used, p, take);
        sha->used += (uint32_t)take;
        p += take;
        size -= take;
        if (sha->used < SHA1_BLOCK_SIZE)
            return;
        compress(sha->state, sha->block);
        sha->used = 0;
    }
    for (; size >= SHA1_BLOCK_SIZE; p += SHA1_BLOCK_SIZE, size -= SHA1_BLOCK_SIZE)
        compress(sha->state, p);
    memcpy(sha->block, p, size);
    sha->used = (uint32_t)size;
}

void sha1_final(Sha1* sha, uint8_t digest[SHA1_DIGEST_SIZE])
{
    uint64_t bits = sha->length * 8;
    // The message is padded with 0x80, zeros up to 56 bytes into a block, and
    // its length in bits as a 64-bit big-endian number.
    uint8_t tail[2 * SHA1_BLOCK_SIZE] = {0x80};
    size_t pad = (sha->used < 56 ? 56 : 120) - sha->used;
    for (int i = 0; i < 8; i++)
        tail[pad + i] = (uint8_t)(bits >> (56 - 8 * i));
    sha1_update(sha, tail, pad + 8);
    for (int i = 0; i < 5; i++) {
        digest[4 * i] = (uint8_t)(sha->state[i] >> 24);
        digest[4 * i + 1] = (uint8_t)(sha->state[i] >> 16);
        digest[4 * i + 2] = (uint8_t)(sha->state[i] >> 8);
        digest[4 * i + 3] = (uint8_t)sha->state[i];
    }
}
