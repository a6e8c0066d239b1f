// The contest save through the card file: the save and load machines
// driven frame by frame as the card screens drive them, with the player's
// presses given by the message on screen.

#include "main/memcard.h"

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../support/test_disc.h"
#include "../support/test_files.h"
#include "demo_executable.h"
#include "demo_files.h"
#include "disc/disc.h"
#include "main/cd.h"
#include "main/globals.h"
#include "main/pad.h"
#include "main/sound.h"
#include "psx/libpad.h"
#include "psx/libsnd.h"
#include "psx/memory.h"

using Bytes = std::vector<uint8_t>;

namespace {

enum : uint32_t {
    CROSS = PSX_BIT_CROSS,
    CIRCLE = PSX_BIT_CIRCLE,
    LEFT = PSX_BIT_LEFT,
    RIGHT = PSX_BIT_RIGHT,
    DOWN = PSX_BIT_DOWN,
};

// The game's title as the save header holds it: full-width characters.
const uint8_t TITLE[25] = {0x82, 0x62, 0x82, 0x8F, 0x82, 0x92, 0x82, 0x96, 0x82, 0x81, 0x82, 0x8E, 0x82,
                           0x85, 0x81, 0x40, 0x82, 0x6F, 0x82, 0x8F, 0x82, 0x8F, 0x82, 0x8C, 0x00};

ContestSave make_record(uint8_t seed)
{
    ContestSave r;
    uint8_t* bytes = (uint8_t*)&r;
    for (size_t i = 0; i < sizeof r; i++)
        bytes[i] = (uint8_t)(seed + 7 * i);
    r.checksum = memcard_checksum(&r, 40);
    return r;
}

// A press when the screen shows `message`.
struct Step {
    int message;
    uint32_t button;
};

struct Drive {
    std::vector<int> messages;  // each frame's
    bool finished = false;
    // The messages with runs of one message taken as one.
    std::vector<int> order() const
    {
        std::vector<int> out;
        for (int m : messages)
            if (out.empty() || out.back() != m)
                out.push_back(m);
        return out;
    }
    int frames_of(int message) const { return (int)std::count(messages.begin(), messages.end(), message); }
};

// Runs `machine` until it finishes, pressing each step's button on the
// frame after its message was shown.
Drive drive(const std::function<int()>& machine, const std::vector<Step>& steps)
{
    Drive d;
    size_t next = 0;
    int shown = -100;
    for (int frame = 0; frame < 500; frame++) {
        g_pads[0].pressed = 0;
        if (next < steps.size() && shown == steps[next].message)
            g_pads[0].pressed = steps[next++].button;
        int running = machine();
        shown = g_mc_message;
        d.messages.push_back(shown);
        if (!running) {
            d.finished = true;
            break;
        }
    }
    return d;
}

const std::vector<int> NEW_SAVE = {MC_MSG_SELECT_PORT, MC_MSG_CHECKING, MC_MSG_NONE, MC_MSG_SAVING,
                                   MC_MSG_SAVE_OK, MC_MSG_NONE};

struct MemcardSaveFixture : testing::Test {
    std::string path;
    ContestSave record = make_record(3);

    void SetUp() override
    {
        path = test_temp_dir() + "memcard1.mcd";
        psx_set_memcard_path(path.c_str());
        memcard_init(1);
        memcard_reset();
        load_sound_bank();
    }
    void TearDown() override { disc_close(); }

    // The demo disc's bank, so that the closing sounds can be heard.
    static void load_sound_bank()
    {
        std::vector<IsoFile> files = test_boot_files(demo_executable());
        files.push_back({"DATA/SOUND.PAK", demo_sound_pack().bytes});
        ASSERT_TRUE(test_open_disc(files));
        SsInit();
        g_sound_banks[0].vab_id = -1;
        g_sound_pak_lba = cd_find_file_lba("\\DATA\\SOUND.PAK;1");
        ASSERT_EQ(sound_load_bank(0, psx_ptr_as<uint8_t>(0x80180000u), psx_ptr_as<uint8_t>(0x801F0000u),
                                  psx_ptr_as<uint8_t>(0x801F2710u)),
                  1);
    }

    Drive save(const std::vector<Step>& steps)
    {
        memcard_reset();
        return drive([&] { return memcard_save(0, &record, (int)sizeof record); }, steps);
    }
    Drive load(ContestSave* into, const std::vector<Step>& steps)
    {
        memcard_reset();
        return drive([=] { return memcard_load(0, into, (int)sizeof *into); }, steps);
    }

    Bytes card() { return test_read_file(path); }
    // The save file's block in the card file, or -1.
    static long save_block(const Bytes& card)
    {
        for (long block = 1; block < 16 && (size_t)(block + 1) * 8192 <= card.size(); block++)
            if (card[(size_t)block * 8192] == 'S' && card[(size_t)block * 8192 + 1] == 'C')
                return block * 8192;
        return -1;
    }
    static bool effect_playing(int effect) { return libsnd_seq_playing(g_sound_banks[0].seq_id[effect]) == 1; }
};

const std::vector<Step> SAVE_NEW = {{MC_MSG_SELECT_PORT, CROSS}, {MC_MSG_SAVE_OK, CROSS}};
// Port 1, then acknowledge the closing message.
std::vector<Step> load_steps(int closing)
{
    return {{MC_MSG_SELECT_PORT, CROSS}, {closing, CROSS}};
}

}  // namespace

TEST_F(MemcardSaveFixture, ANewSaveWritesHeaderAndRecordAndSurvivesARestart)
{
    Drive d = save(SAVE_NEW);
    ASSERT_TRUE(d.finished);
    EXPECT_EQ(d.order(), NEW_SAVE);
    EXPECT_GE(d.frames_of(MC_MSG_SAVING), 30) << "the saving message stays at least 30 frames";
    EXPECT_EQ(g_mc_saved, 1);
    EXPECT_TRUE(effect_playing(3));

    Bytes file = card();
    ASSERT_EQ(file.size(), 131072u);
    long at = save_block(file);
    ASSERT_GT(at, 0);
    const uint8_t* save = file.data() + at;
    EXPECT_EQ(save[2], 0x13);
    EXPECT_EQ(save[3], 1);
    EXPECT_EQ(memcmp(save + 4, TITLE, sizeof TITLE), 0);
    for (int i = 4 + (int)sizeof TITLE; i < 96; i++)
        ASSERT_EQ(save[i], 0) << "title and reserved bytes after the title's own length: " << i;
    EXPECT_EQ(memcmp(save + 512, &record, 128), 0);
    for (int i = 640; i < 8192; i++)
        ASSERT_EQ(save[i], 0) << i;

    // A new start of the program: the card comes from its file again.
    memset(psx_ptr(MC_STAGING), 0, 640);
    psx_set_memcard_path(path.c_str());
    memcard_init(1);
    load_sound_bank();
    ContestSave loaded{};
    d = load(&loaded, load_steps(MC_MSG_LOAD_OK));
    ASSERT_TRUE(d.finished);
    EXPECT_EQ(d.order(), (std::vector<int>{MC_MSG_SELECT_PORT, MC_MSG_CHECKING, MC_MSG_LOADING, MC_MSG_LOAD_OK}));
    EXPECT_EQ(memcmp(&loaded, &record, sizeof record), 0);
    EXPECT_EQ(g_mc_loaded, 1);
    EXPECT_TRUE(effect_playing(3));
}

TEST_F(MemcardSaveFixture, SavingAgainAsksAndOverwritesOnlyTheRecord)
{
    ASSERT_TRUE(save(SAVE_NEW).finished);
    Bytes file = card();
    long at = save_block(file);
    ASSERT_GT(at, 0);
    file[(size_t)at + 100] ^= 0x5A;  // a mark in the icon's palette
    test_write_file(path, file);

    record = make_record(90);
    Drive refused = save({{MC_MSG_SELECT_PORT, CROSS},
                          {MC_MSG_ASK_OVERWRITE, RIGHT},
                          {MC_MSG_ASK_OVERWRITE, CROSS},
                          {MC_MSG_SELECT_PORT, CIRCLE}});
    ASSERT_TRUE(refused.finished);
    EXPECT_EQ(refused.order(), (std::vector<int>{MC_MSG_SELECT_PORT, MC_MSG_CHECKING, MC_MSG_ASK_OVERWRITE,
                                                 MC_MSG_NONE, MC_MSG_SELECT_PORT, MC_MSG_NONE}));
    EXPECT_EQ(card(), file) << "no leaves the save as it was";

    Drive d = save({{MC_MSG_SELECT_PORT, CROSS},
                    {MC_MSG_ASK_OVERWRITE, LEFT},
                    {MC_MSG_ASK_OVERWRITE, CROSS},
                    {MC_MSG_SAVE_OK, CROSS}});
    ASSERT_TRUE(d.finished);
    EXPECT_EQ(d.order(), (std::vector<int>{MC_MSG_SELECT_PORT, MC_MSG_CHECKING, MC_MSG_ASK_OVERWRITE,
                                           MC_MSG_SAVING, MC_MSG_SAVE_OK, MC_MSG_NONE}));
    Bytes after = card();
    EXPECT_EQ(memcmp(after.data() + at + 512, &record, 128), 0);
    memcpy(file.data() + at + 512, &record, 128);
    EXPECT_EQ(after, file) << "the old header, the mark too, is kept";
}

// A save altered in the card file: the checksum covers the first 40 bytes
// of the record and is bytes 84-87.
struct Alteration {
    int offset;  // in the record
    bool accepted;
};

// Printed by its fields: the record's padding bytes are never set.
void PrintTo(const Alteration& a, std::ostream* os)
{
    *os << "byte " << a.offset << (a.accepted ? " (accepted)" : " (refused)");
}

class MemcardAltered : public MemcardSaveFixture, public testing::WithParamInterface<Alteration> {};

TEST_P(MemcardAltered, LoadsOnlyARecordWhoseChecksumHolds)
{
    ASSERT_TRUE(save(SAVE_NEW).finished);
    Bytes file = card();
    long at = save_block(file);
    ASSERT_GT(at, 0);
    file[(size_t)(at + 512 + GetParam().offset)] ^= 0x01;
    test_write_file(path, file);
    sound_effect_stop(3);  // the save's own closing sound

    ContestSave mine = make_record(200);
    ContestSave before = mine;
    bool accepted = GetParam().accepted;
    Drive d = load(&mine, load_steps(accepted ? MC_MSG_LOAD_OK : MC_MSG_LOAD_FAILED));
    ASSERT_TRUE(d.finished);
    EXPECT_EQ(d.order().back(), accepted ? MC_MSG_LOAD_OK : MC_MSG_LOAD_FAILED);
    EXPECT_EQ(g_mc_loaded, accepted ? 1 : 0);
    EXPECT_TRUE(effect_playing(accepted ? 3 : 4));
    EXPECT_FALSE(effect_playing(accepted ? 4 : 3));
    ContestSave expected = accepted ? record : before;
    if (accepted)
        ((uint8_t*)&expected)[GetParam().offset] ^= 0x01;
    EXPECT_EQ(memcmp(&mine, &expected, sizeof mine), 0);
}

INSTANTIATE_TEST_SUITE_P(Offsets, MemcardAltered,
                         testing::Values(Alteration{0, false}, Alteration{39, false}, Alteration{84, false},
                                         Alteration{87, false}, Alteration{40, true}, Alteration{100, true},
                                         Alteration{127, true}));

TEST_F(MemcardSaveFixture, AFileThatIsNoCardIsFormattedOnlyWhenThePlayerSaysYes)
{
    Bytes other(131072, 0x3C);
    test_write_file(path, other);
    Drive no = save({{MC_MSG_SELECT_PORT, CROSS}, {MC_MSG_ASK_FORMAT, CROSS}, {MC_MSG_SELECT_PORT, CIRCLE}});
    ASSERT_TRUE(no.finished);
    EXPECT_EQ(no.order(), (std::vector<int>{MC_MSG_SELECT_PORT, MC_MSG_CHECKING, MC_MSG_ASK_FORMAT, MC_MSG_NONE,
                                            MC_MSG_SELECT_PORT, MC_MSG_NONE}));
    EXPECT_EQ(card(), other) << "the cursor starts on no";

    Drive yes = save({{MC_MSG_SELECT_PORT, CROSS}, {MC_MSG_ASK_FORMAT, LEFT}, {MC_MSG_ASK_FORMAT, CROSS},
                      {MC_MSG_SAVE_OK, CROSS}});
    ASSERT_TRUE(yes.finished);
    EXPECT_EQ(yes.order(), (std::vector<int>{MC_MSG_SELECT_PORT, MC_MSG_CHECKING, MC_MSG_ASK_FORMAT,
                                             MC_MSG_FORMATTING, MC_MSG_NONE, MC_MSG_SAVING, MC_MSG_SAVE_OK,
                                             MC_MSG_NONE}));
    EXPECT_EQ(yes.frames_of(MC_MSG_FORMATTING), 3);
    Bytes file = card();
    ASSERT_EQ(file.size(), 131072u);
    EXPECT_EQ(memcmp(file.data(), "MC", 2), 0);
    long at = save_block(file);
    ASSERT_GT(at, 0);
    EXPECT_EQ(memcmp(file.data() + at + 512, &record, 128), 0);
}

TEST_F(MemcardSaveFixture, MissingCardsAndFilesAreReportedThenBackToThePortChoice)
{
    // Port 2 never holds a card.
    Drive d = save({{MC_MSG_SELECT_PORT, DOWN}, {MC_MSG_SELECT_PORT, CROSS}, {MC_MSG_NO_CARD_2, CIRCLE},
                    {MC_MSG_SELECT_PORT, CIRCLE}});
    ASSERT_TRUE(d.finished);
    EXPECT_EQ(d.order(), (std::vector<int>{MC_MSG_SELECT_PORT, MC_MSG_CHECKING, MC_MSG_NO_CARD_2,
                                           MC_MSG_SELECT_PORT, MC_MSG_NONE}));
    ContestSave mine = make_record(1), before = mine;
    d = load(&mine, {{MC_MSG_SELECT_PORT, DOWN}, {MC_MSG_SELECT_PORT, CROSS}, {MC_MSG_NO_CARD_2, CROSS},
                     {MC_MSG_SELECT_PORT, CIRCLE}});
    ASSERT_TRUE(d.finished);
    EXPECT_EQ(d.order(), (std::vector<int>{MC_MSG_SELECT_PORT, MC_MSG_CHECKING, MC_MSG_NO_CARD_2,
                                           MC_MSG_SELECT_PORT}));
    // A blank card in port 1 has no save.
    d = load(&mine, {{MC_MSG_SELECT_PORT, CROSS}, {MC_MSG_NO_FILE_1, CROSS}, {MC_MSG_SELECT_PORT, CIRCLE}});
    ASSERT_TRUE(d.finished);
    EXPECT_EQ(d.order(), (std::vector<int>{MC_MSG_SELECT_PORT, MC_MSG_CHECKING, MC_MSG_NO_FILE_1,
                                           MC_MSG_SELECT_PORT}));
    EXPECT_EQ(memcmp(&mine, &before, sizeof mine), 0);
    EXPECT_EQ(g_mc_loaded, 0);
}

TEST(MemcardChecksum, XorsWholeWordsOnly)
{
    const uint32_t words[3] = {0x12345678u, 0x0F0F0F0Fu, 0xFFFFFFFFu};
    struct {
        int size;
        uint32_t sum;
    } cases[] = {{0, 0}, {3, 0}, {4, 0x12345678u}, {7, 0x12345678u}, {8, 0x1D3B5977u}, {12, 0xE2C4A688u}};
    for (auto c : cases)
        EXPECT_EQ(memcard_checksum(words, c.size), c.sum) << c.size;
}
