#include "main/cd.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/test_files.h"
#include "../support/test_log.h"
#include "disc/disc.h"
#include "iso_writer.h"
#include "psx/memory.h"

using Lines = std::vector<std::string>;

namespace {

// A disc whose file FILL holds 4 sectors, sector k filled with the byte k + 1.
struct CdFixture : testing::Test {
    int fill_lba = 0;
    int sectors = 0;
    void SetUp() override
    {
        std::vector<uint8_t> fill(4 * 2048);
        for (size_t i = 0; i < fill.size(); i++)
            fill[i] = (uint8_t)(i / 2048 + 1);
        std::string path = test_temp_dir() + "cd.iso";
        test_write_file(path, iso_build({{"DATA/FILL.BIN", fill}}, "CD"));
        ASSERT_EQ(disc_open(path.c_str()), 1);
        uint32_t lba = 0;
        ASSERT_EQ(disc_find_file("/DATA/FILL.BIN", &lba, nullptr), 1);
        fill_lba = (int)lba;
        sectors = (int)disc_sector_count();
    }
    void TearDown() override { disc_close(); }
};

uint8_t* ram(uint32_t offset)
{
    return psx_ptr_as<uint8_t>(0x80100000u + offset);
}

}  // namespace

TEST_F(CdFixture, ReadSectorsKeepsToTheDestinationsCapacity)
{
    memset(ram(0), 0xEE, 3 * 2048);
    ASSERT_EQ(cd_read_sectors(fill_lba + 1, 2049, ram(0), 2 * 2048), 1);
    EXPECT_EQ(ram(0)[0], 2);
    EXPECT_EQ(ram(0)[2048], 3);
    EXPECT_EQ(ram(0)[2 * 2048], 0xEE) << "whole sectors only";

    memset(ram(0), 0xEE, 3 * 2048);
    size_t mark = test_log_mark();
    EXPECT_EQ(cd_read_sectors(fill_lba, 2049, ram(0), 2 * 2048 - 1), 0);
    EXPECT_EQ(test_log_since(mark), (Lines{"cannot load 2049 bytes from sector " + std::to_string(fill_lba)}));
    EXPECT_EQ(ram(0)[0], 0xEE) << "nothing is read into a destination too small";
}

TEST_F(CdFixture, ReadSectorsChecksTheSectorBeforeMakingItAPosition)
{
    auto cannot = [](int size, int lba) {
        return "cannot load " + std::to_string(size) + " bytes from sector " + std::to_string(lba);
    };
    std::string past_end = "CdRead: cannot read 1 sectors at " + std::to_string(sectors);
    struct Case {
        int lba;
        int size;
        Lines log;
    } cases[] = {
        {-1, 1, {cannot(1, -1)}},
        {-150, 1, {cannot(1, -150)}},
        {fill_lba, -1, {cannot(-1, fill_lba)}},
        {CD_LAST_LBA + 1, 1, {cannot(1, CD_LAST_LBA + 1)}},
        {INT32_MAX, 1, {cannot(1, INT32_MAX)}},
        {INT32_MIN, 1, {cannot(1, INT32_MIN)}},
        // On the disc's side of the check: the drive is tried, as often as it
        // would be.
        {sectors, 1, {past_end, past_end, past_end, cannot(1, sectors)}},
    };
    for (const Case& c : cases) {
        size_t mark = test_log_mark();
        EXPECT_EQ(cd_read_sectors(c.lba, c.size, ram(0), 2048), 0) << c.lba;
        EXPECT_EQ(test_log_since(mark), c.log) << c.lba;
    }
}
