#pragma once

#include <stdint.h>

#include <vector>

#include "picture.h"

// Tiled backgrounds as the game draws them: a cell table (an 8-byte header,
// then 8-byte cells: u, v, colour table word, flip flags, texture page) and
// maps (an 8-byte header whose bytes 4..7 are the map's width and height in
// cells and the cell width and height in pixels, then one 16-bit cell
// number per cell, row by row).
//
// The placeholder windows use nine 16 x 16 cells cut from a 48 x 48 sheet:
// the four corners, the four edges and the fill.

enum {
    BG_CELL = 16,
    BG_SHEET = 3 * BG_CELL,
    BG_FRAME_CELLS = 9,
};

// Where a cell sheet lies: its texture page (4-bit texels), the texel
// position of its top-left corner inside the page and its colour table.
struct CellSheet {
    int tpage;
    int u;
    int v;
    int clut_x;
    int clut_y;
};

// The cell table of the nine frame cells of `sheet`.
std::vector<uint8_t> bg_frame_cells(const CellSheet& sheet);
// A map of `columns` x `rows` cells framing a window with those cells.
std::vector<uint8_t> bg_frame_map(int columns, int rows);
// Paints the nine cells at (x, y) of a picture: a border, an inner line and
// the fill.
void bg_paint_frame_sheet(Picture& picture, int x, int y, uint8_t border, uint8_t line, uint8_t fill);
