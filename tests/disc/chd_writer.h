#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "disc/chd.h"

// Writes CHD version 5 files for the reader's tests, with hunk kinds chdman
// does not write on its own: the Zstandard CD codec, hunks stored as is,
// copies and parent references chosen by the test.

enum ChdTestHunk {
    TEST_HUNK_ZSTD,    // compressed with "cdzs" (codec 0)
    TEST_HUNK_STORED,  // stored as is
    TEST_HUNK_COPY,    // a copy of hunk `ref`
    TEST_HUNK_PARENT,  // unit `ref` of a parent
};

struct ChdTestEntry {
    ChdTestHunk kind;
    std::vector<uint8_t> data;  // the hunk (for ZSTD and STORED)
    uint64_t ref;
};

struct ChdTestImage {
    uint32_t hunk_bytes = 8 * 2448;
    uint32_t codec = CHD_CODEC_CD_ZSTD;  // the first codec
    std::vector<ChdTestEntry> hunks;
    std::string track;        // CHT2 metadata text; none when empty
    uint64_t logical_bytes = 0;  // 0: the hunks' size
};

std::vector<uint8_t> chd_test_write(const ChdTestImage& image);
