#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

// Packs bytes into the game's LZ format (main/lz.h describes it): the 4-byte
// unpacked size, then flag bytes and items. The stream unpacks to exactly
// the input and no more: no reference has a distance of 0 (which would keep
// stale bytes) or runs past the end. References may reach back before the
// start of the output, where the decoder reads zeros, so data that begins
// with zeros packs as well as any other run.
std::vector<uint8_t> lz_compress(const uint8_t* data, size_t size);

inline std::vector<uint8_t> lz_compress(const std::vector<uint8_t>& data)
{
    return lz_compress(data.data(), data.size());
}
