// The game data file (loaded whole at GAME_DATA_ADDRESS): the HUD image, the
// packs of mode and cloth images, the scene block and the pack of mode
// models, each at its fixed offset. Every picture is a 4-bit TIM with its
// colour table.

#include <algorithm>
#include <set>
#include <utility>

#include "backgrounds.h"
#include "demo_files.h"
#include "game/hud_art.h"
#include "main/disc_layout.h"
#include "models.h"

namespace {

// The HUD image covers the top halves of pages 7..15 (x 448..1023, y 0..255)
// and the colour tables at x 48..319 of rows 480..511, where the play
// program finds its fixed sprites and their palettes.
enum {
    HUD_VRAM_X = 448,
    HUD_FIRST_PAGE = 7,
    HUD_PAGES = 9,
    PAGE_TEXELS = 256,  // 4-bit texels across a page
    HUD_CLUT_X = 48,
    HUD_CLUT_Y = 480,
    HUD_CLUT_W = 272,
    HUD_CLUT_H = 32,
    // Page 12 holds no fixed sprite: the window cells are painted there.
    WINDOW_PAGE = 12,
    // Mode and cloth images: 64 x 64 texels on pages 22 and 21.
    MODE_VRAM_X = 384,
    CLOTH_VRAM_X = 320,
    SMALL_VRAM_Y = 256,
    SMALL_SIZE = 64,
    MODE_CLUT_X = 336,
    CLOTH_CLUT_X = 320,
    SMALL_CLUT_Y = 480,
};

enum : uint8_t {
    INK_FILL = 1,
    INK_FRAME = 2,
    INK_TEXT = 3,
    INK_WINDOW_BORDER = 4,
    INK_WINDOW_LINE = 5,
    INK_WINDOW_FILL = 6,
};

// Bit 15 of a colour: a texel drawn with it is blended when the sprite or
// polygon is semi-transparent.
enum : uint16_t { SEMI_TRANSPARENT = 0x8000 };

// The window cells of the scene block, cut from the sheet on page 12 with a
// palette that no fixed sprite uses, and that palette's colours.
const CellSheet WINDOW_CELL_SHEET = {WINDOW_PAGE, 0, 0, 240, 480};
const uint16_t WINDOW_COLOURS[] = {0, 0, 0, 0, rgb15(31, 31, 31), rgb15(10, 16, 28), rgb15(2, 3, 10)};

struct ModeImage {
    const char* letter;
    uint16_t colour;
};

const ModeImage MODE_IMAGES[GAME_TYPE_COUNT] = {
    {"T", rgb15(4, 22, 6)},   // training
    {"P", rgb15(6, 10, 28)},  // pocket game
    {"C", rgb15(26, 5, 5)},   // contest
};

// Cloth colours and their faint grid lines: green, blue and maroon.
const uint16_t CLOTH_COLOURS[GAME_CLOTH_COUNT][2] = {
    {rgb15(3, 14, 5), rgb15(5, 17, 7)},
    {rgb15(3, 7, 18), rgb15(5, 9, 21)},
    {rgb15(14, 3, 5), rgb15(17, 5, 7)},
};

// Window maps of the scene block, sizes in 16 x 16 cells.
struct SceneMap {
    uint32_t offset;
    uint32_t end;
    int columns;
    int rows;
    const char* what;
};

const SceneMap SCENE_MAPS[] = {
    {SCENE_MAP_CONFIRM_2, SCENE_MAP_TECHNIQUES, 14, 6, "confirm 2 map"},
    {SCENE_MAP_TECHNIQUES, SCENE_MAP_MENU, 17, 10, "techniques map"},
    {SCENE_MAP_MENU, SCENE_MAP_CHART, 10, 10, "menu map"},
    {SCENE_MAP_CHART, SCENE_MAP_CONFIRM, 20, 22, "chart map"},
    {SCENE_MAP_CONFIRM, SCENE_TABLE_MODEL, 14, 4, "confirm map"},
};

// A 4-bit picture of the game data as a model's texture: its page and
// colour-table words, and the texels it covers.
ModelTexture small_texture(int vram_x, int clut_x)
{
    constexpr int PAGE_WIDTH = 64, PAGE_HEIGHT = 256, TEXELS_PER_UNIT = 4, CLUT_UNIT = 16;
    return ModelTexture{
        (uint16_t)(vram_x / PAGE_WIDTH | (int)SMALL_VRAM_Y / PAGE_HEIGHT << 4),
        (uint16_t)(clut_x / CLUT_UNIT | (int)SMALL_CLUT_Y << 6),
        (uint8_t)(vram_x % PAGE_WIDTH * TEXELS_PER_UNIT),
        (uint8_t)((int)SMALL_VRAM_Y % PAGE_HEIGHT),
        (uint8_t)SMALL_SIZE,
    };
}

std::vector<std::vector<uint8_t>> cue_models()
{
    std::vector<std::vector<uint8_t>> models;
    for (int slot = 0; slot < SCENE_CUE_COUNT; slot++)
        models.push_back(demo_cue_model(slot));
    return models;
}

std::vector<std::vector<uint8_t>> ball_models()
{
    std::vector<std::vector<uint8_t>> models;
    for (int number = 0; number < SCENE_BALL_COUNT; number++)
        models.push_back(demo_ball_model(number));
    return models;
}

// Each mode's model is the same sign, textured with the mode's picture
// (which the game uploads to the one place all three share).
std::vector<std::vector<uint8_t>> mode_models()
{
    return std::vector<std::vector<uint8_t>>(GAME_TYPE_COUNT, demo_mode_model(demo_mode_texture()));
}

std::vector<uint8_t> scene_block(PackFile& game)
{
    PackFile scene = pack_make("scene block", GAME_SCENE_CAPACITY);
    pack_put(scene, SCENE_CELLS, SCENE_MAP_CONFIRM_2, bg_frame_cells(WINDOW_CELL_SHEET), "window cells");
    for (const SceneMap& map : SCENE_MAPS)
        pack_put(scene, map.offset, map.end, bg_frame_map(map.columns, map.rows), map.what);
    pack_put(scene, SCENE_TABLE_MODEL, SCENE_ROOM_MODEL, demo_table_model(demo_cloth_texture()),
             "table model");
    pack_put(scene, SCENE_ROOM_MODEL, SCENE_CUE_MODELS, demo_room_model(), "room model");
    pack_put(scene, SCENE_CUE_MODELS, SCENE_BALL_MODELS, pack_entries(cue_models()), "cue models");
    pack_put(scene, SCENE_BALL_MODELS, GAME_SCENE_CAPACITY, pack_entries(ball_models()), "ball models");
    if (scene.failed)
        game.failed = true;
    return scene.bytes;
}

// A 64 x 64 picture with colours 1 = fill, 2 = white, 3 = `ink`, filled.
Picture small_picture(int vram_x, int clut_x, uint16_t fill, uint16_t ink)
{
    Picture p = picture_make(4, SMALL_SIZE, SMALL_SIZE, vram_x, SMALL_VRAM_Y, clut_x, SMALL_CLUT_Y,
                             {0, fill, rgb15(31, 31, 31), ink});
    picture_fill(p, 0, 0, SMALL_SIZE, SMALL_SIZE, 1);
    return p;
}

std::vector<std::vector<uint8_t>> tims(const std::vector<Picture>& pictures)
{
    std::vector<std::vector<uint8_t>> out;
    for (const Picture& p : pictures)
        out.push_back(tim_build(p));
    return out;
}

// Writes colours into the HUD image's colour tables at video memory (x, y).
template <size_t N>
void put_colours(Picture& p, int x, int y, const uint16_t (&colours)[N])
{
    uint16_t* row = &p.clut[(size_t)(y - HUD_CLUT_Y) * HUD_CLUT_W + (x - HUD_CLUT_X)];
    std::copy(colours, colours + N, row);
}

int channel(int value)
{
    return std::clamp(value, 0, 31);
}

// The scene's decals are drawn blended and painted as discs.
bool is_decal_group(const HudArtGroup& group)
{
    return group.art == &g_marker_image || group.art == g_ball_number_images || group.art == g_ball_number_images_2;
}

// The colours of the `index`th colour table: a fill, a lighter frame and
// white text, each table its own fill; the row below holds the highlighted
// or dimmed twin where the program asks for one. Decals are drawn blended:
// the shadow's grey (semi-transparent, so it darkens) and the numbers' white
// disc with the number in the table's colour.
void paint_palette(Picture& p, const HudArt& art, bool decal, int index)
{
    int r = 4 + index % 8 * 3, g = 4 + index / 8 % 4 * 6, b = 4 + index / 32 % 4 * 6;
    uint16_t fill = rgb15(r, g, b), frame = rgb15(channel(r + 6), channel(g + 6), channel(b + 6));
    if (&art == &g_marker_image) {
        const uint16_t shadow[] = {0, (uint16_t)(rgb15(12, 12, 12) | SEMI_TRANSPARENT)};
        put_colours(p, art.cx, art.cy, shadow);
    } else if (decal) {
        const uint16_t number[] = {0, (uint16_t)(rgb15(31, 31, 31) | SEMI_TRANSPARENT), 0,
                                   (uint16_t)(fill | SEMI_TRANSPARENT)};
        put_colours(p, art.cx, art.cy, number);
    } else {
        const uint16_t plain[] = {0, fill, frame, rgb15(31, 31, 31)};
        put_colours(p, art.cx, art.cy, plain);
    }
    if (art.twin == HUD_TWIN_LIT) {
        const uint16_t lit[] = {0, rgb15(channel(r + 8), channel(g + 8), channel(b + 8)), rgb15(31, 28, 8),
                                rgb15(31, 31, 12)};
        put_colours(p, art.cx, art.cy + 1, lit);
    } else if (art.twin == HUD_TWIN_DIM) {
        const uint16_t dim[] = {0, rgb15(r / 2 + 2, g / 2 + 2, b / 2 + 2), rgb15(10, 10, 10), rgb15(16, 16, 16)};
        put_colours(p, art.cx, art.cy + 1, dim);
    }
}

// The character of a code of the glyph sheet, '\0' for an empty cell.
char hud_glyph_char(int code)
{
    if (code >= HUD_GLYPH_DIGIT_0 && code < HUD_GLYPH_DIGIT_0 + 10)
        return (char)('0' + code - HUD_GLYPH_DIGIT_0);
    if (code >= HUD_GLYPH_CAPITAL_A && code < HUD_GLYPH_CAPITAL_A + 26)
        return (char)('A' + code - HUD_GLYPH_CAPITAL_A);
    if (code >= HUD_GLYPH_SMALL_A && code < HUD_GLYPH_SMALL_A + 26)
        return (char)('a' + code - HUD_GLYPH_SMALL_A);
    return '\0';
}

int hud_glyph_advance(int code)
{
    if (code >= HUD_GLYPH_CAPITAL_A && code < HUD_GLYPH_CAPITAL_A + HUD_GLYPH_LETTER_WIDTHS)
        return g_hud_glyph_widths[code - HUD_GLYPH_CAPITAL_A];
    if (code >= HUD_GLYPH_DIGIT_0 && code < HUD_GLYPH_DIGIT_0 + 10)
        return g_hud_glyph_widths[HUD_GLYPH_LETTER_WIDTHS + code - HUD_GLYPH_DIGIT_0];
    return HUD_GLYPH_OTHER_WIDTH;
}

// Letters and digits on a transparent ground, narrow enough to leave a
// clear column before the next glyph at the advance the text drawing gives
// them: capitals and digits ten texels tall, small letters seven, standing
// on the same line.
void paint_glyph_sheet(Picture& p, int x, int y)
{
    static const int CAPITAL_ROWS[GLYPH_ROWS] = {2, 2, 2, 2, 2};
    static const int SMALL_ROWS[GLYPH_ROWS] = {1, 2, 1, 2, 1};
    for (int code = 0; code < HUD_GLYPH_CODES; code++) {
        char c = hud_glyph_char(code);
        if (c == '\0')
            continue;
        bool small = c >= 'a' && c <= 'z';
        int cell_x = x + code % HUD_GLYPH_COLUMNS * HUD_GLYPH_W, cell_y = y + code / HUD_GLYPH_COLUMNS * HUD_GLYPH_H;
        bool wide = hud_glyph_advance(code) >= 8;
        picture_glyph(p, cell_x + (wide ? 1 : 0), cell_y + (small ? 4 : 1), wide ? 2 : 1,
                      small ? SMALL_ROWS : CAPITAL_ROWS, small ? (char)(c - 'a' + 'A') : c, INK_TEXT);
    }
}

void paint_disc(Picture& p, int x, int y, int w, int h)
{
    for (int row = 0; row < h; row++)
        for (int column = 0; column < w; column++) {
            int dx = 2 * column + 1 - w, dy = 2 * row + 1 - h;
            if (dx * dx + dy * dy <= w * w)
                picture_fill(p, x + column, y + row, 1, 1, INK_FILL);
        }
}

// A fixed picture's placeholder: a framed box with its label (the glyphs
// for the glyph sheet, a disc with the number for a decal).
void paint_art(Picture& p, const HudArt& art, bool decal)
{
    int x = (art.page - HUD_FIRST_PAGE) * PAGE_TEXELS + art.u, y = art.v;
    if (&art == &g_hud_glyph_sheet) {
        paint_glyph_sheet(p, x, y);
        return;
    }
    if (decal) {
        paint_disc(p, x, y, art.w, art.h);
        if (&art != &g_marker_image)
            picture_label(p, x, y, art.w, art.h, art.w / 12, art.label, INK_TEXT);
        return;
    }
    picture_fill(p, x, y, art.w, art.h, INK_FILL);
    picture_frame(p, x, y, art.w, art.h, INK_FRAME);
    picture_label(p, x + 1, y + 1, art.w - 2, art.h - 2, 3, art.label, INK_TEXT);
}

std::vector<HudArt> all_hud_art()
{
    std::vector<HudArt> out;
    for (const HudArtGroup& group : g_hud_art_groups)
        out.insert(out.end(), group.art, group.art + group.count);
    return out;
}

// Where two different pictures share texels (the score digits' last row is
// the top row of the player's winning banner), those texels are left clear
// so that neither picture shows a piece of the other.
void clear_shared_texels(Picture& p)
{
    std::vector<HudArt> art = all_hud_art();
    for (size_t i = 0; i < art.size(); i++)
        for (size_t j = i + 1; j < art.size(); j++) {
            const HudArt &a = art[i], &b = art[j];
            bool same = a.page == b.page && a.u == b.u && a.v == b.v && a.w == b.w && a.h == b.h;
            if (a.page != b.page || same)
                continue;
            int u0 = std::max(a.u, b.u), u1 = std::min(a.u + a.w, b.u + b.w);
            int v0 = std::max(a.v, b.v), v1 = std::min(a.v + a.h, b.v + b.h);
            if (u0 < u1 && v0 < v1)
                picture_fill(p, (a.page - HUD_FIRST_PAGE) * PAGE_TEXELS + u0, v0, u1 - u0, v1 - v0, 0);
        }
}

}  // namespace

ModelTexture demo_cloth_texture()
{
    return small_texture(CLOTH_VRAM_X, CLOTH_CLUT_X);
}

ModelTexture demo_mode_texture()
{
    return small_texture(MODE_VRAM_X, MODE_CLUT_X);
}

Picture demo_hud_picture()
{
    Picture p = picture_make(4, HUD_PAGES * PAGE_TEXELS, 256, HUD_VRAM_X, 0, HUD_CLUT_X, HUD_CLUT_Y, {});
    p.clut_width = HUD_CLUT_W;
    p.clut_height = HUD_CLUT_H;
    p.clut.assign((size_t)HUD_CLUT_W * HUD_CLUT_H, 0);
    put_colours(p, WINDOW_CELL_SHEET.clut_x, WINDOW_CELL_SHEET.clut_y, WINDOW_COLOURS);
    int palette = 0;
    std::set<std::pair<int, int>> painted;
    for (const HudArtGroup& group : g_hud_art_groups)
        for (int i = 0; i < group.count; i++) {
            const HudArt& art = group.art[i];
            if (art.w == 0)
                continue;
            if (painted.insert({art.cx, art.cy}).second)
                paint_palette(p, art, is_decal_group(group), palette++);
            paint_art(p, art, is_decal_group(group));
        }
    clear_shared_texels(p);
    bg_paint_frame_sheet(p, (WINDOW_PAGE - HUD_FIRST_PAGE) * PAGE_TEXELS + WINDOW_CELL_SHEET.u, WINDOW_CELL_SHEET.v,
                         INK_WINDOW_BORDER, INK_WINDOW_LINE, INK_WINDOW_FILL);
    return p;
}

std::vector<Picture> demo_mode_pictures()
{
    std::vector<Picture> pictures;
    for (const ModeImage& mode : MODE_IMAGES) {
        Picture p = small_picture(MODE_VRAM_X, MODE_CLUT_X, rgb15(3, 3, 4), mode.colour);
        picture_frame(p, 0, 0, SMALL_SIZE, SMALL_SIZE, 3);
        picture_label(p, 0, 0, SMALL_SIZE, SMALL_SIZE, 12, mode.letter, 3);
        pictures.push_back(p);
    }
    return pictures;
}

std::vector<Picture> demo_cloth_pictures()
{
    std::vector<Picture> pictures;
    for (int i = 0; i < GAME_CLOTH_COUNT; i++) {
        Picture p = small_picture(CLOTH_VRAM_X, CLOTH_CLUT_X, CLOTH_COLOURS[i][0], CLOTH_COLOURS[i][1]);
        for (int line = 0; line < SMALL_SIZE; line += 16) {
            picture_fill(p, line, 0, 1, SMALL_SIZE, 3);
            picture_fill(p, 0, line, SMALL_SIZE, 1, 3);
        }
        picture_text(p, 4, 4, 2, std::to_string(i), 2);
        pictures.push_back(p);
    }
    return pictures;
}

PackFile demo_game_data()
{
    PackFile pack = pack_make("GAMEDATA.PAK", GAME_DATA_END - GAME_DATA_ADDRESS);
    pack_put_lz(pack, GAME_DATA_HUD_IMAGE, GAME_DATA_MODE_IMAGES, tim_build(demo_hud_picture()), GAME_IMAGE_CAPACITY,
                "HUD image");
    pack_put(pack, GAME_DATA_MODE_IMAGES, GAME_DATA_CLOTH_IMAGES,
             pack_entries(pack_lz_entries(pack, tims(demo_mode_pictures()), GAME_IMAGE_CAPACITY, "mode image")),
             "mode images");
    pack_put(pack, GAME_DATA_CLOTH_IMAGES, GAME_DATA_SCENE,
             pack_entries(pack_lz_entries(pack, tims(demo_cloth_pictures()), GAME_IMAGE_CAPACITY, "cloth image")),
             "cloth images");
    pack_put_lz(pack, GAME_DATA_SCENE, GAME_DATA_MODE_MODELS, scene_block(pack), GAME_SCENE_CAPACITY, "scene block");
    pack_put(pack, GAME_DATA_MODE_MODELS, pack.limit,
             pack_entries(pack_lz_entries(pack, mode_models(), GAME_MODE_MODEL_CAPACITY, "mode model")),
             "mode models");
    return pack;
}
