#include "backgrounds.h"

#include "psx/memory.h"

namespace {

constexpr int HEADER = 8;
constexpr int CELL_RECORD = 8;

// Cell k of the sheet is column k mod 3, row k / 3: corners 0, 2, 6, 8,
// edges 1, 3, 5, 7, fill 4.
int frame_cell(int column, int row, int columns, int rows)
{
    int cx = column == 0 ? 0 : column == columns - 1 ? 2 : 1;
    int cy = row == 0 ? 0 : row == rows - 1 ? 2 : 1;
    return cy * 3 + cx;
}

}  // namespace

std::vector<uint8_t> bg_frame_cells(const CellSheet& sheet)
{
    std::vector<uint8_t> out(HEADER + BG_FRAME_CELLS * CELL_RECORD, 0);
    unsigned clut_word = (unsigned)(sheet.clut_y << 6 | sheet.clut_x >> 4);
    for (int k = 0; k < BG_FRAME_CELLS; k++) {
        uint8_t* cell = out.data() + HEADER + k * CELL_RECORD;
        cell[0] = (uint8_t)(sheet.u + (k % 3) * BG_CELL);
        cell[1] = (uint8_t)(sheet.v + (k / 3) * BG_CELL);
        psx_write16(cell + 2, (uint16_t)clut_word);
        psx_write16(cell + 4, 0);
        psx_write16(cell + 6, (uint16_t)sheet.tpage);
    }
    return out;
}

std::vector<uint8_t> bg_frame_map(int columns, int rows)
{
    std::vector<uint8_t> out(HEADER + 2 * (size_t)columns * rows, 0);
    out[4] = (uint8_t)columns;
    out[5] = (uint8_t)rows;
    out[6] = BG_CELL;
    out[7] = BG_CELL;
    for (int row = 0; row < rows; row++) {
        for (int column = 0; column < columns; column++) {
            uint8_t* cell = out.data() + HEADER + 2 * (row * columns + column);
            psx_write16(cell, (uint16_t)frame_cell(column, row, columns, rows));
        }
    }
    return out;
}

void bg_paint_frame_sheet(Picture& picture, int x, int y, uint8_t border, uint8_t line, uint8_t fill)
{
    picture_fill(picture, x, y, BG_SHEET, BG_SHEET, fill);
    picture_frame(picture, x, y, BG_SHEET, BG_SHEET, border);
    picture_frame(picture, x + 3, y + 3, BG_SHEET - 6, BG_SHEET - 6, line);
}
