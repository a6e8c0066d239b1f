// The title program through the built program on the demo disc: a scripted
// run from the logos to the title picture, the main menu and each pocket
// game screen to the start of a game. Each screen's picture is compared
// with its reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../support/program_run.h"
#include "../../support/test_files.h"
#include "../../support/test_golden.h"

TEST(TitleFlowRun, FromTheLogosThroughThePocketScreensToAGame)
{
    ProgramScript script;
    script.leave = 1250;
    // Start, the pocket game, 8-ball, its explanation scrolled three lines
    // and left, the setup: 3 sets, down to the difficulty, hard, the start
    // row, start.
    script.input = "600:start,700:cross,780:down,800:triangle,880:down,890:down,900:down,920:circle,1000:cross,"
                   "1080:right,1090:down,1100:down,1110:down,1120:right,1130:cross,1160:cross";
    const std::vector<ProgramScreen> screens = {
        {200, "title_logo_1"},          {400, "title_logo_2"},       {590, "title_picture"},
        {690, "title_main_menu"},       {775, "pocket_rules"},       {795, "pocket_rules_8_ball"},
        {875, "pocket_explanation"},    {915, "pocket_explanation_scrolled"},
        {1075, "pocket_setup"},         {1150, "pocket_setup_chosen"},
    };
    program_dump_screens(&script, screens);
    ProgramRun run = program_run(script);
    ASSERT_EQ(run.exit_code, 0);

    program_expect_screens(run, screens);
    EXPECT_TRUE(run.logged("play: mode 1, rule 1, players 2, sets 3, points 0, difficulty 2"))
        << "8-ball, one player against the computer, 3 sets, hard";
    EXPECT_FALSE(run.logged_starting("title:")) << "the title's pictures and backgrounds all load";
    EXPECT_FALSE(run.logged_starting("LIBGS:"));
}

namespace {

// The card file's save block, found by its header, or -1.
long card_save_block(const std::vector<uint8_t>& card)
{
    for (long block = 1; block < 16 && (size_t)(block + 1) * 8192 <= card.size(); block++)
        if (card[(size_t)block * 8192] == 'S' && card[(size_t)block * 8192 + 1] == 'C')
            return block * 8192;
    return -1;
}

uint16_t le16(const uint8_t* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t* p)
{
    return le16(p) | (uint32_t)le16(p + 2) << 16;
}

}  // namespace

// A new contest player: the profile typed in, the record saved to the card
// from the hub; then a new start of the program loads it back and shows it.
TEST(TitleFlowRun, AContestPlayerIsCreatedSavedAndLoadedAfterARestart)
{
    ProgramScript create;
    create.leave = 1430;
    // Start, down to the pool contest, new game; the name "AB", a man, the
    // age 25, the second face, OK; the hub: save on the card in slot 1,
    // then the player data.
    create.input = "600:start,680:down,690:cross,770:cross,"
                   "850:cross,860:cross,870:right,880:cross,890:r2,900:cross,"
                   "910:cross,920:cross,"
                   "930:cross,940:right,950:right,960:cross,970:right,980:right,990:right,1000:cross,1010:cross,"
                   "1020:cross,1030:right,1040:cross,1050:cross,"
                   "1130:down,1140:cross,1200:cross,1300:cross,1320:down,1330:cross";
    const std::vector<ProgramScreen> created = {
        {765, "contest_start"},       {845, "contest_profile"},       {887, "contest_profile_name"},
        {968, "contest_profile_age"}, {1038, "contest_profile_face"}, {1048, "contest_profile_ok"},
        {1125, "contest_hub"},        {1195, "memcard_save_slots"},   {1225, "memcard_saving"},
        {1290, "memcard_save_ok"},    {1310, "contest_hub_saved"},    {1420, "contest_player_data"},
    };
    program_dump_screens(&create, created);
    ProgramRun first = program_run(create);
    ASSERT_EQ(first.exit_code, 0);
    program_expect_screens(first, created);
    EXPECT_FALSE(first.logged_starting("title:"));

    std::vector<uint8_t> card = first.file("saves/memcard1.mcd");
    long block = card_save_block(card);
    ASSERT_GT(block, 0) << "the save file is on the card";
    const uint8_t* record = card.data() + block + 512;
    const uint16_t name[3] = {209, 210, 0xFFFF};  // "AB"
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(le16(record + 2 * i), name[i]) << "name code " << i;
    EXPECT_EQ(le16(record + 20), 1) << "a man";
    const uint16_t age[3] = {165, 168, 0xFFFF};  // "25"
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(le16(record + 22 + 2 * i), age[i]) << "age code " << i;
    EXPECT_EQ(le16(record + 28), 2) << "the second face";
    EXPECT_EQ(le16(record + 40), 1) << "level 1";
    EXPECT_EQ(le16(record + 82), 1) << "the man's pictures";
    uint32_t checksum = 0;
    for (int i = 0; i < 10; i++)
        checksum ^= le32(record + 4 * i);
    EXPECT_EQ(le32(record + 84), checksum);

    // The next start: the card file comes along, the player is loaded.
    std::string card_path = test_temp_dir() + "memcard1.mcd";
    test_write_file(card_path, card);
    ProgramScript load;
    load.settings += "[memcard]\npath = " + card_path + "\n";
    load.leave = 1060;
    load.input = "600:start,680:down,690:cross,770:down,780:cross,835:cross,940:cross,950:down,960:down,970:cross";
    const std::vector<ProgramScreen> loaded = {
        {830, "memcard_load_slots"},
        {930, "memcard_load_ok"},
        {1050, "contest_player_data_loaded"},
    };
    program_dump_screens(&load, loaded);
    ProgramRun second = program_run(load);
    ASSERT_EQ(second.exit_code, 0);
    program_expect_screens(second, loaded);
    EXPECT_FALSE(second.logged_starting("title:"));
}
