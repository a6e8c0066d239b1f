#include "main/spritefx.h"

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <iterator>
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

namespace {

// The effects over a 128 x 64 picture of eight 16-texel letters (4-bit,
// page at (960, 0), colour table at (960, 256)).
class SpriteFx : public Screen2d {
protected:
    void SetUp() override
    {
        Screen2d::SetUp();
        reset_effects();
    }

    static void reset_effects()
    {
        g_slices_frame = 0;
        g_bounce_active = 0;
        g_slide_active = 0;
        g_wipe_active = 0;
        g_wave_active = 0;
    }

    static GsSPRITE letters()
    {
        GsSPRITE s = {};
        s.attribute = DEPTH_4;
        s.x = -64;
        s.y = -32;
        s.w = 128;
        s.h = 64;
        s.tpage = GetTPage(0, 0, 960, 0);
        s.cx = 960;
        s.cy = 256;
        s.r = s.g = s.b = 128;
        s.scalex = s.scaley = 4096;
        return s;
    }

    static void load_letters()
    {
        uint8_t* texels = psx_ptr_as<uint8_t>(DATA);  // 128 x 64 4-bit texels, two a byte
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 128; x++) {
                int letter = x / 16, lx = x % 16;
                int index = 1 + letter;                          // the letter's colour
                if (lx == 0 || lx == 15 || y == 0 || y == 63)
                    index = 9;                                   // a frame
                else if (lx >= 3 && lx <= 12 && (y / 4) % (letter + 2) == 0)
                    index = 10;                                  // bars that tell the letters apart
                else if ((x + y) % 16 == 0)
                    index = 0;                                   // a see-through diagonal
                uint8_t& byte = texels[y * 64 + x / 2];
                byte = (uint8_t)(x % 2 ? (byte & 0x0F) | index << 4 : (byte & 0xF0) | index);
            }
        RECT rect = {960, 0, 32, 64};
        LoadImage(&rect, psx_ptr_as<uint32_t>(DATA));
        static const uint16_t COLOURS[16] = {0,      0x001F, 0x03E0, 0x7C00, 0x03FF, 0x7FE0, 0x7C1F, 0x4210,
                                             0x2D7F, 0x7FFF, 0x0842, 0,      0,      0,      0,      0};
        memcpy(psx_ptr(DATA + 0x2000), COLOURS, sizeof COLOURS);
        RECT clut = {960, 256, 16, 1};
        LoadImage(&clut, psx_ptr_as<uint32_t>(DATA + 0x2000));
    }
};

TEST_F(SpriteFx, SlicesFlyInFromBothSidesAndMeetOnTheEleventhFrame)
{
    for (int call = 1; call <= 12; call++) {
        begin_frame();
        GsSPRITE s = letters();
        s.v = 250;  // the strips' rows wrap in the page
        int done = spritefx_slices(&ot, &s, 16);
        EXPECT_EQ(done, call == 11 ? 1 : 0) << "call " << call;
        // The distance is x + w + 160 = 224, less a tenth of it (truncated)
        // per frame; the twelfth call starts anew.
        const int offsets[11] = {224, 202, 180, 157, 135, 112, 90, 68, 45, 23, 0};
        int offset = offsets[call <= 11 ? call - 1 : 0];
        std::vector<Prim> prims = sorted();
        ASSERT_EQ(prims.size(), 16u);
        for (int i = 0; i < 16; i++) {
            SCOPED_TRACE(testing::Message() << "call " << call << " strip " << i);
            EXPECT_EQ(prims[i].x, i % 2 == 0 ? -64 - offset : -64 + offset);
            EXPECT_EQ(prims[i].y, -32 + 4 * i);
            EXPECT_EQ(prims[i].h, 4);
            EXPECT_EQ(prims[i].w, 128);
            EXPECT_EQ(prims[i].v, (250 + 4 * i) & 0xFF);
        }
    }
}

TEST_F(SpriteFx, SlicesDivideTowardZeroAndTakeAtLeastOneStrip)
{
    // From the far left the distance is negative: -300 + 16 + 160 = -124;
    // on the fourth frame -124 - (-372 / 10) = -87, not -86.
    GsSPRITE s = letters();
    for (int call = 1; call <= 4; call++) {
        begin_frame();
        s = letters();
        s.x = -300;
        s.w = 16;
        spritefx_slices(&ot, &s, 16);
    }
    EXPECT_EQ(sorted()[0].x, -300 + 87);
    EXPECT_EQ(sorted()[1].x, -300 - 87);
    for (int call = 5; call <= 11; call++)
        spritefx_slices(&ot, &s, 16);

    begin_frame();
    s = letters();
    spritefx_slices(&ot, &s, 0);
    std::vector<Prim> prims = sorted();
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_EQ(prims[0].h, 64);
}

TEST_F(SpriteFx, BounceDropsAndSettlesOnTheFloor)
{
    // Floor line 180 is y 60 from the centre. The drop from -150 gains 3 a
    // frame, meets the floor on frame 12 at speed 36 and leaves at 28.
    const int first[22] = {-147, -141, -132, -120, -105, -87, -66, -42, -15, 15, 48, 60,
                           35,   13,   -6,   -22,  -35,  -45, -52, -56, -57, -55};
    std::vector<int> ys;
    int done = 0, frames = 0;
    while (!done && frames < 1000) {
        begin_frame();
        GsSPRITE s = letters();
        done = spritefx_bounce(&ot, &s, 180, 3, 80);
        ASSERT_EQ(sorted().size(), 1u);
        ys.push_back(sorted()[0].y);
        EXPECT_EQ(s.y, ys.back());
        frames++;
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(std::vector<int>(ys.begin(), ys.begin() + 22), std::vector<int>(first, first + 22));
    EXPECT_EQ(ys.back(), 60);
    // A rise whose speed has run out moves on by its now negative speed: the
    // last small bounces dip a pixel under the floor for a frame.
    int bounces = 0;
    for (size_t i = 0; i < ys.size(); i++) {
        EXPECT_LE(ys[i], 61) << "frame " << i + 1;
        bounces += ys[i] == 60;
    }
    const int last[10] = {60, 50, 43, 39, 38, 40, 41, 45, 52, 60};  // frames 44..53: a bounce leaving at speed 13
    EXPECT_EQ(std::vector<int>(ys.begin() + 43, ys.begin() + 53), std::vector<int>(last, last + 10));
    EXPECT_EQ(bounces, 6);
    EXPECT_EQ(frames, 61);
    // The next drop starts from the top again.
    begin_frame();
    GsSPRITE s = letters();
    EXPECT_EQ(spritefx_bounce(&ot, &s, 180, 3, 80), 0);
    EXPECT_EQ(s.y, -147);
}

// One axis of a slide or a wipe: position, size and texel offset.
struct Axis {
    int pos, size, tex;
};

Axis along(const GsSPRITE& s, bool vertical)
{
    return vertical ? Axis{s.y, (int16_t)s.h, s.v} : Axis{s.x, (int16_t)s.w, s.u};
}

Axis along(const Screen2d::Prim& p, bool vertical)
{
    return vertical ? Axis{p.y, p.h, p.v} : Axis{p.x, p.w, p.u};
}

void set_along(GsSPRITE* s, bool vertical, Axis a)
{
    if (vertical) {
        s->y = (int16_t)a.pos;
        s->h = (uint16_t)a.size;
        s->v = (uint8_t)a.tex;
    } else {
        s->x = (int16_t)a.pos;
        s->w = (uint16_t)a.size;
        s->u = (uint8_t)a.tex;
    }
}

TEST_F(SpriteFx, SlideOutAcceleratesAndClipsAtTheLimit)
{
    // Travel after n frames is n(n+1)/2; the frame the clipped size turns
    // negative draws nothing and ends the slide. Each direction along both
    // axes: the same numbers in x and in y.
    struct Case {
        int direction_h, direction_v;
        Axis start;
        int limit;
        std::vector<Axis> frames;  // drawn; the frame after them ends
    } cases[] = {
        {SPRITEFX_RIGHT, SPRITEFX_DOWN, {100, 50, 10}, 160,
         {{101, 50, 10}, {103, 50, 10}, {106, 50, 10}, {110, 50, 10}, {115, 45, 10},
          {121, 39, 10}, {128, 32, 10}, {136, 24, 10}, {145, 15, 10}, {155, 5, 10}}},
        {SPRITEFX_LEFT, SPRITEFX_UP, {-100, 50, 10}, -120,
         {{-101, 50, 10}, {-103, 50, 10}, {-106, 50, 10}, {-110, 50, 10}, {-115, 50, 10},
          {-120, 49, 11}, {-120, 42, 18}, {-120, 34, 26}, {-120, 25, 35}, {-120, 15, 45}, {-120, 4, 56}}},
    };
    for (const Case& c : cases) {
        for (bool vertical : {false, true}) {
            int direction = vertical ? c.direction_v : c.direction_h;
            GsSPRITE s = letters();
            set_along(&s, vertical, c.start);
            for (size_t n = 0; n <= c.frames.size(); n++) {
                SCOPED_TRACE(testing::Message() << "direction " << direction << " frame " << n + 1);
                begin_frame();
                int done = spritefx_slide_out(&ot, &s, c.limit, direction);
                std::vector<Prim> prims = sorted();
                if (n == c.frames.size()) {
                    EXPECT_EQ(done, 1);
                    EXPECT_TRUE(prims.empty());
                    break;
                }
                EXPECT_EQ(done, 0);
                ASSERT_EQ(prims.size(), 1u);
                Axis got = along(prims[0], vertical), want = c.frames[n];
                EXPECT_EQ(got.pos, want.pos);
                EXPECT_EQ(got.size, want.size);
                EXPECT_EQ(got.tex, want.tex);
                // The other axis stays.
                Axis other = along(prims[0], !vertical);
                EXPECT_EQ(other.size, vertical ? 128 : 64);
            }
            // The next slide starts slowly again.
            GsSPRITE again = letters();
            set_along(&again, vertical, c.start);
            spritefx_slide_out(&ot, &again, c.limit, direction);
            EXPECT_EQ(along(again, vertical).pos, c.frames[0].pos);
            g_slide_active = 0;
        }
    }
}

TEST_F(SpriteFx, WipeInGrowsAPixelAFrameFromItsEdge)
{
    struct Case {
        int direction;
        bool vertical;
        int full;  // the sprite's size along the axis
        // Frame a shows: position edge + pos_per_a * a, size a, texel tex0 + tex_per_a * a.
        int pos_per_a, tex0, tex_per_a;
    } cases[] = {
        {SPRITEFX_RIGHT, false, 128, 0, 8 + 128, -1},  // the image's last a columns from the edge
        {SPRITEFX_LEFT, false, 128, -1, 8, 0},
        {SPRITEFX_DOWN, true, 64, 0, 16 + 64, -1},
        {SPRITEFX_UP, true, 64, -1, 16, 0},
    };
    const int edge = 30;
    for (const Case& c : cases) {
        for (int a = 1; a <= c.full; a++) {
            SCOPED_TRACE(testing::Message() << "direction " << c.direction << " frame " << a);
            begin_frame();
            GsSPRITE s = letters();
            s.u = 8;
            s.v = 16;
            int done = spritefx_wipe_in(&ot, &s, edge, c.direction);
            EXPECT_EQ(done, a == c.full ? 1 : 0);
            std::vector<Prim> prims = sorted();
            ASSERT_EQ(prims.size(), 1u);
            Axis got = along(prims[0], c.vertical);
            EXPECT_EQ(got.pos, edge + c.pos_per_a * a);
            EXPECT_EQ(got.size, a);
            EXPECT_EQ(got.tex, c.tex0 + c.tex_per_a * a);
            Axis other = along(prims[0], !c.vertical);
            EXPECT_EQ(other.size, c.vertical ? 128 : 64);
            EXPECT_EQ(other.pos, c.vertical ? -64 : -32);
            if (done)
                break;
        }
    }
}

TEST_F(SpriteFx, WaveBouncesEightLettersInTurnAndSettles)
{
    const int letter_x[8] = {-60, -42, -24, -6, 12, 30, 48, 66};
    GsSPRITE s = letters();
    s.u = 200;  // letters' columns wrap in the page
    const GsSPRITE passed = s;
    struct Seen {
        int call;
        std::vector<int> ys;  // drawn letters' y in letter order
    } expected[] = {
        {1, {0}},
        {2, {10}},             // 17 * 60 / 100
        {3, {20, 0}},
        {15, {38, 51, 58, 58, 51, 38, 20, 0}},  // the eighth letter starts
        {20, {-8}},            // -17 * 50 / 100, toward zero
        {104, {0, 0, 0, 0, 0, 0, 0, 3}},  // the last letter's last wave frame: 17 * 20 / 100
        {105, {0, 0, 0, 0, 0, 0, 0, 0}},
        {123, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    size_t next = 0;
    for (int call = 1; call <= 124; call++) {
        begin_frame();
        int done = spritefx_wave(&ot, &s);
        EXPECT_EQ(done, call == 123 ? 1 : 0) << "call " << call;
        EXPECT_EQ(memcmp(&s, &passed, sizeof s), 0) << "call " << call;
        std::vector<Prim> prims = sorted();
        // Letter i draws from call 1 + 2i on.
        size_t drawn = call >= 124 ? 1 : (size_t)std::min(8, (call + 1) / 2);
        ASSERT_EQ(prims.size(), drawn) << "call " << call;
        for (size_t i = 0; i < prims.size(); i++) {
            EXPECT_EQ(prims[i].x, letter_x[i]);
            EXPECT_EQ(prims[i].w, 16);
            EXPECT_EQ(prims[i].u, (200 + 16 * (int)i) & 0xFF);
        }
        if (next < std::size(expected) && expected[next].call == call) {
            const std::vector<int>& want = expected[next].ys;
            for (size_t i = 0; i < want.size() && i < prims.size(); i++)
                EXPECT_EQ(prims[i].y, want[i]) << "call " << call << " letter " << i;
            next++;
        }
    }
    EXPECT_EQ(next, std::size(expected));
}

TEST_F(SpriteFx, HostileDefinitionsOnlyReachVideoMemory)
{
    // Pages past the last one, colour tables and sizes out of range: the
    // sprites still draw, their page and table wrapped inside video memory.
    struct Case {
        SpriteDef def;
        uint32_t right_page;  // the 0xE1 word's page bits of the right sprite
    } cases[] = {
        {make_def(-160, -120, 300, 240, DEPTH_8, 31, 255, 255), 1},
        {make_def(100, 100, 32767, -1, DEPTH_4, 0xFFFF, 0, 0), 0},
        {make_def(-32768, 32767, 600, 16, DEPTH_8, 30, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SpriteDef def = c.def;
        def.cx = -1;
        def.cy = 0x7FFF;
        begin_frame();
        GsSPRITE sprites[2];
        int used = 0;
        ASSERT_EQ(sprite_set_add(sprites, 2, &used, &def), 0);
        ASSERT_EQ(used, 2);
        GsSortFastSprite(&sprites[0], &ot, 0);
        GsSortFastSprite(&sprites[1], &ot, 0);
        std::vector<Prim> prims = sorted();
        ASSERT_EQ(prims.size(), 2u);
        EXPECT_EQ(prims[1].mode & 0x1F, c.right_page) << "page " << def.tpage;
        draw_into(0, 0);
    }
}

TEST_F(SpriteFx, ChosenFramesOfEachEffect)
{
    load_letters();
    struct Shot {
        int cell_x, cell_y;
        int frames;
        bool carried;  // the slide carries its sprite from frame to frame
        int (*effect)(GsOT*, GsSPRITE*);
    } shots[] = {
        {0, 0, 6, false, [](GsOT* t, GsSPRITE* s) { return spritefx_slices(t, s, 16); }},
        {320, 0, 11, false, [](GsOT* t, GsSPRITE* s) { return spritefx_bounce(t, s, 180, 3, 80); }},
        {640, 0, 8, true, [](GsOT* t, GsSPRITE* s) { return spritefx_slide_out(t, s, -40, SPRITEFX_LEFT); }},
        {0, 240, 50, false, [](GsOT* t, GsSPRITE* s) { return spritefx_wipe_in(t, s, -64, SPRITEFX_RIGHT); }},
        {320, 240, 20, false, [](GsOT* t, GsSPRITE* s) { return spritefx_wave(t, s); }},
        {640, 240, 110, false, [](GsOT* t, GsSPRITE* s) { return spritefx_wave(t, s); }},
    };
    for (const Shot& shot : shots) {
        reset_effects();
        GsSPRITE carried = letters();
        for (int i = 0; i < shot.frames; i++) {
            begin_frame();
            GsSPRITE fresh = letters();
            shot.effect(&ot, shot.carried ? &carried : &fresh);
        }
        draw_into(shot.cell_x, shot.cell_y);
    }
    EXPECT_TRUE(vram_matches_golden("main/spritefx_frames", {0, 0, 960, 480}));
}

}  // namespace
