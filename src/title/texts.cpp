/*
 * Turns every title-menu text from plain ASCII into glyph codes during compilation. glyph_text
 * maps each string, and its terminator becomes GLYPH_END. static_asserts then check that each
 * lesson fits the training menu's three-line area and that each rules text keeps its line count.
 * char_table rearranges a short string into the name-entry grid of fixed-width rows, and
 * menu_texts gathers the lessons, the memory card messages and the two entry tables into one
 * numbered table. Each text is exported twice, by its own pointer and through g_menu_texts, and
 * both address the same code arrays. The width table's 64 entries run capitals, small letters and
 * digits, then one entry shared by '.' and ',' and one for every other code.
 */
#include "title/texts.h"

// Proportional widths: the letters and digits are 6 pixels, the narrow
// marks 2, everything else (the space included) 6.
const uint8_t g_glyph_widths[GLYPH_WIDTH_COUNT] = {
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,  // A..Z
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,                             // a..q
    6, 6, 6, 6, 6, 6, 6, 6, 6,                                                     // r..z
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6,                                                  // 0..9
    2,                                                                             // . and ,
    6,                                                                             // the rest
};

namespace {

// The rules explanations: eight lines show at a time, so each text is as
// long as its scroll range plus eight (see the pocket game menus).
constexpr auto RULES_9_BALL = glyph_text(
    "Nine-ball is played with the\n"
    "balls 1 to 9 and the cue ball.\n"
    "Racked in a diamond, the 1 is\n"
    "at the front, the 9 inside.\n"
    "\n"
    "Each shot must first hit the\n"
    "lowest numbered ball on the\n"
    "table. Any ball pocketed on a\n"
    "legal shot counts, and the\n"
    "player shoots again.\n"
    "\n"
    "Pocketing the 9 on a legal\n"
    "shot wins the set, even on a\n"
    "combination or on the break.\n"
    "\n"
    "A foul gives the opponent the\n"
    "ball in hand: missing the\n"
    "lowest ball, pocketing the\n"
    "cue ball, or no ball reaching\n"
    "a cushion after the contact.\n"
    "A 9 pocketed on a foul is\n"
    "spotted again.");

// Blank lines count toward the 36 lines asserted below. Dropping one changes the scroll range (36
// - 8 = 28) and also fails the assert.
constexpr auto RULES_8_BALL = glyph_text(
    "Eight-ball is played with all\n"
    "fifteen balls and the cue\n"
    "ball, racked in a triangle\n"
    "with the 8 in the middle.\n"
    "\n"
    "The balls 1 to 7 are solids,\n"
    "the balls 9 to 15 stripes.\n"
    "\n"
    "The table is open after the\n"
    "break. The first player to\n"
    "pocket a ball on a legal shot\n"
    "takes that group, and the\n"
    "opponent takes the other.\n"
    "\n"
    "Each shot must first hit a\n"
    "ball of the shooter's own\n"
    "group. While the table is\n"
    "open any ball but the 8 may\n"
    "be hit first.\n"
    "\n"
    "A player who has pocketed\n"
    "every ball of the group plays\n"
    "the 8. Pocketing the 8 on a\n"
    "legal shot wins the set.\n"
    "\n"
    "Pocketing the 8 before the\n"
    "group is cleared, or together\n"
    "with the cue ball, loses the\n"
    "set.\n"
    "\n"
    "A foul gives the opponent the\n"
    "ball in hand: hitting the\n"
    "wrong ball first, pocketing\n"
    "the cue ball, or no ball\n"
    "reaching a cushion after the\n"
    "contact.");

// Nine lines against eight shown leaves a scroll range of one line.
constexpr auto RULES_BASIC = glyph_text(
    "Basic is a game for learning.\n"
    "Any ball may be hit first and\n"
    "every ball pocketed counts.\n"
    "The balls 1 to 15 are racked\n"
    "in a triangle. A player shoots\n"
    "again after each pocket. The\n"
    "player who pockets more balls\n"
    "than the opponent when the\n"
    "table is clear wins the set.");

// 25 lines, so the pocket screen scrolls through 25 - 8 = 17 positions.
constexpr auto RULES_ROTATION = glyph_text(
    "Rotation is played with all\n"
    "fifteen balls, racked in a\n"
    "triangle with the 1 at the\n"
    "front.\n"
    "\n"
    "Each shot must first hit the\n"
    "lowest numbered ball on the\n"
    "table. Every ball pocketed on\n"
    "a legal shot scores its own\n"
    "number in points, and the\n"
    "player shoots again.\n"
    "\n"
    "The balls add up to 120\n"
    "points: passing 60 of them\n"
    "wins the rack. Racks follow\n"
    "until one player reaches the\n"
    "points of the match.\n"
    "\n"
    "A foul ends the turn and\n"
    "gives the opponent the ball\n"
    "in hand: missing the lowest\n"
    "ball, pocketing the cue ball,\n"
    "or no ball reaching a cushion\n"
    "after the contact. Balls\n"
    "pocketed on a foul return.");

// 23 lines give a scroll range of 15.
constexpr auto RULES_14_1 = glyph_text(
    "Fourteen-one is a game of\n"
    "points played with all\n"
    "fifteen balls.\n"
    "\n"
    "Every ball pocketed on a legal\n"
    "shot scores one point, and\n"
    "the player shoots again. Any\n"
    "ball may be hit first.\n"
    "\n"
    "When only one ball is left on\n"
    "the table, the other fourteen\n"
    "are racked again with the\n"
    "front place empty, and play\n"
    "goes on without a break.\n"
    "\n"
    "A foul costs one point and\n"
    "gives the opponent the ball\n"
    "in hand: pocketing the cue\n"
    "ball, or no ball reaching a\n"
    "cushion after the contact.\n"
    "\n"
    "The first player to reach the\n"
    "points of the match wins.");

// The training lessons' descriptions: three lines each, as wide as the
// training menu's description area holds; the last line ends before the
// confirm and return labels that share the area's bottom.
constexpr auto LESSON_1 = glyph_text(
    "A soft cut from the centre spot:\n"
    "hit the 1 on its near side into\n"
    "the far left.");

// The last line, "far left.", is 9 codes, well under the 14 the last line may hold.
constexpr auto LESSON_2 = glyph_text(
    "From spot to spot: a long, thin\n"
    "cut that sends the 1 into the\n"
    "far left.");

// This lesson sits at both limits: "bank it off the far cushion into" is exactly 32 codes and "the
// near side." exactly 14, so adding one character to either line breaks the build.
constexpr auto LESSON_3 = glyph_text(
    "The 1 sits beside the cue ball:\n"
    "bank it off the far cushion into\n"
    "the near side.");

constexpr auto LESSON_4 = glyph_text(
    "Four balls hide the 1: kick off\n"
    "the far cushion to sink it near\n"
    "right.");

constexpr auto LESSON_5 = glyph_text(
    "Sink the 1 in the far side, then\n"
    "draw back to drop the 2 in the\n"
    "near side.");

constexpr auto LESSON_6 = glyph_text(
    "Cut the 1 into the far left. The\n"
    "cue ball runs on and drops the 2\n"
    "near left.");

constexpr auto LESSON_7 = glyph_text(
    "Hit the 2 first and sink both in\n"
    "the left corners: the 1 far and\n"
    "the 2 near.");

constexpr auto LESSON_8 = glyph_text(
    "Cut the 1 into the far left and\n"
    "follow through to knock in the 2\n"
    "near left.");

constexpr auto LESSON_9 = glyph_text(
    "Sink the 1 in the far side, the\n"
    "cue ball runs on and drops the 2\n"
    "far left.");

constexpr auto LESSON_10 = glyph_text(
    "Sink the 1 far left, side spin\n"
    "takes the cue ball to the 2 in\n"
    "the near side.");

constexpr auto LESSON_11 = glyph_text(
    "A row of balls guards the far\n"
    "side pocket: play the 1 round\n"
    "them into it.");

constexpr auto LESSON_12 = glyph_text(
    "Seven balls wall off the 1. Go\n"
    "round off the cushions: it drops\n"
    "near side.");

// "to near right." is 14 codes, the most a last line may hold.
constexpr auto LESSON_13 = glyph_text(
    "Hit the 2 first: it knocks the 1\n"
    "into the far side and rolls on\n"
    "to near right.");

constexpr auto LESSON_14 = glyph_text(
    "Sink the 1 near left, the cue\n"
    "ball runs the table's length to\n"
    "drop the 2.");

constexpr auto LESSON_15 = glyph_text(
    "Drive the 2 into the 1: the 1\n"
    "drops far left and the 2 follows\n"
    "it near left.");

constexpr auto LESSON_16 = glyph_text(
    "A chain to the far left corner:\n"
    "strike the 2, through the 3,\n"
    "the 1 drops.");

constexpr auto LESSON_17 = glyph_text(
    "The 2 sends the 1 far side and\n"
    "rolls near right. Draw the cue\n"
    "back to the 3.");

constexpr auto LESSON_18 = glyph_text(
    "Final test, three pockets: the 1\n"
    "near side, the 2 near left, the\n"
    "3 far right.");

// Counts codes, not pixels, and a space or a mark takes one code like a letter. It returns false
// at the first lesson that breaks a rule, so the static_assert below fails to compile rather than
// letting a text overrun the description area.
constexpr bool lessons_fit(const uint16_t* const* texts, int count)
{
    for (int i = 0; i < count; i++) {
        // Exactly three lines means exactly two new lines. The last line (index 2) gets the
        // shorter limit because the confirm and return labels share its row.
        if (glyph_text_lines(texts[i]) != LESSON_TEXT_LINES ||
            glyph_text_line_chars(texts[i], LESSON_TEXT_LINES - 1) > LESSON_LAST_LINE_CHARS)
            return false;
        for (int line = 0; line < LESSON_TEXT_LINES - 1; line++)
            if (glyph_text_line_chars(texts[i], line) > LESSON_TEXT_CHARS)
                return false;
    }
    return true;
}

// Index i holds lesson i + 1, the same order menu_texts copies into entries 0..17.
constexpr const uint16_t* LESSONS[LESSON_COUNT] = {
    LESSON_1.codes,  LESSON_2.codes,  LESSON_3.codes,  LESSON_4.codes,  LESSON_5.codes,  LESSON_6.codes,
    LESSON_7.codes,  LESSON_8.codes,  LESSON_9.codes,  LESSON_10.codes, LESSON_11.codes, LESSON_12.codes,
    LESSON_13.codes, LESSON_14.codes, LESSON_15.codes, LESSON_16.codes, LESSON_17.codes, LESSON_18.codes,
};
// Any lesson with the wrong line count or a line that is too long stops the build here.
static_assert(lessons_fit(LESSONS, LESSON_COUNT));

// Builds the 54-code name-entry grid from a compact string, so the grid's layout never has to be
// spelled out cell by cell.
constexpr GlyphText<CHAR_TABLE_LENGTH> char_table()
{
    // The source rows are split by '\n'. Those separators and the final terminator are read past
    // (see the in++ below), never copied.
    constexpr auto rows = glyph_text("ABCDEFGHIJKLMNOPQ\nRSTUVWXYZ\n.,-!?'()/+");
    GlyphText<CHAR_TABLE_LENGTH> table = {};
    // Three rows of 18 cells: the characters, blank cells, and the row's end.
    const int row_chars[3] = {17, 9, 10};
    // in walks the source codes and out walks the grid. They drift apart because rows are padded
    // and separators are skipped.
    int in = 0, out = 0;
    for (int row = 0; row < 3; row++) {
        // Each row has 17 character cells, and the cells past the row's own characters become
        // blanks. For example, row 1 gets R..Z in 9 cells, then 8 GLYPH_SPACE cells.
        for (int column = 0; column < GLYPH_COLUMNS - 1; column++)
            table.codes[out++] = column < row_chars[row] ? rows.codes[in++] : (uint16_t)GLYPH_SPACE;
        // The 18th cell ends rows 0 and 1 with GLYPH_NEW_LINE and row 2 with GLYPH_END. 3 x 18 =
        // 54 fills CHAR_TABLE_LENGTH exactly.
        table.codes[out++] = row < 2 ? GLYPH_NEW_LINE : GLYPH_END;
        // Steps over the source's '\n' after rows 0 and 1. After row 2 it passes GLYPH_END, which
        // is never read.
        in++;
    }
    return table;
}

constexpr auto CHAR_TABLE = char_table();

// The memory card messages. The two questions put their yes and no where
// the screen draws the cursor around them.
constexpr auto MEMCARD_NO_CARD_1 = glyph_text("There is no memory\ncard in slot 1.");
constexpr auto MEMCARD_ASK_FORMAT = glyph_text("This memory card is not\nformatted. Format it?\nYes      No");
constexpr auto MEMCARD_FORMATTING = glyph_text("Formatting...");
constexpr auto MEMCARD_FORMAT_DONE = glyph_text("Formatting done.");
constexpr auto MEMCARD_CARD_FULL_1 =
    glyph_text("The memory card in slot 1\nis full. One free block\nis needed to save.");
constexpr auto MEMCARD_ASK_OVERWRITE =
    glyph_text("A saved player is already\non this card. Save over\nit?\n   Yes        No");
constexpr auto MEMCARD_NO_FILE_1 = glyph_text("There is no saved player\non the card in slot 1.");
constexpr auto MEMCARD_CHECKING = glyph_text("Checking the memory card...");
constexpr auto MEMCARD_NO_CARD_2 = glyph_text("There is no memory\ncard in slot 2.");
constexpr auto MEMCARD_NOT_FORMATTED = glyph_text("This memory card is not formatted.");
constexpr auto MEMCARD_CARD_NOT_FOUND = glyph_text("The memory card cannot\nbe read.");
constexpr auto MEMCARD_CARD_REMOVED = glyph_text("The memory card was taken out.");
constexpr auto MEMCARD_DO_NOT_REMOVE =
    glyph_text("Do not take out the memory\ncard or switch off while\nthe data is being read.");
constexpr auto MEMCARD_NO_FILE_2 = glyph_text("There is no saved player\non the card in slot 2.");
constexpr auto MEMCARD_CARD_FULL_2 =
    glyph_text("The memory card in slot 2\nis full. One free block\nis needed to save.");
constexpr auto MEMCARD_FORMAT_FAILED = glyph_text("Formatting failed.");
// The digits stand in order, so the code for digit d is at index d, and index 10 is GLYPH_END.
constexpr auto DIGIT_CHARS = glyph_text("0123456789");

// The pocket screens scroll each rules text over its line count minus the eight visible lines (22
// gives 14 for nine-ball). An edit that changes a text's line count must be matched there, and
// this assert makes the mismatch a build error.
static_assert(glyph_text_lines(RULES_9_BALL.codes) == 22 && glyph_text_lines(RULES_8_BALL.codes) == 36 &&
              glyph_text_lines(RULES_BASIC.codes) == 9 && glyph_text_lines(RULES_ROTATION.codes) == 25 &&
              glyph_text_lines(RULES_14_1.codes) == 23);
// glyph_text keeps the terminator, so ten digits make 11 codes.
static_assert(sizeof DIGIT_CHARS.codes / sizeof DIGIT_CHARS.codes[0] == DIGIT_CHARS_LENGTH);

// The title's table of texts: the lessons, the memory card screen's
// messages, the name and age entry tables. The pocket screens reach their
// rules texts by name; entries 31..35 are not used.
struct MenuTexts {
    // Indexed 0..40. The entry numbers are fixed by the MENU_TEXT_* constants and the literal
    // indices in menu_texts.
    const uint16_t* texts[MENU_TEXT_COUNT];
};

constexpr MenuTexts menu_texts()
{
    // Zero-initialisation leaves every entry not assigned below null; that is entries 31..35.
    MenuTexts table = {};
    // MENU_TEXT_LESSONS is 0, so lesson l lands in entry l - 1 (lesson 18 in entry 17).
    for (int i = 0; i < LESSON_COUNT; i++)
        table.texts[MENU_TEXT_LESSONS + i] = LESSONS[i];
    const uint16_t* const memcard[] = {
        MEMCARD_NO_CARD_1.codes,    MEMCARD_ASK_FORMAT.codes,      MEMCARD_FORMATTING.codes,
        MEMCARD_FORMAT_DONE.codes,  MEMCARD_CARD_FULL_1.codes,     MEMCARD_ASK_OVERWRITE.codes,
        MEMCARD_NO_FILE_1.codes,    MEMCARD_CHECKING.codes,        MEMCARD_NO_CARD_2.codes,
        MEMCARD_NOT_FORMATTED.codes, MEMCARD_CARD_NOT_FOUND.codes, MEMCARD_CARD_REMOVED.codes,
        MEMCARD_DO_NOT_REMOVE.codes,
    };
    // The 13 messages fill entries 18..30 (18 + 12 = 30), directly after the lessons.
    for (size_t i = 0; i < sizeof memcard / sizeof memcard[0]; i++)
        table.texts[18 + i] = memcard[i];
    // The last three messages follow the char table (36) and digit table (37), which ends the
    // table at entry 40.
    table.texts[38] = MEMCARD_NO_FILE_2.codes;
    table.texts[39] = MEMCARD_CARD_FULL_2.codes;
    table.texts[40] = MEMCARD_FORMAT_FAILED.codes;
    table.texts[MENU_TEXT_CHAR_TABLE] = CHAR_TABLE.codes;
    table.texts[MENU_TEXT_DIGIT_CHARS] = DIGIT_CHARS.codes;
    return table;
}

// Being constexpr, the whole table is built during compilation, and g_menu_texts points into it.
constexpr MenuTexts MENU_TEXTS = menu_texts();

}  // namespace

// The rules texts are not in g_menu_texts; the pocket screens reach them only through these names.
const uint16_t* const g_text_rules_9_ball = RULES_9_BALL.codes;
const uint16_t* const g_text_rules_8_ball = RULES_8_BALL.codes;
const uint16_t* const g_text_rules_basic = RULES_BASIC.codes;
const uint16_t* const g_text_rules_rotation = RULES_ROTATION.codes;
const uint16_t* const g_text_rules_14_1 = RULES_14_1.codes;

const uint16_t* const g_char_table = CHAR_TABLE.codes;
const uint16_t* const g_digit_chars = DIGIT_CHARS.codes;

const uint16_t* const g_text_memcard_no_card_1 = MEMCARD_NO_CARD_1.codes;
const uint16_t* const g_text_memcard_ask_format = MEMCARD_ASK_FORMAT.codes;
const uint16_t* const g_text_memcard_formatting = MEMCARD_FORMATTING.codes;
const uint16_t* const g_text_memcard_format_done = MEMCARD_FORMAT_DONE.codes;
const uint16_t* const g_text_memcard_card_full_1 = MEMCARD_CARD_FULL_1.codes;
const uint16_t* const g_text_memcard_ask_overwrite = MEMCARD_ASK_OVERWRITE.codes;
const uint16_t* const g_text_memcard_no_file_1 = MEMCARD_NO_FILE_1.codes;
const uint16_t* const g_text_memcard_checking = MEMCARD_CHECKING.codes;
const uint16_t* const g_text_memcard_no_card_2 = MEMCARD_NO_CARD_2.codes;
const uint16_t* const g_text_memcard_not_formatted = MEMCARD_NOT_FORMATTED.codes;
const uint16_t* const g_text_memcard_card_not_found = MEMCARD_CARD_NOT_FOUND.codes;
const uint16_t* const g_text_memcard_card_removed = MEMCARD_CARD_REMOVED.codes;
const uint16_t* const g_text_memcard_do_not_remove = MEMCARD_DO_NOT_REMOVE.codes;
const uint16_t* const g_text_memcard_no_file_2 = MEMCARD_NO_FILE_2.codes;
const uint16_t* const g_text_memcard_card_full_2 = MEMCARD_CARD_FULL_2.codes;
const uint16_t* const g_text_memcard_format_failed = MEMCARD_FORMAT_FAILED.codes;

// These point at the same arrays as the table. For example, g_text_lesson_3 equals
// g_menu_texts[2].
const uint16_t* const g_text_lesson_1 = LESSON_1.codes;
const uint16_t* const g_text_lesson_2 = LESSON_2.codes;
const uint16_t* const g_text_lesson_3 = LESSON_3.codes;
const uint16_t* const g_text_lesson_4 = LESSON_4.codes;
const uint16_t* const g_text_lesson_5 = LESSON_5.codes;
const uint16_t* const g_text_lesson_6 = LESSON_6.codes;
const uint16_t* const g_text_lesson_7 = LESSON_7.codes;
const uint16_t* const g_text_lesson_8 = LESSON_8.codes;
const uint16_t* const g_text_lesson_9 = LESSON_9.codes;
const uint16_t* const g_text_lesson_10 = LESSON_10.codes;
const uint16_t* const g_text_lesson_11 = LESSON_11.codes;
const uint16_t* const g_text_lesson_12 = LESSON_12.codes;
const uint16_t* const g_text_lesson_13 = LESSON_13.codes;
const uint16_t* const g_text_lesson_14 = LESSON_14.codes;
const uint16_t* const g_text_lesson_15 = LESSON_15.codes;
const uint16_t* const g_text_lesson_16 = LESSON_16.codes;
const uint16_t* const g_text_lesson_17 = LESSON_17.codes;
const uint16_t* const g_text_lesson_18 = LESSON_18.codes;

// Points at entry 0 of the 41-entry table; valid indices are 0..MENU_TEXT_COUNT - 1.
const uint16_t* const* const g_menu_texts = MENU_TEXTS.texts;
