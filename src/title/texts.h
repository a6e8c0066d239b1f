#pragma once

#include <stddef.h>
#include <stdint.h>

// The menus' texts, in the game's glyph code: each 16-bit code is a cell
// of a font sheet, 18 cells of 12 x 16 pixels to a row; codes 0..255 are
// cells of the low sheet, 256..543 of the high sheet. GLYPH_NEW_LINE ends
// a line and GLYPH_END the text.
//
// Which character each cell shows is this table's choice: the digits at
// 163..172, the capitals at 209..234, the small letters at 235..251 and
// 355..363, two narrow marks at 186 and 188, a few more marks after them,
// and the blank cell 0 as the space. The demo disc draws its font sheets
// from the same table, so every code a text uses shows its character.

enum : uint16_t {
    GLYPH_SPACE = 0,
    GLYPH_DIGIT_0 = 163,
    GLYPH_CAPITAL_A = 209,
    GLYPH_SMALL_A = 235,
    GLYPH_SMALL_R = 355,
    GLYPH_STOP = 0xFFFD,  // also ends drawing
    GLYPH_NEW_LINE = 0xFFFE,
    GLYPH_END = 0xFFFF,
};

enum {
    GLYPH_CELL_W = 12,
    GLYPH_CELL_H = 16,
    GLYPH_COLUMNS = 18,
    GLYPH_LOW_CODES = 256,
    GLYPH_HIGH_CODES = 288,  // 16 rows of 18
    GLYPH_WIDTH_COUNT = 64,
    GLYPH_OTHER_WIDTH = 63,  // the width entry of every code without its own
};

struct GlyphChar {
    uint16_t code;
    char c;
};

// The characters besides letters and digits, with their cells.
inline constexpr GlyphChar GLYPH_MARKS[] = {
    {186, '.'}, {188, ','}, {190, '-'}, {191, '!'}, {192, '?'}, {193, ':'},
    {194, '\''}, {195, '('}, {196, ')'}, {197, '/'}, {198, '+'},
};

// The code of a character; GLYPH_END for '\0', GLYPH_NEW_LINE for '\n',
// the space for anything the sheets lack.
constexpr uint16_t glyph_code(char c)
{
    if (c == '\0')
        return GLYPH_END;
    if (c == '\n')
        return GLYPH_NEW_LINE;
    if (c >= '0' && c <= '9')
        return (uint16_t)(GLYPH_DIGIT_0 + (c - '0'));
    if (c >= 'A' && c <= 'Z')
        return (uint16_t)(GLYPH_CAPITAL_A + (c - 'A'));
    if (c >= 'a' && c <= 'q')
        return (uint16_t)(GLYPH_SMALL_A + (c - 'a'));
    if (c >= 'r' && c <= 'z')
        return (uint16_t)(GLYPH_SMALL_R + (c - 'r'));
    for (const GlyphChar& mark : GLYPH_MARKS)
        if (mark.c == c)
            return mark.code;
    return GLYPH_SPACE;
}

// The character a code shows, '\0' for a cell that shows none.
constexpr char glyph_char(uint16_t code)
{
    if (code >= GLYPH_DIGIT_0 && code < GLYPH_DIGIT_0 + 10)
        return (char)('0' + (code - GLYPH_DIGIT_0));
    if (code >= GLYPH_CAPITAL_A && code < GLYPH_CAPITAL_A + 26)
        return (char)('A' + (code - GLYPH_CAPITAL_A));
    if (code >= GLYPH_SMALL_A && code < GLYPH_SMALL_A + 17)
        return (char)('a' + (code - GLYPH_SMALL_A));
    if (code >= GLYPH_SMALL_R && code < GLYPH_SMALL_R + 9)
        return (char)('r' + (code - GLYPH_SMALL_R));
    for (const GlyphChar& mark : GLYPH_MARKS)
        if (mark.code == code)
            return mark.c;
    return '\0';
}

// A text turned into codes at compile time, its new lines included and
// GLYPH_END last.
template <size_t N>
struct GlyphText {
    uint16_t codes[N];
};

template <size_t N>
constexpr GlyphText<N> glyph_text(const char (&text)[N])
{
    GlyphText<N> out = {};
    for (size_t i = 0; i < N; i++)
        out.codes[i] = glyph_code(text[i]);
    return out;
}

// Lines of a text (the codes up to its end, new lines counted plus one).
constexpr int glyph_text_lines(const uint16_t* codes)
{
    int lines = 1;
    for (; *codes != GLYPH_END; codes++)
        lines += *codes == GLYPH_NEW_LINE;
    return lines;
}

// Codes on line `line` of a text (0 for a line past its end).
constexpr int glyph_text_line_chars(const uint16_t* codes, int line)
{
    int chars = 0;
    for (; *codes != GLYPH_END; codes++) {
        if (*codes == GLYPH_NEW_LINE) {
            if (line-- == 0)
                return chars;
        } else if (line == 0) {
            chars++;
        }
    }
    return line == 0 ? chars : 0;
}

// Pixel width of each glyph, by char_to_glyph's index.
extern const uint8_t g_glyph_widths[GLYPH_WIDTH_COUNT];

enum { RULE_COUNT = 5, CHAR_TABLE_LENGTH = 54, DIGIT_CHARS_LENGTH = 11 };

enum {
    LESSON_COUNT = 18,
    LESSON_TEXT_LINES = 3,
    LESSON_TEXT_CHARS = 32,       // 8 pixels each: the training menu's description area
    LESSON_LAST_LINE_CHARS = 14,  // the last line ends before the confirm label
    MENU_TEXT_COUNT = 41,
    MENU_TEXT_LESSONS = 0,  // lesson l's description is entry l - 1
    MENU_TEXT_CHAR_TABLE = 36,
    MENU_TEXT_DIGIT_CHARS = 37,
};

// The title's texts by number (MENU_TEXT_COUNT entries); an entry whose
// screen is not part of the program yet is null.
extern const uint16_t* const* const g_menu_texts;

extern const uint16_t* const g_text_lesson_1;
extern const uint16_t* const g_text_lesson_2;
extern const uint16_t* const g_text_lesson_3;
extern const uint16_t* const g_text_lesson_4;
extern const uint16_t* const g_text_lesson_5;
extern const uint16_t* const g_text_lesson_6;
extern const uint16_t* const g_text_lesson_7;
extern const uint16_t* const g_text_lesson_8;
extern const uint16_t* const g_text_lesson_9;
extern const uint16_t* const g_text_lesson_10;
extern const uint16_t* const g_text_lesson_11;
extern const uint16_t* const g_text_lesson_12;
extern const uint16_t* const g_text_lesson_13;
extern const uint16_t* const g_text_lesson_14;
extern const uint16_t* const g_text_lesson_15;
extern const uint16_t* const g_text_lesson_16;
extern const uint16_t* const g_text_lesson_17;
extern const uint16_t* const g_text_lesson_18;
extern const uint16_t* const g_text_rules_9_ball;
extern const uint16_t* const g_text_rules_8_ball;
extern const uint16_t* const g_text_rules_basic;
extern const uint16_t* const g_text_rules_rotation;
extern const uint16_t* const g_text_rules_14_1;
// The name-entry grid and the age-entry digits.
extern const uint16_t* const g_char_table;   // CHAR_TABLE_LENGTH codes
extern const uint16_t* const g_digit_chars;  // DIGIT_CHARS_LENGTH codes

// The memory card screen's messages.
extern const uint16_t* const g_text_memcard_no_card_1;
extern const uint16_t* const g_text_memcard_ask_format;
extern const uint16_t* const g_text_memcard_formatting;
extern const uint16_t* const g_text_memcard_format_done;
extern const uint16_t* const g_text_memcard_card_full_1;
extern const uint16_t* const g_text_memcard_ask_overwrite;
extern const uint16_t* const g_text_memcard_no_file_1;
extern const uint16_t* const g_text_memcard_checking;
extern const uint16_t* const g_text_memcard_no_card_2;
extern const uint16_t* const g_text_memcard_not_formatted;
extern const uint16_t* const g_text_memcard_card_not_found;
extern const uint16_t* const g_text_memcard_card_removed;
extern const uint16_t* const g_text_memcard_do_not_remove;
extern const uint16_t* const g_text_memcard_no_file_2;
extern const uint16_t* const g_text_memcard_card_full_2;
extern const uint16_t* const g_text_memcard_format_failed;  // a format that left no usable card
