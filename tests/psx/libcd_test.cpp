#include "psx/libcd.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/test_disc.h"
#include "../support/test_log.h"
#include "disc/disc.h"
#include "psx/memory.h"

using Lines = std::vector<std::string>;

namespace {

// A disc whose file FILL holds 16 sectors, sector k filled with the byte k.
struct LibcdFixture : testing::Test {
    uint32_t fill_lba = 0;
    void SetUp() override
    {
        std::vector<uint8_t> fill(16 * 2048);
        for (size_t i = 0; i < fill.size(); i++)
            fill[i] = (uint8_t)(i / 2048);
        ASSERT_TRUE(test_open_disc({{"DATA/FILL.BIN", fill}, {"DATA/AVERYLONGFILENAME.BIN", {1}}}, "CD"));
        ASSERT_EQ(disc_find_file("/DATA/FILL.BIN", &fill_lba, nullptr), 1);
        CdInit();
    }
    void TearDown() override { disc_close(); }

    void seek(int lba)
    {
        CdlLOC pos;
        CdControl(CdlSetloc, CdIntToPos(lba, &pos), nullptr);
    }
};

uint8_t* ram(uint32_t offset)
{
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
        CdlLOC pos = {0, 0, 0, 0x77};
        EXPECT_EQ(CdIntToPos(c.lba, &pos), &pos);
        EXPECT_EQ(pos.minute, c.pos.minute) << c.lba;
        EXPECT_EQ(pos.second, c.pos.second) << c.lba;
        EXPECT_EQ(pos.sector, c.pos.sector) << c.lba;
        EXPECT_EQ(pos.track, 0x77) << "the track is left alone";
        EXPECT_EQ(CdPosToInt(&c.pos), c.lba);
    }
}

TEST_F(LibcdFixture, ReadsFollowOnFromTheSetPosition)
{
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

TEST_F(LibcdFixture, SearchFileKeepsTheLastNamePart)
{
    CdlFILE file;
    ASSERT_EQ(CdSearchFile(&file, "\\DATA\\FILL.BIN;1"), &file);
    EXPECT_EQ(CdPosToInt(&file.pos), (int)fill_lba);
    EXPECT_EQ(file.size, 16 * 2048);
    EXPECT_STREQ(file.name, "FILL.BIN;1");
    ASSERT_EQ(CdSearchFile(&file, "/DATA/AVERYLONGFILENAME.BIN;1"), &file);
    EXPECT_STREQ(file.name, "AVERYLONGFILENA");
    size_t mark = test_log_mark();
    EXPECT_EQ(CdSearchFile(&file, "\\DATA\\NONE.BIN;1"), nullptr);
    EXPECT_EQ(test_log_since(mark), (Lines{"CdSearchFile: \\DATA\\NONE.BIN;1 not found"}));
}
