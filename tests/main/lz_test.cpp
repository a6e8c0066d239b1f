#include "main/lz.h"

#include <gtest/gtest.h>

#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {

// Unpacks into a buffer of `capacity` bytes prefilled with 0xEE; returns the
// result and the buffer.
std::pair<int, Bytes> unpack(const Bytes& stream, uint32_t capacity)
{
    Bytes out(capacity, 0xEE);
    int result = lz_decompress(stream.data(), (uint32_t)stream.size(), out.data(), capacity);
    return {result, out};
}

Bytes head(const Bytes& bytes, size_t n)
{
    return Bytes(bytes.begin(), bytes.begin() + (long)n);
}

}  // namespace

TEST(Lz, StreamsOfTheFormat)
{
    struct Case {
        const char* what;
        Bytes stream;
        Bytes expected;
    } cases[] = {
        {"literals then an overlapping reference", {9, 0, 0, 0, 0x07, 'a', 'b', 'c', 0x63, 0x00},
         {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'}},
        {"bytes before the start read as 0", {4, 0, 0, 0, 0x02, 0x40, 0x00, 0x41}, {0, 0, 0, 0x41}},
        {"distance 1 repeats the last byte", {11, 0, 0, 0, 0x01, 0x55, 0x27, 0x00}, Bytes(11, 0x55)},
        {"an empty output", {0, 0, 0, 0}, {}},
        {"a second flag byte after eight items",
         {9, 0, 0, 0, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9},
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        auto [result, out] = unpack(c.stream, 64);
        EXPECT_EQ(result, (int)c.expected.size()) << c.what;
        EXPECT_EQ(head(out, c.expected.size()), c.expected) << c.what;
    }
}

TEST(Lz, DistanceZeroKeepsWhatTheBufferHeld)
{
    auto [result, out] = unpack({3, 0, 0, 0, 0x00, 0x00, 0x00}, 8);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(head(out, 3), Bytes(3, 0xEE));
}

TEST(Lz, TheLastReferenceMayRunPastTheSizeButNotThePastCapacity)
{
    // Size 2, one literal, then a reference of length 34 at distance 1.
    Bytes stream = {2, 0, 0, 0, 0x01, 0x77, 0x3F, 0x00};
    auto [roomy_result, roomy] = unpack(stream, 64);
    EXPECT_EQ(roomy_result, 2);
    EXPECT_EQ(head(roomy, 35), Bytes(35, 0x77)) << "the overrun lands inside the buffer";
    EXPECT_EQ(roomy[35], 0xEE);

    Bytes tight(4, 0xEE);
    Bytes guarded = tight;
    guarded.resize(8, 0xAB);  // bytes past the capacity must keep their value
    EXPECT_EQ(lz_decompress(stream.data(), (uint32_t)stream.size(), guarded.data(), 4), 2);
    EXPECT_EQ(Bytes(guarded.begin() + 4, guarded.end()), Bytes(4, 0xAB));
}

TEST(Lz, DamagedStreamsStayInsideTheirBuffers)
{
    struct Case {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"size beyond the capacity", {0x00, 0x00, 0x01, 0x00, 0xFF, 1, 2, 3}},
        {"stream ends early", {100, 0, 0, 0, 0xFF, 1, 2, 3}},
        {"reference cut in half", {10, 0, 0, 0, 0x00, 0x40}},
        {"no header", {1, 0}},
    };
    for (const Case& c : cases) {
        Bytes guarded(40, 0xAB);
        EXPECT_EQ(lz_decompress(c.stream.data(), (uint32_t)c.stream.size(), guarded.data(), 32), -1)
            << c.what;
        EXPECT_EQ(Bytes(guarded.begin() + 32, guarded.end()), Bytes(8, 0xAB)) << c.what;
    }
}
