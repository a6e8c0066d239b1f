/*
 * These tests exercise the memory-card layer against a card image file on disk. Each test points
 * the card at a fresh temporary path and calls MemCardInit, then MemCardAccept before other card
 * calls. Accept, exist, read and write only start a command, returning 1. Their result comes from
 * MemCardSync, so the helpers below start a call and collect it at once. The checks cover when the
 * file is first written, directory and block-chain layout, failed writes leaving the old file byte
 * for byte, limits on transfers to console RAM, and unusable paths.
 */
#include "psx/libmcrd.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "../support/test_files.h"
#include "../support/test_log.h"
#include "platform/files.h"
#include "psx/memory.h"

using Bytes = std::vector<uint8_t>;

namespace {

// Both fields start at -1, so a sync that filled nothing shows up as -1 in the checks.
struct Sync {
    int32_t command = -1;
    int32_t result = -1;
};

Sync sync_now()
{
    Sync s;
    // A sync with a pending command returns 1; a second sync with nothing pending returns -1, as
    // StartsAreRefusedOnceWhileACommandIsPending shows.
    EXPECT_EQ(MemCardSync(1, &s.command, &s.result), 1);
    return s;
}

// Starts an accept and returns the card status collected by the sync; channel 16 is the port with
// no card.
int accept(int chan)
{
    EXPECT_EQ(MemCardAccept(chan), 1);
    return sync_now().result;
}

uint8_t* ram(uint32_t offset)
{
    // Offsets count from console address 0x80160000, so the 3 x 8192 bytes used here stay below
    // the RAM end at 0x80200000 and pass the transfer check.
    return psx_ptr_as<uint8_t>(0x80160000u + offset);
}

uint8_t frame_checksum(const uint8_t* f)
{
    uint8_t sum = 0;
    // XOR of bytes 0..126; the image stores it in byte 127 of each 128-byte frame.
    for (int i = 0; i < 127; i++)
        sum ^= f[i];
    return sum;
}

// The saves/ folder does not exist yet, so the first write to the card must create it.
struct MemcardFixture : testing::Test {
    std::string dir;
    std::string path;
    void SetUp() override
    {
        dir = test_temp_dir();
        path = dir + "saves/memcard1.mcd";
        psx_set_memcard_path(path.c_str());
        MemCardInit(1);
    }
};

}  // namespace

TEST_F(MemcardFixture, AMissingFileGivesABlankCardWrittenOnFirstCreate)
{
    ASSERT_EQ(accept(0), McErrNone);
    DIRENTRY list[15];
    int32_t files = -1;
    EXPECT_EQ(MemCardGetDirentry(0, "*", list, &files, 0, 15), McErrNone);
    EXPECT_EQ(files, 0);
    struct stat info;
    // A nonzero stat means the card file is still absent; the blank card lives only in memory
    // until a change.
    EXPECT_NE(stat(path.c_str(), &info), 0) << "nothing is written before a change";

    ASSERT_EQ(MemCardCreateFile(0, "BASLUS-00000CORVANE0", 1), McErrNone);
    Bytes card = test_read_file(path);
    ASSERT_EQ(card.size(), (size_t)MC_CARD_SIZE);
    // Frame 1 holds the first directory entry: a state word, the file size of 8192, a link of
    // 0xFFFF for this one-block file, and the 20-byte name at byte 10.
    const uint8_t* f1 = card.data() + 128;
    EXPECT_EQ(psx_read32(f1), 0x51u);
    EXPECT_EQ(psx_read32(f1 + 4), 8192u);
    EXPECT_EQ(psx_read16(f1 + 8), 0xFFFF);
    EXPECT_EQ(std::string((const char*)f1 + 10, 20), "BASLUS-00000CORVANE0");
    EXPECT_EQ(f1[127], frame_checksum(f1));
    // Frame 63 must repeat frame 0, the card header.
    EXPECT_EQ(Bytes(card.begin() + 63 * 128, card.begin() + 64 * 128), Bytes(card.begin(), card.begin() + 128));
    EXPECT_EQ(MemCardCreateFile(0, "BASLUS-00000CORVANE0", 1), McErrAlreadyExist);
}

TEST_F(MemcardFixture, FilesSpanBlocksAlongTheirChain)
{
    ASSERT_EQ(accept(0), McErrNone);
    ASSERT_EQ(MemCardCreateFile(0, "ONE", 1), McErrNone);
    // ONE takes block 0 (frame 1), so THREE takes blocks 1..3 in frames 2..4.
    ASSERT_EQ(MemCardCreateFile(0, "THREE", 3), McErrNone);
    for (uint32_t i = 0; i < 3 * 8192; i++)
        ram(i)[0] = (uint8_t)(i * 7);
    ASSERT_EQ(MemCardWriteFile(0, "THREE", (uint32_t*)ram(0), 0, 3 * 8192), 1);
    EXPECT_EQ(sync_now().result, McErrNone);
    memset(ram(0), 0, 3 * 8192);

    // Back from the file on disk: accept reloads it.
    ASSERT_EQ(accept(0), McErrNone);
    // Offset 8192 + 512 lands 512 bytes into THREE's second block, so byte i must equal (8704 + i)
    // * 7 cut to 8 bits.
    ASSERT_EQ(MemCardReadFile(0, "THREE", (uint32_t*)ram(0), 8192 + 512, 128), 1);
    EXPECT_EQ(sync_now().result, McErrNone);
    for (uint32_t i = 0; i < 128; i++)
        ASSERT_EQ(ram(i)[0], (uint8_t)((8192 + 512 + i) * 7)) << i;

    const uint8_t* card = psx_memcard_image();
    EXPECT_EQ(psx_read32(card + 2 * 128), 0x51u);
    EXPECT_EQ(psx_read32(card + 3 * 128), 0x52u);
    EXPECT_EQ(psx_read32(card + 4 * 128), 0x53u);
    // Links and heads count blocks from 0: frame 2 is block 1, and its link 2 names frame 3.
    EXPECT_EQ(psx_read16(card + 2 * 128 + 8), 2) << "entry 1 continues at entry 2";

    DIRENTRY list[2];
    int32_t files = 0;
    // '?' matches any single character.
    EXPECT_EQ(MemCardGetDirentry(0, "T?REE", list, &files, 0, 2), McErrNone);
    ASSERT_EQ(files, 1);
    EXPECT_EQ(list[0].size, 3 * 8192);
    EXPECT_EQ(list[0].head, 1);
    // Starting at index 1 with room for 2, only THREE is left to report.
    EXPECT_EQ(MemCardGetDirentry(0, "*", list, &files, 1, 2), McErrNone);
    EXPECT_EQ(files, 1) << "two files, skipping the first";
}

TEST_F(MemcardFixture, AWriteRunningPastTheChainLeavesTheFileAlone)
{
    ASSERT_EQ(accept(0), McErrNone);
    ASSERT_EQ(MemCardCreateFile(0, "ONE", 1), McErrNone);
    Bytes before = test_read_file(path);
    // 8000 + 400 = 8400 runs past the single 8192-byte block, so the whole write is refused and
    // nothing reaches the disk.
    ASSERT_EQ(MemCardWriteFile(0, "ONE", (uint32_t*)ram(0), 8000, 400), 1);
    EXPECT_EQ(sync_now().result, McErrCardInvalid);
    EXPECT_EQ(test_read_file(path), before);
    ASSERT_EQ(MemCardWriteFile(0, "NONE", (uint32_t*)ram(0), 0, 4), 1);
    EXPECT_EQ(sync_now().result, McErrFileNotExist);
}

TEST_F(MemcardFixture, AWriteTheDiskCannotHoldLeavesTheOldCardWhole)
{
    ASSERT_EQ(accept(0), McErrNone);
    ASSERT_EQ(MemCardCreateFile(0, "ONE", 1), McErrNone);
    Bytes before = test_read_file(path);
    // Under a limit of half the card size, writing the full image fails.
    int result = test_with_file_size_limit(MC_CARD_SIZE / 2, [] { return MemCardCreateFile(0, "TWO", 1); });
    EXPECT_EQ(result, McErrCardInvalid) << "the disk is full: the card reports the failed write";
    EXPECT_EQ(test_read_file(path), before);
    struct stat info;
    // A leftover path.tmp would mean a partial image stayed on disk.
    EXPECT_NE(stat((path + ".tmp").c_str(), &info), 0) << "no half-written card is left behind";
}

TEST_F(MemcardFixture, TransfersMustStayInConsoleMemory)
{
    ASSERT_EQ(accept(0), McErrNone);
    ASSERT_EQ(MemCardCreateFile(0, "ONE", 1), McErrNone);
    uint32_t native[32];
    struct Case {
        const char* what;
        uint32_t* adrs;
        int ofs;
        int bytes;
    } cases[] = {
        {"native buffer", native, 0, 128},
        {"past the end of RAM", psx_ptr_as<uint32_t>(0x80200000u - 64), 0, 128},
        {"negative offset", (uint32_t*)ram(0), -1, 128},
        {"negative count", (uint32_t*)ram(0), 0, -1},
    };
    // Each case starts normally and then fails at sync: a buffer outside console memory, 128 bytes
    // from 64 below the RAM end, a negative offset, a negative count.
    for (const Case& c : cases) {
        ASSERT_EQ(MemCardReadFile(0, "ONE", c.adrs, c.ofs, c.bytes), 1);
        EXPECT_EQ(sync_now().result, McErrCardInvalid) << c.what;
    }
}

TEST_F(MemcardFixture, StartsAreRefusedOnceWhileACommandIsPending)
{
    int32_t command, result;
    EXPECT_EQ(MemCardSync(0, &command, &result), -1) << "nothing pending";
    // The second start returns 0 and the third returns 1; one sync then collects a single result
    // and the next finds none.
    EXPECT_EQ(MemCardExist(16), 1);
    EXPECT_EQ(MemCardExist(16), 0);
    EXPECT_EQ(MemCardExist(16), 1);
    EXPECT_EQ(MemCardSync(1, &command, &result), 1);
    EXPECT_EQ(command, MC_FUNC_EXIST);
    EXPECT_EQ(result, McErrCardNotExist) << "port 2 has no card";
    EXPECT_EQ(MemCardSync(1, &command, &result), -1);
    EXPECT_EQ(accept(16), McErrCardNotExist);
    EXPECT_EQ(MemCardFormat(16), McErrCardNotExist);
}

TEST_F(MemcardFixture, ACardFileOfTheWrongSizeIsUnformattedUntilFormatted)
{
    mkdir((dir + "saves").c_str(), 0777);
    // Only the size is wrong, one byte short; the 'M','C' start alone does not make it a formatted
    // card.
    Bytes short_card(MC_CARD_SIZE - 1, 0);
    short_card[0] = 'M';
    short_card[1] = 'C';
    test_write_file(path, short_card);
    EXPECT_EQ(accept(0), McErrNotFormat);
    int32_t files;
    DIRENTRY list[1];
    EXPECT_EQ(MemCardGetDirentry(0, "*", list, &files, 0, 1), McErrNotFormat);
    EXPECT_EQ(MemCardFormat(0), McErrNone);
    EXPECT_EQ(test_read_file(path).size(), (size_t)MC_CARD_SIZE);
}

TEST_F(MemcardFixture, ACardFileThatCannotBeReadIsNeverOverwritten)
{
    // A folder where the file should be: it exists but cannot be read.
    mkdir((dir + "saves").c_str(), 0777);
    // A folder at the card path exists but cannot be read as a file.
    mkdir(path.c_str(), 0777);
    size_t mark = test_log_mark();
    EXPECT_EQ(accept(0), McErrCardNotExist);
    EXPECT_EQ(test_log_since(mark), (std::vector<std::string>{"memory card: cannot read " + path}));
    EXPECT_EQ(MemCardCreateFile(0, "ONE", 1), McErrCardNotExist);
    EXPECT_EQ(MemCardFormat(0), McErrCardNotExist);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(MemcardFixture, WritesWithoutAPathFail)
{
    // With an empty path, accept still gives a blank card; only writes fail.
    psx_set_memcard_path("");
    ASSERT_EQ(accept(0), McErrNone);
    size_t mark = test_log_mark();
    EXPECT_EQ(MemCardCreateFile(0, "ONE", 1), McErrCardInvalid);
    EXPECT_EQ(test_log_since(mark), (std::vector<std::string>{"memory card: cannot write "}));
}

// A relative path the settings allow (up to 1023 characters) but that does
// not fit once the folder is put in front: no card file is read or written,
// not even under the path cut short.
TEST_F(MemcardFixture, APathThatDoesNotFitOnceResolvedIsNoPath)
{
    TestEnv data("XDG_DATA_HOME", dir.c_str());
    std::string folders;
    // 250 copies of "cut/" give 1000 characters, and with the file name 1012, under the 1024
    // limit.
    while (folders.size() < 1000)
        folders += "cut/";
    std::string relative = folders + "memcard1.mcd";
    ASSERT_LT(relative.size(), 1024u);
    psx_set_memcard_path(relative.c_str());
    ASSERT_EQ(accept(0), McErrNone);
    size_t mark = test_log_mark();
    EXPECT_EQ(MemCardCreateFile(0, "ONE", 1), McErrCardInvalid);
    EXPECT_EQ(test_log_since(mark), (std::vector<std::string>{"memory card: cannot write "}));
    struct stat info;
    // The data folder's corvane-pool subfolder must not appear at all.
    EXPECT_NE(stat((dir + "corvane-pool").c_str(), &info), 0) << "a card was written";
}

// The default card path is relative, with '\' between folders: the card goes
// into the player's data folder, whatever the current folder is.
TEST_F(MemcardFixture, ARelativePathStartsFromTheDataFolder)
{
    TestEnv data("XDG_DATA_HOME", dir.c_str());
    // '\' is treated as a folder separator, so the card lands in corvane-pool/saves/.
    psx_set_memcard_path("saves\\memcard1.mcd");
    ASSERT_EQ(accept(0), McErrNone);
    ASSERT_EQ(MemCardCreateFile(0, "ONE", 1), McErrNone);
    EXPECT_EQ(test_read_file(dir + "corvane-pool/saves/memcard1.mcd").size(), (size_t)MC_CARD_SIZE);
}

TEST_F(MemcardFixture, ChecksumsAreWrittenButNeverVerifiedOnReading)
{
    ASSERT_EQ(accept(0), McErrNone);
    ASSERT_EQ(MemCardCreateFile(0, "SAVE", 1), McErrNone);
    Bytes card = test_read_file(path);
    // Flipping both checksums makes them wrong; the reload below must still list the file.
    card[127] ^= 0xFF;        // the header frame's checksum
    card[128 + 127] ^= 0xFF;  // the file's directory frame's checksum
    test_write_file(path, card);

    ASSERT_EQ(accept(0), McErrNone);
    DIRENTRY list[1];
    int32_t files = 0;
    EXPECT_EQ(MemCardGetDirentry(0, "SAVE", list, &files, 0, 1), McErrNone);
    EXPECT_EQ(files, 1);
}
