/*
 * Tests the contest profile editor: name and age entry on character grids, the gender and face
 * rows, row navigation, Circle's two meanings and the record that OK creates. Profile's SetUp
 * presses Cross on New game in the contest start menu, so each test begins in the editor with an
 * emptied profile. It then resets the title phase so later checks see only what the editor sets.
 * keys feeds presses to menu_contest_profile one frame each, and name and age read the record's
 * glyph codes back as text.
 */
#include "title/menu_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "contest_screens.h"
#include "psx/libpad.h"
#include "title/texts.h"

namespace {

enum : uint32_t {
    UP = PSX_BIT_UP,
    DOWN = PSX_BIT_DOWN,
    LEFT = PSX_BIT_LEFT,
    RIGHT = PSX_BIT_RIGHT,
    CROSS = PSX_BIT_CROSS,
    CIRCLE = PSX_BIT_CIRCLE,
    R2 = PSX_BIT_R2,
    L2 = PSX_BIT_L2,
};

class Profile : public ContestScreens {
protected:
    void SetUp() override
    {
        ContestScreens::SetUp();
        g_contest_cursor = CONTEST_NEW_GAME;
        g_title_pad.pressed = CROSS;
        // menu_contest_start reads this Cross from g_title_pad as the New game choice.
        menu_contest_start();
        g_title_phase = PHASE_NONE;
    }

    void keys(std::initializer_list<uint32_t> presses)
    {
        for (uint32_t p : presses)
            press(menu_contest_profile, p);
    }

    // The record's text up to its end code, as characters.
    static std::string text_of(const uint16_t* codes, int length)
    {
        std::string s;
        // Stops at the field length when the field holds no end code.
        for (int i = 0; i < length && codes[i] != GLYPH_END; i++)
            s += glyph_char(codes[i]);
        return s;
    }
    static std::string name() { return text_of(g_save_data.name, CONTEST_NAME_CODES); }
    static std::string age() { return text_of(g_save_data.age, CONTEST_AGE_CODES); }

    // Name "AB", man, age 25, face 2: the OK row.
    void enter_complete_profile()
    {
        // Cross starts editing and Cross takes A from the first cell. Right and Cross take B, then
        // R2 jumps to the end key and Cross finishes the name, moving to the gender row.
        keys({CROSS, CROSS, RIGHT, CROSS, R2, CROSS});  // name, then on to the gender
        // Cross opens the gender choice, and Cross takes the first answer, a man; the row then
        // moves on to age.
        keys({CROSS, CROSS});                           // a man; on to the age
        // On the digit grid, two Rights from 0 reach 2 and three more reach 5. After the second
        // digit the cursor is held on the end key, so the final Cross finishes the age.
        keys({CROSS, RIGHT, RIGHT, CROSS, RIGHT, RIGHT, RIGHT, CROSS, CROSS});  // 2, 5, end key
        // From the default first choice, Right moves to the second, which for a man is face 2.
        keys({CROSS, RIGHT, CROSS});  // the second face
    }
};

TEST_F(Profile, NewGameEmptiesTheProfileAndOpensTheEditor)
{
    EXPECT_EQ(g_menu_request, MENU_CONTEST_PROFILE);
    EXPECT_EQ(g_pads[0].repeat_delay, PROFILE_REPEAT_DELAY);
    EXPECT_EQ(g_profile_row, PROFILE_NAME);
    EXPECT_EQ(g_save_data.name[0], GLYPH_END);
    EXPECT_EQ(g_save_data.age[0], GLYPH_END);
    EXPECT_EQ(g_save_data.gender, 0);
    EXPECT_EQ(g_save_data.face, 0);
}

// The cursor moves over the grid's characters only: empty cells are
// skipped, the end key takes the place of row 2's empty cells.
TEST_F(Profile, TheNameGridCursorSkipsEmptyCellsAndReachesTheEndKey)
{
    // Together the cases show no wrapping at any edge. A move into a shorter row clamps to its
    // last character, and Right from (2, 9) reaches the end key at (2, 10). R2 jumps to the end
    // key from anywhere and L2 to (0, 0).
    struct {
        int row, col;
        uint32_t button;
        int row_after, col_after;
    } cases[] = {
        {0, 16, DOWN, 1, 8},    // row 1 has nine characters
        {1, 8, DOWN, 2, 8},     {1, 8, RIGHT, 1, 8},   {2, 9, RIGHT, 2, 10},  // onto the end key
        {2, 10, RIGHT, 2, 10},  {2, 10, LEFT, 2, 9},   {2, 10, UP, 1, 8},     {0, 3, UP, 0, 3},
        {2, 2, DOWN, 2, 2},     {0, 0, LEFT, 0, 0},    {1, 4, R2, 2, 10},     {2, 10, L2, 0, 0},
        {0, 5, RIGHT, 0, 6},    {1, 0, LEFT, 1, 0},
    };
    // Grid moves apply only while the name is being edited.
    keys({CROSS});
    ASSERT_EQ(g_profile_editing, 1);
    for (const auto& c : cases) {
        g_char_cursor = {(int16_t)c.row, (int16_t)c.col};
        press(menu_contest_profile, c.button);
        EXPECT_EQ(g_char_cursor.row, c.row_after) << c.row << "," << c.col << " button " << c.button;
        EXPECT_EQ(g_char_cursor.col, c.col_after) << c.row << "," << c.col << " button " << c.button;
    }
    EXPECT_EQ(g_contest_text_boxes[CTB_CHARS].first_line, 0) << "the three-row grid never scrolls";
}

TEST_F(Profile, AFullNameSitsOnTheEndKeyUntilACodeIsDeleted)
{
    keys({CROSS});
    // Five letters fill the name to PROFILE_NAME_MAX, after which every move key leaves the cursor
    // on the end key.
    keys({CROSS, RIGHT, CROSS, RIGHT, CROSS, RIGHT, CROSS, RIGHT, CROSS});
    EXPECT_EQ(name(), "ABCDE");
    EXPECT_EQ(g_name_length, PROFILE_NAME_MAX);
    EXPECT_TRUE(char_cursor_on_end());
    for (uint32_t key : {UP, DOWN, LEFT, L2, RIGHT}) {
        press(menu_contest_profile, key);
        EXPECT_TRUE(char_cursor_on_end()) << "key " << key;
    }
    EXPECT_EQ(g_save_data.name[PROFILE_NAME_MAX], GLYPH_END);

    // Circle deletes the last code and frees the cursor; Left from the end key lands on +, the
    // grid's last character.
    keys({CIRCLE});
    EXPECT_EQ(name(), "ABCD");
    keys({LEFT, CROSS});
    EXPECT_EQ(name(), "ABCD+") << "the last character of the grid, left of the end key";
    // Five Circles empty the name; one more Circle on the empty name stops editing and stays on
    // the name row.
    keys({CIRCLE, CIRCLE, CIRCLE, CIRCLE, CIRCLE});
    EXPECT_EQ(name(), "");
    EXPECT_EQ(g_profile_editing, 1);
    keys({CIRCLE});
    EXPECT_EQ(g_profile_editing, 0) << "Circle on an empty name ends the editing";
    EXPECT_EQ(g_profile_row, PROFILE_NAME);

    keys({CROSS, CROSS, R2, CROSS});
    EXPECT_EQ(name(), "A");
    EXPECT_EQ(g_profile_row, PROFILE_GENDER) << "the end key finishes the name";
    EXPECT_EQ(g_profile_editing, 0);
}

TEST_F(Profile, AnAgeDoesNotBeginWithZeroAndHoldsTwoDigits)
{
    g_profile_row = PROFILE_AGE;
    // Cross opens the age, and Cross on 0 as the first digit is ignored. Right and Cross add 1,
    // then Left and Cross add 0, giving 10.
    keys({CROSS, CROSS});
    EXPECT_EQ(age(), "") << "0 first is ignored";
    keys({RIGHT, CROSS, LEFT, CROSS});
    EXPECT_EQ(age(), "10") << "0 second is taken";
    EXPECT_EQ(g_char_cursor.col, DIGITS_END_KEY_COL);
    keys({LEFT, L2});
    EXPECT_EQ(g_char_cursor.col, DIGITS_END_KEY_COL) << "a full age keeps the cursor on the end key";
    keys({CROSS});
    EXPECT_EQ(g_profile_editing, 0);
    // The end key moves to the gender row because no gender is set yet, so the profile is still
    // incomplete.
    EXPECT_EQ(g_profile_row, PROFILE_GENDER) << "no gender yet";
    EXPECT_EQ(g_profile_complete, 0);
}

TEST_F(Profile, ACompleteProfileReachesOkAndANewGenderClearsTheFace)
{
    enter_complete_profile();
    EXPECT_EQ(name(), "AB");
    EXPECT_EQ(age(), "25");
    EXPECT_EQ(g_save_data.gender, GENDER_MAN);
    EXPECT_EQ(g_save_data.face, 2);
    EXPECT_EQ(g_profile_complete, 1);
    EXPECT_EQ(g_profile_row, PROFILE_OK);

    // A woman this time: faces 4..6; the face row wraps from the first
    // choice to the third.
    g_profile_row = PROFILE_GENDER;
    // Picking a gender again resets the face to 0, clears completeness and moves to the age row.
    keys({CROSS, RIGHT, CROSS});
    EXPECT_EQ(g_save_data.gender, GENDER_WOMAN);
    EXPECT_EQ(g_save_data.face, 0);
    EXPECT_EQ(g_profile_complete, 0);
    EXPECT_EQ(g_profile_row, PROFILE_AGE);
    keys({DOWN});
    ASSERT_EQ(g_profile_row, PROFILE_FACE);
    keys({RIGHT});
    EXPECT_EQ(g_profile_row, PROFILE_FACE) << "OK cannot be reached without a face";
    keys({CROSS});
    // Choice 1 is the first face; Left wraps it to the third, which for a woman is face 6.
    g_face_choice = 1;
    keys({LEFT, CROSS});
    EXPECT_EQ(g_save_data.face, 6);
    EXPECT_EQ(g_profile_row, PROFILE_OK);
}

// The rows while none is edited: Up and Down always sound and wrap, Left and
// Right lead to the face and OK rows when those can be used.
TEST_F(Profile, TheRowsFollowWhatIsAlreadySet)
{
    struct {
        int row, gender, complete;
        uint32_t button;
        int expected;
    } cases[] = {
        {PROFILE_NAME, 0, 0, UP, PROFILE_AGE},      {PROFILE_GENDER, 0, 0, UP, PROFILE_NAME},
        {PROFILE_AGE, 0, 0, DOWN, PROFILE_NAME},    {PROFILE_AGE, 1, 0, DOWN, PROFILE_FACE},
        {PROFILE_FACE, 1, 0, DOWN, PROFILE_NAME},   {PROFILE_FACE, 1, 1, DOWN, PROFILE_OK},
        {PROFILE_OK, 1, 1, DOWN, PROFILE_NAME},     {PROFILE_OK, 1, 1, UP, PROFILE_AGE},
        {PROFILE_NAME, 0, 0, LEFT, PROFILE_NAME},   {PROFILE_NAME, 2, 0, LEFT, PROFILE_FACE},
        {PROFILE_AGE, 2, 0, RIGHT, PROFILE_AGE},    {PROFILE_GENDER, 2, 1, RIGHT, PROFILE_OK},
        {PROFILE_FACE, 2, 0, LEFT, PROFILE_NAME},   {PROFILE_FACE, 2, 1, RIGHT, PROFILE_OK},
        {PROFILE_OK, 2, 1, LEFT, PROFILE_FACE},
    };
    for (const auto& c : cases) {
        g_profile_row = (int16_t)c.row;
        g_save_data.gender = (int16_t)c.gender;
        g_profile_complete = c.complete;
        press(menu_contest_profile, c.button);
        EXPECT_EQ(g_profile_row, c.expected) << "row " << c.row << " button " << c.button;
        EXPECT_EQ(g_profile_editing, 0);
    }
}

TEST_F(Profile, CircleOnOkClearsTheProfileElsewhereLeavesKeepingIt)
{
    enter_complete_profile();
    // Circle on the OK row empties the profile but stays in the editor, back on the name row.
    keys({CIRCLE});
    EXPECT_EQ(g_title_phase, PHASE_NONE) << "stays on the editor";
    EXPECT_EQ(name(), "");
    EXPECT_EQ(g_save_data.gender, 0);
    EXPECT_EQ(g_profile_complete, 0);
    EXPECT_EQ(g_profile_row, PROFILE_NAME);

    // After entering A, Circle on the gender row leaves for the start menu. It restores a repeat
    // delay of 600 and keeps the name.
    keys({CROSS, CROSS, R2, CROSS, CIRCLE});
    EXPECT_EQ(g_title_phase, PHASE_CHANGE_SCREEN);
    EXPECT_EQ(g_menu_request, MENU_CONTEST_START);
    EXPECT_EQ(g_pads[0].repeat_delay, 600);
    EXPECT_EQ(name(), "A");
}

TEST_F(Profile, OkCreatesTheRecordWithTheHiddenSequencesHead)
{
    for (uint16_t cheat : {(uint16_t)0, (uint16_t)CHEAT_DONE}) {
        // SetUp runs again so each pass starts from a freshly emptied editor; on the first pass it
        // has then run twice.
        SetUp();
        // Stale counters, experience and a learned technique are set first so that OK's reset of
        // them can be seen.
        g_save_data.wins = g_save_data.win_sets = g_save_data.entries = 77;
        g_save_data.exp = 1234;
        g_save_data.techs[3] = {1, 1};
        g_cheat_progress = cheat;
        enter_complete_profile();
        keys({CROSS});
        EXPECT_EQ(g_menu_request, MENU_CONTEST_HUB);
        EXPECT_EQ(g_title_phase, PHASE_CHANGE_SCREEN);
        const ContestSave& r = g_save_data;
        EXPECT_EQ(r.wins + r.win_sets + r.entries + r.set_award, 0);
        EXPECT_EQ(r.exp, 0u);
        // The finished record carries the chosen gender in win_award.
        EXPECT_EQ(r.win_award, GENDER_MAN);
        // With the hidden sequence completed, the level is PROFILE_CHEAT_LEVEL and every technique
        // is learned; otherwise the level is 1 and none is learned. None is equipped either way.
        bool special = cheat == CHEAT_DONE;
        EXPECT_EQ(r.level, special ? PROFILE_CHEAT_LEVEL : 1);
        for (const ContestTech& tech : r.techs) {
            EXPECT_EQ(tech.learned, special ? 1 : 0);
            EXPECT_EQ(tech.equipped, 0);
        }
        EXPECT_EQ(name(), "AB") << "the entered fields stay";
    }
}

}  // namespace
