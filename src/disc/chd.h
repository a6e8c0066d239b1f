#pragma once

#include <stdint.h>
#include <stdio.h>

// Reads CHD ("compressed hunks of data") files of version 5, the format of
// compressed CD images, with the calls and error codes of the usual CHD
// reading library. The data is a run of hunks of equal size; each hunk is
// compressed with one of up to four codecs named in the header (the CD
// codecs "cdlz", "cdzl", "cdzs" and "cdfl"), stored as is, or a copy of an
// earlier hunk. Images that need a parent image are not read.

enum chd_error {
    CHDERR_NONE = 0,
    CHDERR_OUT_OF_MEMORY = 2,
    CHDERR_INVALID_FILE = 3,
    CHDERR_INVALID_PARAMETER = 4,
    CHDERR_INVALID_DATA = 5,
    CHDERR_REQUIRES_PARENT = 7,
    CHDERR_READ_ERROR = 9,
    CHDERR_CODEC_ERROR = 11,
    CHDERR_HUNK_OUT_OF_RANGE = 13,
    CHDERR_DECOMPRESSION_ERROR = 14,
    CHDERR_METADATA_NOT_FOUND = 19,
    CHDERR_UNSUPPORTED_VERSION = 21,
    CHDERR_UNSUPPORTED_FORMAT = 27,
};

enum { CHD_OPEN_READ = 1 };

constexpr uint32_t chd_make_tag(char a, char b, char c, char d)
{
    return (uint32_t)(uint8_t)a << 24 | (uint32_t)(uint8_t)b << 16 | (uint32_t)(uint8_t)c << 8 |
           (uint32_t)(uint8_t)d;
}

enum : uint32_t {
    CHDMETATAG_WILDCARD = 0,
    CDROM_TRACK_METADATA_TAG = chd_make_tag('C', 'H', 'T', 'R'),
    CDROM_TRACK_METADATA2_TAG = chd_make_tag('C', 'H', 'T', '2'),
    CHD_CODEC_CD_ZLIB = chd_make_tag('c', 'd', 'z', 'l'),
    CHD_CODEC_CD_LZMA = chd_make_tag('c', 'd', 'l', 'z'),
    CHD_CODEC_CD_ZSTD = chd_make_tag('c', 'd', 'z', 's'),
    CHD_CODEC_CD_FLAC = chd_make_tag('c', 'd', 'f', 'l'),
};

enum {
    CHD_V5_HEADER_SIZE = 124,
    CHD_SHA1_BYTES = 20,
    CHD_CD_FRAME_SIZE = 2448,   // a 2352-byte CD frame and 96 bytes of subchannel data
    CHD_CD_SECTOR_DATA = 2352,
    CHD_CD_SUBCODE_DATA = 96,
};

// Limits of what is read, far above any CD image (a CD holds under 450,000
// frames): larger hunks or more of them are refused as invalid data.
enum { CHD_MAX_HUNK_BYTES = 1 << 20, CHD_MAX_HUNKS = 1 << 20 };

struct chd_header {
    uint32_t length;          // of the header in the file
    uint32_t version;
    uint32_t compression[4];  // codec tags; 0 where unused (all 0: not compressed)
    uint32_t hunkbytes;
    uint32_t hunkcount;
    uint32_t unitbytes;
    uint64_t unitcount;
    uint64_t logicalbytes;    // size of the data
    uint64_t mapoffset;
    uint64_t metaoffset;
    uint8_t sha1[CHD_SHA1_BYTES];
    uint8_t rawsha1[CHD_SHA1_BYTES];
    uint8_t parentsha1[CHD_SHA1_BYTES];
};

struct chd_file;

// Opens a CHD on an open stream, which stays the caller's to close after
// chd_close. Only CHD_OPEN_READ without a parent is supported.
chd_error chd_open_file(FILE* file, int mode, chd_file* parent, chd_file** chd);
void chd_close(chd_file* chd);
const chd_header* chd_get_header(chd_file* chd);
// Decompresses hunk `hunknum` into `buffer` (hunkbytes bytes).
chd_error chd_read(chd_file* chd, uint32_t hunknum, void* buffer);
// Copies at most `outputlen` bytes of the `searchindex`-th metadata entry
// tagged `searchtag` (any tag for CHDMETATAG_WILDCARD); `resultlen` gets the
// entry's whole length. The output pointers may be null.
chd_error chd_get_metadata(chd_file* chd, uint32_t searchtag, uint32_t searchindex, void* output,
                           uint32_t outputlen, uint32_t* resultlen, uint32_t* resulttag,
                           uint8_t* resultflags);
