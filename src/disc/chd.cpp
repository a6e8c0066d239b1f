#include "disc/chd.h"

#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

#include <limits>

#include "disc/chd_codec.h"

namespace {

enum {
    MAP_HEADER_SIZE = 16,
    METADATA_HEADER_SIZE = 16,
    // A CD image has a few entries per track; a longer chain is a loop.
    MAX_METADATA_ENTRIES = 4096,
    HUFFMAN_CODES = 16,
    HUFFMAN_MAX_BITS = 8,
    MAP_ENTRY_BYTES = 12,  // a coded map entry once decoded: kind, length, offset, CRC
};

// How a hunk is stored. The first seven kinds are what the decoded map
// holds; the next seven occur only in the coded map, as shorthand; the last
// two describe the hunks of an uncompressed file.
enum HunkKind : uint8_t {
    HUNK_CODEC_0 = 0,  // compressed with the header's codec 0 (to 3)
    HUNK_CODEC_3 = 3,
    HUNK_NONE = 4,       // stored as is, with a CRC
    HUNK_SELF = 5,       // the same as an earlier hunk
    HUNK_PARENT = 6,     // taken from the parent image
    HUNK_RLE_SMALL = 7,  // the previous kind for this and the next 2 to 17 hunks
    HUNK_RLE_LARGE = 8,  // the previous kind for this and the next 18 to 273 hunks
    HUNK_SELF_0 = 9,     // a copy of the hunk the last copy took
    HUNK_SELF_1 = 10,    // a copy of the hunk after that one
    HUNK_PARENT_SELF = 11,  // the parent's data at this hunk's own position
    HUNK_PARENT_0 = 12,     // the parent's data where the last parent hunk took it
    HUNK_PARENT_1 = 13,     // the parent's data one hunk after that
    HUNK_PLAIN = 14,        // uncompressed file: stored as is
    HUNK_ZERO = 15,         // uncompressed file: absent, all zeros
};

struct MapEntry {
    uint64_t offset;  // in the file; for a copy, the hunk copied; for the parent, its unit
    uint32_t length;
    uint16_t crc;     // of the hunk's data
    uint8_t kind;
};

}  // namespace

struct chd_file {
    FILE* file;
    uint64_t file_size;
    chd_header header;
    MapEntry* map;
    ChdCodecs* codecs;
    uint8_t* stored;  // one hunk's bytes as stored in the file
};

namespace {

// CRC-16 with the polynomial 0x1021, start value 0xFFFF, high bit first.
constexpr uint16_t crc16_entry(uint8_t byte)
{
    uint16_t crc = (uint16_t)(byte << 8);
    for (int bit = 0; bit < 8; bit++)
        crc = (uint16_t)(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    return crc;
}

struct Crc16Table {
    uint16_t entries[256];
    constexpr Crc16Table() : entries()
    {
        for (int i = 0; i < 256; i++)
            entries[i] = crc16_entry((uint8_t)i);
    }
};

constexpr Crc16Table CRC16;

uint16_t crc16_update(uint16_t crc, const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; i++)
        crc = (uint16_t)(crc << 8 ^ CRC16.entries[(crc >> 8 ^ data[i]) & 0xFF]);
    return crc;
}

uint32_t be16(const uint8_t* p)
{
    return (uint32_t)p[0] << 8 | p[1];
}

uint32_t be32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

uint64_t be_n(const uint8_t* p, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; i++)
        value = value << 8 | p[i];
    return value;
}

void put_be_n(uint8_t* p, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; i--, value >>= 8)
        p[i] = (uint8_t)value;
}

bool seek(FILE* file, uint64_t offset)
{
    if (offset > (uint64_t)std::numeric_limits<off_t>::max())
        return false;
    return fseeko(file, (off_t)offset, SEEK_SET) == 0;
}

bool read_at(const chd_file* chd, uint64_t offset, void* out, size_t size)
{
    if (offset > chd->file_size || size > chd->file_size - offset)
        return false;
    return seek(chd->file, offset) && fread(out, 1, size, chd->file) == size;
}

bool file_size(FILE* file, uint64_t* size)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return false;
    off_t end = ftello(file);
    if (end < 0)
        return false;
    *size = (uint64_t)end;
    return true;
}

// Bits of the coded map, high bit first; past its end they read as zeros.
struct BitReader {
    const uint8_t* data;
    size_t size;
    uint64_t position;  // in bits

    uint32_t peek(int count) const
    {
        if (count == 0)
            return 0;
        uint64_t window = 0;
        uint64_t byte = position >> 3;
        for (uint64_t i = byte; i < byte + 5; i++)
            window = window << 8 | (i < size ? data[i] : 0);
        window >>= 40 - (position & 7) - (uint64_t)count;
        return (uint32_t)(window & ((1ull << count) - 1));
    }

    uint32_t read(int count)
    {
        uint32_t value = peek(count);
        position += (uint64_t)count;
        return value;
    }

    bool overrun() const { return position > (uint64_t)size * 8; }
};

// The Huffman code of the map's hunk kinds: 16 symbols of at most 8 bits.
// Codes are given by their lengths alone; within the code the longest come
// first (numerically lowest), each length's codes in symbol order.
struct Huffman {
    uint16_t lookup[1 << HUFFMAN_MAX_BITS];  // by the next 8 bits: symbol << 4 | length

    // The lengths come as 4-bit values, 1 as an escape: 1 1 is a length of
    // 1, 1 L N is L repeated N + 3 times.
    bool read_lengths(BitReader* bits, uint8_t lengths[HUFFMAN_CODES])
    {
        int symbol = 0;
        while (symbol < HUFFMAN_CODES) {
            uint32_t length = bits->read(4);
            if (length != 1) {
                lengths[symbol++] = (uint8_t)length;
                continue;
            }
            length = bits->read(4);
            uint32_t repeat = length == 1 ? 1 : bits->read(4) + 3;
            if (symbol + repeat > HUFFMAN_CODES)
                return false;
            while (repeat--)
                lengths[symbol++] = (uint8_t)length;
        }
        return true;
    }

    bool read(BitReader* bits)
    {
        uint8_t lengths[HUFFMAN_CODES];
        if (!read_lengths(bits, lengths))
            return false;
        uint32_t first_code[HUFFMAN_MAX_BITS + 1] = {};
        for (int s = 0; s < HUFFMAN_CODES; s++) {
            if (lengths[s] > HUFFMAN_MAX_BITS)
                return false;
            first_code[lengths[s]]++;
        }
        // From the longest codes up, each length's codes follow the codes of
        // the next longer length as halved; that must come out even.
        uint32_t next = 0;
        for (int length = HUFFMAN_MAX_BITS; length > 0; length--) {
            uint32_t end = next + first_code[length];
            if (length != 1 && end % 2 != 0)
                return false;
            first_code[length] = next;
            next = end / 2;
        }
        memset(lookup, 0, sizeof lookup);
        for (int s = 0; s < HUFFMAN_CODES; s++) {
            int length = lengths[s];
            if (length == 0)
                continue;
            uint32_t code = first_code[length]++;
            if (code >> length != 0)
                return false;
            int shift = HUFFMAN_MAX_BITS - length;
            for (uint32_t i = code << shift; i < (code + 1) << shift; i++)
                lookup[i] = (uint16_t)(s << 4 | length);
        }
        return true;
    }

    // The next symbol, or -1 where the bits are no code.
    int decode(BitReader* bits) const
    {
        uint16_t entry = lookup[bits->peek(HUFFMAN_MAX_BITS)];
        if ((entry & 15) == 0)
            return -1;
        bits->position += entry & 15;
        return entry >> 4;
    }
};

// First pass over the coded map: the kind of every hunk, with runs.
bool read_kinds(BitReader* bits, const Huffman& huffman, MapEntry* map, uint32_t hunks)
{
    uint8_t last = HUNK_CODEC_0;
    uint32_t repeat = 0;
    for (uint32_t h = 0; h < hunks; h++) {
        if (repeat > 0) {
            map[h].kind = last;
            repeat--;
            continue;
        }
        int symbol = huffman.decode(bits);
        if (symbol < 0)
            return false;
        if (symbol == HUNK_RLE_SMALL || symbol == HUNK_RLE_LARGE) {
            int high = huffman.decode(bits);
            int low = symbol == HUNK_RLE_LARGE ? huffman.decode(bits) : 0;
            if (high < 0 || low < 0)
                return false;
            repeat = symbol == HUNK_RLE_SMALL ? 2 + (uint32_t)high : 18 + ((uint32_t)high << 4) + (uint32_t)low;
            map[h].kind = last;
        } else {
            map[h].kind = last = (uint8_t)symbol;
        }
    }
    return true;
}

struct MapHeader {
    uint64_t first_offset;  // of the first stored hunk
    int length_bits, self_bits, parent_bits;
};

// Second pass: lengths, offsets and CRCs. The shorthand kinds become
// plain copies; the CRC of the whole decoded map is returned in `crc`.
bool read_places(BitReader* bits, const MapHeader& mh, const chd_header& header, MapEntry* map,
                 uint16_t* crc)
{
    uint64_t cursor = mh.first_offset;
    uint64_t last_self = 0, last_parent = 0;
    const uint64_t units_per_hunk = header.hunkbytes / header.unitbytes;
    *crc = 0xFFFF;
    for (uint32_t h = 0; h < header.hunkcount; h++) {
        MapEntry& e = map[h];
        e.length = 0;
        e.offset = 0;
        e.crc = 0;
        switch (e.kind) {
        case HUNK_NONE:
        case HUNK_CODEC_0:
        case HUNK_CODEC_0 + 1:
        case HUNK_CODEC_0 + 2:
        case HUNK_CODEC_3:
            e.length = e.kind == HUNK_NONE ? header.hunkbytes : bits->read(mh.length_bits);
            e.offset = cursor;
            cursor += e.length;
            e.crc = (uint16_t)bits->read(16);
            break;
        case HUNK_SELF:
            e.offset = last_self = bits->read(mh.self_bits);
            break;
        case HUNK_PARENT:
            e.offset = last_parent = bits->read(mh.parent_bits);
            break;
        case HUNK_SELF_1:
        case HUNK_SELF_0:
            if (e.kind == HUNK_SELF_1)
                last_self++;
            e.kind = HUNK_SELF;
            e.offset = last_self;
            break;
        case HUNK_PARENT_SELF:
            e.kind = HUNK_PARENT;
            e.offset = last_parent = (uint64_t)h * header.hunkbytes / header.unitbytes;
            break;
        case HUNK_PARENT_1:
        case HUNK_PARENT_0:
            if (e.kind == HUNK_PARENT_1)
                last_parent += units_per_hunk;
            e.kind = HUNK_PARENT;
            e.offset = last_parent;
            break;
        default:
            return false;
        }
        uint8_t raw[MAP_ENTRY_BYTES];
        raw[0] = e.kind;
        put_be_n(raw + 1, e.length, 3);
        put_be_n(raw + 4, e.offset, 6);
        put_be_n(raw + 10, e.crc, 2);
        *crc = crc16_update(*crc, raw, sizeof raw);
    }
    return !bits->overrun();
}

// The coded map: a 16-byte header (coded length, offset of the first hunk,
// CRC of the decoded map, bit widths of lengths, copies and parent units)
// and the bits: the Huffman code, the kinds, then the places.
chd_error read_coded_map(chd_file* chd)
{
    const chd_header& header = chd->header;
    uint8_t raw[MAP_HEADER_SIZE];
    if (!read_at(chd, header.mapoffset, raw, sizeof raw))
        return CHDERR_READ_ERROR;
    uint32_t coded_size = be32(raw);
    MapHeader mh = {be_n(raw + 4, 6), raw[12], raw[13], raw[14]};
    uint16_t expected_crc = (uint16_t)be16(raw + 10);
    if (mh.length_bits > 32 || mh.self_bits > 32 || mh.parent_bits > 32)
        return CHDERR_INVALID_DATA;
    if (coded_size > chd->file_size)
        return CHDERR_READ_ERROR;
    uint8_t* coded = (uint8_t*)malloc(coded_size ? coded_size : 1);
    if (!coded)
        return CHDERR_OUT_OF_MEMORY;
    chd_error error = CHDERR_NONE;
    BitReader bits = {coded, coded_size, 0};
    Huffman huffman;
    uint16_t crc;
    if (!read_at(chd, header.mapoffset + MAP_HEADER_SIZE, coded, coded_size))
        error = CHDERR_READ_ERROR;
    else if (!huffman.read(&bits) || !read_kinds(&bits, huffman, chd->map, header.hunkcount) ||
             !read_places(&bits, mh, header, chd->map, &crc))
        error = CHDERR_INVALID_DATA;
    else if (crc != expected_crc)
        error = CHDERR_DECOMPRESSION_ERROR;
    free(coded);
    return error;
}

// An uncompressed file's map: per hunk its offset in hunks (0: absent).
chd_error read_plain_map(chd_file* chd)
{
    const chd_header& header = chd->header;
    size_t size = (size_t)header.hunkcount * 4;
    uint8_t* raw = (uint8_t*)malloc(size ? size : 1);
    if (!raw)
        return CHDERR_OUT_OF_MEMORY;
    chd_error error = CHDERR_NONE;
    if (!read_at(chd, header.mapoffset, raw, size)) {
        error = CHDERR_READ_ERROR;
    } else {
        for (uint32_t h = 0; h < header.hunkcount; h++) {
            uint64_t offset = (uint64_t)be32(raw + 4 * h) * header.hunkbytes;
            chd->map[h] = {offset, header.hunkbytes, 0, (uint8_t)(offset ? HUNK_PLAIN : HUNK_ZERO)};
        }
    }
    free(raw);
    return error;
}

chd_error read_header(chd_file* chd)
{
    uint8_t raw[CHD_V5_HEADER_SIZE];
    if (!read_at(chd, 0, raw, sizeof raw))
        return CHDERR_READ_ERROR;
    if (memcmp(raw, "MComprHD", 8) != 0)
        return CHDERR_INVALID_FILE;
    chd_header& h = chd->header;
    h.length = be32(raw + 8);
    h.version = be32(raw + 12);
    if (h.version != 5)
        return CHDERR_UNSUPPORTED_VERSION;
    if (h.length != CHD_V5_HEADER_SIZE)
        return CHDERR_INVALID_FILE;
    for (int i = 0; i < 4; i++)
        h.compression[i] = be32(raw + 16 + 4 * i);
    h.logicalbytes = be_n(raw + 32, 8);
    h.mapoffset = be_n(raw + 40, 8);
    h.metaoffset = be_n(raw + 48, 8);
    h.hunkbytes = be32(raw + 56);
    h.unitbytes = be32(raw + 60);
    memcpy(h.rawsha1, raw + 64, CHD_SHA1_BYTES);
    memcpy(h.sha1, raw + 84, CHD_SHA1_BYTES);
    memcpy(h.parentsha1, raw + 104, CHD_SHA1_BYTES);
    if (h.hunkbytes == 0 || h.hunkbytes > CHD_MAX_HUNK_BYTES || h.unitbytes == 0 ||
        h.unitbytes > h.hunkbytes)
        return CHDERR_INVALID_DATA;
    uint64_t hunks = h.logicalbytes / h.hunkbytes + (h.logicalbytes % h.hunkbytes != 0);
    if (hunks > CHD_MAX_HUNKS)
        return CHDERR_INVALID_DATA;
    h.hunkcount = (uint32_t)hunks;
    h.unitcount = h.logicalbytes / h.unitbytes + (h.logicalbytes % h.unitbytes != 0);
    static const uint8_t NO_PARENT[CHD_SHA1_BYTES] = {};
    if (memcmp(h.parentsha1, NO_PARENT, CHD_SHA1_BYTES) != 0)
        return CHDERR_REQUIRES_PARENT;
    return CHDERR_NONE;
}

chd_error open_chd(chd_file* chd)
{
    if (!file_size(chd->file, &chd->file_size))
        return CHDERR_READ_ERROR;
    chd_error error = read_header(chd);
    if (error)
        return error;
    const chd_header& h = chd->header;
    bool compressed = h.compression[0] != 0;
    if (compressed) {
        error = chd_codecs_create(h.compression, h.hunkbytes, &chd->codecs);
        if (error)
            return error;
    }
    chd->map = (MapEntry*)calloc(h.hunkcount ? h.hunkcount : 1, sizeof(MapEntry));
    chd->stored = (uint8_t*)malloc(h.hunkbytes);
    if (!chd->map || !chd->stored)
        return CHDERR_OUT_OF_MEMORY;
    return compressed ? read_coded_map(chd) : read_plain_map(chd);
}

bool crc_matches(const uint8_t* data, uint32_t size, uint16_t crc)
{
    return crc16_update(0xFFFF, data, size) == crc;
}

}  // namespace

chd_error chd_open_file(FILE* file, int mode, chd_file* parent, chd_file** chd)
{
    if (!chd)
        return CHDERR_INVALID_PARAMETER;
    *chd = nullptr;
    if (!file || mode != CHD_OPEN_READ || parent)
        return CHDERR_INVALID_PARAMETER;
    chd_file* opened = (chd_file*)calloc(1, sizeof(chd_file));
    if (!opened)
        return CHDERR_OUT_OF_MEMORY;
    opened->file = file;
    chd_error error = open_chd(opened);
    if (error) {
        chd_close(opened);
        return error;
    }
    *chd = opened;
    return CHDERR_NONE;
}

void chd_close(chd_file* chd)
{
    if (!chd)
        return;
    chd_codecs_destroy(chd->codecs);
    free(chd->map);
    free(chd->stored);
    free(chd);
}

const chd_header* chd_get_header(chd_file* chd)
{
    return chd ? &chd->header : nullptr;
}

chd_error chd_read(chd_file* chd, uint32_t hunknum, void* buffer)
{
    if (!chd || !buffer)
        return CHDERR_INVALID_PARAMETER;
    const chd_header& h = chd->header;
    if (hunknum >= h.hunkcount)
        return CHDERR_HUNK_OUT_OF_RANGE;
    // A copy names an earlier hunk, which may itself be a copy.
    const MapEntry* e = &chd->map[hunknum];
    for (uint32_t at = hunknum; e->kind == HUNK_SELF; e = &chd->map[at]) {
        if (e->offset >= at)
            return CHDERR_INVALID_DATA;
        at = (uint32_t)e->offset;
    }
    uint8_t* out = (uint8_t*)buffer;
    switch (e->kind) {
    case HUNK_CODEC_0:
    case HUNK_CODEC_0 + 1:
    case HUNK_CODEC_0 + 2:
    case HUNK_CODEC_3: {
        uint32_t tag = h.compression[e->kind - HUNK_CODEC_0];
        if (tag == 0 || e->length > h.hunkbytes)
            return CHDERR_DECOMPRESSION_ERROR;
        if (!read_at(chd, e->offset, chd->stored, e->length))
            return CHDERR_READ_ERROR;
        chd_error error = chd_codecs_decompress(chd->codecs, tag, chd->stored, e->length, out);
        if (error)
            return error;
        return crc_matches(out, h.hunkbytes, e->crc) ? CHDERR_NONE : CHDERR_DECOMPRESSION_ERROR;
    }
    case HUNK_NONE:
        if (!read_at(chd, e->offset, out, h.hunkbytes))
            return CHDERR_READ_ERROR;
        return crc_matches(out, h.hunkbytes, e->crc) ? CHDERR_NONE : CHDERR_DECOMPRESSION_ERROR;
    case HUNK_PLAIN:
        return read_at(chd, e->offset, out, h.hunkbytes) ? CHDERR_NONE : CHDERR_READ_ERROR;
    case HUNK_ZERO:
        memset(out, 0, h.hunkbytes);
        return CHDERR_NONE;
    case HUNK_PARENT:
        return CHDERR_REQUIRES_PARENT;
    default:
        return CHDERR_INVALID_DATA;
    }
}

// Metadata entries form a chain: tag, flags, 24-bit length and the offset
// of the next entry (0 at the end), then the data.
chd_error chd_get_metadata(chd_file* chd, uint32_t searchtag, uint32_t searchindex, void* output,
                           uint32_t outputlen, uint32_t* resultlen, uint32_t* resulttag,
                           uint8_t* resultflags)
{
    if (!chd || (outputlen > 0 && !output))
        return CHDERR_INVALID_PARAMETER;
    uint64_t offset = chd->header.metaoffset;
    for (int n = 0; offset != 0 && n < MAX_METADATA_ENTRIES; n++) {
        uint8_t raw[METADATA_HEADER_SIZE];
        if (!read_at(chd, offset, raw, sizeof raw))
            return CHDERR_INVALID_DATA;
        uint32_t tag = be32(raw);
        uint32_t length = (uint32_t)be_n(raw + 5, 3);
        if ((searchtag == CHDMETATAG_WILDCARD || tag == searchtag) && searchindex-- == 0) {
            uint32_t copied = length < outputlen ? length : outputlen;
            if (copied > 0 && !read_at(chd, offset + METADATA_HEADER_SIZE, output, copied))
                return CHDERR_INVALID_DATA;
            if (resultlen)
                *resultlen = length;
            if (resulttag)
                *resulttag = tag;
            if (resultflags)
                *resultflags = raw[4];
            return CHDERR_NONE;
        }
        offset = be_n(raw + 8, 8);
    }
    return CHDERR_METADATA_NOT_FOUND;
}
