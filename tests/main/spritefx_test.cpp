#include "main/spritefx.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../support/test_golden.h"
#include "../support/test_log.h"
#include "screen_2d.h"

namespace {

const uint32_t DEPTH_4 = 0, DEPTH_8 = 1u << GS_ATTR_DEPTH_SHIFT;

SpriteDef make_def(int x, int y, int w, int h, uint32_t attribute, uint16_t tpage, uint8_t u, uint8_t v)
{
    SpriteDef def = {};
    def.x = (int16_t)x;
    def.y = (int16_t)y;
    def.cx = 0x3C0 / 16 * 16;
    def.cy = 0x1E7;
    def.attribute = attribute;
    def.unkC = 0xDEADBEEF;
    def.w = (int16_t)w;
    def.h = (int16_t)h;
    def.tpage = tpage;
    def.u = u;
    def.v = v;
    return def;
}

ChartSpriteDef chart_def(const SpriteDef& d)
{
    return {d.x, d.y, d.cx, d.cy, d.attribute, d.w, d.h, d.tpage, d.u, d.v};
}

void expect_neutral(const GsSPRITE& s, const SpriteDef& def)
{
    EXPECT_EQ(s.attribute, def.attribute);
    EXPECT_EQ(s.h, (uint16_t)def.h);
    EXPECT_EQ(s.v, def.v);
    EXPECT_EQ(s.cx, def.cx);
    EXPECT_EQ(s.cy, def.cy);
    EXPECT_EQ(s.r, 128);
    EXPECT_EQ(s.g, 128);
    EXPECT_EQ(s.b, 128);
    EXPECT_EQ(s.mx, 0);
    EXPECT_EQ(s.my, 0);
    EXPECT_EQ(s.scalex, 4096);
    EXPECT_EQ(s.scaley, 4096);
    EXPECT_EQ(s.rotate, 0);
}

TEST(SpriteDefs, WideDefinitionsSplitAtTheirPage)
{
    struct Case {
        int w;
        uint32_t attribute;
        int rest;        // width of the right sprite, 0 when not split
        int pages_on;    // the right sprite's page
    } cases[] = {
        {200, DEPTH_4, 0, 0},
        {256, DEPTH_4, 0, 0},
        {257, DEPTH_4, 1, 1},
        {300, DEPTH_4, 44, 1},
        {300, DEPTH_8, 44, 2},
        // Only the bare 8-bit attribute steps two pages.
        {300, DEPTH_8 | GS_ATTR_SEMI, 44, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "w " << c.w << " attribute " << std::hex << c.attribute);
        SpriteDef def = make_def(-120, 30, c.w, 64, c.attribute, 5, 0, 16);
        ChartSpriteDef cdef = chart_def(def);
        GsSPRITE left, right, chart_left, chart_right;
        // The record has a padding byte: fill all alike to compare them whole.
        for (GsSPRITE* s : {&left, &right, &chart_left, &chart_right})
            memset(s, 0xAA, sizeof *s);
        int rest = sprite_from_def(&left, &def, 0);
        EXPECT_EQ(rest, c.rest);
        EXPECT_EQ(chart_sprite_from_def(&chart_left, &cdef, 0), c.rest);
        expect_neutral(left, def);
        EXPECT_EQ(left.x, -120);
        EXPECT_EQ(left.y, 30);
        EXPECT_EQ(left.w, c.w > 256 ? 256 : c.w);
        EXPECT_EQ(left.tpage, 5);
        EXPECT_EQ(left.u, 0);
        EXPECT_EQ(memcmp(&left, &chart_left, sizeof left), 0);
        if (!rest)
            continue;
        EXPECT_EQ(sprite_from_def(&right, &def, rest), 0);
        EXPECT_EQ(chart_sprite_from_def(&chart_right, &cdef, rest), 0);
        expect_neutral(right, def);
        EXPECT_EQ(right.x, -120 + 256);
        EXPECT_EQ(right.y, 30);
        EXPECT_EQ(right.w, c.rest);
        EXPECT_EQ(right.u, 0);
        EXPECT_EQ(right.tpage, 5 + c.pages_on);
        EXPECT_EQ(memcmp(&right, &chart_right, sizeof right), 0);
    }
}

TEST(SpriteDefs, TheTrainingMenuPlacesItsOwnAndStepsTwoPages)
{
    SpriteDef def = make_def(10, 20, 300, 32, DEPTH_4, 8, 24, 40);
    GsSPRITE left, right;
    int rest = sprite_from_def_at(&left, &def, DVECTOR{-100, 50}, 0);
    EXPECT_EQ(rest, 44);
    EXPECT_EQ(left.x, -100);
    EXPECT_EQ(left.y, 50);
    EXPECT_EQ(left.u, 24);
    EXPECT_EQ(left.tpage, 8);
    EXPECT_EQ(sprite_from_def_at(&right, &def, DVECTOR{-100, 50}, rest), 0);
    EXPECT_EQ(right.x, 156);
    EXPECT_EQ(right.y, 50);
    EXPECT_EQ(right.w, 44);
    EXPECT_EQ(right.u, 0);
    EXPECT_EQ(right.tpage, 10);  // two pages on even in 4-bit colour
    expect_neutral(right, def);
}

class SpriteSets : public testing::Test {
protected:
    static constexpr int TITLE_SPRITES = 69;
    void SetUp() override
    {
        memset(set, 0x5A, sizeof set);
        mark = test_log_mark();
    }
    // The entry past the array's end is never written.
    bool guard_intact(int capacity) const
    {
        GsSPRITE guard;
        memset(&guard, 0x5A, sizeof guard);
        return memcmp(&set[capacity], &guard, sizeof guard) == 0;
    }
    GsSPRITE set[TITLE_SPRITES + 1];
    size_t mark = 0;
};

TEST_F(SpriteSets, ListsFillTheNextEntriesAndWideOnesTakeTwo)
{
    // The memory card's layout: a split table, then narrow sprites.
    SpriteDef table = make_def(0, 0, 320, 100, DEPTH_8, 6, 0, 0);
    SpriteDef narrow = make_def(0, 0, 64, 16, DEPTH_4, 7, 64, 0);
    int used = 0;
    EXPECT_EQ(sprite_set_add(set, TITLE_SPRITES, &used, &table), 0);
    EXPECT_EQ(used, 2);
    EXPECT_EQ(set[1].x, 256);
    EXPECT_EQ(set[1].tpage, 8);
    for (int i = 0; i < 24; i++)
        EXPECT_EQ(sprite_set_add(set, TITLE_SPRITES, &used, &narrow), 2 + i);
    EXPECT_EQ(used, 26);
    EXPECT_TRUE(test_log_since(mark).empty());
}

TEST_F(SpriteSets, NoListPassesItsArray)
{
    // However many definitions a list holds and however many of them are
    // wide, the set stops at its end; a wide definition that finds one
    // entry left takes none.
    struct Case {
        int capacity;
        int count;
        int wide_every;  // every n-th definition is wide, 0 none
        int converted;   // definitions that found room
        int used;
    } cases[] = {
        {TITLE_SPRITES, 68, 0, 68, 68},      // the contest's list
        {TITLE_SPRITES, 69, 0, 69, 69},
        {TITLE_SPRITES, 75, 0, 69, 69},
        {TITLE_SPRITES, 65, 1, 34, 68},      // every one wide: 34 fit, the 35th finds one entry
        {TITLE_SPRITES, 65, 10, 63, 69},     // 57 narrow + 6 wide
        {25, 25, 1, 12, 24},                 // the chart's array
        {25, 25, 0, 25, 25},
    };
    SpriteDef wide = make_def(0, 0, 300, 8, DEPTH_4, 1, 0, 0);
    SpriteDef narrow = make_def(0, 0, 16, 8, DEPTH_4, 1, 0, 0);
    for (const Case& c : cases) {
        for (int chart = 0; chart < 2; chart++) {
            SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " count " << c.count << " wide every "
                                            << c.wide_every << (chart ? " chart" : ""));
            SetUp();
            int used = 0, converted = 0;
            for (int i = 0; i < c.count; i++) {
                const SpriteDef& def = c.wide_every && (i + 1) % c.wide_every == 0 ? wide : narrow;
                ChartSpriteDef cdef = chart_def(def);
                int before = used;
                int at = chart ? chart_sprite_set_add(set, c.capacity, &used, &cdef)
                               : sprite_set_add(set, c.capacity, &used, &def);
                if (at >= 0) {
                    EXPECT_EQ(at, before);
                    converted++;
                } else {
                    EXPECT_EQ(used, before);
                }
                ASSERT_LE(used, c.capacity);
            }
            EXPECT_EQ(converted, c.converted);
            EXPECT_EQ(used, c.used);
            EXPECT_TRUE(guard_intact(c.capacity));
            std::vector<std::string> log = test_log_since(mark);
            EXPECT_EQ(log.size(), (size_t)(c.count - c.converted));
        }
    }
    SetUp();
    int used = 68;
    EXPECT_EQ(sprite_set_add(set, TITLE_SPRITES, &used, &wide), -1);
    EXPECT_EQ(test_log_since(mark), std::vector<std::string>{"sprites: no room for a 300-pixel sprite at entry 68 of 69"});
    EXPECT_TRUE(guard_intact(TITLE_SPRITES));
    GsSPRITE untouched;
    memset(&untouched, 0x5A, sizeof untouched);
    EXPECT_EQ(memcmp(&set[68], &untouched, sizeof untouched), 0);
}

}  // namespace
