/*
 * Tests the CD library against a small disc image. Positions are converted between sector numbers
 * and BCD minute/second/sector, where sector 0 is 00:02:00. Out-of-range numbers become 00:00:00,
 * which reads back as -150. Directory records are patched to check that CdSearchFile refuses
 * extents off the disc. Reads carry on from the position CdSetloc set, and a refused read keeps
 * that position. Log output is checked between test_log_mark and test_log_since.
 */
#include "psx/libcd.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/test_disc.h"
#include "../support/test_files.h"
#include "../support/test_log.h"
#include "disc/disc.h"
#include "psx/memory.h"

using Lines = std::vector<std::string>;

namespace {

// A disc whose file FILL holds 16 sectors, sector k filled with the byte k.
struct LibcdFixture : testing::Test {
    // Start sector of FILL.BIN, found in SetUp after the disc opens.
    uint32_t fill_lba = 0;
    void SetUp() override
    {
        // Byte i holds i / 2048, so every byte of sector k is k. One byte read back from a buffer
        // tells which sector landed there.
        std::vector<uint8_t> fill(16 * 2048);
        for (size_t i = 0; i < fill.size(); i++)
            fill[i] = (uint8_t)(i / 2048);
        // The long-named file is here so SearchFileKeepsTheLastNamePart can check that its name is
        // cut to 15 characters.
        ASSERT_TRUE(test_open_disc({{"DATA/FILL.BIN", fill}, {"DATA/AVERYLONGFILENAME.BIN", {1}}}, "CD"));
        ASSERT_EQ(disc_find_file("/DATA/FILL.BIN", &fill_lba, nullptr), 1);
        CdInit();
    }
    void TearDown() override { disc_close(); }

    // Only sets the position; the next CdRead starts there.
    void seek(int lba)
    {
        CdlLOC pos;
        CdControl(CdlSetloc, CdIntToPos(lba, &pos), nullptr);
    }
};

// Rewrites the directory record of `name` in the image's directory at sector
// `dir_lba`: its extent and size, in both byte orders.
void patch_record(std::vector<uint8_t>& iso, uint32_t dir_lba, const std::string& name, uint32_t extent,
                  uint32_t size)
{
    uint8_t* sector = iso.data() + (size_t)dir_lba * 2048;
    // Records are prefixed by their length byte, so the walk steps by that byte and stops at a
    // zero length or the sector's end.
    for (size_t offset = 0; offset < 2048 && sector[offset] != 0; offset += sector[offset]) {
        uint8_t* record = sector + offset;
        // The name's length is at byte 32 and the name itself from byte 33.
        if (std::string((const char*)record + 33, record[32]) != name)
            continue;
        for (int i = 0; i < 4; i++) {
            // Extent is written to bytes 2..5 little-endian and 6..9 big-endian, and size to
            // 10..13 and 14..17. For example, extent 0x12 sets record[2] and record[9] to 0x12.
            record[2 + i] = record[9 - i] = (uint8_t)(extent >> (8 * i));
            record[10 + i] = record[17 - i] = (uint8_t)(size >> (8 * i));
        }
        return;
    }
    ADD_FAILURE() << name << " is not in the directory";
}

uint8_t* ram(uint32_t offset)
{
    // Offset 0 is console address 0x80100000.
    return psx_ptr_as<uint8_t>(0x80100000u + offset);
}

}  // namespace

TEST(Libcd, PositionsConvertBothWays)
{
    struct Case {
        int lba;
        CdlLOC pos;
    } cases[] = {{0, {0x00, 0x02, 0x00, 0}}, {16, {0x00, 0x02, 0x16, 0}}, {4350, {0x01, 0x00, 0x00, 0}},
                 {74, {0x00, 0x02, 0x74, 0}}, {-150, {0x00, 0x00, 0x00, 0}}};
    for (const Case& c : cases) {
        // Track is preset to 0x77 so the check below can show that the conversion never writes it.
        CdlLOC pos = {0, 0, 0, 0x77};
        EXPECT_EQ(CdIntToPos(c.lba, &pos), &pos);
        EXPECT_EQ(pos.minute, c.pos.minute) << c.lba;
        EXPECT_EQ(pos.second, c.pos.second) << c.lba;
        EXPECT_EQ(pos.sector, c.pos.sector) << c.lba;
        EXPECT_EQ(pos.track, 0x77) << "the track is left alone";
        EXPECT_EQ(CdPosToInt(&c.pos), c.lba);
    }
}

TEST(Libcd, SectorsNoPositionNamesBecomeAPositionNoReadAccepts)
{
    struct Case {
        int lba;
        CdlLOC pos;
    } cases[] = {{CD_LAST_LBA, {0x99, 0x59, 0x74, 0}},
                 {CD_LAST_LBA + 1, {0x00, 0x00, 0x00, 0}},
                 {INT32_MAX, {0x00, 0x00, 0x00, 0}},
                 {-151, {0x00, 0x00, 0x00, 0}},
                 {INT32_MIN, {0x00, 0x00, 0x00, 0}}};
    for (const Case& c : cases) {
        // The 0x11 preset shows that out-of-range numbers write zeros rather than leaving the
        // fields as they were.
        CdlLOC pos = {0x11, 0x11, 0x11, 0};
        CdIntToPos(c.lba, &pos);
        EXPECT_EQ(pos.minute, c.pos.minute) << c.lba;
        EXPECT_EQ(pos.second, c.pos.second) << c.lba;
        EXPECT_EQ(pos.sector, c.pos.sector) << c.lba;
    }
    CdlLOC pos;
    CdControl(CdlSetloc, CdIntToPos(INT32_MAX, &pos), nullptr);
    size_t mark = test_log_mark();
    EXPECT_EQ(CdRead(1, (uint32_t*)ram(0), 0), 0);
    // The zeroed position reads back as -150, before the data area, so the read is refused.
    EXPECT_EQ(test_log_since(mark), (Lines{"CdRead: cannot read 1 sectors at -150"}));
}

// Directory records are outside input: a file whose sectors do not lie on
// the disc, or whose start no position names, is not found.
TEST(Libcd, SearchFileRefusesExtentsOffTheDisc)
{
    std::vector<uint8_t> iso = iso_build({{"DATA/FILL.BIN", std::vector<uint8_t>(2 * 2048, 7)}}, "CD");
    const uint32_t sectors = (uint32_t)(iso.size() / 2048);
    std::string path = test_temp_dir() + "cd.iso";
    test_write_file(path, iso);
    ASSERT_EQ(disc_open(path.c_str()), 1);
    uint32_t dir_lba = 0, fill_lba = 0;
    disc_find_file("/DATA", &dir_lba, nullptr);
    ASSERT_EQ(disc_find_file("/DATA/FILL.BIN", &fill_lba, nullptr), 1);
    struct Case {
        const char* what;
        uint32_t extent;
        uint32_t size;
        bool found;
    } cases[] = {
        {"the last sector", sectors - 1, 2048, true},
        {"empty, at the last sector", sectors - 1, 0, true},
        {"the sector after the last", sectors, 1, false},
        {"empty, after the last sector", sectors, 0, false},
        {"running past the end", sectors - 1, 2049, false},
        {"near the largest int", 0x7FFFFFFFu, 1, false},
        {"beyond int", 0x80000000u, 1, false},
        {"the largest extent", 0xFFFFFFFFu, 0xFFFFFFFFu, false},
        {"a size beyond int", fill_lba, 0x80000000u, false},
    };
    for (const Case& c : cases) {
        // Each case patches the same image, overwriting the previous case's values, then rewrites
        // the file and reopens it.
        patch_record(iso, dir_lba, "FILL.BIN;1", c.extent, c.size);
        test_write_file(path, iso);
        ASSERT_EQ(disc_open(path.c_str()), 1);
        CdlFILE file = {};
        EXPECT_EQ(CdSearchFile(&file, "\\DATA\\FILL.BIN;1") != nullptr, c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(CdPosToInt(&file.pos), (int)c.extent) << c.what;
            EXPECT_EQ(file.size, (int32_t)c.size) << c.what;
        }
    }
    disc_close();
}

TEST_F(LibcdFixture, ReadsFollowOnFromTheSetPosition)
{
    // Starts 2 sectors into FILL. After two 4-sector reads, RAM sector k holds byte k + 2.
    seek((int)fill_lba + 2);
    EXPECT_EQ(CdControl(CdlSetloc, nullptr, nullptr), 1) << "no position: nothing changes";
    EXPECT_EQ(CdControlB(CdlPause, nullptr, nullptr), 1);
    ASSERT_EQ(CdRead(4, (uint32_t*)ram(0), 0x80), 1);
    ASSERT_EQ(CdRead(4, (uint32_t*)ram(4 * 2048), 0x80), 1);
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(ram((uint32_t)k * 2048)[100], k + 2) << "sector " << k;
    EXPECT_EQ(CdReadSync(0, nullptr), 0);
    EXPECT_EQ(CdSync(0, nullptr), CdlComplete);
}

TEST_F(LibcdFixture, AFailedReadKeepsThePosition)
{
    int sectors = (int)disc_sector_count();
    // Two sectors from the last sector would run past the end of the disc.
    seek(sectors - 1);
    size_t mark = test_log_mark();
    EXPECT_EQ(CdRead(2, (uint32_t*)ram(0), 0), 0);
    EXPECT_EQ(test_log_since(mark), (Lines{"CdRead: cannot read 2 sectors at " + std::to_string(sectors - 1)}));
    EXPECT_EQ(CdRead(1, (uint32_t*)ram(0), 0), 1) << "the same sector is read next";
}

TEST_F(LibcdFixture, ReadsThatCannotFitAreRefused)
{
    uint8_t native[2048];
    struct Case {
        const char* what;
        int lba;
        int sectors;
        uint32_t* buf;
    } cases[] = {
        {"negative count", (int)fill_lba, -1, (uint32_t*)ram(0)},
        {"position before the data area", -10, 1, (uint32_t*)ram(0)},
        {"past the end of console RAM", (int)fill_lba, 2, psx_ptr_as<uint32_t>(0x80200000u - 2048)},
        {"outside console memory", (int)fill_lba, 1, (uint32_t*)native},
    };
    for (const Case& c : cases) {
        seek(c.lba);
        EXPECT_EQ(CdRead(c.sectors, c.buf, 0), 0) << c.what;
    }
}

TEST_F(LibcdFixture, NativeReadsKeepToTheirCapacity)
{
    // The 16 bytes after the three sectors stay 0xEE if the read keeps within its capacity.
    std::vector<uint8_t> buffer(3 * 2048 + 16, 0xEE);
    seek((int)fill_lba + 1);
    ASSERT_EQ(libcd_read_native(3, buffer.data(), 3 * 2048), 1);
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(buffer[(size_t)k * 2048 + 5], k + 1) << "sector " << k;
    EXPECT_EQ(buffer[3 * 2048], 0xEE);
    size_t mark = test_log_mark();
    // One byte short of two sectors is refused, as is a negative count. Each refusal logs one
    // line.
    EXPECT_EQ(libcd_read_native(2, buffer.data(), 2 * 2048 - 1), 0);
    EXPECT_EQ(libcd_read_native(-1, buffer.data(), 2048), 0);
    EXPECT_EQ(test_log_since(mark).size(), 2u);
    ASSERT_EQ(libcd_read_native(1, buffer.data(), 2048), 1);
    // Sectors 1 to 3 were read, so the position is now FILL + 4. Byte 4 shows the two refusals did
    // not move it.
    EXPECT_EQ(buffer[0], 4) << "refused reads keep the position";
}

TEST_F(LibcdFixture, SearchFileKeepsTheLastNamePart)
{
    CdlFILE file;
    ASSERT_EQ(CdSearchFile(&file, "\\DATA\\FILL.BIN;1"), &file);
    EXPECT_EQ(CdPosToInt(&file.pos), (int)fill_lba);
    EXPECT_EQ(file.size, 16 * 2048);
    EXPECT_STREQ(file.name, "FILL.BIN;1");
    // Forward slashes are accepted as well as backslashes.
    ASSERT_EQ(CdSearchFile(&file, "/DATA/AVERYLONGFILENAME.BIN;1"), &file);
    // The stored name is cut to its first 15 characters, which also drops the version.
    EXPECT_STREQ(file.name, "AVERYLONGFILENA");
    size_t mark = test_log_mark();
    EXPECT_EQ(CdSearchFile(&file, "\\DATA\\NONE.BIN;1"), nullptr);
    EXPECT_EQ(test_log_since(mark), (Lines{"CdSearchFile: \\DATA\\NONE.BIN;1 not found"}));
}
