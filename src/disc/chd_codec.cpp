#include "disc/chd_codec.h"

#define ZLIB_CONST
#include <FLAC/stream_decoder.h>
#include <lzma.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>
#include <zstd.h>

#include "disc/frame_checks.h"

namespace {

enum {
    FLAC_HEADER_SIZE = 42,     // "fLaC" and a STREAMINFO block
    FLAC_MAX_BLOCK = 2048,
};

// One FLAC decoding run: the stream handed to the decoder is a made-up
// header followed by the hunk's data, and the samples come out as
// big-endian 16-bit stereo pairs.
struct FlacRun {
    uint8_t header[FLAC_HEADER_SIZE];
    const uint8_t* data;
    uint32_t size;
    uint64_t delivered;  // bytes of header and data handed to the decoder
    uint8_t* out;
    uint32_t pairs_left;
    bool failed;
};

}  // namespace

struct ChdCodecs {
    uint32_t frames;
    uint8_t* sectors;  // frames * 2352 bytes
    uint8_t* subcode;  // frames * 96 bytes
    bool zlib_ready;
    z_stream zlib;
    lzma_stream lzma;
    ZSTD_DCtx* zstd;
    FLAC__StreamDecoder* flac;
    FlacRun flac_run;
};

namespace {

uint32_t sectors_size(const ChdCodecs* c)
{
    return c->frames * CHD_CD_SECTOR_DATA;
}

uint32_t subcode_size(const ChdCodecs* c)
{
    return c->frames * CHD_CD_SUBCODE_DATA;
}

// Deflate data without a zlib header.
bool inflate_raw(ChdCodecs* c, const uint8_t* in, uint32_t in_size, uint8_t* out, uint32_t out_size)
{
    z_stream* z = &c->zlib;
    if (inflateReset(z) != Z_OK)
        return false;
    z->next_in = in;
    z->avail_in = in_size;
    z->next_out = out;
    z->avail_out = out_size;
    inflate(z, Z_FINISH);
    return z->avail_out == 0;
}

// An LZMA stream without header or end mark, as the CD codec writes it (the
// encoder's default literal and position settings); it ends where the
// output is full. No match reaches further back than the hunk.
bool lzma_decode(ChdCodecs* c, const uint8_t* in, uint32_t in_size, uint8_t* out, uint32_t out_size)
{
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 0))
        return false;
    options.dict_size = out_size > LZMA_DICT_SIZE_MIN ? out_size : LZMA_DICT_SIZE_MIN;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_raw_decoder(&c->lzma, filters) != LZMA_OK)
        return false;
    c->lzma.next_in = in;
    c->lzma.avail_in = in_size;
    c->lzma.next_out = out;
    c->lzma.avail_out = out_size;
    lzma_ret status = lzma_code(&c->lzma, LZMA_RUN);
    return (status == LZMA_OK || status == LZMA_STREAM_END) && c->lzma.avail_out == 0;
}

bool zstd_decode(ChdCodecs* c, const uint8_t* in, uint32_t in_size, uint8_t* out, uint32_t out_size)
{
    size_t done = ZSTD_decompressDCtx(c->zstd, out, out_size, in, in_size);
    return !ZSTD_isError(done) && done == out_size;
}

FLAC__StreamDecoderReadStatus flac_read(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                        size_t* bytes, void* client)
{
    FlacRun* run = (FlacRun*)client;
    size_t given = 0;
    while (given < *bytes) {
        const uint8_t* from;
        uint64_t left;
        if (run->delivered < FLAC_HEADER_SIZE) {
            from = run->header + run->delivered;
            left = FLAC_HEADER_SIZE - run->delivered;
        } else if (run->delivered < FLAC_HEADER_SIZE + (uint64_t)run->size) {
            from = run->data + (run->delivered - FLAC_HEADER_SIZE);
            left = FLAC_HEADER_SIZE + (uint64_t)run->size - run->delivered;
        } else {
            break;
        }
        size_t take = left < *bytes - given ? (size_t)left : *bytes - given;
        memcpy(buffer + given, from, take);
        given += take;
        run->delivered += take;
    }
    *bytes = given;
    return given ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE
                 : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderTellStatus flac_tell(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                        void* client)
{
    *offset = ((FlacRun*)client)->delivered;
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderWriteStatus flac_write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const channels[], void* client)
{
    FlacRun* run = (FlacRun*)client;
    uint32_t count = frame->header.blocksize;
    if (frame->header.channels != 2 || frame->header.bits_per_sample != 16 ||
        count > run->pairs_left) {
        run->failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    for (uint32_t i = 0; i < count; i++) {
        uint32_t left = (uint32_t)channels[0][i], right = (uint32_t)channels[1][i];
        run->out[0] = (uint8_t)(left >> 8);
        run->out[1] = (uint8_t)left;
        run->out[2] = (uint8_t)(right >> 8);
        run->out[3] = (uint8_t)right;
        run->out += 4;
    }
    run->pairs_left -= count;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void flac_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* client)
{
    ((FlacRun*)client)->failed = true;
}

// The STREAMINFO the CD codec leaves out: 44,100 Hz, two channels of 16
// bits, blocks of a quarter of the sector bytes halved down to 2048 samples
// at most, length and checksum unknown.
void flac_make_header(uint8_t* header, uint32_t sector_bytes)
{
    uint32_t block = sector_bytes / 4;
    while (block > FLAC_MAX_BLOCK)
        block /= 2;
    const uint32_t rate = 44100, channels = 2, bits = 16;
    memset(header, 0, FLAC_HEADER_SIZE);
    memcpy(header, "fLaC", 4);
    header[4] = 0x80;  // the last metadata block, of type STREAMINFO
    header[7] = FLAC_HEADER_SIZE - 8;
    header[8] = header[10] = (uint8_t)(block >> 8);
    header[9] = header[11] = (uint8_t)block;
    header[18] = (uint8_t)(rate >> 12);
    header[19] = (uint8_t)(rate >> 4);
    header[20] = (uint8_t)(rate << 4 | (channels - 1) << 1 | (bits - 1) >> 4);
    header[21] = (uint8_t)((bits - 1) << 4);
}

// Decodes the sectors; `used` gets the length of the FLAC data, after which
// the subchannel data begins.
bool flac_decode(ChdCodecs* c, const uint8_t* in, uint32_t in_size, uint32_t* used)
{
    FlacRun* run = &c->flac_run;
    flac_make_header(run->header, sectors_size(c));
    run->data = in;
    run->size = in_size;
    run->delivered = 0;
    run->out = c->sectors;
    run->pairs_left = sectors_size(c) / 4;
    run->failed = false;
    if (FLAC__stream_decoder_init_stream(c->flac, flac_read, nullptr, flac_tell, nullptr, nullptr,
                                         flac_write, nullptr, flac_error,
                                         run) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return false;
    // Every call decodes a block or the header, or reads on to the end of
    // the data, so the input bounds the number of calls.
    while (run->pairs_left > 0 && !run->failed &&
           FLAC__stream_decoder_process_single(c->flac) &&
           FLAC__stream_decoder_get_state(c->flac) < FLAC__STREAM_DECODER_END_OF_STREAM) {
    }
    FLAC__uint64 position = 0;
    bool ok = run->pairs_left == 0 && !run->failed &&
              FLAC__stream_decoder_get_decode_position(c->flac, &position) &&
              position >= FLAC_HEADER_SIZE && position - FLAC_HEADER_SIZE <= in_size;
    FLAC__stream_decoder_finish(c->flac);
    if (ok)
        *used = (uint32_t)(position - FLAC_HEADER_SIZE);
    return ok;
}

// Joins the decoded sectors and subchannel data into frames; frames marked
// in `ecc_marks` (one bit each) had their sync and parity left out, which
// the sector's own bytes give back.
void join_frames(const ChdCodecs* c, const uint8_t* ecc_marks, uint8_t* hunk)
{
    for (uint32_t f = 0; f < c->frames; f++) {
        uint8_t* frame = hunk + (size_t)f * CHD_CD_FRAME_SIZE;
        memcpy(frame, c->sectors + (size_t)f * CHD_CD_SECTOR_DATA, CHD_CD_SECTOR_DATA);
        memcpy(frame + CHD_CD_SECTOR_DATA, c->subcode + (size_t)f * CHD_CD_SUBCODE_DATA,
               CHD_CD_SUBCODE_DATA);
        if (ecc_marks && (ecc_marks[f / 8] >> (f % 8) & 1)) {
            memcpy(frame, FRAME_SYNC, FRAME_SYNC_SIZE);
            disc_ecc(frame);
        }
    }
}

// cdlz, cdzl and cdzs: one bit per frame for left-out parity, the length of
// the sectors' compressed data (two bytes, three for hunks of 64 KiB and
// more, big-endian), that data, then the subchannel data's.
chd_error decompress_split(ChdCodecs* c, uint32_t tag, const uint8_t* in, uint32_t size,
                           uint8_t* hunk)
{
    uint32_t ecc_bytes = (c->frames + 7) / 8;
    uint32_t length_bytes = c->frames * CHD_CD_FRAME_SIZE < 65536 ? 2 : 3;
    uint32_t header = ecc_bytes + length_bytes;
    if (size < header)
        return CHDERR_DECOMPRESSION_ERROR;
    uint32_t base = 0;
    for (uint32_t i = 0; i < length_bytes; i++)
        base = base << 8 | in[ecc_bytes + i];
    if (base > size - header)
        return CHDERR_DECOMPRESSION_ERROR;
    const uint8_t* sub = in + header + base;
    uint32_t sub_size = size - header - base;
    bool ok;
    if (tag == CHD_CODEC_CD_ZSTD) {
        ok = zstd_decode(c, in + header, base, c->sectors, sectors_size(c)) &&
             zstd_decode(c, sub, sub_size, c->subcode, subcode_size(c));
    } else {
        ok = (tag == CHD_CODEC_CD_LZMA ? lzma_decode(c, in + header, base, c->sectors, sectors_size(c))
                                       : inflate_raw(c, in + header, base, c->sectors, sectors_size(c))) &&
             inflate_raw(c, sub, sub_size, c->subcode, subcode_size(c));
    }
    if (!ok)
        return CHDERR_DECOMPRESSION_ERROR;
    join_frames(c, in, hunk);
    return CHDERR_NONE;
}

// cdfl: the sectors as FLAC frames, the subchannel data deflated after them.
chd_error decompress_flac(ChdCodecs* c, const uint8_t* in, uint32_t size, uint8_t* hunk)
{
    uint32_t used;
    if (!flac_decode(c, in, size, &used) ||
        !inflate_raw(c, in + used, size - used, c->subcode, subcode_size(c)))
        return CHDERR_DECOMPRESSION_ERROR;
    join_frames(c, nullptr, hunk);
    return CHDERR_NONE;
}

bool uses(const uint32_t tags[4], uint32_t a, uint32_t b = 0)
{
    for (int i = 0; i < 4; i++)
        if (tags[i] != 0 && (tags[i] == a || tags[i] == b))
            return true;
    return false;
}

bool known(uint32_t tag)
{
    return tag == CHD_CODEC_CD_ZLIB || tag == CHD_CODEC_CD_LZMA || tag == CHD_CODEC_CD_ZSTD ||
           tag == CHD_CODEC_CD_FLAC;
}

}  // namespace

chd_error chd_codecs_create(const uint32_t tags[4], uint32_t hunkbytes, ChdCodecs** codecs)
{
    *codecs = nullptr;
    for (int i = 0; i < 4; i++)
        if (tags[i] != 0 && !known(tags[i]))
            return CHDERR_UNSUPPORTED_FORMAT;
    if (hunkbytes == 0 || hunkbytes % CHD_CD_FRAME_SIZE != 0)
        return CHDERR_CODEC_ERROR;
    ChdCodecs* c = (ChdCodecs*)calloc(1, sizeof(ChdCodecs));
    if (!c)
        return CHDERR_OUT_OF_MEMORY;
    c->frames = hunkbytes / CHD_CD_FRAME_SIZE;
    c->lzma = LZMA_STREAM_INIT;
    c->sectors = (uint8_t*)malloc(sectors_size(c));
    c->subcode = (uint8_t*)malloc(subcode_size(c));
    chd_error error = c->sectors && c->subcode ? CHDERR_NONE : CHDERR_OUT_OF_MEMORY;
    if (!error && (uses(tags, CHD_CODEC_CD_ZLIB, CHD_CODEC_CD_LZMA) || uses(tags, CHD_CODEC_CD_FLAC))) {
        c->zlib_ready = inflateInit2(&c->zlib, -MAX_WBITS) == Z_OK;
        error = c->zlib_ready ? CHDERR_NONE : CHDERR_CODEC_ERROR;
    }
    if (!error && uses(tags, CHD_CODEC_CD_ZSTD)) {
        c->zstd = ZSTD_createDCtx();
        error = c->zstd ? CHDERR_NONE : CHDERR_CODEC_ERROR;
    }
    if (!error && uses(tags, CHD_CODEC_CD_FLAC)) {
        c->flac = FLAC__stream_decoder_new();
        error = c->flac ? CHDERR_NONE : CHDERR_CODEC_ERROR;
    }
    if (error) {
        chd_codecs_destroy(c);
        return error;
    }
    *codecs = c;
    return CHDERR_NONE;
}

void chd_codecs_destroy(ChdCodecs* c)
{
    if (!c)
        return;
    if (c->zlib_ready)
        inflateEnd(&c->zlib);
    lzma_end(&c->lzma);
    ZSTD_freeDCtx(c->zstd);
    if (c->flac)
        FLAC__stream_decoder_delete(c->flac);
    free(c->sectors);
    free(c->subcode);
    free(c);
}

chd_error chd_codecs_decompress(ChdCodecs* c, uint32_t tag, const uint8_t* data, uint32_t size,
                                uint8_t* hunk)
{
    switch (tag) {
    case CHD_CODEC_CD_ZLIB:
    case CHD_CODEC_CD_LZMA:
        if (!c->zlib_ready)
            return CHDERR_CODEC_ERROR;
        return decompress_split(c, tag, data, size, hunk);
    case CHD_CODEC_CD_ZSTD:
        if (!c->zstd)
            return CHDERR_CODEC_ERROR;
        return decompress_split(c, tag, data, size, hunk);
    case CHD_CODEC_CD_FLAC:
        if (!c->flac || !c->zlib_ready)
            return CHDERR_CODEC_ERROR;
        return decompress_flac(c, data, size, hunk);
    default:
        return CHDERR_CODEC_ERROR;
    }
}
