#pragma once

#include <stdint.h>

#include "disc/chd.h"

// The CD codecs of the CHD reader. A compressed CD hunk holds its frames'
// 2352-byte sectors, compressed together with the codec's main method, and
// their 96-byte subchannel data, compressed on their own; the hunk comes out
// as the frames again, each sector followed by its subchannel data.

struct ChdCodecs;

// Decoders for the codecs named in `tags` (0 where unused) and hunks of
// `hunkbytes` (a multiple of CHD_CD_FRAME_SIZE). CHDERR_UNSUPPORTED_FORMAT
// for a tag that is no CD codec.
chd_error chd_codecs_create(const uint32_t tags[4], uint32_t hunkbytes, ChdCodecs** codecs);
void chd_codecs_destroy(ChdCodecs* codecs);
// Decompresses `size` bytes with the codec `tag` (one given at creation) into
// one hunk at `hunk`.
chd_error chd_codecs_decompress(ChdCodecs* codecs, uint32_t tag, const uint8_t* data, uint32_t size,
                                uint8_t* hunk);
