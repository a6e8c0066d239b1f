#pragma once

#include <stddef.h>
#include <stdint.h>

// SHA-1 (FIPS 180-1), fed in pieces of any size.

enum { SHA1_DIGEST_SIZE = 20, SHA1_BLOCK_SIZE = 64 };

struct Sha1 {
    uint32_t state[5];
    uint64_t length;  // bytes hashed so far
    uint8_t block[SHA1_BLOCK_SIZE];
    uint32_t used;  // bytes waiting in `block`
};

void sha1_init(Sha1* sha);
void sha1_update(Sha1* sha, const void* data, size_t size);
void sha1_final(Sha1* sha, uint8_t digest[SHA1_DIGEST_SIZE]);
