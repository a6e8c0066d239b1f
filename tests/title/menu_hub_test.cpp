/*
 * Tests the contest hub, the player data screen, the rank titles and the number-to-glyph
 * conversion. Each test drives one screen function for a single frame through the ContestScreens
 * press helper, after setting g_hub_cursor or g_save_data directly so every case starts from a
 * known state. It then reads the outcome from g_menu_request, g_title_phase, g_settings and the
 * sorted primitives. The rank cases fix where the titles change with sets, wins and gender. The
 * hostile-record test checks that drawing a forged but checksum-valid record stays inside its
 * fields and never writes to it.
 */
#include "title/menu_hub.h"

#include <gtest/gtest.h>
#include <string.h>

#include "contest_screens.h"
#include "main/memcard.h"
#include "psx/libpad.h"
#include "title/menu_profile.h"
#include "title/texts.h"

namespace {

// Adds no members: the Hub tests reuse ContestScreens' setup and its press, drawn, drawn_lit,
// glyphs_at and sorted helpers.
class Hub : public ContestScreens {};

TEST_F(Hub, TheCursorWrapsBothWays)
{
    // Each case gives a start cursor, the buttons pressed in one frame and the cursor expected
    // after it. Together the cases imply the order Play, Save, View with wrapping at both ends. Up
    // and Down pressed together leave the cursor where it was.
    struct {
        int cursor;
        uint32_t buttons;
        int expected;
    } cases[] = {
        {HUB_PLAY_CONTEST, PSX_BIT_UP, HUB_VIEW_PLAYER_DATA},  {HUB_VIEW_PLAYER_DATA, PSX_BIT_UP, HUB_SAVE_GAME},
        {HUB_SAVE_GAME, PSX_BIT_UP, HUB_PLAY_CONTEST},         {HUB_PLAY_CONTEST, PSX_BIT_DOWN, HUB_SAVE_GAME},
        {HUB_VIEW_PLAYER_DATA, PSX_BIT_DOWN, HUB_PLAY_CONTEST},
        {HUB_SAVE_GAME, PSX_BIT_UP | PSX_BIT_DOWN, HUB_SAVE_GAME},
    };
    for (const auto& c : cases) {
        g_hub_cursor = (int16_t)c.cursor;
        press(menu_contest_hub, c.buttons);
        EXPECT_EQ(g_hub_cursor, c.expected) << "from " << c.cursor;
        // items[i] is the sprite of hub entry HUB_PLAY_CONTEST + i, so only the entry under the
        // new cursor may be drawn lit and the other two must be drawn plain.
        const int items[] = {CS_PLAY_CONTEST, CS_SAVE_GAME, CS_VIEW_PLAYER_DATA};
        for (int i = 0; i < 3; i++)
            EXPECT_TRUE(drawn_lit(items[i], c.expected == HUB_PLAY_CONTEST + i))
                << "item " << i << " from " << c.cursor;
    }
}

TEST_F(Hub, CrossSavesPlaysOrShowsThePlayer)
{
    // The non-zero fill with a zeroed checksum means the checksum check below passes only if
    // saving recomputed it over MC_CHECKED_SIZE.
    memset(&g_save_data, 0x5A, sizeof g_save_data);
    g_save_data.checksum = 0;
    g_hub_cursor = HUB_SAVE_GAME;
    press(menu_contest_hub, PSX_BIT_CROSS);
    EXPECT_EQ(g_title_phase, PHASE_MEMCARD_FADE);
    EXPECT_EQ(g_menu_request, MENU_SAVE);
    EXPECT_EQ(g_save_data.checksum, memcard_checksum(&g_save_data, MC_CHECKED_SIZE));

    // Play starts a pool contest with the hub as the pending request, so the title resumes there,
    // and copies the whole record into g_contest_player byte for byte.
    g_hub_cursor = HUB_PLAY_CONTEST;
    press(menu_contest_hub, PSX_BIT_CROSS);
    EXPECT_EQ(g_title_phase, PHASE_START_GAME);
    EXPECT_EQ(g_menu_request, MENU_CONTEST_HUB) << "where the title resumes after the contest";
    EXPECT_EQ(g_settings.mode, GAME_TYPE_POOL_CONTEST);
    EXPECT_EQ(memcmp(&g_contest_player, &g_save_data, sizeof g_save_data), 0);

    // View opens the player data, where only Circle returns to the hub; Circle on the hub then
    // goes back to the contest start menu.
    g_hub_cursor = HUB_VIEW_PLAYER_DATA;
    press(menu_contest_hub, PSX_BIT_CROSS);
    EXPECT_EQ(g_menu_request, MENU_CONTEST_PLAYER_DATA);
    press(menu_contest_player_data, PSX_BIT_CROSS);
    EXPECT_EQ(g_menu_request, MENU_CONTEST_PLAYER_DATA) << "Cross does nothing on the player data";
    press(menu_contest_player_data, PSX_BIT_CIRCLE);
    EXPECT_EQ(g_menu_request, MENU_CONTEST_HUB);
    press(menu_contest_hub, PSX_BIT_CIRCLE);
    EXPECT_EQ(g_menu_request, MENU_CONTEST_START);
}

TEST(ContestRanks, TitlesFollowSetsWinsAndGender)
{
    // first and second are the expected title sprites, and -1 means no second title. In these
    // cases the first title changes at 10, 50 and 300 sets. 300 sets with 30 wins, or 9 sets with
    // 30 wins for gender 2, gives one gendered title on its own. Negative counts rank like zero.
    struct {
        int sets, wins, gender;
        int first, second;
    } cases[] = {
        {0, 0, 1, CS_RANK_BEGINNER, -1},
        {9, 5, 1, CS_RANK_NEW_CHAMPION, -1},
        {10, 0, 2, CS_RANK_ROOKIE, -1},
        {49, 10, 1, CS_RANK_ROOKIE, CS_RANK_PRIZE_HUNTER},
        {50, 29, 2, CS_RANK_BRONZE_HUSTLER, CS_RANK_TOP_HUSTLER},
        {299, 30, 1, CS_RANK_SILVER_HUSTLER, CS_RANK_LEGEND_KING},
        {300, 29, 2, CS_RANK_GOLD_HUSTLER, CS_RANK_TOP_HUSTLER},
        {300, 30, 1, CS_RANK_POOL_KING, -1},
        {300, 30, 2, CS_RANK_POOL_QUEEN, -1},
        {9, 30, 2, CS_RANK_LEGEND_QUEEN, -1},
        // Without a man's or woman's gender only the common titles.
        {300, 30, 0, CS_RANK_GOLD_HUSTLER, CS_RANK_NEW_CHAMPION},
        {300, 30, 7, CS_RANK_GOLD_HUSTLER, CS_RANK_NEW_CHAMPION},
        {-5, -3, 1, CS_RANK_BEGINNER, -1},
    };
    for (const auto& c : cases) {
        ContestRanks r = contest_ranks(c.sets, c.wins, c.gender);
        EXPECT_EQ(r.first, c.first) << c.sets << " sets, " << c.wins << " wins, gender " << c.gender;
        EXPECT_EQ(r.second, c.second) << c.sets << " sets, " << c.wins << " wins, gender " << c.gender;
    }
}

TEST_F(Hub, NumbersTakeUpToFiveDigits)
{
    // Each case pairs a value with its expected digits; -1 must produce no digits at all.
    struct {
        int16_t n;
        const char* digits;
    } cases[] = {{0, "0"}, {7, "7"}, {999, "999"}, {1000, "1000"}, {32767, "32767"}, {-1, ""}};
    for (const auto& c : cases) {
        number_to_text(c.n);
        std::string text;
        int i = 0;
        // The walk stops at the end code but never reads past NUMBER_TEXT_CODES. The EXPECT_LT
        // then requires the end code to lie inside the buffer, so 32767 needs room for five digit
        // codes and the end code.
        for (; i < NUMBER_TEXT_CODES && g_number_text[i] != GLYPH_END; i++)
            text += glyph_char(g_number_text[i]);
        EXPECT_EQ(text, c.digits);
        EXPECT_LT(i, NUMBER_TEXT_CODES) << c.n << " ends within the buffer";
    }
}

// The player data of a record whose equipped techniques are lit and whose
// unknown ones show the question marks in their places.
TEST_F(Hub, ThePlayerDataShowsTechniquesAndTitles)
{
    // A zeroed record for a woman with 120 sets and 12 wins. Techniques 1 and 7 have both fields
    // set to 1, and the empty name and age start with the end code.
    g_save_data = {};
    g_save_data.gender = GENDER_WOMAN;
    g_save_data.face = 5;
    g_save_data.win_sets = 120;
    g_save_data.wins = 12;
    g_save_data.level = 7;
    g_save_data.techs[1] = {1, 1};
    g_save_data.techs[7] = {1, 1};
    g_save_data.name[0] = GLYPH_END;
    g_save_data.age[0] = GLYPH_END;
    // No buttons are pressed, so this frame only draws the screen.
    press(menu_contest_player_data, 0);
    const GsSPRITE& t1 = g_title_sprites[CS_TECHS + 1];
    const GsSPRITE& t7 = g_title_sprites[CS_TECHS + 7];
    bool lit_1 = false, plain_7 = false;
    // A lit technique uses the colour row one below its sprite's cy. Technique 1 must be drawn
    // that way, and technique 7 at its plain cy even though it is equipped.
    for (const Prim& p : sorted()) {
        lit_1 |= p.x == t1.x && p.y == t1.y && p.clut_y == t1.cy + 1;
        plain_7 |= p.x == t7.x && p.y == t7.y && p.clut_y == t7.cy;
    }
    EXPECT_TRUE(lit_1) << "an equipped power-up is lit";
    EXPECT_TRUE(plain_7) << "a special is never lit";
    EXPECT_TRUE(drawn(CS_UNKNOWN_TECH, 50, 135));
    EXPECT_FALSE(drawn(CS_UNKNOWN_TECH, 140, 135)) << "technique 1 is known";
    EXPECT_TRUE(drawn(CS_UNKNOWN_TECH, 230, 195));
    EXPECT_TRUE(drawn(CS_RANK_SILVER_HUSTLER, 120, g_title_sprites[CS_RANK_SILVER_HUSTLER].y));
    EXPECT_TRUE(drawn(CS_RANK_TOP_HUSTLER, 200, g_title_sprites[CS_RANK_TOP_HUSTLER].y));
    EXPECT_TRUE(drawn(CS_FACES + 5, 20, 40));
    // The level row carries one digit for 7 and the sets row three for 120.
    EXPECT_EQ(glyphs_at(99), 1) << "level 7";
    EXPECT_EQ(glyphs_at(60), 3) << "120 sets";
}

// A card record is only checked over its first ten words and its XOR is
// easy to forge: a face, gender or level no player can have and a name and
// an age without their end codes are drawn without reading past the fields
// or picking sprites outside the set.
TEST_F(Hub, AHostileRecordIsDrawnWithinItsFields)
{
    // Every field is set to a value no editor would produce. The checksum is computed last so the
    // record still passes the card check, and before keeps a copy to prove nothing is written
    // back.
    ContestSave& r = g_save_data;
    memset(&r, 0, sizeof r);
    // Every field after the name and the age holds a drawable code, so a
    // walk past either would draw more glyphs.
    for (uint16_t& c : r.name)
        c = glyph_code('A');
    r.gender = (int16_t)glyph_code('G');
    for (uint16_t& c : r.age)
        c = glyph_code('9');
    r.face = (int16_t)glyph_code('F');
    r.win_sets = (int16_t)glyph_code('S');
    // 32767 wins draws five digits on the age row, which is why that row expects 5 +
    // CONTEST_AGE_CODES glyphs.
    r.wins = 32767;
    r.entries = -2;
    r.level = 0xFFFF;
    r.set_award = 0x7FFF;
    r.win_award = -0x8000;
    r.checksum = memcard_checksum(&r, MC_CHECKED_SIZE);
    ContestSave before = r;

    press(menu_contest_player_data, 0);
    // Without end codes, the name and age glyph counts must stop exactly at their field lengths.
    EXPECT_EQ(glyphs_at(40), CONTEST_NAME_CODES) << "the name ends with its field";
    EXPECT_EQ(glyphs_at(80), 5 + CONTEST_AGE_CODES) << "the age ends with its field (and 32767 wins)";
    EXPECT_EQ(glyphs_at(99), 0) << "a level past the counters' range shows none";
    for (const Prim& p : sorted()) {
        // A face sprite is 48 wide at (20, 40), and the gender word sits at (135, 64); neither may
        // appear for out-of-range values.
        EXPECT_FALSE(p.x == 20 && p.y == 40 && p.w == 48) << "no face";
        EXPECT_FALSE(p.x == 135 && p.y == 64) << "no gender word";
    }

    // The editor drawing the same record, on its face row.
    g_profile_row = PROFILE_FACE;
    // The editor in editing mode on the face row: with no valid gender it offers no 48-wide faces
    // at y 148, and Cross must leave both the face and the whole record untouched.
    g_profile_editing = 1;
    press(menu_contest_profile, 0);
    EXPECT_EQ(glyphs_at(49), CONTEST_NAME_CODES);
    EXPECT_EQ(glyphs_at(89), CONTEST_AGE_CODES);
    for (const Prim& p : sorted())
        EXPECT_FALSE(p.y == 148 && p.w == 48) << "no faces to choose from without a gender";
    press(menu_contest_profile, PSX_BIT_CROSS);
    EXPECT_EQ(r.face, before.face) << "no face is made from a gender no player has";
    EXPECT_EQ(memcmp(&before, &r, sizeof r), 0) << "the record is never rewritten";
}

}  // namespace
