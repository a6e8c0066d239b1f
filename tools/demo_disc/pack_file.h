#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

// Data files assembled from parts at fixed offsets, each part held to the
// room that the game's memory map leaves it. A part that does not fit is
// reported on standard error and marks the file failed, so the generator
// never writes a disc that the game would read wrongly.

struct PackFile {
    std::string name;  // for messages
    uint32_t limit = 0;  // the file may not grow beyond this many bytes
    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint32_t, uint32_t>> used;  // [start, end) of each part
    bool failed = false;
};

PackFile pack_make(const std::string& name, uint32_t limit);

// Puts `data` at `offset`. It must end at or before `end` (and the file's
// limit) and overlap no part already placed. Returns 1, or 0 on failure.
int pack_put(PackFile& pack, uint32_t offset, uint32_t end, const std::vector<uint8_t>& data,
             const std::string& what);

// Compresses `data` (which unpacks into a buffer of `capacity` bytes) with
// the game's LZ format and puts it at `offset` as pack_put does.
int pack_put_lz(PackFile& pack, uint32_t offset, uint32_t end, const std::vector<uint8_t>& data,
                uint32_t capacity, const std::string& what);

// Compresses each of `entries` (each unpacking into a buffer of `capacity`
// bytes) for a pack of LZ blocks; an entry too large fails the file.
std::vector<std::vector<uint8_t>> pack_lz_entries(PackFile& pack, const std::vector<std::vector<uint8_t>>& entries,
                                                  uint32_t capacity, const std::string& what);

// The first 4-byte aligned offset after every part placed so far.
uint32_t pack_end(const PackFile& pack);

// A pack of entries, the way the game indexes them: a table of 32-bit words
// whose word k + 1 is the offset of entry k from the pack's start (word 0
// holds the number of entries), then the entries, each 4-byte aligned.
std::vector<uint8_t> pack_entries(const std::vector<std::vector<uint8_t>>& entries);
