#pragma once

#include <stdint.h>

#include "main/disc_layout.h"
#include "psx/libgs.h"
#include "psx/libgte.h"

// The title program's drawing helpers: texts in the glyph code, the tiled
// menu backgrounds, and pictures unpacked from the title data pack.

// A block of text to draw.
struct TextBox {
    GsSPRITE* font;       // template for glyph codes below 256
    GsSPRITE* font_high;  // template for codes from 256
    DVECTOR* pos;         // top-left of the first line
    const uint16_t* text;
    GsOT* ot;
    int first_line;       // lines skipped from the start (scrolling)
    int max_lines;        // lines drawn
    int16_t char_spacing; // -1: proportional; else extra pixels of a fixed 12-pixel pitch
    int16_t line_spacing; // extra pixels between lines
    // Codes a drawing may look at; 0 when the text is known to end. A text
    // kept in a record (a name, an age) is bounded by its field.
    int length;
};

enum { TEXT_PROPORTIONAL = -1 };

extern GsBG g_title_bgs[TITLE_BG_COUNT];
// The maps sit where a background's console address can reach them.
extern GsMAP* const g_title_bg_maps;  // TITLE_BG_COUNT
extern GsIMAGE g_title_tim;

// Draws the box's text; returns the index just past the last code looked
// at, 0 when a high code lies past its sheet.
int text_draw(const TextBox* box);
// The index into the glyph widths of a code.
int char_to_glyph(uint16_t code);

// Builds a background and its map from a map file (an 8-byte header whose
// bytes 4..7 are the map's width and height in cells and the cells' width
// and height, then the cell numbers) and a cell file (8 bytes, then the
// cells), both console addresses. A map whose cells would run past
// `map_end` is logged and left empty.
void bg_init(GsBG* bg, GsMAP* map, uint32_t bgd, uint32_t cel, uint32_t map_end);

// Sorts a sprite with its highlighted colours: the colour table in the
// next row of video memory, for this draw only.
void sprite_sort_lit(GsSPRITE* sprite, GsOT* ot, uint16_t priority);

// Unpacks the compressed picture at console address `address` of the title
// data pack into the picture buffer and loads its texels and colour table
// into video memory; g_title_tim gets its header. 0 (logged) when the
// block does not unpack or its TIM does not fit what was unpacked.
int title_load_picture(uint32_t address);
