#include "game/hud_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../support/test_golden.h"
#include "demo_files.h"
#include "lz_walk.h"
#include "main/disc_layout.h"
#include "main/lz.h"

namespace {

// Where the HUD image lies: the top halves of pages 7..15 and the colour
// tables at x 48..319 of rows 480..511.
enum {
    FIRST_PAGE = 7,
    LAST_PAGE = 15,
    PAGE_TEXELS = 256,
    CLUT_X = 48,
    CLUT_END_X = 320,
    CLUT_Y = 480,
    CLUT_END_Y = 512,
    WINDOW_PAGE = 12,  // the window cells' sheet
};

struct Entry {
    std::string what;
    const HudArt* art;
};

std::vector<Entry> all_art()
{
    std::vector<Entry> out;
    for (const HudArtGroup& group : g_hud_art_groups)
        for (int i = 0; i < group.count; i++)
            if (group.art[i].w > 0)
                out.push_back({std::string(group.name) + " " + std::to_string(i), &group.art[i]});
    return out;
}

bool same_picture(const HudArt& a, const HudArt& b)
{
    return a.page == b.page && a.u == b.u && a.v == b.v && a.w == b.w && a.h == b.h && a.cx == b.cx && a.cy == b.cy;
}

bool texels_overlap(const HudArt& a, const HudArt& b)
{
    return a.page == b.page && a.u < b.u + b.w && b.u < a.u + a.w && a.v < b.v + b.h && b.v < a.v + a.h;
}

std::string group_of(const std::string& what)
{
    return what.substr(0, what.rfind(' '));
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

uint16_t le16(const std::vector<uint8_t>& b, size_t at)
{
    return (uint16_t)(b[at] | b[at + 1] << 8);
}

// The HUD image as the game data file on the disc holds it, unpacked:
// texel indices by HUD-image column and row, and its colour tables.
struct HudImage {
    size_t packed_size = 0;
    int clut_w = 0, clut_h = 0, w = 0, h = 0;  // w in texels
    std::vector<uint16_t> clut;
    std::vector<uint8_t> texels;

    uint16_t colour(int cx, int cy, int index) const
    {
        return clut[(size_t)(cy - CLUT_Y) * clut_w + (cx - CLUT_X) + index];
    }
    uint8_t texel(int page, int u, int v) const
    {
        return texels[(size_t)v * w + (page - FIRST_PAGE) * PAGE_TEXELS + u];
    }
};

const HudImage& hud_image()
{
    static const HudImage image = [] {
        HudImage hud;
        PackFile pack = demo_game_data();
        EXPECT_FALSE(pack.failed);
        const std::vector<uint8_t>& b = pack.bytes;
        LzWalk walk = lz_walk(b.data() + GAME_DATA_HUD_IMAGE, GAME_DATA_MODE_IMAGES - GAME_DATA_HUD_IMAGE);
        EXPECT_TRUE(walk.complete);
        hud.packed_size = walk.used;
        std::vector<uint8_t> tim(le32(b, GAME_DATA_HUD_IMAGE));
        EXPECT_LE(tim.size(), GAME_IMAGE_CAPACITY);
        EXPECT_EQ(lz_decompress(b.data() + GAME_DATA_HUD_IMAGE, (uint32_t)walk.used, tim.data(), (uint32_t)tim.size()),
                  (int)tim.size());
        // Identifier, flags, then the colour table block and the pixel block.
        EXPECT_EQ(le32(tim, 4), 8u) << "4-bit with colour tables";
        EXPECT_EQ(std::vector<int>({le16(tim, 12), le16(tim, 14)}), std::vector<int>({CLUT_X, CLUT_Y}));
        hud.clut_w = le16(tim, 16), hud.clut_h = le16(tim, 18);
        for (int i = 0; i < hud.clut_w * hud.clut_h; i++)
            hud.clut.push_back(le16(tim, 20 + 2 * (size_t)i));
        size_t pixels = 8 + le32(tim, 8);
        EXPECT_EQ(std::vector<int>({le16(tim, pixels + 4), le16(tim, pixels + 6)}),
                  std::vector<int>({FIRST_PAGE * 64, 0}));
        hud.w = le16(tim, pixels + 8) * 4, hud.h = le16(tim, pixels + 10);
        for (size_t at = pixels + 12; at < tim.size(); at++) {
            hud.texels.push_back(tim[at] & 0xF);
            hud.texels.push_back(tim[at] >> 4);
        }
        EXPECT_EQ(hud.texels.size(), (size_t)hud.w * hud.h);
        return hud;
    }();
    return image;
}

}  // namespace

// Every picture lies in the HUD image: its texels within one of its pages,
// its colour table (and the twin row below it) among the image's tables.
TEST(HudArt, EveryPictureLiesInTheHudImage)
{
    for (const Entry& e : all_art()) {
        const HudArt& a = *e.art;
        EXPECT_TRUE(a.page >= FIRST_PAGE && a.page <= LAST_PAGE) << e.what;
        EXPECT_NE(a.page, WINDOW_PAGE) << e.what << " on the window cells' page";
        EXPECT_LE(a.u + a.w, PAGE_TEXELS) << e.what;
        EXPECT_LE(a.v + a.h, PAGE_TEXELS) << e.what;
        EXPECT_EQ(a.cx % 16, 0) << e.what;
        EXPECT_TRUE(a.cx >= CLUT_X && a.cx + 16 <= CLUT_END_X) << e.what;
        EXPECT_TRUE(a.cy >= CLUT_Y && a.cy + (a.twin ? 1 : 0) < CLUT_END_Y) << e.what;
    }
    EXPECT_GT(HUD_GLYPH_CODES, HUD_GLYPH_SMALL_A + 25) << "every letter has a cell";
    EXPECT_EQ(g_hud_glyph_sheet.v + g_hud_glyph_sheet.h, HUD_GLYPH_ROWS * HUD_GLYPH_H);
    EXPECT_EQ(hud_art_clut(g_marker_image), 0x7843) << "the shadow's colour table word";
}

// The scene's decal tables also give each image's video memory column (tx)
// and row (ty): the pages and texels agree with them.
TEST(HudArt, DecalsLieWhereTheirVideoMemoryPositionsSay)
{
    const int tx[BALL_COUNT] = {582, 448, 460, 472, 484, 448, 460, 472, 484, 582, 582, 582, 582, 582, 582, 582, 582};
    const int ty[BALL_COUNT] = {168, 0, 0, 0, 0, 48, 48, 48, 48, 168, 168, 168, 168, 168, 168, 168, 168};
    const int tx_2[BALL_COUNT] = {582, 756, 542, 650, 656, 662, 668, 674, 680, 686, 692, 698, 564, 570, 762, 756, 582};
    const int ty_2[BALL_COUNT] = {168, 144, 232, 232, 232, 232, 232, 232, 232, 232, 232, 232, 232, 232, 144, 168, 168};
    for (int ball = 0; ball < BALL_COUNT; ball++) {
        EXPECT_EQ(hud_art_vram_x(g_ball_number_images[ball]), tx[ball]) << ball;
        EXPECT_EQ(g_ball_number_images[ball].v, ty[ball]) << ball;
        EXPECT_EQ(hud_art_vram_x(g_ball_number_images_2[ball]), tx_2[ball]) << ball;
        EXPECT_EQ(g_ball_number_images_2[ball].v, ty_2[ball]) << ball;
    }
}

// Two pictures share texels only where the program draws the same picture
// for two things (the cue ball's plain decal for the cue ball, the stripes
// of the first table and ball 16; the pause menu's "no" answer as the
// training's leave option; the match-result banners as the contest's last
// banners), and where the play program's own numbers put two pictures edge
// on edge: the 9-row score digits 0..4 end on the top row of the player's
// winning banner (page 9, v 96). The demo disc leaves that row clear.
TEST(HudArt, PicturesShareTexelsOnlyWhereThePlayProgramDoes)
{
    std::vector<Entry> art = all_art();
    std::set<std::string> same, partial;
    for (size_t i = 0; i < art.size(); i++)
        for (size_t j = i + 1; j < art.size(); j++) {
            const HudArt &a = *art[i].art, &b = *art[j].art;
            std::string ga = group_of(art[i].what), gb = group_of(art[j].what);
            if (!texels_overlap(a, b))
                continue;
            if (ga == gb) {
                EXPECT_TRUE(same_picture(a, b)) << art[i].what << " overlaps " << art[j].what;
            } else {
                (same_picture(a, b) ? same : partial).insert(ga + " = " + gb);
            }
        }
    EXPECT_EQ(same, std::set<std::string>({"ball numbers = ball numbers 2", "match banners = contest result banners",
                                           "pause menu images = training leave option"}));
    EXPECT_EQ(partial, std::set<std::string>({"score digits = match banners", "score digits = contest result banners"}));
    for (int d = 0; d < 10; d++) {
        const HudArt& digit = g_hud_score_digits[d];
        EXPECT_EQ(texels_overlap(digit, g_hud_match_banners[2]), d <= 4) << d;
        if (d <= 4) {
            EXPECT_EQ(digit.v + digit.h - 1, g_hud_match_banners[2].v) << "one row only";
        }
    }
}

// The row below a colour table that is drawn highlighted or dimmed belongs
// to it alone, and the glyph sheet's colours (this table's choice) are its
// own.
TEST(HudArt, TwinRowsAndTheGlyphColoursBelongToNoOtherPicture)
{
    std::vector<Entry> art = all_art();
    std::map<std::pair<int, int>, std::string> owner;
    for (const Entry& e : art)
        owner[{e.art->cx, e.art->cy}] = e.what;
    for (const Entry& e : art) {
        if (e.art->twin) {
            EXPECT_EQ(owner.count({e.art->cx, e.art->cy + 1}), 0u)
                << e.what << "'s twin row is " << owner[{e.art->cx, e.art->cy + 1}] << "'s colours";
        }
        if (e.art != &g_hud_glyph_sheet) {
            EXPECT_FALSE(e.art->cx == g_hud_glyph_sheet.cx && e.art->cy == g_hud_glyph_sheet.cy) << e.what;
        }
    }
}

// The HUD image on the disc paints every picture: some texel of each is
// visible through its colours, each colour table (and each twin row) is
// filled and differs from every other one.
TEST(DemoDisc, HudImagePaintsEveryPicture)
{
    const HudImage& hud = hud_image();
    ASSERT_EQ(std::vector<int>({hud.clut_w, hud.clut_h, hud.w, hud.h}),
              std::vector<int>({CLUT_END_X - CLUT_X, CLUT_END_Y - CLUT_Y, (LAST_PAGE - FIRST_PAGE + 1) * 256, 256}));
    EXPECT_LE(hud.packed_size, GAME_DATA_MODE_IMAGES - GAME_DATA_HUD_IMAGE);
    auto colour_row = [&](int cx, int cy) {
        std::vector<uint16_t> row;
        for (int i = 0; i < 16; i++)
            row.push_back(hud.colour(cx, cy, i));
        return row;
    };
    std::map<std::vector<uint16_t>, std::string> rows;
    std::set<std::pair<int, int>> seen;
    for (const Entry& e : all_art()) {
        const HudArt& a = *e.art;
        int visible = 0;
        for (int v = a.v; v < a.v + a.h; v++)
            for (int u = a.u; u < a.u + a.w; u++)
                visible += hud.colour(a.cx, a.cy, hud.texel(a.page, u, v)) != 0;
        EXPECT_GT(visible, 0) << e.what << " is not painted";
        if (!seen.insert({a.cx, a.cy}).second)
            continue;
        std::vector<std::vector<uint16_t>> own = {colour_row(a.cx, a.cy)};
        if (a.twin)
            own.push_back(colour_row(a.cx, a.cy + 1));
        for (const std::vector<uint16_t>& row : own) {
            EXPECT_NE(row, std::vector<uint16_t>(16, 0)) << e.what << "'s colours are empty";
            auto [it, added] = rows.insert({row, e.what});
            EXPECT_TRUE(added) << e.what << " has the colours of " << it->second;
        }
    }
}

// Each letter and digit of the glyph sheet is painted inside the advance the
// text drawing gives it, so neighbouring glyphs never touch; cells without a
// character stay clear.
TEST(DemoDisc, HudGlyphsKeepWithinTheirAdvance)
{
    const HudImage& hud = hud_image();
    const HudArt& sheet = g_hud_glyph_sheet;
    auto advance = [](int code) {
        if (code >= HUD_GLYPH_CAPITAL_A && code < HUD_GLYPH_CAPITAL_A + HUD_GLYPH_LETTER_WIDTHS)
            return (int)g_hud_glyph_widths[code - HUD_GLYPH_CAPITAL_A];
        if (code >= HUD_GLYPH_DIGIT_0 && code < HUD_GLYPH_DIGIT_0 + 10)
            return (int)g_hud_glyph_widths[HUD_GLYPH_LETTER_WIDTHS + code - HUD_GLYPH_DIGIT_0];
        return 0;  // no character
    };
    for (int code = 0; code < HUD_GLYPH_CODES; code++) {
        int u0 = sheet.u + code % HUD_GLYPH_COLUMNS * HUD_GLYPH_W, v0 = sheet.v + code / HUD_GLYPH_COLUMNS * HUD_GLYPH_H;
        int ink = 0, widest = 0;
        for (int v = v0; v < v0 + HUD_GLYPH_H; v++)
            for (int u = u0; u < u0 + HUD_GLYPH_W; u++)
                if (hud.colour(sheet.cx, sheet.cy, hud.texel(sheet.page, u, v)) != 0) {
                    ink++;
                    widest = std::max(widest, u - u0 + 1);
                }
        if (advance(code) == 0) {
            EXPECT_EQ(ink, 0) << "code " << code << " shows no character";
            continue;
        }
        EXPECT_GT(ink, 0) << "code " << code;
        EXPECT_LT(widest, advance(code)) << "code " << code << " reaches its neighbour";
    }
}

// The HUD image as the program sees it, page by page (three pages a row),
// each picture through its own colours, the window cells through theirs and
// every other texel black.
TEST(DemoDisc, HudImageGolden)
{
    const HudImage& hud = hud_image();
    const int PAGES_ACROSS = 3;
    TestPicture picture;
    picture.width = PAGES_ACROSS * PAGE_TEXELS;
    picture.height = 3 * PAGE_TEXELS;
    picture.rgb.assign((size_t)picture.width * picture.height * 3, 0);
    auto put = [&](int page, int u, int v, uint16_t c) {
        int x = (page - FIRST_PAGE) % PAGES_ACROSS * PAGE_TEXELS + u;
        int y = (page - FIRST_PAGE) / PAGES_ACROSS * PAGE_TEXELS + v;
        uint8_t* px = &picture.rgb[((size_t)y * picture.width + x) * 3];
        for (int k = 0; k < 3; k++) {
            int c5 = c >> (5 * k) & 31;
            px[k] = (uint8_t)(c5 << 3 | c5 >> 2);
        }
    };
    auto paint = [&](const HudArt& a) {
        for (int v = a.v; v < a.v + a.h; v++)
            for (int u = a.u; u < a.u + a.w; u++)
                put(a.page, u, v, hud.colour(a.cx, a.cy, hud.texel(a.page, u, v)));
    };
    paint({"", WINDOW_PAGE, 0, 0, 48, 48, 240, 480, HUD_TWIN_NONE});
    for (const Entry& e : all_art())
        paint(*e.art);
    EXPECT_TRUE(matches_golden("demo_disc/hud_image", picture));
}
