// The shared test helpers: a fault here would let other tests pass wrongly
// or fail everywhere at once.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "disc/disc.h"
#include "psx/gpu.h"
#include "psx/libetc.h"
#include "psx/memory.h"
#include "test_disc.h"
#include "test_files.h"
#include "test_golden.h"
#include "test_run.h"

using Bytes = std::vector<uint8_t>;

namespace {

// A picture with every channel value somewhere in it.
TestPicture gradient(int width, int height)
{
    TestPicture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            p.rgb.insert(p.rgb.end(), {(uint8_t)(x * 7 + y), (uint8_t)(y * 13), (uint8_t)(x ^ y)});
    return p;
}

// Reads a big-endian 32-bit number, the byte order PNG uses for chunk lengths and checksums.
uint32_t be32(const Bytes& b, size_t at)
{
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}

// The encoder leaves rows unfiltered; other writers filter them. Rewrites
// the PNG of an RGB picture with every row filtered by `filter`.
Bytes refilter(const Bytes& png, int width, int height, uint8_t filter)
{
    // 8 signature bytes, then IHDR's 4 length, 4 type, 13 data and 4 checksum bytes; this expects
    // the encoder's single IDAT to come next.
    size_t idat = 8 + 25;  // the chunk after the signature and IHDR
    uint32_t length = be32(png, idat);
    size_t stride = (size_t)width * 3;
    // Each row is one filter-type byte followed by its pixels: a picture 3 wide has rows of 1 + 9
    // bytes.
    Bytes rows((stride + 1) * (size_t)height);
    uLongf size = (uLongf)rows.size();
    EXPECT_EQ(uncompress(rows.data(), &size, png.data() + idat + 8, length), Z_OK);
    Bytes filtered = rows;
    for (int y = 0; y < height; y++) {
        // Skips the row's filter byte; the encoder's rows are unfiltered, so the rest is the raw
        // pixels.
        const uint8_t* raw = rows.data() + (size_t)y * (stride + 1) + 1;
        const uint8_t* up = y > 0 ? raw - (stride + 1) : nullptr;
        uint8_t* out = filtered.data() + (size_t)y * (stride + 1);
        out[0] = filter;
        for (size_t i = 0; i < stride; i++) {
            // a is the same channel one pixel to the left, b the one above, c the one above-left,
            // each 0 outside the picture as PNG defines.
            int a = i >= 3 ? raw[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
            int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
            // Indexed by filter type: none, left, up, average, Paeth. Paeth takes whichever of a,
            // b, c is nearest a + b - c, preferring a and then b on ties: with a 10, b 20, c 15, p
            // is 15, pa 5, pb 5, pc 0, so c is taken.
            int predictor[5] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            // The difference wraps modulo 256, and decoding adds it back.
            out[1 + i] = (uint8_t)(raw[i] - predictor[filter]);
        }
    }
    uLongf packed_size = compressBound((uLong)filtered.size());
    Bytes packed(packed_size);
    EXPECT_EQ(compress2(packed.data(), &packed_size, filtered.data(), (uLong)filtered.size(), 6), Z_OK);
    packed.resize(packed_size);
    // The signature and IHDR are kept as they are.
    Bytes out(png.begin(), png.begin() + (ptrdiff_t)idat);
    Bytes chunk = {'I', 'D', 'A', 'T'};
    chunk.insert(chunk.end(), packed.begin(), packed.end());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(packed.size() >> shift));
    out.insert(out.end(), chunk.begin(), chunk.end());
    // The checksum covers the chunk type and data, not the length.
    uint32_t crc = (uint32_t)crc32(0, chunk.data(), (uInt)chunk.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(crc >> shift));
    // Skips the old IDAT (length, type, data, checksum: 12 + length bytes) and keeps the rest,
    // such as IEND.
    out.insert(out.end(), png.begin() + (ptrdiff_t)(idat + 12 + length), png.end());
    return out;
}

// Runs a test body with CV_ACCEPT_GOLDEN unset, so that a failing
// comparison is seen as one even while references are being accepted.
class GoldenTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* accept = getenv("CV_ACCEPT_GOLDEN");
        // Kept so that TearDown can put the variable back as it was; a variable that was unset
        // stays unset.
        saved_ = accept ? accept : "";
        had_ = accept != nullptr;
        unsetenv("CV_ACCEPT_GOLDEN");
    }
    void TearDown() override
    {
        if (had_)
            setenv("CV_ACCEPT_GOLDEN", saved_.c_str(), 1);
    }

private:
    std::string saved_;
    bool had_ = false;
};

}  // namespace

TEST(TestPng, PicturesRoundTripWhateverTheRowFilter)
{
    const struct {
        int width, height;
    } SIZES[] = {{1, 1}, {3, 2}, {17, 5}, {64, 48}};
    for (const auto& s : SIZES) {
        TestPicture picture = gradient(s.width, s.height);
        Bytes png = test_png_encode(picture);
        for (uint8_t filter = 0; filter <= 4; filter++) {
            TestPicture read;
            ASSERT_TRUE(test_png_decode(refilter(png, s.width, s.height, filter), &read))
                << s.width << "x" << s.height << " filter " << (int)filter;
            EXPECT_TRUE(read == picture) << s.width << "x" << s.height << " filter " << (int)filter;
        }
    }
}

// Sets the checksum of the chunk at `at` to match its bytes again.
static void fix_checksum(Bytes& png, size_t at)
{
    // The checksum runs over the 4 type bytes and the data, and it sits right after the data.
    uint32_t length = be32(png, at);
    uint32_t crc = (uint32_t)crc32(0, png.data() + at + 4, length + 4);
    for (int i = 0; i < 4; i++)
        png[at + 8 + length + (size_t)i] = (uint8_t)(crc >> (24 - 8 * i));
}

TEST(TestPng, DamagedOrUnexpectedFilesAreRefused)
{
    const Bytes good = test_png_encode(gradient(8, 4));
    TestPicture read;
    ASSERT_TRUE(test_png_decode(good, &read));
    // IHDR follows the 8-byte signature and IDAT follows IHDR's 25 bytes. IHDR's data starts 8
    // bytes in, which puts height's low byte at +15, bit depth at +16, colour type at +17,
    // interlace at +20 and the checksum at +21.
    const size_t IHDR = 8, IDAT = 8 + 25;
    struct Case {
        const char* what;
        size_t at;       // the byte changed, or where the file is cut
        uint8_t value;   // its new value
        size_t checked;  // the chunk whose checksum is made to match, or 0
        bool cut;
    } const CASES[] = {
        {"signature", 1, 'p', 0, false},
        {"IHDR's checksum", IHDR + 21, 0, 0, false},
        {"16-bit channels", IHDR + 16, 16, IHDR, false},
        {"grey", IHDR + 17, 0, IHDR, false},
        {"interlaced", IHDR + 20, 1, IHDR, false},
        {"height 0", IHDR + 15, 0, IHDR, false},
        {"taller than the data", IHDR + 15, 5, IHDR, false},
        {"compressed data", IDAT + 10, 0x55, IDAT, false},
        {"cut inside IDAT", IDAT + 12, 0, 0, true},
        {"cut before IEND", good.size() - 12, 0, 0, true},
    };
    for (const Case& c : CASES) {
        Bytes bad = good;
        if (c.cut) {
            bad.resize(c.at);
        } else {
            bad[c.at] = c.value;
            if (c.checked)
                fix_checksum(bad, c.checked);
        }
        EXPECT_FALSE(test_png_decode(bad, &read)) << c.what;
    }
}

TEST(TestPng, VideoMemoryWidensEachChannelAndWraps)
{
    gpu_reset();
    g_vram[0][1023] = 0x7FFF;
    g_vram[0][0] = 0x001F;
    g_vram[0][1] = 0x8001;  // the mask bit is not shown
    g_vram[511][1023] = 0x7C00;
    // The rectangle starts at the bottom-right corner and wraps: columns 1023, 0 and 1 of row 511,
    // then of row 0.
    TestPicture p = vram_picture({1023, 511, 3, 2});
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    // Each 5-bit channel v becomes v << 3 | v >> 2, so 31 gives 255 and 1 gives 8. Red is the low
    // 5 bits and blue the high, so 0x7C00 is pure blue.
    EXPECT_EQ(p.rgb, (Bytes{0, 0, 255, 0, 0, 0, 0, 0, 0,  // row 511
                            255, 255, 255, 255, 0, 0, 8, 0, 0}));
}

// The same picture gives the same bytes in every build: a change here would
// rewrite every reference picture.
TEST(TestPng, TheEncoderWritesTheCheckedInBytes)
{
    TestPicture picture = gradient(40, 24);
    // The pictures compare equal first, and then the encoded bytes must equal the reference file's
    // bytes, which pins the encoder's output itself.
    ASSERT_TRUE(matches_golden("support/encoder_bytes", picture));
    EXPECT_TRUE(test_png_encode(picture) == test_read_file(golden_reference_path("support/encoder_bytes")));
}

TEST_F(GoldenTest, ADifferenceWritesThePictureBesideTheProgramAndSaysWhere)
{
    TestPicture picture = gradient(40, 24);
    // Flips the low green bit of pixel (7, 5), at index (5 * 40 + 7) * 3 + 1.
    picture.rgb[(5 * 40 + 7) * 3 + 1] ^= 1;
    std::string actual = golden_actual_path("support/encoder_bytes");
    testing::AssertionResult result = matches_golden("support/encoder_bytes", picture);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("1 pixels differ"), std::string::npos) << result.message();
    EXPECT_NE(std::string(result.message()).find("(7, 5)"), std::string::npos) << result.message();
    EXPECT_NE(std::string(result.message()).find(actual), std::string::npos) << result.message();
    TestPicture written;
    ASSERT_TRUE(test_png_decode(test_read_file(actual), &written));
    EXPECT_TRUE(written == picture);

    // The unchanged picture matches, and the match deletes the actual picture written by the
    // previous call.
    EXPECT_TRUE(matches_golden("support/encoder_bytes", gradient(40, 24)));
    EXPECT_TRUE(test_read_file(actual).empty()) << "a match removes the stale picture";

    // One row short: a size mismatch is reported with the picture's size.
    result = matches_golden("support/encoder_bytes", gradient(40, 23));
    EXPECT_NE(std::string(result.message()).find("40x23"), std::string::npos) << result.message();
    // With the fixture's CV_ACCEPT_GOLDEN unset, a missing reference fails rather than being
    // accepted.
    result = matches_golden("support/no_such_picture", picture);
    EXPECT_NE(std::string(result.message()).find("no reference"), std::string::npos) << result.message();
    remove(golden_actual_path("support/no_such_picture").c_str());
    remove(actual.c_str());
}

TEST(TestDisc, ABootDiscLoadsItsTextAndFilesAreFound)
{
    Bytes text(3000);
    // A varying pattern, so text loaded to the wrong place or cut short would not compare equal.
    for (size_t i = 0; i < text.size(); i++)
        text[i] = (uint8_t)(i * 5 + 3);
    ASSERT_TRUE(test_open_boot_disc(0x80010000u, 3000, text));
    uint32_t size = 0;
    EXPECT_EQ(disc_find_file("SYSTEM.CNF;1", nullptr, &size), 1);
    EXPECT_EQ(size, test_boot_files({})[0].data.size());
    // The game entry captures nothing, so it reaches the expected text through statics.
    static bool s_loaded;
    static Bytes s_text;
    s_loaded = false;
    s_text = text;
    PsxGameEntry look = [] {
        s_loaded = memcmp(psx_ptr(0x80010000u), s_text.data(), s_text.size()) == 0;
        return 0;
    };
    // The game returns before any blank, so the run counts none.
    EXPECT_EQ(test_run_frames(look, 5), 0) << "the game returned at once";
    EXPECT_TRUE(s_loaded);
    disc_close();
}

TEST(TestRun, RunsTheGameForItsFramesAndCallsBackAtEach)
{
    ASSERT_TRUE(test_open_boot_disc(0x80010000u, 16, Bytes(16)));
    const struct {
        int frames;
        int game_blanks;  // the game returns after this many, -1 never
        int seen;
    } CASES[] = {{0, -1, 0}, {1, -1, 1}, {10, -1, 10}, {10, 4, 4}};
    for (const auto& c : CASES) {
        static int s_game_blanks;
        static int s_vsync_at_stop;
        s_game_blanks = c.game_blanks;
        s_vsync_at_stop = -1;
        std::vector<int> frames;
        int seen = test_run_frames(
            [] {
                for (int i = 0; i != s_game_blanks; i++) {
                    // VSync(-1) reads the count of blanks so far; the value kept is the one read
                    // just before the wait that gets stopped.
                    s_vsync_at_stop = VSync(-1);
                    VSync(0);
                }
                return 0;
            },
            c.frames, [&](int frame) { frames.push_back(frame); });
        EXPECT_EQ(seen, c.seen) << c.frames;
        ASSERT_EQ(frames.size(), (size_t)c.seen) << c.frames;
        for (int i = 0; i < c.seen; i++)
            EXPECT_EQ(frames[(size_t)i], i + 1);
        if (c.game_blanks < 0) {
            // With 10 frames the game read 10 and then waited for blank 11, which the hook
            // refused.
            EXPECT_EQ(s_vsync_at_stop, c.frames) << "the game waited in its blank " << c.frames + 1 << " at the stop";
        }
    }
    disc_close();
}
