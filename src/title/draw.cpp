/*
 * Draws glyph-coded text as sprites, builds tiled backgrounds from map and cell files in console
 * memory, and unpacks compressed TIM pictures into video memory. text_draw skips to the box's
 * first line with text_line_start, then sorts one GsSPRITE per code into the box's ordering table,
 * taking each width from g_glyph_widths through char_to_glyph. bg_init fills a GsMAP and GsBG pair
 * from raw console addresses and checks the map header against map_end before using its sizes.
 * title_load_picture decompresses into the fixed picture buffer, reads the TIM header into
 * g_title_tim, uploads texels and any colour table, then waits for the GPU.
 */
#include "title/draw.h"

#include "main/lz.h"
#include "psx/libgpu.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/overlays.h"
#include "title/texts.h"

PSX_PART_TITLE GsBG g_title_bgs[TITLE_BG_COUNT];
GsMAP* const g_title_bg_maps = psx_ptr_as<GsMAP>(PSX_LIB_TITLE_BG_MAPS);
// Keeps all TITLE_BG_COUNT maps inside the fixed region, so every map reached through
// g_title_bg_maps lies within it.
static_assert(TITLE_BG_COUNT * sizeof(GsMAP) <= PSX_LIB_TITLE_BG_MAPS_SIZE);
PSX_PART_TITLE GsIMAGE g_title_tim;

enum {
    TIM_HEADER_SIZE = 4,  // the identifier before the flags
    // Bytes before the cell numbers of a map file and before the cells of a cell file; bg_init
    // steps over both.
    BG_HEADER_SIZE = 8,
    BG_CELLS_HEADER_SIZE = 8,
};

// ------------------------------------------------------------ text

int char_to_glyph(uint16_t code)
{
    // Three code ranges and two single codes map onto the width table by offset: 163..172 to
    // 52..61, 209..251 to 0..42, 355..363 to 43..51, and 186 or 188 to 62. Any other code, such as
    // 200, uses the GLYPH_OTHER_WIDTH entry.
    if (code >= 163 && code <= 172)
        return code - 111;
    if (code >= 209 && code <= 251)
        return code - 209;
    if (code >= 355 && code <= 363)
        return code - 312;
    if (code == 186 || code == 188)
        return 62;
    return GLYPH_OTHER_WIDTH;
}

// Whether the walk may look at code `i`.
static bool text_has(const TextBox* box, int i)
{
    // A length of 0 lets every index through, so the walk relies on a GLYPH_END code; otherwise a
    // length of 10 allows indices 0..9 only.
    return box->length == 0 || i < box->length;
}

// The index of the first code of line `line`, or -1 when the text ends
// before it.
static int text_line_start(const TextBox* box, int line)
{
    int i = 0;
    for (int passed = 0; passed < line; i++) {
        if (!text_has(box, i) || box->text[i] == GLYPH_END)
            return -1;
        passed += box->text[i] == GLYPH_NEW_LINE;
    }
    return i;
}

int text_draw(const TextBox* box)
{
    // Scrolled past the end of the text: nothing is drawn and 0 is returned.
    int i = text_line_start(box, box->first_line);
    if (i < 0)
        return 0;
    // Lines are counted from first_line, so the first drawn line sits at pos->vy.
    int line = 0;
    int x = box->pos->vx;
    for (; text_has(box, i); i++) {
        uint16_t code = box->text[i];
        // A stop or end code ends the draw and returns that code's own index.
        if (code == GLYPH_STOP || code == GLYPH_END)
            return i;
        if (code == GLYPH_NEW_LINE) {
            // The new line that would begin line max_lines ends the draw, so max_lines 1 draws
            // only the first line.
            if (++line >= box->max_lines)
                return i;
            x = box->pos->vx;
            continue;
        }
        GsSPRITE glyph;
        int cell = code;
        // Codes below GLYPH_LOW_CODES index the low sheet directly; higher codes are rebased onto
        // the high sheet, and a cell past that sheet aborts with 0.
        if (code < GLYPH_LOW_CODES) {
            glyph = *box->font;
        } else {
            cell = code - GLYPH_LOW_CODES;
            if (cell >= GLYPH_HIGH_CODES)
                return 0;
            glyph = *box->font_high;
        }
        // The width comes from the original code, not from the rebased cell.
        int width = g_glyph_widths[char_to_glyph(code)];
        // u is set from the column alone, while v is offset from the template's own v by the row.
        int column = cell % GLYPH_COLUMNS, row = cell / GLYPH_COLUMNS;
        glyph.v = (uint8_t)(glyph.v + row * GLYPH_CELL_H);
        glyph.h = GLYPH_CELL_H;
        if (box->char_spacing == TEXT_PROPORTIONAL) {
            // Proportional: the sprite starts 2 texels into its cell and is width + 2 wide, so a
            // width of 6 draws 8 texels and advances the pen by 8.
            glyph.w = (uint16_t)(width + 2);
            glyph.u = (uint8_t)(column * GLYPH_CELL_W + 2);
            glyph.x = (int16_t)x;
            x += width + 2;
        } else {
            glyph.w = GLYPH_CELL_W;
            glyph.u = (uint8_t)(column * GLYPH_CELL_W);
            // Fixed pitch: the whole cell is drawn, shifted by (spacing - width + 10) / 2. Spacing
            // 3 and width 6 shift it by 3, and the pen always advances by spacing + GLYPH_CELL_W.
            glyph.x = (int16_t)(x + (box->char_spacing - width + 10) / 2);
            x += box->char_spacing + GLYPH_CELL_W;
        }
        glyph.y = (int16_t)(box->pos->vy + line * (box->line_spacing + GLYPH_CELL_H));
        // The local copy is edited for each code, so the font templates stay unchanged between
        // glyphs and between frames.
        GsSortFastSprite(&glyph, box->ot, 0);
    }
    return i;
}

// ------------------------------------------------------------ backgrounds

void bg_init(GsBG* bg, GsMAP* map, uint32_t bgd, uint32_t cel, uint32_t map_end)
{
    *map = {};
    *bg = {};
    const uint8_t* header = psx_ptr_as<const uint8_t>(bgd);
    // Header bytes 4 and 5 give the map's width and height in cells. Their product, at two bytes
    // per cell number plus the header, must end at or before map_end, and the sum is taken in 64
    // bits so it cannot wrap; 20 by 15 cells need 8 + 600 bytes.
    uint32_t cells = psx_ram_contains(bgd, BG_HEADER_SIZE) ? (uint32_t)header[4] * header[5] : 0;
    if (!psx_ram_contains(bgd, BG_HEADER_SIZE) || bgd + BG_HEADER_SIZE + 2 * (uint64_t)cells > map_end) {
        psx_log("title: background map at %08x does not fit its data", bgd);
    } else {
        map->ncellw = header[4];
        map->ncellh = header[5];
        map->cellw = header[6];
        map->cellh = header[7];
    }
    // Both addresses are set even for a rejected map; they point just past each file's header.
    map->base = cel + BG_CELLS_HEADER_SIZE;
    map->index = bgd + BG_HEADER_SIZE;
    bg->attribute = GS_ATTR_SEMI;
    bg->x = bg->y = 100;
    // 128 is the neutral brightness and 4096 is a scale of 1.0 in the library's fixed point.
    bg->r = bg->g = bg->b = 128;
    bg->map = psx_addr(map);
    // Pixel size is cell size times cell count, so 16-pixel cells across 20 columns give 320.
    bg->w = (int16_t)(map->cellw * map->ncellw);
    bg->h = (int16_t)(map->cellh * map->ncellh);
    bg->scalex = bg->scaley = 4096;
}

// ------------------------------------------------------------ pictures

void sprite_sort_lit(GsSPRITE* sprite, GsOT* ot, uint16_t priority)
{
    // cy is restored right after the sort, so shared sprites such as those in g_title_sprites can
    // be passed without being altered.
    sprite->cy++;
    GsSortFastSprite(sprite, ot, priority);
    sprite->cy--;
}

int title_load_picture(uint32_t address)
{
    uint8_t* buffer = psx_ptr_as<uint8_t>(TITLE_PICTURE_BUFFER);
    int size = 0;
    // Decompresses only when the LZ header lies in RAM; the source's room runs from address to
    // TITLE_DATA_END, and the output is capped at TITLE_PICTURE_CAPACITY.
    if (psx_ram_contains(address, LZ_HEADER_SIZE))
        size = lz_decompress(psx_ptr_as<uint8_t>(address), TITLE_DATA_END - address, buffer, TITLE_PICTURE_CAPACITY);
    // A size of 0 means nothing unpacked; a size no larger than the identifier leaves no TIM
    // header to read.
    if (size <= TIM_HEADER_SIZE) {
        psx_log("title: picture at %08x does not unpack", address);
        return 0;
    }
    GsGetTimInfo(psx_ptr_as<uint32_t>(TITLE_PICTURE_BUFFER + TIM_HEADER_SIZE), &g_title_tim);
    // Only a TIM whose parts lie within the unpacked bytes, as gs_tim_fits judges, is uploaded.
    if (!gs_tim_fits(&g_title_tim, TITLE_PICTURE_BUFFER, (uint32_t)size)) {
        psx_log("title: picture at %08x is not a whole picture", address);
        return 0;
    }
    RECT pixels = {g_title_tim.px, g_title_tim.py, (int16_t)g_title_tim.pw, (int16_t)g_title_tim.ph};
    LoadImage(&pixels, psx_ptr_as<uint32_t>(g_title_tim.pixel));
    // A null colour table pointer means the picture has none, so only the texels are loaded.
    if (g_title_tim.clut) {
        RECT clut = {g_title_tim.cx, g_title_tim.cy, (int16_t)g_title_tim.cw, (int16_t)g_title_tim.ch};
        LoadImage(&clut, psx_ptr_as<uint32_t>(g_title_tim.clut));
    }
    // Waits until both uploads finish before reporting success.
    DrawSync(0);
    return 1;
}
