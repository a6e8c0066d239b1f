#include "disc/disc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "../support/test_files.h"
#include "iso_writer.h"

namespace {

std::vector<uint8_t> bytes(size_t size, uint8_t seed)
{
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; i++)
        out[i] = (uint8_t)(seed + i * 13);
    return out;
}

std::vector<IsoFile> game_files()
{
    return {
        {"SYSTEM.CNF", bytes(60, 1)},
        {"SKOR_375.19", bytes(5000, 2)},
        {"DATA/GAME.PAK", bytes(3000, 3)},
        {"DATA/TITLE.PAK", bytes(2048, 4)},
        {"DATA/TITLE/TITLDATA.PAK", bytes(10, 5)},
    };
}

struct Images {
    std::string dir;
    std::vector<uint8_t> iso;
};

const Images& images()
{
    static Images made = [] {
        Images m;
        m.dir = test_temp_dir();
        m.iso = iso_build(game_files(), "CORVANE");
        test_write_file(m.dir + "game.iso", m.iso);
        test_write_file(m.dir + "mode2.bin", iso_to_raw(m.iso, RAW_MODE2_FORM1));
        test_write_file(m.dir + "mode1.bin", iso_to_raw(m.iso, RAW_MODE1));
        return m;
    }();
    return made;
}

std::string cue_for(const std::string& file_line)
{
    return file_line + "\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
}

std::vector<uint8_t> sector_of(const std::vector<uint8_t>& iso, uint32_t lba)
{
    return std::vector<uint8_t>(iso.begin() + lba * 2048, iso.begin() + (lba + 1) * 2048);
}

}  // namespace

TEST(DiscOpen, EachImageKindReadsTheSameSectors)
{
    const Images& im = images();
    struct Case {
        std::string file;
        ImageKind kind;
    } cases[] = {{"game.iso", KIND_ISO}, {"mode2.bin", KIND_RAW}, {"mode1.bin", KIND_RAW}};
    uint32_t sectors = (uint32_t)(im.iso.size() / 2048);
    for (const Case& c : cases) {
        ASSERT_EQ(disc_open((im.dir + c.file).c_str()), 1) << c.file;
        EXPECT_EQ(disc_kind(), c.kind);
        EXPECT_EQ(disc_sector_count(), sectors);
        std::vector<uint8_t> sector(2048);
        for (uint32_t lba : {16u, 20u, sectors - 1}) {
            ASSERT_EQ(disc_read_sectors(lba, 1, sector.data()), 1);
            EXPECT_EQ(sector, sector_of(im.iso, lba)) << c.file << " sector " << lba;
        }
    }
    disc_close();
    EXPECT_EQ(disc_kind(), KIND_NONE);
    EXPECT_EQ(disc_sector_count(), 0u);
}

TEST(DiscOpen, CueSheets)
{
    const Images& im = images();
    std::string dir = test_temp_dir();
    std::vector<uint8_t> raw = test_read_file(im.dir + "mode2.bin");
    test_write_file(dir + "game.bin", raw);
    ASSERT_EQ(mkdir((dir + "bins").c_str(), 0777), 0);
    test_write_file(dir + "bins/inner.bin", raw);
    std::string parent_name = dir.substr(0, dir.size() - 1);
    parent_name = parent_name.substr(parent_name.rfind('/') + 1);
    struct Case {
        const char* what;
        std::string text;
        int opens;
    } cases[] = {
        {"plain name", cue_for("FILE \"game.bin\" BINARY"), 1},
        {"absolute Windows path: its last part", cue_for("FILE \"C:\\dumps\\game.bin\" BINARY"), 1},
        {"drive-relative Windows path: its last part", cue_for("FILE \"C:game.bin\" BINARY"), 1},
        {"absolute path: its last part", cue_for("FILE \"/dumps/game.bin\" BINARY"), 1},
        {"rooted Windows path: its last part", cue_for("FILE \"\\dumps\\game.bin\" BINARY"), 1},
        {"subfolder", cue_for("FILE \"bins/inner.bin\" BINARY"), 1},
        {"subfolder with a backslash", cue_for("FILE \"bins\\inner.bin\" BINARY"), 1},
        {"up and back down", cue_for("FILE \"../" + parent_name + "/bins/inner.bin\" BINARY"), 1},
        {"a relative name is not cut to its last part", cue_for("FILE \"elsewhere/game.bin\" BINARY"), 0},
        {"the image is not looked for beside the cue", cue_for("FILE \"inner.bin\" BINARY"), 0},
        {"only the first FILE counts", cue_for("FILE \"game.bin\" BINARY\nFILE \"x.bin\" BINARY"), 1},
        {"no FILE line", "TRACK 01 MODE2/2352\n", 0},
        {"unterminated name", "FILE \"game.bin BINARY\n", 0},
        {"missing image", cue_for("FILE \"other.bin\" BINARY"), 0},
        {"names itself", cue_for("FILE \"sheet.cue\" BINARY"), 0},
        {"names another cue", cue_for("FILE \"loop.cue\" BINARY"), 0},
    };
    test_write_text(dir + "loop.cue", cue_for("FILE \"sheet.cue\" BINARY"));
    for (const Case& c : cases) {
        test_write_text(dir + "sheet.cue", c.text);
        EXPECT_EQ(disc_open((dir + "sheet.cue").c_str()), c.opens) << c.what;
        EXPECT_EQ(disc_kind(), c.opens ? KIND_RAW : KIND_NONE) << c.what;
    }
    test_write_text(dir + "SHEET.CUE", cue_for("FILE \"game.bin\" BINARY"));
    EXPECT_EQ(disc_open((dir + "SHEET.CUE").c_str()), 1) << "the extension is compared without case";
}

TEST(DiscOpen, SizeAndSyncDecideTheKind)
{
    std::string dir = test_temp_dir();
    // 301,056 bytes is a multiple of both 2048 and 2352; without a sync
    // pattern at frame 16 the file is an ISO image.
    test_write_file(dir + "both.iso", std::vector<uint8_t>(301056, 0));
    ASSERT_EQ(disc_open((dir + "both.iso").c_str()), 1);
    EXPECT_EQ(disc_kind(), KIND_ISO);
    EXPECT_EQ(disc_sector_count(), 147u);
    test_write_file(dir + "odd.bin", std::vector<uint8_t>(40000, 0));
    EXPECT_EQ(disc_open((dir + "odd.bin").c_str()), 0);
    EXPECT_EQ(disc_open((dir + "missing.iso").c_str()), 0);
    EXPECT_EQ(disc_open(dir.c_str()), 0) << "a folder is no image";
}

TEST(DiscRead, RangeChecks)
{
    const Images& im = images();
    for (const char* file : {"game.iso", "mode2.bin"}) {
        ASSERT_EQ(disc_open((im.dir + file).c_str()), 1);
        uint32_t sectors = disc_sector_count();
        std::vector<uint8_t> buffer(2048 * 2);
        EXPECT_EQ(disc_read_sectors(sectors - 2, 2, buffer.data()), 1) << file;
        EXPECT_EQ(disc_read_sectors(sectors - 1, 2, buffer.data()), 0) << file;
        EXPECT_EQ(disc_read_sectors(sectors, 0, buffer.data()), 1) << file;
        EXPECT_EQ(disc_read_sectors(1, 0xFFFFFFFFu, buffer.data()), 0) << "a wrapping count fails";
        EXPECT_EQ(disc_read_sectors(0xFFFFFFFFu, 2, buffer.data()), 0) << "a wrapping start fails";
    }
    disc_close();
    std::vector<uint8_t> buffer(2048);
    EXPECT_EQ(disc_read_sectors(0, 1, buffer.data()), 0) << "nothing open";
}

TEST(DiscFind, PathsNamesAndVersions)
{
    const Images& im = images();
    ASSERT_EQ(disc_open((im.dir + "mode2.bin").c_str()), 1);
    uint32_t lba = 0, size = 0;
    ASSERT_EQ(disc_find_file("/SKOR_375.19;1", &lba, &size), 1);
    const uint32_t boot_lba = lba;
    EXPECT_EQ(size, 5000u);
    std::vector<uint8_t> sector(2048);
    ASSERT_EQ(disc_read_sectors(lba, 1, sector.data()), 1);
    std::vector<uint8_t> boot = bytes(5000, 2);
    EXPECT_EQ(sector, std::vector<uint8_t>(boot.begin(), boot.begin() + 2048));

    struct Case {
        const char* path;
        int result;
        uint32_t size;
    } cases[] = {
        {"skor_375.19", 1, 5000},
        {"\\SKOR_375.19;1", 1, 5000},
        {"\\DATA\\GAME.PAK;1", 1, 3000},
        {"/data/title.pak", 1, 2048},
        {"/DATA/TITLE/TITLDATA.PAK;1", 1, 10},
        {"/DATA/TITLE;1/TITLDATA.PAK", 1, 10},
        {"/DATA", 0, 2048},
        {"/DATA/TITLE", 0, 2048},
        {"/DATA/GAME", 0, 0},
        {"/DATA/GAME.PA", 0, 0},
        {"/DATA/GAME.PAKX", 0, 0},
        {"/SYSTEM.CNF/X", 0, 0},
        {"/NOPE", 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t found_size = 0;
        EXPECT_EQ(disc_find_file(c.path, &lba, &found_size), c.result) << c.path;
        if (c.size) {
            EXPECT_EQ(found_size, c.size) << c.path;
        }
    }
    ASSERT_EQ(disc_find_file("skor_375.19", &lba, nullptr), 1);
    EXPECT_EQ(lba, boot_lba);
}

// Records that do not fit their sector or their own name end the walk of
// that sector instead of reading past it.
TEST(DiscFind, DamagedDirectoryRecordsFailCleanly)
{
    std::vector<uint8_t> iso = iso_build(game_files(), "CORVANE");
    uint32_t root = iso[16 * 2048 + 158] | iso[16 * 2048 + 159] << 8;
    uint8_t* dir = iso.data() + (size_t)root * 2048;
    struct Damage {
        const char* what;
        size_t offset;
        uint8_t value;
    } damages[] = {
        {"record shorter than its header", 0, 20},
        {"name longer than the record", 32, 200},
        {"record running past the sector", 0, 255},
    };
    std::string path = test_temp_dir() + "damaged.iso";
    for (const Damage& d : damages) {
        std::vector<uint8_t> copy = iso;
        uint8_t* first = copy.data() + (dir - iso.data());
        // Damage every record of the root so the walk meets the fault first.
        first[d.offset] = d.value;
        if (d.value == 255)
            memset(first + 2040, 0x7F, 8);
        test_write_file(path, copy);
        ASSERT_EQ(disc_open(path.c_str()), 1);
        uint32_t lba, size;
        EXPECT_EQ(disc_find_file("/SKOR_375.19", &lba, &size), 0) << d.what;
    }
    // A last record whose name would run past the sector's end.
    std::vector<uint8_t> copy = iso;
    uint8_t* tail = copy.data() + (dir - iso.data()) + 2048 - 40;
    memset(copy.data() + (dir - iso.data()), 0, 2048);
    tail[0] = 40;
    tail[32] = 250;
    test_write_file(path, copy);
    ASSERT_EQ(disc_open(path.c_str()), 1);
    EXPECT_EQ(disc_find_file("/SKOR_375.19", nullptr, nullptr), 0);
    disc_close();
}

TEST(DiscFind, NeedsAVolumeDescriptor)
{
    std::vector<uint8_t> iso = iso_build(game_files(), "CORVANE");
    iso[16 * 2048 + 1] = 'X';
    std::string path = test_temp_dir() + "novolume.iso";
    test_write_file(path, iso);
    ASSERT_EQ(disc_open(path.c_str()), 1);
    EXPECT_EQ(disc_find_file("/SYSTEM.CNF", nullptr, nullptr), 0);
    disc_close();
}
