/*
 * Tests the title's text drawing and glyph tables. A Screen2d fixture collects the sprites that
 * text_draw emits for a text box, and the tests check their places, sheet cells, widths, line
 * handling and the returned index. The char_to_glyph mapping, the glyph_code and glyph_char round
 * trip and the name grid table are checked as well.
 */
#include "title/draw.h"

#include <gtest/gtest.h>

#include <vector>

#include "../main/screen_2d.h"
#include "title/texts.h"

namespace {

// Texts drawn with two font templates whose places tell the sheets apart.
class TextDraw : public Screen2d {
protected:
    void SetUp() override
    {
        Screen2d::SetUp();
        font = {};
        font.tpage = 5;
        font.v = 0;
        font.u = 99;  // never added: cells count from the sheet's left edge
        font.r = font.g = font.b = 128;
        // The highlight template differs only in its page, 6 against 5, so a sprite's mode tells
        // which sheet drew it.
        high = font;
        high.tpage = 6;
        box = {&font, &high, &pos, nullptr, &ot, 0, 8, TEXT_PROPORTIONAL, 0, 0};
    }

    std::vector<Prim> draw(const uint16_t* text)
    {
        box.text = text;
        begin_frame();
        // Keeps text_draw's return value for the tests to check.
        last = text_draw(&box);
        return sorted();
    }

    GsSPRITE font = {}, high = {};
    DVECTOR pos = {31, 59};
    TextBox box = {};
    int last = 0;
};

TEST_F(TextDraw, ProportionalGlyphsAdvanceByTheirWidthsAndLinesBy16)
{
    static constexpr auto TEXT = glyph_text("Ab.\n1");
    std::vector<Prim> g = draw(TEXT.codes);
    ASSERT_EQ(g.size(), 4u);
    struct {
        int x, y, u, v, w;
    } expected[] = {
        {31, 59, (209 % 18) * 12 + 2, (209 / 18) * 16, 8},       // A: width 6
        {39, 59, (236 % 18) * 12 + 2, (236 / 18) * 16, 8},       // b
        {47, 59, (186 % 18) * 12 + 2, (186 / 18) * 16, 4},       // '.': width 2
        {31, 75, (164 % 18) * 12 + 2, (164 / 18) * 16, 8},       // 1 on the next line
    };
    for (size_t i = 0; i < g.size(); i++) {
        EXPECT_EQ(g[i].x, expected[i].x) << i;
        EXPECT_EQ(g[i].y, expected[i].y) << i;
        EXPECT_EQ(g[i].u, expected[i].u) << i;
        EXPECT_EQ(g[i].v, expected[i].v) << i;
        EXPECT_EQ(g[i].w, expected[i].w) << i;
        EXPECT_EQ(g[i].h, 16) << i;
    }
    // The codes A, b, '.', new line and 1 put the end code at index 5.
    EXPECT_EQ(last, 5) << "the index of the end code";
}

TEST_F(TextDraw, FixedPitchCentresEachGlyphInItsCell)
{
    box.char_spacing = 3;
    box.line_spacing = 2;
    static constexpr auto TEXT = glyph_text("A.\nB");
    std::vector<Prim> g = draw(TEXT.codes);
    ASSERT_EQ(g.size(), 3u);
    // Fixed pitch advances by the 12-pixel cell plus char_spacing, 15 in all; A, width 6, lands at
    // 31 + (3 - 6 + 10) / 2 = 34.
    EXPECT_EQ(g[0].x, 31 + (3 - 6 + 10) / 2);
    EXPECT_EQ(g[1].x, 31 + 15 + (3 - 2 + 10) / 2);
    EXPECT_EQ(g[0].w, 12);
    // Fixed-pitch glyphs are taken from the cell's left edge, without the 2-pixel inset.
    EXPECT_EQ(g[0].u, (209 % 18) * 12);
    EXPECT_EQ(g[2].y, 59 + 18) << "line spacing adds to the 16 pixels of a line";
}

TEST_F(TextDraw, LinesAreSkippedAndCappedAndHighCodesUseTheirSheet)
{
    static constexpr auto TEXT = glyph_text("A\nB\nC\nD");
    box.first_line = 1;
    box.max_lines = 2;
    // first_line 1 skips A and max_lines 2 draws B and C; last is 5, the index of the new line
    // after C.
    std::vector<Prim> g = draw(TEXT.codes);
    ASSERT_EQ(g.size(), 2u) << "B and C";
    EXPECT_EQ(g[0].v, (210 / 18) * 16);
    EXPECT_EQ(g[1].y, 59 + 16);
    EXPECT_EQ(last, 5) << "stops at the second new line it meets";

    box.first_line = 4;
    EXPECT_TRUE(draw(TEXT.codes).empty()) << "first line past the text";
    EXPECT_EQ(last, 0);

    box.first_line = 0;
    box.max_lines = 8;
    // Code 256 + 19 is cell 19 of the high sheet, which is column 1 of row 1, so u is 14 and v is
    // 16.
    const uint16_t high_text[] = {256 + 19, GLYPH_STOP, 209, GLYPH_END};
    g = draw(high_text);
    ASSERT_EQ(g.size(), 1u) << "the stop code ends the drawing";
    EXPECT_EQ(g[0].mode & 0x1F, 6u) << "the high sheet's page";
    EXPECT_EQ(g[0].v, 16);
    EXPECT_EQ(g[0].u, 1 * 12 + 2);

    // The high code past its sheet stops the drawing after the first glyph and returns 0.
    const uint16_t past_sheet[] = {209, 256 + 288, 209, GLYPH_END};
    g = draw(past_sheet);
    EXPECT_EQ(last, 0) << "a high code past its sheet";
    EXPECT_EQ(g.size(), 1u);
}

// A text kept in a record is read no further than its field, whether or
// not it holds an end code.
TEST_F(TextDraw, ARecordTextStopsAtItsField)
{
    const uint16_t name[5] = {209, 210, 211, 212, 213};
    // length 3 caps the read at three codes, although the array holds five and no end code.
    box.length = 3;
    std::vector<Prim> g = draw(name);
    EXPECT_EQ(g.size(), 3u);
    EXPECT_EQ(last, 3);
    box.first_line = 1;
    // The field holds no new line, so skipping one line leaves nothing to draw.
    EXPECT_TRUE(draw(name).empty());
}

TEST(CharToGlyph, CodesMapToTheirWidthEntries)
{
    struct {
        uint16_t code;
        int glyph;
    } cases[] = {{163, 52}, {172, 61}, {209, 0}, {251, 42}, {355, 43}, {363, 51}, {186, 62}, {188, 62},
                 {187, 63}, {0, 63},   {162, 63}, {173, 63}, {252, 63}, {354, 63}, {364, 63}, {543, 63}};
    for (const auto& c : cases)
        EXPECT_EQ(char_to_glyph(c.code), c.glyph) << c.code;
}

// Every character the texts use has a cell of its own that shows it.
TEST(GlyphCode, CharactersRoundTripThroughTheirCells)
{
    const char* chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,-!?:'()/+";
    for (const char* c = chars; *c; c++) {
        uint16_t code = glyph_code(*c);
        EXPECT_NE(code, GLYPH_SPACE) << *c;
        EXPECT_LT(code, GLYPH_LOW_CODES + GLYPH_HIGH_CODES) << *c;
        EXPECT_EQ(glyph_char(code), *c);
    }
    EXPECT_EQ(glyph_code(' '), GLYPH_SPACE);
    EXPECT_EQ(glyph_code('\n'), GLYPH_NEW_LINE);
}

TEST(GlyphCode, TheNameGridHasItsThreeRows)
{
    // Each row takes 18 entries, 17 columns and a new line, and the third row's last entry ends
    // the table.
    EXPECT_EQ(g_char_table[17], GLYPH_NEW_LINE);
    EXPECT_EQ(g_char_table[35], GLYPH_NEW_LINE);
    EXPECT_EQ(g_char_table[53], GLYPH_END);
    for (int column = 9; column < 17; column++)
        EXPECT_EQ(g_char_table[18 + column], GLYPH_SPACE) << "row 1, column " << column;
    for (int column = 10; column < 17; column++)
        EXPECT_EQ(g_char_table[36 + column], GLYPH_SPACE) << "row 2, column " << column;
    EXPECT_EQ(g_char_table[36 + 9], glyph_code('+'));
    for (int d = 0; d < 10; d++)
        EXPECT_EQ(g_digit_chars[d], GLYPH_DIGIT_0 + d);
    EXPECT_EQ(g_digit_chars[10], GLYPH_END);
}

}  // namespace
