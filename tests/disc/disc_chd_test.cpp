#include <gtest/gtest.h>
#include <string.h>

#include "../support/test_files.h"
#include "disc/disc.h"
#include "disc_fixtures.h"

namespace {

std::vector<uint8_t> iso_sectors(uint32_t lba, uint32_t count)
{
    const std::vector<uint8_t>& iso = fixtures().iso;
    return std::vector<uint8_t>(iso.begin() + (long)lba * 2048, iso.begin() + (long)(lba + count) * 2048);
}

// Replaces `from` by `to` (of the same length) in a file's bytes.
void patch_text(std::vector<uint8_t>& data, const std::string& from, const std::string& to)
{
    auto at = std::search(data.begin(), data.end(), from.begin(), from.end());
    ASSERT_NE(at, data.end()) << from;
    std::copy(to.begin(), to.end(), at);
}

}  // namespace

// All four track layouts, with every codec chdman writes: the image reads
// back the source's sectors, one at a time and in runs across hunks.
TEST(DiscChd, EveryTrackLayoutAndCodecReadsBack)
{
    const uint32_t sectors = fixtures().sectors;
    for (const Track& track : TRACKS) {
        for (const char* codec : {"cdlz", "cdzl", "cdfl", "none"}) {
            std::string what = std::string(track.name) + " " + codec;
            std::string path = fixture_chd(track, codec);
            ASSERT_FALSE(path.empty()) << "chdman failed: " << what;
            ASSERT_EQ(disc_open(path.c_str()), 1) << what;
            EXPECT_EQ(disc_kind(), KIND_CHD);
            ASSERT_EQ(disc_sector_count(), sectors) << what;
            std::vector<uint8_t> sector(2048);
            for (uint32_t lba = 0; lba < sectors; lba++) {
                ASSERT_EQ(disc_read_sectors(lba, 1, sector.data()), 1) << what << " sector " << lba;
                ASSERT_EQ(sector, iso_sectors(lba, 1)) << what << " sector " << lba;
            }
            std::vector<uint8_t> run(2048 * 20);
            ASSERT_EQ(disc_read_sectors(5, 20, run.data()), 1);
            EXPECT_EQ(run, iso_sectors(5, 20)) << what;
            EXPECT_EQ(disc_read_sectors(sectors - 1, 2, run.data()), 0) << what;
            uint32_t lba, size;
            EXPECT_EQ(disc_find_file("\\SYSTEM.CNF;1", &lba, &size), 1) << what;
        }
    }
    disc_close();
    EXPECT_EQ(disc_kind(), KIND_NONE);
}

// Names in any case, behind a cue sheet, and with characters beyond ASCII
// (whose UTF-8 bytes are the file's name as they are).
TEST(DiscChd, OpensByAnyName)
{
    std::string chd = fixture_chd(TRACKS[1], "cdlz");
    ASSERT_FALSE(chd.empty());
    std::string dir = test_temp_dir();
    for (std::string name : {"GAME.CHD", "Billard \xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.chd"}) {
        test_write_file(dir + name, test_read_file(chd));
        test_write_text(dir + "game.cue", "FILE \"" + name + "\" BINARY\n");
        EXPECT_EQ(disc_open((dir + name).c_str()), 1) << name;
        EXPECT_EQ(disc_kind(), KIND_CHD);
        EXPECT_EQ(disc_open((dir + "game.cue").c_str()), 1) << name;
        EXPECT_EQ(disc_kind(), KIND_CHD);
    }
    disc_close();
}

// Valid CHDs the reader refuses: hunks that are not whole frames (here an
// uncompressed image of 2048-byte units), tracks of other types, no track
// metadata. The older track tag is read too.
TEST(DiscChd, HunkSizesAndTrackTypes)
{
    const Fixtures& f = fixtures();
    std::string iso = f.dir + "game.iso";
    struct Case {
        const char* what;
        const char* hunk_size;
        const char* unit_size;
        const char* tag;
        std::string text;
        int opens;
    } cases[] = {
        {"4096-byte hunks", "4096", "2048", "CHT2", "TRACK:1 TYPE:MODE1 SUBTYPE:NONE FRAMES:138", 0},
        {"2448-byte hunks, older tag", "4896", "2448", "CHTR", "TRACK:1 TYPE:MODE1 SUBTYPE:NONE FRAMES:50", 1},
        {"audio track", "4896", "2448", "CHT2", "TRACK:1 TYPE:AUDIO SUBTYPE:NONE FRAMES:50", 0},
        {"Mode 2 of 2336 bytes", "4896", "2448", "CHT2", "TRACK:1 TYPE:MODE2 SUBTYPE:NONE FRAMES:50", 0},
        {"type too long", "4896", "2448", "CHT2",
         "TRACK:1 TYPE:MODE1_RAW_AND_A_GREAT_DEAL_MORE SUBTYPE:NONE FRAMES:50", 0},
        {"no metadata", "4896", "2448", nullptr, "", 0},
    };
    for (const Case& c : cases) {
        std::string path = f.dir + "raw.chd";
        ASSERT_TRUE(run_chdman({"createraw", "-f", "-i", iso, "-o", path, "-hs", c.hunk_size, "-us",
                                c.unit_size, "-c", "none"}))
            << c.what;
        if (c.tag) {
            ASSERT_TRUE(run_chdman({"addmeta", "-i", path, "-t", c.tag, "-vt", c.text})) << c.what;
        }
        EXPECT_EQ(disc_open(path.c_str()), c.opens) << c.what;
        if (c.opens) {
            EXPECT_EQ(disc_sector_count(), 50u);
        }
    }
}

// A hunk size of 0 would mean no frames per hunk; the header's check and
// the reader's own both refuse it.
TEST(DiscChd, HunkSizeZeroFailsToOpen)
{
    std::vector<uint8_t> data = test_read_file(fixture_chd(TRACKS[0], "cdzl"));
    ASSERT_GT(data.size(), 124u);
    memset(data.data() + 56, 0, 4);
    std::string path = test_temp_dir() + "zero.chd";
    test_write_file(path, data);
    EXPECT_EQ(disc_open(path.c_str()), 0);
}

// A track claiming more frames than the hunks hold reads up to the last
// hunk and fails past it.
TEST(DiscChd, FrameCountBeyondTheHunks)
{
    const uint32_t sectors = fixtures().sectors;
    std::vector<uint8_t> data = test_read_file(fixture_chd(TRACKS[1], "cdlz"));
    patch_text(data, "FRAMES:" + std::to_string(sectors), "FRAMES:" + std::to_string(sectors + 800));
    std::string path = test_temp_dir() + "long.chd";
    test_write_file(path, data);
    ASSERT_EQ(disc_open(path.c_str()), 1);
    EXPECT_EQ(disc_sector_count(), sectors + 800);
    std::vector<uint8_t> sector(2048);
    uint32_t held = (sectors + 7) / 8 * 8;  // whole hunks
    EXPECT_EQ(disc_read_sectors(held - 1, 1, sector.data()), 1);
    EXPECT_EQ(disc_read_sectors(held, 1, sector.data()), 0);
    EXPECT_EQ(disc_read_sectors(sectors + 799, 1, sector.data()), 0);
    disc_close();
}

static uint64_t be64_at(const std::vector<uint8_t>& data, size_t at)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; i++)
        value = value << 8 | data[at + (size_t)i];
    return value;
}

// A damaged hunk fails its reads and only its; the hunk buffer is then
// empty, so the next read decompresses afresh. An image cut short fails to
// open when it loses its map (kept at the end of a compressed image) and
// fails the reads of the hunks it lost otherwise.
TEST(DiscChd, DamagedImages)
{
    const uint32_t sectors = fixtures().sectors;
    std::vector<uint8_t> data = test_read_file(fixture_chd(TRACKS[1], "cdzl"));
    ASSERT_GT(data.size(), 124u);
    // The hunks lie between the track metadata and the map.
    uint64_t hunks_start = be64_at(data, 48) + 16 + 100, map = be64_at(data, 40);
    std::vector<uint8_t> flipped = data;
    flipped[(hunks_start + map) / 2] ^= 0x10;
    std::string path = test_temp_dir() + "damaged.chd";
    test_write_file(path, flipped);
    ASSERT_EQ(disc_open(path.c_str()), 1);
    std::vector<uint8_t> sector(2048);
    std::vector<uint32_t> failed;
    for (uint32_t lba = 0; lba < sectors; lba++) {
        if (!disc_read_sectors(lba, 1, sector.data())) {
            failed.push_back(lba);
            continue;
        }
        ASSERT_EQ(sector, iso_sectors(lba, 1)) << "sector " << lba;
    }
    ASSERT_FALSE(failed.empty());
    EXPECT_LE(failed.size(), 8u);
    EXPECT_EQ(failed.back() - failed.front() + 1, failed.size()) << "one hunk";
    EXPECT_EQ(disc_read_sectors(failed.front(), 1, sector.data()), 0) << "tried again, fails again";
    EXPECT_EQ(disc_read_sectors(0, 1, sector.data()), 1);

    std::vector<uint8_t> cut(data.begin(), data.end() - 10);
    test_write_file(path, cut);
    EXPECT_EQ(disc_open(path.c_str()), 0);

    std::vector<uint8_t> plain = test_read_file(fixture_chd(TRACKS[1], "none"));
    plain.resize(plain.size() / 2);
    test_write_file(path, plain);
    ASSERT_EQ(disc_open(path.c_str()), 1);
    EXPECT_EQ(disc_read_sectors(0, 1, sector.data()), 1);
    EXPECT_EQ(disc_read_sectors(sectors - 1, 1, sector.data()), 0);
    disc_close();
}
