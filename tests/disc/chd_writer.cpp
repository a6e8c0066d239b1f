#include "chd_writer.h"

#include <string.h>
#include <zstd.h>

#include "disc/chd.h"

namespace {

enum { FRAME = 2448, SECTOR = 2352, SUBCODE = 96, LENGTH_BITS = 24, SELF_BITS = 20, PARENT_BITS = 32 };
enum { CODE_CODEC_0 = 0, CODE_NONE = 4, CODE_SELF = 5, CODE_PARENT = 6 };

void put_be(std::vector<uint8_t>& out, size_t at, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; i--, value >>= 8)
        out[at + (size_t)i] = (uint8_t)value;
}

void append_be(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    out.resize(out.size() + (size_t)bytes);
    put_be(out, out.size() - (size_t)bytes, value, bytes);
}

uint16_t crc16(const uint8_t* data, size_t size, uint16_t crc = 0xFFFF)
{
    for (size_t i = 0; i < size; i++) {
        crc ^= (uint16_t)(data[i] << 8);
        for (int bit = 0; bit < 8; bit++)
            crc = (uint16_t)(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    }
    return crc;
}

struct BitWriter {
    std::vector<uint8_t> bytes;
    int used = 8;
    void put(uint64_t value, int count)
    {
        for (int i = count - 1; i >= 0; i--) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            if (value >> i & 1)
                bytes.back() |= (uint8_t)(0x80 >> used);
            used++;
        }
    }
};

std::vector<uint8_t> zstd(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out(ZSTD_compressBound(size));
    out.resize(ZSTD_compress(out.data(), out.size(), data, size, 3));
    return out;
}

// The CD codec's layout: no frames with left-out parity, the sectors'
// compressed length, the sectors, the subchannel data.
std::vector<uint8_t> compress_cd_zstd(const std::vector<uint8_t>& hunk)
{
    size_t frames = hunk.size() / FRAME;
    std::vector<uint8_t> sectors, subcode;
    for (size_t f = 0; f < frames; f++) {
        sectors.insert(sectors.end(), hunk.begin() + (long)(f * FRAME), hunk.begin() + (long)(f * FRAME + SECTOR));
        subcode.insert(subcode.end(), hunk.begin() + (long)(f * FRAME + SECTOR), hunk.begin() + (long)((f + 1) * FRAME));
    }
    std::vector<uint8_t> a = zstd(sectors.data(), sectors.size());
    std::vector<uint8_t> b = zstd(subcode.data(), subcode.size());
    std::vector<uint8_t> out((frames + 7) / 8, 0);
    append_be(out, a.size(), hunk.size() < 65536 ? 2 : 3);
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

}  // namespace

std::vector<uint8_t> chd_test_write(const ChdTestImage& image)
{
    std::vector<uint8_t> file(CHD_V5_HEADER_SIZE, 0);
    memcpy(file.data(), "MComprHD", 8);
    put_be(file, 8, CHD_V5_HEADER_SIZE, 4);
    put_be(file, 12, 5, 4);
    put_be(file, 16, image.codec, 4);
    uint64_t logical = image.logical_bytes ? image.logical_bytes : (uint64_t)image.hunks.size() * image.hunk_bytes;
    put_be(file, 32, logical, 8);
    put_be(file, 56, image.hunk_bytes, 4);
    put_be(file, 60, FRAME, 4);

    if (!image.track.empty()) {
        put_be(file, 48, file.size(), 8);
        append_be(file, CDROM_TRACK_METADATA2_TAG, 4);
        append_be(file, 0x01, 1);  // flags: part of the checksum
        append_be(file, image.track.size() + 1, 3);
        append_be(file, 0, 8);
        file.insert(file.end(), image.track.begin(), image.track.end());
        file.push_back(0);
    }

    // Stored hunks, one after the other in hunk order.
    uint64_t first_offset = file.size();
    std::vector<uint32_t> lengths(image.hunks.size(), 0);
    for (size_t h = 0; h < image.hunks.size(); h++) {
        const ChdTestEntry& e = image.hunks[h];
        std::vector<uint8_t> stored = e.kind == TEST_HUNK_ZSTD ? compress_cd_zstd(e.data) : e.data;
        if (e.kind == TEST_HUNK_ZSTD || e.kind == TEST_HUNK_STORED) {
            lengths[h] = (uint32_t)stored.size();
            file.insert(file.end(), stored.begin(), stored.end());
        }
    }

    // The map: every code 4 bits long, so code n is symbol n; no runs.
    BitWriter bits;
    for (int s = 0; s < 16; s++)
        bits.put(4, 4);
    static const uint8_t CODES[] = {CODE_CODEC_0, CODE_NONE, CODE_SELF, CODE_PARENT};
    for (const ChdTestEntry& e : image.hunks)
        bits.put(CODES[e.kind], 4);
    uint16_t map_crc = 0xFFFF;
    uint64_t cursor = first_offset;
    for (size_t h = 0; h < image.hunks.size(); h++) {
        const ChdTestEntry& e = image.hunks[h];
        uint64_t length = 0, offset = e.ref;
        uint16_t crc = 0;
        if (e.kind == TEST_HUNK_ZSTD || e.kind == TEST_HUNK_STORED) {
            length = e.kind == TEST_HUNK_ZSTD ? lengths[h] : image.hunk_bytes;
            offset = cursor;
            cursor += lengths[h];
            crc = crc16(e.data.data(), e.data.size());
            if (e.kind == TEST_HUNK_ZSTD)
                bits.put(length, LENGTH_BITS);
            bits.put(crc, 16);
        } else {
            bits.put(e.ref, e.kind == TEST_HUNK_COPY ? SELF_BITS : PARENT_BITS);
        }
        std::vector<uint8_t> raw(12, 0);
        raw[0] = CODES[e.kind];
        put_be(raw, 1, length, 3);
        put_be(raw, 4, offset, 6);
        put_be(raw, 10, crc, 2);
        map_crc = crc16(raw.data(), raw.size(), map_crc);
    }
    put_be(file, 40, file.size(), 8);
    append_be(file, bits.bytes.size(), 4);
    append_be(file, first_offset, 6);
    append_be(file, map_crc, 2);
    file.push_back(LENGTH_BITS);
    file.push_back(SELF_BITS);
    file.push_back(PARENT_BITS);
    file.push_back(0);
    file.insert(file.end(), bits.bytes.begin(), bits.bytes.end());
    return file;
}
