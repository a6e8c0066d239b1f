#include "disc/chd.h"

#include <gtest/gtest.h>
#include <string.h>

#include <memory>

#include "../support/test_files.h"
#include "chd_writer.h"
#include "disc_fixtures.h"

namespace {

struct Chd {
    FILE* file = nullptr;
    chd_file* chd = nullptr;
    chd_error error = CHDERR_INVALID_FILE;

    explicit Chd(const std::string& path)
    {
        file = fopen(path.c_str(), "rb");
        if (file)
            error = chd_open_file(file, CHD_OPEN_READ, nullptr, &chd);
    }
    ~Chd()
    {
        chd_close(chd);
        if (file)
            fclose(file);
    }
    const chd_header& header() const { return *chd_get_header(chd); }
    std::vector<uint8_t> hunk(uint32_t n, chd_error* result)
    {
        std::vector<uint8_t> out(header().hunkbytes);
        *result = chd_read(chd, n, out.data());
        return out;
    }
};

std::string write_temp(const std::vector<uint8_t>& data, const char* name = "test.chd")
{
    std::string path = test_temp_dir() + name;
    test_write_file(path, data);
    return path;
}

// Frame `f` of a raw source image as the CHD holds it: 2352 bytes of frame
// and 96 of zero subchannel data, or zeros past the image's end.
std::vector<uint8_t> source_frame(const std::vector<uint8_t>& raw, uint32_t f)
{
    std::vector<uint8_t> frame(CHD_CD_FRAME_SIZE, 0);
    if ((size_t)(f + 1) * 2352 <= raw.size())
        memcpy(frame.data(), raw.data() + (size_t)f * 2352, 2352);
    return frame;
}

void expect_frames_match(Chd& chd, const std::vector<uint8_t>& raw, const std::string& what)
{
    uint32_t frames_per_hunk = chd.header().hunkbytes / CHD_CD_FRAME_SIZE;
    for (uint32_t h = 0; h < chd.header().hunkcount; h++) {
        chd_error error;
        std::vector<uint8_t> hunk = chd.hunk(h, &error);
        ASSERT_EQ(error, CHDERR_NONE) << what << " hunk " << h;
        for (uint32_t i = 0; i < frames_per_hunk; i++) {
            uint32_t f = h * frames_per_hunk + i;
            std::vector<uint8_t> frame(hunk.begin() + i * CHD_CD_FRAME_SIZE,
                                       hunk.begin() + (i + 1) * CHD_CD_FRAME_SIZE);
            ASSERT_EQ(frame, source_frame(raw, f)) << what << " frame " << f;
        }
    }
}

std::string metadata(Chd& chd, uint32_t tag, uint32_t index, chd_error* error)
{
    char text[256] = {};
    uint32_t length = 0;
    *error = chd_get_metadata(chd.chd, tag, index, text, sizeof text - 1, &length, nullptr, nullptr);
    return text;
}

// A hunk of raw frames with subchannel data, from the fixture's Mode 2 image.
std::vector<uint8_t> test_hunk(uint32_t first_frame, uint32_t frames = 8)
{
    const std::vector<uint8_t>& raw = fixtures().mode2;
    std::vector<uint8_t> hunk;
    for (uint32_t f = first_frame; f < first_frame + frames; f++) {
        std::vector<uint8_t> frame = source_frame(raw, f);
        for (int i = 0; i < CHD_CD_SUBCODE_DATA; i++)
            frame[CHD_CD_SECTOR_DATA + i] = (uint8_t)(f + i);
        hunk.insert(hunk.end(), frame.begin(), frame.end());
    }
    return hunk;
}

}  // namespace

// chdman's images of raw Mode 1 and Mode 2 tracks, with each codec it
// writes and with hunks of one frame and of more than 64 KiB, give back
// every frame as the source holds it, check bytes included.
TEST(Chd, ChdmanImagesReadBackFrameByFrame)
{
    struct Case {
        const Track& track;
        const char* codec;
        uint32_t hunk_size;
    } cases[] = {
        {TRACKS[0], "cdlz", 0},     {TRACKS[0], "cdzl", 0},    {TRACKS[0], "cdfl", 0},
        {TRACKS[0], "none", 0},     {TRACKS[1], "cdlz", 0},    {TRACKS[1], "cdzl", 0},
        {TRACKS[1], "cdfl", 0},     {TRACKS[1], "none", 0},    {TRACKS[0], "cdlz", 2448},
        {TRACKS[1], "cdzl", 2448},  {TRACKS[0], "cdlz", 24480}, {TRACKS[1], "cdzl", 24480},
        {TRACKS[1], "cdfl", 24480},
    };
    for (const Case& c : cases) {
        std::string what = std::string(c.track.name) + " " + c.codec + " " + std::to_string(c.hunk_size);
        std::string path = fixture_chd(c.track, c.codec, c.hunk_size);
        ASSERT_FALSE(path.empty()) << "chdman failed: " << what;
        Chd chd(path);
        ASSERT_EQ(chd.error, CHDERR_NONE) << what;
        EXPECT_EQ(chd.header().version, 5u);
        EXPECT_EQ(chd.header().hunkbytes, c.hunk_size ? c.hunk_size : 8 * CHD_CD_FRAME_SIZE) << what;
        EXPECT_EQ(chd.header().unitbytes, (uint32_t)CHD_CD_FRAME_SIZE);
        chd_error error;
        std::string track = metadata(chd, CDROM_TRACK_METADATA2_TAG, 0, &error);
        EXPECT_EQ(error, CHDERR_NONE);
        EXPECT_EQ(track.rfind(std::string("TRACK:1 TYPE:") + c.track.chd_type + " SUBTYPE:NONE FRAMES:" +
                                  std::to_string(fixtures().sectors) + " ",
                              0),
                  0u)
            << track;
        expect_frames_match(chd, fixture_source(c.track), what);
    }
}

// The Zstandard codec (which chdman 0.251 does not write), stored hunks and
// copies of earlier hunks, in an image written by the test.
TEST(Chd, ZstandardStoredAndCopiedHunks)
{
    ChdTestImage image;
    image.hunks = {
        {TEST_HUNK_ZSTD, test_hunk(0), 0},
        {TEST_HUNK_STORED, test_hunk(8), 0},
        {TEST_HUNK_COPY, {}, 0},
        {TEST_HUNK_ZSTD, test_hunk(24), 0},
        {TEST_HUNK_COPY, {}, 2},  // a copy of a copy
        {TEST_HUNK_STORED, test_hunk(40, 8), 0},
    };
    image.track = "TRACK:1 TYPE:MODE2_RAW SUBTYPE:RW_RAW FRAMES:48";
    Chd chd(write_temp(chd_test_write(image)));
    ASSERT_EQ(chd.error, CHDERR_NONE);
    std::vector<uint32_t> expected_first = {0, 8, 0, 24, 0, 40};
    for (uint32_t h = 0; h < 6; h++) {
        chd_error error;
        EXPECT_EQ(chd.hunk(h, &error), test_hunk(expected_first[h])) << "hunk " << h;
        EXPECT_EQ(error, CHDERR_NONE);
    }
    chd_error error;
    chd.hunk(6, &error);
    EXPECT_EQ(error, CHDERR_HUNK_OUT_OF_RANGE);
}

TEST(Chd, HunksThatCannotBeRead)
{
    std::vector<uint8_t> good = test_hunk(0);
    ChdTestImage image;
    image.hunks = {
        {TEST_HUNK_ZSTD, good, 0},
        {TEST_HUNK_PARENT, {}, 0},
        {TEST_HUNK_COPY, {}, 2},  // itself
        {TEST_HUNK_COPY, {}, 4},  // a later hunk
        {TEST_HUNK_ZSTD, good, 0},
    };
    Chd chd(write_temp(chd_test_write(image)));
    ASSERT_EQ(chd.error, CHDERR_NONE);
    chd_error expected[] = {CHDERR_NONE, CHDERR_REQUIRES_PARENT, CHDERR_INVALID_DATA,
                            CHDERR_INVALID_DATA, CHDERR_NONE};
    for (uint32_t h = 0; h < 5; h++) {
        chd_error error;
        chd.hunk(h, &error);
        EXPECT_EQ(error, expected[h]) << "hunk " << h;
    }
}

// Damage to the header or the map fails the open with the library's codes.
TEST(Chd, DamagedHeadersAndMapsFailToOpen)
{
    ChdTestImage image;
    image.hunks = {{TEST_HUNK_ZSTD, test_hunk(0), 0}, {TEST_HUNK_STORED, test_hunk(8), 0}};
    const std::vector<uint8_t> good = chd_test_write(image);
    size_t map_offset = 0;
    for (int i = 0; i < 8; i++)
        map_offset = map_offset << 8 | good[40 + i];
    struct Damage {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        chd_error error;
    } damages[] = {
        {"tag", 0, {'X'}, CHDERR_INVALID_FILE},
        {"version 4", 15, {4}, CHDERR_UNSUPPORTED_VERSION},
        {"header length", 11, {100}, CHDERR_INVALID_FILE},
        {"unknown codec", 16, {'z', 'z', 'z', 'z'}, CHDERR_UNSUPPORTED_FORMAT},
        {"hunk size 0", 56, {0, 0, 0, 0}, CHDERR_INVALID_DATA},
        {"hunk size not whole frames", 56, {0, 0, 0x4C, 0x81}, CHDERR_CODEC_ERROR},
        {"hunk size over 1 MiB", 56, {0, 0x11, 0x0D, 0x60}, CHDERR_INVALID_DATA},
        {"unit size 0", 60, {0, 0, 0, 0}, CHDERR_INVALID_DATA},
        {"logical size of 2^40 bytes", 32, {0, 0, 1, 0, 0, 0, 0, 0}, CHDERR_INVALID_DATA},
        {"parent digest", 110, {1}, CHDERR_REQUIRES_PARENT},
        {"map beyond the file", 40, {0, 0, 0, 1, 0, 0, 0, 0}, CHDERR_READ_ERROR},
        {"map CRC", map_offset + 10, {0x12, 0x34}, CHDERR_DECOMPRESSION_ERROR},
        {"map length", map_offset, {0xFF, 0, 0, 0}, CHDERR_READ_ERROR},
        {"length bits over 32", map_offset + 12, {33}, CHDERR_INVALID_DATA},
        // Code lengths 2, 2 and fourteen 4s leave a code length unpaired.
        {"Huffman lengths", map_offset + 16, {0x22}, CHDERR_INVALID_DATA},
        // An escape repeating a length past the sixteenth code.
        {"Huffman run", map_offset + 16 + 7, {0x14, 0xF0}, CHDERR_INVALID_DATA},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> copy = good;
        memcpy(copy.data() + d.offset, d.bytes.data(), d.bytes.size());
        Chd chd(write_temp(copy));
        EXPECT_EQ(chd.error, d.error) << d.what;
        EXPECT_EQ(chd.chd, nullptr) << d.what;
    }
    for (size_t size : {(size_t)0, (size_t)100, good.size() - 1}) {
        Chd chd(write_temp(std::vector<uint8_t>(good.begin(), good.begin() + (long)size)));
        EXPECT_NE(chd.error, CHDERR_NONE) << "truncated to " << size;
    }
}

TEST(Chd, OpenArguments)
{
    ChdTestImage image;
    image.hunks = {{TEST_HUNK_STORED, test_hunk(0), 0}};
    std::string path = write_temp(chd_test_write(image));
    FILE* file = fopen(path.c_str(), "rb");
    chd_file* chd = (chd_file*)1;
    EXPECT_EQ(chd_open_file(nullptr, CHD_OPEN_READ, nullptr, &chd), CHDERR_INVALID_PARAMETER);
    EXPECT_EQ(chd, nullptr);
    EXPECT_EQ(chd_open_file(file, 2, nullptr, &chd), CHDERR_INVALID_PARAMETER);
    ASSERT_EQ(chd_open_file(file, CHD_OPEN_READ, nullptr, &chd), CHDERR_NONE);
    chd_file* child = nullptr;
    EXPECT_EQ(chd_open_file(file, CHD_OPEN_READ, chd, &child), CHDERR_INVALID_PARAMETER)
        << "parents are not supported";
    chd_close(chd);
    fclose(file);
}

TEST(Chd, MetadataLookup)
{
    std::string path = fixture_chd(TRACKS[1], "cdlz");
    ASSERT_FALSE(path.empty());
    Chd chd(path);
    ASSERT_EQ(chd.error, CHDERR_NONE);
    char text[8];
    uint32_t length = 0, tag = 0;
    uint8_t flags = 0;
    ASSERT_EQ(chd_get_metadata(chd.chd, CHDMETATAG_WILDCARD, 0, text, sizeof text, &length, &tag, &flags),
              CHDERR_NONE);
    EXPECT_EQ(tag, CDROM_TRACK_METADATA2_TAG);
    EXPECT_EQ(memcmp(text, "TRACK:1 ", 8), 0) << "only what fits is copied";
    EXPECT_GT(length, 40u) << "the entry's whole length";
    EXPECT_EQ(chd_get_metadata(chd.chd, CDROM_TRACK_METADATA2_TAG, 1, text, sizeof text, nullptr,
                               nullptr, nullptr),
              CHDERR_METADATA_NOT_FOUND);
    EXPECT_EQ(chd_get_metadata(chd.chd, CDROM_TRACK_METADATA_TAG, 0, text, sizeof text, nullptr,
                               nullptr, nullptr),
              CHDERR_METADATA_NOT_FOUND);

    // An entry whose next entry is itself ends the search all the same.
    std::vector<uint8_t> data = test_read_file(path);
    uint64_t meta = 0;
    for (int i = 0; i < 8; i++)
        meta = meta << 8 | data[48 + i];
    for (int i = 0; i < 8; i++)
        data[meta + 8 + i] = data[48 + i];
    Chd looped(write_temp(data));
    ASSERT_EQ(looped.error, CHDERR_NONE);
    EXPECT_EQ(chd_get_metadata(looped.chd, CDROM_TRACK_METADATA_TAG, 0, text, sizeof text, nullptr,
                               nullptr, nullptr),
              CHDERR_METADATA_NOT_FOUND);
}

// Every damaged copy of a chdman image either fails to open, fails to read
// a hunk, or reads every hunk exactly: the CRCs of the map and the hunks
// let no damage through.
TEST(Chd, FlippedBitsNeverReadWrongData)
{
    std::string path = fixture_chd(TRACKS[0], "cdlz");
    ASSERT_FALSE(path.empty());
    const std::vector<uint8_t> good = test_read_file(path);
    std::string damaged = test_temp_dir() + "damaged.chd";
    int failed_reads = 0;
    // Some 150 places, spread over header, metadata, hunks and map.
    for (size_t offset = 3; offset < good.size(); offset += good.size() / 150 + 1) {
        std::vector<uint8_t> copy = good;
        copy[offset] ^= (uint8_t)(1 << offset % 8);
        test_write_file(damaged, copy);
        Chd chd(damaged);
        if (chd.error != CHDERR_NONE)
            continue;
        for (uint32_t h = 0; h < chd.header().hunkcount; h++) {
            chd_error error;
            std::vector<uint8_t> hunk = chd.hunk(h, &error);
            if (error != CHDERR_NONE) {
                failed_reads++;
                continue;
            }
            for (uint32_t i = 0; i < 8; i++) {
                std::vector<uint8_t> frame(hunk.begin() + i * CHD_CD_FRAME_SIZE,
                                           hunk.begin() + (i + 1) * CHD_CD_FRAME_SIZE);
                ASSERT_EQ(frame, source_frame(fixtures().mode1, h * 8 + i)) << "flip at " << offset;
            }
        }
    }
    EXPECT_GT(failed_reads, 0);
}

// An uncompressed image keeps its map at the front: cut short, it opens and
// fails to read the hunks it lost.
TEST(Chd, TruncatedUncompressedImage)
{
    std::string path = fixture_chd(TRACKS[1], "none");
    ASSERT_FALSE(path.empty());
    std::vector<uint8_t> data = test_read_file(path);
    data.resize(data.size() / 2);
    Chd chd(write_temp(data));
    ASSERT_EQ(chd.error, CHDERR_NONE);
    chd_error first, last;
    chd.hunk(0, &first);
    chd.hunk(chd.header().hunkcount - 1, &last);
    EXPECT_EQ(first, CHDERR_NONE);
    EXPECT_EQ(last, CHDERR_READ_ERROR);
}
