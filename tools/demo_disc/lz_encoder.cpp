#include "lz_encoder.h"

#include <algorithm>

#include "main/lz.h"

namespace {

enum {
    MIN_LENGTH = 3,
    HASH_BITS = 16,
    // Candidates tried per position: enough for placeholder art and tables,
    // whose repeats are near, while random data stays fast.
    MAX_CHAIN = 48,
    LITERAL_BITS = 9,     // flag bit and byte
    REFERENCE_BITS = 17,  // flag bit and two bytes
};

struct Match {
    uint16_t length;  // 0 when no reference of MIN_LENGTH or more starts here
    uint16_t distance;
};

uint32_t hash3(const uint8_t* p)
{
    uint32_t key = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
    return (key * 2654435761u) >> (32 - HASH_BITS);
}

// The longest reference available at each position of `data`, found through
// hash chains over a history of LZ_MAX_DISTANCE zeros followed by the data.
std::vector<Match> find_matches(const uint8_t* data, size_t size)
{
    const size_t history = LZ_MAX_DISTANCE;
    std::vector<uint8_t> buffer(history + size, 0);
    std::copy(data, data + size, buffer.begin() + history);
    std::vector<int32_t> head((size_t)1 << HASH_BITS, -1);
    std::vector<int32_t> previous(buffer.size(), -1);
    auto insert = [&](size_t i) {
        uint32_t h = hash3(&buffer[i]);
        previous[i] = head[h];
        head[h] = (int32_t)i;
    };
    for (size_t i = 0; i < history && i + MIN_LENGTH <= buffer.size(); i++)
        insert(i);
    std::vector<Match> matches(size, Match{0, 0});
    for (size_t p = 0; p + MIN_LENGTH <= size; p++) {
        size_t i = history + p;
        size_t longest = std::min<size_t>(LZ_MAX_LENGTH, size - p);
        Match best = {0, 0};
        int chain = 0;
        for (int32_t j = head[hash3(&buffer[i])]; j >= 0 && chain < MAX_CHAIN; j = previous[j], chain++) {
            size_t distance = i - (size_t)j;
            if (distance > LZ_MAX_DISTANCE)
                break;
            size_t length = 0;
            while (length < longest && buffer[(size_t)j + length] == buffer[i + length])
                length++;
            if (length >= MIN_LENGTH && length > best.length) {
                best = {(uint16_t)length, (uint16_t)distance};
                if (length == longest)
                    break;
            }
        }
        matches[p] = best;
        insert(i);
    }
    return matches;
}

// The cheapest split of the data into literals and references: the item
// chosen at each position, by dynamic programming from the end. A reference
// may be cut shorter than its longest, at the same distance.
std::vector<uint16_t> choose_items(const std::vector<Match>& matches)
{
    size_t size = matches.size();
    std::vector<uint64_t> cost(size + 1, 0);
    std::vector<uint16_t> length(size, 1);
    for (size_t p = size; p-- > 0;) {
        cost[p] = cost[p + 1] + LITERAL_BITS;
        for (size_t n = MIN_LENGTH; n <= matches[p].length; n++) {
            uint64_t c = cost[p + n] + REFERENCE_BITS;
            if (c <= cost[p]) {
                cost[p] = c;
                length[p] = (uint16_t)n;
            }
        }
    }
    return length;
}

}  // namespace

std::vector<uint8_t> lz_compress(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out = {(uint8_t)size, (uint8_t)(size >> 8), (uint8_t)(size >> 16),
                                (uint8_t)(size >> 24)};
    std::vector<Match> matches = find_matches(data, size);
    std::vector<uint16_t> items = choose_items(matches);
    size_t flag_at = 0;
    int flag_bit = 8;
    for (size_t p = 0; p < size;) {
        if (flag_bit == 8) {
            flag_at = out.size();
            out.push_back(0);
            flag_bit = 0;
        }
        size_t length = items[p];
        if (length == 1) {
            out[flag_at] |= (uint8_t)(1 << flag_bit);
            out.push_back(data[p]);
        } else {
            unsigned w = (unsigned)matches[p].distance << 5 | (unsigned)(length - MIN_LENGTH);
            out.push_back((uint8_t)w);
            out.push_back((uint8_t)(w >> 8));
        }
        flag_bit++;
        p += length;
    }
    return out;
}
