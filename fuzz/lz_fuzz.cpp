// Fuzz target for the game's LZ decoder: an arbitrary stream unpacked into
// an ordinary buffer (console memory cannot be mapped under
// AddressSanitizer), allocated at exactly its capacity so that a write past
// it, or a read past the stream, is caught.
//
// The first byte sets the capacity: the stream's own size plus that byte
// modulo 40, so that the up to 33 bytes a last reference may run past the
// size sometimes fit and sometimes are cut; the rest is the stream. Sizes
// beyond MAX_OUTPUT get the spare bytes alone, which the decoder refuses:
// large buffers would only slow the fuzzer down.

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "fuzz_targets.h"
#include "main/lz.h"
#include "psx/memory.h"

namespace {

const uint32_t MAX_OUTPUT = 1u << 16;

}  // namespace

int fuzz_lz_input(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    uint32_t slack = data[0] % 40u;
    // The stream on its own in a buffer of its size.
    std::vector<uint8_t> stream(data + 1, data + size);
    uint32_t unpacked = stream.size() >= LZ_HEADER_SIZE ? psx_read32(stream.data()) : 0;
    uint32_t capacity = unpacked <= MAX_OUTPUT ? unpacked + slack : slack;
    std::vector<uint8_t> out(capacity);
    int result = lz_decompress(stream.data(), (uint32_t)stream.size(), out.data(), capacity);
    // Either the whole size, which fits the capacity, or a refusal.
    if (result != -1 && (result < 0 || (uint32_t)result != unpacked || unpacked > capacity))
        abort();
    return 0;
}
