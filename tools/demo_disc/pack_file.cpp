#include "pack_file.h"

#include <stdio.h>
#include <string.h>

#include "lz_encoder.h"
#include "psx/memory.h"

namespace {

uint32_t align4(uint32_t offset)
{
    return (offset + 3) & ~3u;
}

int fail(PackFile& pack, const std::string& what, const char* problem, uint64_t a, uint64_t b)
{
    fprintf(stderr, "demo_disc: %s: %s: %s (0x%llX, 0x%llX)\n", pack.name.c_str(), what.c_str(), problem,
            (unsigned long long)a, (unsigned long long)b);
    pack.failed = true;
    return 0;
}

}  // namespace

PackFile pack_make(const std::string& name, uint32_t limit)
{
    PackFile pack;
    pack.name = name;
    pack.limit = limit;
    return pack;
}

int pack_put(PackFile& pack, uint32_t offset, uint32_t end, const std::vector<uint8_t>& data,
             const std::string& what)
{
    uint64_t stop = (uint64_t)offset + data.size();
    if (stop > end)
        return fail(pack, what, "does not fit before its end", stop, end);
    if (stop > pack.limit)
        return fail(pack, what, "runs past the file's limit", stop, pack.limit);
    for (const auto& [start, finish] : pack.used)
        if (offset < finish && stop > start)
            return fail(pack, what, "overlaps another part", offset, start);
    if (data.empty())
        return 1;
    if (pack.bytes.size() < stop)
        pack.bytes.resize((size_t)stop, 0);
    memcpy(pack.bytes.data() + offset, data.data(), data.size());
    pack.used.emplace_back(offset, (uint32_t)stop);
    return 1;
}

int pack_put_lz(PackFile& pack, uint32_t offset, uint32_t end, const std::vector<uint8_t>& data,
                uint32_t capacity, const std::string& what)
{
    if (data.size() > capacity)
        return fail(pack, what, "unpacks beyond its buffer", data.size(), capacity);
    return pack_put(pack, offset, end, lz_compress(data), what);
}

std::vector<std::vector<uint8_t>> pack_lz_entries(PackFile& pack, const std::vector<std::vector<uint8_t>>& entries,
                                                  uint32_t capacity, const std::string& what)
{
    std::vector<std::vector<uint8_t>> packed;
    for (size_t k = 0; k < entries.size(); k++) {
        if (entries[k].size() > capacity)
            fail(pack, what + " " + std::to_string(k), "unpacks beyond its buffer", entries[k].size(), capacity);
        packed.push_back(lz_compress(entries[k]));
    }
    return packed;
}

uint32_t pack_end(const PackFile& pack)
{
    return align4((uint32_t)pack.bytes.size());
}

std::vector<uint8_t> pack_entries(const std::vector<std::vector<uint8_t>>& entries)
{
    uint32_t table = align4((uint32_t)(4 * (entries.size() + 1)));
    std::vector<uint8_t> out(table, 0);
    psx_write32(out.data(), (uint32_t)entries.size());
    for (size_t k = 0; k < entries.size(); k++) {
        out.resize(align4((uint32_t)out.size()), 0);
        psx_write32(out.data() + 4 * (k + 1), (uint32_t)out.size());
        out.insert(out.end(), entries[k].begin(), entries[k].end());
    }
    out.resize(align4((uint32_t)out.size()), 0);
    return out;
}
