#pragma once

#include <stdint.h>

#include <vector>

// Walks an LZ stream item by item, as the decoder reads it, and counts what
// a correct encoder must never write: references with a distance of 0 and
// references that run past the unpacked size.
struct LzWalk {
    bool complete = false;  // the items produce exactly the size
    int zero_distances = 0;
    int overruns = 0;
    size_t used = 0;  // stream bytes read, header included
};

inline LzWalk lz_walk(const uint8_t* stream, size_t size)
{
    LzWalk walk;
    if (size < 4)
        return walk;
    uint32_t total = stream[0] | stream[1] << 8 | stream[2] << 16 | (uint32_t)stream[3] << 24;
    size_t in = 4;
    uint32_t out = 0;
    int bits = 0;
    unsigned flags = 0;
    while (out < total) {
        if (bits == 0) {
            if (in >= size)
                return walk;
            flags = stream[in++];
            bits = 8;
        }
        bool literal = flags & 1;
        flags >>= 1;
        bits--;
        if (literal) {
            if (in >= size)
                return walk;
            in++;
            out++;
            continue;
        }
        if (in + 2 > size)
            return walk;
        unsigned w = stream[in] | stream[in + 1] << 8;
        in += 2;
        uint32_t length = (w & 0x1F) + 3;
        if (w >> 5 == 0)
            walk.zero_distances++;
        if (out + length > total)
            walk.overruns++;
        out += length;
    }
    walk.complete = out == total;
    walk.used = in;
    return walk;
}

inline LzWalk lz_walk(const std::vector<uint8_t>& stream)
{
    return lz_walk(stream.data(), stream.size());
}
