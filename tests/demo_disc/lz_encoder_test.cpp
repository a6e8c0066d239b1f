#include "lz_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "demo_files.h"
#include "lz_walk.h"
#include "main/lz.h"

using Bytes = std::vector<uint8_t>;

namespace {

Bytes random_bytes(size_t size, uint32_t seed)
{
    Bytes out(size);
    for (uint8_t& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = (uint8_t)(seed >> 24);
    }
    return out;
}

// `period` random bytes repeated up to `size`.
Bytes repeated(size_t period, size_t size)
{
    Bytes unit = random_bytes(period, (uint32_t)period);
    Bytes out(size);
    for (size_t i = 0; i < size; i++)
        out[i] = unit[i % period];
    return out;
}

// Runs of every length from 1 to 80, alternating between two values.
Bytes runs()
{
    Bytes out;
    for (size_t length = 1; length <= 80; length++)
        out.insert(out.end(), length, (uint8_t)(length % 2 ? 0x11 : 0xEE));
    return out;
}

// Unpacks into a buffer of exactly the data's size prefilled with 0xEE, the
// way the game unpacks into memory that holds an earlier picture.
Bytes round_trip(const Bytes& data, const Bytes& packed)
{
    Bytes out(data.size(), 0xEE);
    int size = lz_decompress(packed.data(), (uint32_t)packed.size(), out.data(), (uint32_t)out.size());
    EXPECT_EQ(size, (int)data.size());
    return out;
}

struct Case {
    std::string what;
    Bytes data;
};

std::vector<Case> placeholder_pictures()
{
    std::vector<Case> cases;
    for (const Picture& p : demo_intro_pictures())
        cases.push_back({"intro picture", tim_build(p)});
    cases.push_back({"HUD image", tim_build(demo_hud_picture())});
    for (const Picture& p : demo_mode_pictures())
        cases.push_back({"mode image", tim_build(p)});
    for (const Picture& p : demo_cloth_pictures())
        cases.push_back({"cloth image", tim_build(p)});
    return cases;
}

}  // namespace

TEST(LzEncoder, RoundTripsThroughTheGamesDecoder)
{
    std::string text = "the game's own LZ format: flag bytes, literals and references; the game's own LZ";
    std::vector<Case> cases = {
        {"empty", {}},
        {"one byte", {7}},
        {"two bytes", {1, 2}},
        {"zeros from the start", Bytes(70000, 0)},
        {"random", random_bytes(50000, 1)},
        {"runs", runs()},
        {"a period at the farthest distance", repeated(LZ_MAX_DISTANCE, 20000)},
        {"a period one beyond it", repeated(LZ_MAX_DISTANCE + 1, 20000)},
        {"text", Bytes(text.begin(), text.end())},
    };
    for (const Case& c : placeholder_pictures())
        cases.push_back(c);
    for (const Case& c : cases) {
        Bytes packed = lz_compress(c.data);
        EXPECT_EQ(round_trip(c.data, packed), c.data) << c.what;
        LzWalk walk = lz_walk(packed);
        EXPECT_TRUE(walk.complete) << c.what;
        EXPECT_EQ(walk.zero_distances, 0) << c.what;
        EXPECT_EQ(walk.overruns, 0) << c.what;
    }
}

TEST(LzEncoder, PacksRepeatsAndBoundsTheRest)
{
    // A reference covers at most 34 bytes in 17 bits.
    size_t zeros = lz_compress(Bytes(70000, 0)).size();
    EXPECT_LE(zeros, 4 + (70000 / LZ_MAX_LENGTH + 1) * 17 / 8 + 1) << "zeros before the start are used";
    // Literals for the first period, then references of 34 bytes.
    EXPECT_LE(lz_compress(repeated(LZ_MAX_DISTANCE, 20000)).size(),
              4 + LZ_MAX_DISTANCE * 9 / 8 + ((20000 - LZ_MAX_DISTANCE) / LZ_MAX_LENGTH + 2) * 17 / 8 + 1);
    // Random data costs at most a flag bit per byte.
    EXPECT_LE(lz_compress(random_bytes(50000, 2)).size(), 4 + 50000 * 9 / 8 + 1);
    EXPECT_GT(lz_compress(repeated(LZ_MAX_DISTANCE + 1, 20000)).size(), 20000u)
        << "a repeat beyond the farthest distance cannot be referenced";
}
