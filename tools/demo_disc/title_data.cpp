// The title data pack (loaded whole at TITLE_DATA_ADDRESS): the two logos
// and the title picture at their fixed addresses, the eight background maps
// and their shared cell table, and the menus' pictures, one per sprite
// definition, each in the slot the title program reads it from.

#include <stdlib.h>

#include <string>

#include "backgrounds.h"
#include "demo_files.h"
#include "main/disc_layout.h"
#include "title/texts.h"
#include "title/title_data.h"

namespace {

uint32_t offset_of(uint32_t address)
{
    return address - TITLE_DATA_ADDRESS;
}

// Colour table entries of the placeholder pictures.
enum : uint8_t { INK_FILL = 1, INK_FRAME = 2, INK_TEXT = 3, INK_LINE = 4, INK_COUNT = 5 };

// ------------------------------------------------------------ the intro

struct IntroPicture {
    uint32_t address;
    const char* label;
    uint16_t fill;
    uint16_t frame;
};

// Three distinct colours, so that a screenshot tells which picture is up.
const IntroPicture INTRO[] = {
    {TITLE_LOGO_1, "LOGO 1", rgb15(2, 4, 14), rgb15(10, 14, 28)},
    {TITLE_PICTURE, "TITLE", rgb15(14, 2, 3), rgb15(28, 10, 10)},
    {TITLE_LOGO_2, "LOGO 2", rgb15(2, 12, 4), rgb15(10, 26, 12)},
};

int vram_x_of(const SpriteDef& def, int depth)
{
    return title_page_x(def.tpage) + def.u * depth / 16;
}

int vram_y_of(const SpriteDef& def)
{
    return title_page_y(def.tpage) + def.v;
}

// The intro pictures all fill the intro definition's place: the logo
// sprites show whichever was loaded last.
Picture intro_picture(const IntroPicture& intro)
{
    const SpriteDef& def = TITLE_LAYOUT.defs[TITLE_INTRO_DEF];
    Picture p = picture_make(4, def.w, def.h, vram_x_of(def, 4), vram_y_of(def), def.cx, def.cy,
                             {0, intro.fill, intro.frame, rgb15(31, 31, 31), rgb15(24, 24, 24)});
    picture_fill(p, 0, 0, def.w, def.h, INK_FILL);
    picture_frame(p, 4, 4, def.w - 8, def.h - 8, INK_FRAME);
    picture_label(p, 0, 60, def.w, 80, 12, intro.label, INK_TEXT);
    picture_label(p, 0, 170, def.w, 20, 3, "CORVANE POOL DEMO DISC", INK_LINE);
    return p;
}

// ------------------------------------------------------------ the menus' pictures

// A colour of its own for each definition, and for its highlighted row a
// brighter, yellower one.
uint16_t hue(int index, int bright)
{
    static const int HUES[][3] = {{6, 10, 24}, {22, 6, 6}, {6, 20, 8},  {20, 14, 4}, {14, 6, 22},
                                  {4, 18, 20}, {22, 8, 16}, {12, 16, 4}, {10, 10, 18}, {18, 12, 10}};
    const int* h = HUES[index % 10];
    int boost = bright ? 8 : 0;
    auto c = [&](int v) { return v + boost > 31 ? 31 : v + boost; };
    return rgb15(c(h[0]), c(h[1]), c(h[2]));
}

std::vector<uint16_t> label_colours(int index, int lit)
{
    if (lit)
        return {0, hue(index, 1), rgb15(31, 28, 6), rgb15(31, 31, 12), rgb15(31, 24, 4)};
    return {0, hue(index, 0), hue(index, 1), rgb15(31, 31, 31), rgb15(20, 20, 20)};
}

const uint16_t BALL_COLOURS[TITLE_BALL_DEF_COUNT] = {
    rgb15(31, 31, 30), rgb15(31, 27, 2), rgb15(4, 8, 28),  rgb15(28, 4, 4),  rgb15(18, 4, 24), rgb15(31, 16, 2),
    rgb15(4, 22, 8),   rgb15(18, 6, 4),  rgb15(3, 3, 3),   rgb15(31, 27, 2), rgb15(4, 8, 28), rgb15(28, 4, 4),
    rgb15(18, 4, 24),  rgb15(31, 16, 2), rgb15(4, 22, 8),  rgb15(18, 6, 4),
};

void paint_triangle(Picture& p, bool up)
{
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            bool in = up ? 2 * abs(2 * x - p.width + 1) <= 2 * y * p.width / p.height
                         : 2 * abs(2 * y - p.height + 1) <= 2 * (p.width - 1 - x) * p.height / p.width;
            if (in)
                picture_fill(p, x, y, 1, 1, INK_TEXT);
        }
}

void paint_disc(Picture& p, uint8_t ink)
{
    int r2 = p.width * p.width;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            int dx = 2 * x + 1 - p.width, dy = 2 * y + 1 - p.height;
            if (dx * dx + dy * dy <= r2)
                picture_fill(p, x, y, 1, 1, ink);
        }
}

void paint_table(Picture& p)
{
    picture_fill(p, 0, 0, p.width, p.height, INK_LINE);
    picture_fill(p, 6, 6, p.width - 12, p.height - 12, INK_FILL);
    const int px[3] = {3, p.width / 2 - 2, p.width - 7};
    for (int x : px) {
        picture_fill(p, x, 3, 4, 4, INK_FRAME);
        picture_fill(p, x, p.height - 7, 4, 4, INK_FRAME);
    }
}

// The glyph drawn in a font cell: capitals and digits ten texels tall,
// small letters seven, both six wide from the cell's third column.
void paint_glyph(Picture& p, int cell_x, int cell_y, uint16_t code)
{
    static const int CAPITAL_ROWS[GLYPH_ROWS] = {2, 2, 2, 2, 2};
    static const int SMALL_ROWS[GLYPH_ROWS] = {1, 2, 1, 2, 1};
    char c = glyph_char(code);
    if (code == GLYPH_SPACE)
        return;
    if (c == '\0') {
        picture_frame(p, cell_x + 1, cell_y + 1, GLYPH_CELL_W - 2, GLYPH_CELL_H - 2, INK_LINE);
        picture_glyph(p, cell_x + 3, cell_y + 3, 2, CAPITAL_ROWS, '?', INK_LINE);
        return;
    }
    bool small = c >= 'a' && c <= 'z';
    char shape = small ? (char)(c - 'a' + 'A') : c;
    picture_glyph(p, cell_x + 2, cell_y + (small ? 6 : 3), 2, small ? SMALL_ROWS : CAPITAL_ROWS, shape, INK_TEXT);
}

void paint_font(Picture& p, int first_code, int codes)
{
    for (int cell = 0; cell < codes; cell++)
        paint_glyph(p, cell % GLYPH_COLUMNS * GLYPH_CELL_W, cell / GLYPH_COLUMNS * GLYPH_CELL_H,
                    (uint16_t)(first_code + cell));
}

void paint_digits(Picture& p)
{
    for (int d = 0; d < 10; d++)
        picture_label(p, d % 5 * 16, d / 5 * 16, 16, 16, 2, std::string(1, (char)('0' + d)), INK_TEXT);
}

void paint_backdrop(Picture& p, const char* label)
{
    picture_fill(p, 0, 0, p.width, p.height, INK_FILL);
    for (int x = 0; x < p.width; x += 16)
        picture_fill(p, x, 0, 1, p.height, INK_FRAME);
    for (int y = 0; y < p.height; y += 16)
        picture_fill(p, 0, y, p.width, 1, INK_FRAME);
    picture_text(p, 4, 4, 2, label, INK_TEXT);
}

void paint_art(Picture& p, const TitleSpriteSpec& spec)
{
    switch (spec.art) {
    case ART_LABEL:
    case ART_LABEL_LIT:
        picture_fill(p, 0, 0, p.width, p.height, INK_FILL);
        picture_frame(p, 0, 0, p.width, p.height, INK_FRAME);
        picture_label(p, 1, 1, p.width - 2, p.height - 2, 2, spec.label, INK_TEXT);
        break;
    case ART_LINE:
        picture_fill(p, 0, 0, p.width, p.height, INK_FRAME);
        break;
    case ART_ARROW_UP:
    case ART_ARROW_RIGHT:
        paint_triangle(p, spec.art == ART_ARROW_UP);
        break;
    case ART_BULLET:
        paint_disc(p, INK_TEXT);
        break;
    case ART_BACKDROP:
        paint_backdrop(p, spec.label);
        break;
    case ART_TABLE:
        paint_table(p);
        break;
    case ART_FONT_LOW:
        paint_font(p, 0, GLYPH_LOW_CODES);
        break;
    case ART_FONT_HIGH:
        paint_font(p, GLYPH_LOW_CODES, GLYPH_HIGH_CODES);
        break;
    case ART_CELLS:
        bg_paint_frame_sheet(p, 0, 0, INK_FRAME, INK_LINE, INK_FILL);
        break;
    case ART_DIGITS:
        paint_digits(p);
        break;
    case ART_BALL:
        paint_disc(p, INK_FILL);
        break;
    case ART_SEGMENT:
        picture_fill(p, 0, 0, p.width, p.height, INK_FRAME);
        break;
    case ART_FRAME:
        picture_frame(p, 0, 0, p.width, p.height, INK_TEXT);
        break;
    case ART_INTRO:
        break;
    }
}

Picture menu_picture(int index)
{
    const TitleSpriteSpec& spec = TITLE_SPRITE_SPECS[index];
    const SpriteDef& def = TITLE_LAYOUT.defs[index];
    std::vector<uint16_t> plain = label_colours(index, 0), lit = label_colours(index, 1);
    if (spec.art == ART_LABEL_LIT)
        plain = lit;
    if (spec.art == ART_SEGMENT) {
        plain = lit;
        lit = {0, rgb15(6, 6, 8), rgb15(8, 8, 10), rgb15(10, 10, 12), rgb15(8, 8, 10)};
    }
    if (spec.art == ART_BALL) {
        uint16_t ball = BALL_COLOURS[index - TITLE_BALL_DEFS];
        plain[INK_FILL] = lit[INK_FILL] = ball;
    }
    Picture p = picture_make(spec.depth, def.w, def.h, vram_x_of(def, spec.depth), vram_y_of(def), def.cx, def.cy,
                             plain);
    // The second row of the colour table holds the highlighted colours.
    p.clut_height = 2;
    p.clut.resize((size_t)p.clut_width * 2, 0);
    for (size_t i = 0; i < lit.size(); i++)
        p.clut[(size_t)p.clut_width + i] = lit[i];
    paint_art(p, spec);
    return p;
}

// ------------------------------------------------------------ backgrounds

// The menu backgrounds: sizes in 16 x 16 cells, chosen for the screens that
// draw them (bg 4 is never drawn).
struct BgSize {
    int columns;
    int rows;
};

const BgSize BG_SIZES[TITLE_BG_COUNT] = {
    {7, 8},    // 0: training lesson list
    {10, 8},   // 1: training preview
    {17, 9},   // 2: pocket game explanation
    {6, 5},    // 3: contest profile
    {1, 1},    // 4: unused
    {17, 5},   // 5: contest profile grid
    {17, 4},   // 6: training lesson text
    {18, 10},  // 7: memory card texts
};

CellSheet title_cell_sheet()
{
    const SpriteDef& def = TITLE_LAYOUT.defs[TITLE_CELLS_DEF];
    return {def.tpage, def.u, def.v, def.cx, def.cy};
}

}  // namespace

std::vector<Picture> demo_intro_pictures()
{
    std::vector<Picture> pictures;
    for (const IntroPicture& intro : INTRO)
        pictures.push_back(intro_picture(intro));
    return pictures;
}

Picture demo_title_picture(int index)
{
    return index == TITLE_INTRO_DEF ? intro_picture(INTRO[0]) : menu_picture(index);
}

PackFile demo_title_data()
{
    PackFile pack = pack_make("TITLDATA.PAK", TITLE_DATA_END - TITLE_DATA_ADDRESS);
    const uint32_t resident_end = offset_of(TITLE_DATA_RESIDENT_END);
    // Logo 1 ends where the menus' pictures begin, the others where the
    // next fixed part begins.
    const uint32_t intro_ends[] = {offset_of(TITLE_IMAGES_START), offset_of(TITLE_LOGO_2),
                                   offset_of(TITLE_BG_FILES[0])};
    std::vector<Picture> pictures = demo_intro_pictures();
    for (size_t i = 0; i < pictures.size(); i++)
        pack_put_lz(pack, offset_of(INTRO[i].address), intro_ends[i], tim_build(pictures[i]), TITLE_PICTURE_CAPACITY,
                    INTRO[i].label);
    for (int i = 0; i < TITLE_IMAGE_COUNT; i++) {
        if (i == TITLE_INTRO_DEF)
            continue;
        pack_put_lz(pack, offset_of(TITLE_IMAGE_SLOTS.address[i]), offset_of(TITLE_IMAGE_SLOTS.end[i]),
                    tim_build(menu_picture(i)), TITLE_PICTURE_CAPACITY, "title picture " + std::to_string(i));
    }
    for (int i = 0; i < TITLE_BG_COUNT; i++) {
        uint32_t end = i + 1 < TITLE_BG_COUNT ? TITLE_BG_FILES[i + 1] : TITLE_BG_CELLS;
        std::vector<uint8_t> map = bg_frame_map(BG_SIZES[i].columns, BG_SIZES[i].rows);
        pack_put(pack, offset_of(TITLE_BG_FILES[i]), offset_of(end), map, "background map " + std::to_string(i));
    }
    pack_put(pack, offset_of(TITLE_BG_CELLS), resident_end, bg_frame_cells(title_cell_sheet()), "background cells");
    return pack;
}
