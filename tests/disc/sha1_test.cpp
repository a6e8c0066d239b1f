#include "disc/sha1.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

namespace {

std::string hex(const uint8_t digest[SHA1_DIGEST_SIZE])
{
    char text[2 * SHA1_DIGEST_SIZE + 1];
    for (int i = 0; i < SHA1_DIGEST_SIZE; i++)
        snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return text;
}

// The digest of `message` fed in pieces of `piece` bytes (0: all at once).
std::string sha1_of(const std::string& message, size_t piece)
{
    Sha1 sha;
    sha1_init(&sha);
    if (piece == 0) {
        sha1_update(&sha, message.data(), message.size());
    } else {
        for (size_t at = 0; at < message.size(); at += piece)
            sha1_update(&sha, message.data() + at, std::min(piece, message.size() - at));
    }
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_final(&sha, digest);
    return hex(digest);
}

}  // namespace

// The standard's examples, the empty message, and lengths around the
// padding's boundaries (55/56 bytes leave no room for the length), each fed
// whole and in pieces that straddle the 64-byte blocks.
TEST(Sha1, StandardVectorsInAnyPieces)
{
    struct Case {
        std::string message;
        const char* digest;
    } cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    };
    for (const Case& c : cases) {
        for (size_t piece : {0, 1, 7, 63, 64, 65, 1000}) {
            EXPECT_EQ(sha1_of(c.message, piece), c.digest)
                << c.message.size() << " bytes in pieces of " << piece;
        }
    }
}
