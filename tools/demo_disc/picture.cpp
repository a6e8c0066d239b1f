#include "picture.h"

#include <assert.h>

#include <algorithm>

namespace {

enum {
    TIM_ID = 0x10,
    TIM_HAS_CLUT = 0x08,
    TIM_BLOCK_HEADER = 12,
    GLYPH_W = 3,
    GLYPH_H = 5,
    GLYPH_ADVANCE = GLYPH_W + 1,
};

// A 3 x 5 dot font: rows top to bottom, '#' a dot.
struct Glyph {
    char c;
    const char* rows;
};

const Glyph FONT[] = {
    {'A', ".#. #.# ### #.# #.#"}, {'B', "##. #.# ##. #.# ##."}, {'C', ".## #.. #.. #.. .##"},
    {'D', "##. #.# #.# #.# ##."}, {'E', "### #.. ##. #.. ###"}, {'F', "### #.. ##. #.. #.."},
    {'G', ".## #.. #.# #.# .##"}, {'H', "#.# #.# ### #.# #.#"}, {'I', "### .#. .#. .#. ###"},
    {'J', "..# ..# ..# #.# .#."}, {'K', "#.# #.# ##. #.# #.#"}, {'L', "#.. #.. #.. #.. ###"},
    {'M', "#.# ### ### #.# #.#"}, {'N', "##. #.# #.# #.# #.#"}, {'O', ".#. #.# #.# #.# .#."},
    {'P', "##. #.# ##. #.. #.."}, {'Q', ".#. #.# #.# ##. .##"}, {'R', "##. #.# ##. #.# #.#"},
    {'S', ".## #.. .#. ..# ##."}, {'T', "### .#. .#. .#. .#."}, {'U', "#.# #.# #.# #.# ###"},
    {'V', "#.# #.# #.# #.# .#."}, {'W', "#.# #.# ### ### #.#"}, {'X', "#.# #.# .#. #.# #.#"},
    {'Y', "#.# #.# .#. .#. .#."}, {'Z', "### ..# .#. #.. ###"}, {'0', "### #.# #.# #.# ###"},
    {'1', ".#. ##. .#. .#. ###"}, {'2', "##. ..# .#. #.. ###"}, {'3', "##. ..# .#. ..# ##."},
    {'4', "#.# #.# ### ..# ..#"}, {'5', "### #.. ##. ..# ##."}, {'6', ".## #.. ### #.# ###"},
    {'7', "### ..# .#. .#. .#."}, {'8', "### #.# ### #.# ###"}, {'9', "### #.# ### ..# ##."},
    {' ', "... ... ... ... ..."}, {'-', "... ... ### ... ..."}, {'.', "... ... ... ... .#."},
    {':', "... .#. ... .#. ..."}, {'/', "..# ..# .#. #.. #.."}, {'?', "##. ..# .#. ... .#."},
    {',', "... ... ... .#. #.."}, {'!', ".#. .#. .#. ... .#."}, {'\'', ".#. .#. ... ... ..."},
    {'(', "..# .#. .#. .#. ..#"}, {')', "#.. .#. .#. .#. #.."}, {'+', "... .#. ### .#. ..."},
};

const Glyph& glyph(char c)
{
    for (const Glyph& g : FONT)
        if (g.c == c)
            return g;
    return glyph('?');
}

void put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

int texels_per_unit(int depth)
{
    return 16 / depth;
}

}  // namespace

Picture picture_make(int depth, int width, int height, int vram_x, int vram_y, int clut_x, int clut_y,
                     const std::vector<uint16_t>& colours)
{
    assert((depth == 4 || depth == 8) && width % texels_per_unit(depth) == 0);
    Picture p;
    p.depth = depth;
    p.width = width;
    p.height = height;
    p.vram_x = vram_x;
    p.vram_y = vram_y;
    p.texels.assign((size_t)width * height, 0);
    p.clut_x = clut_x;
    p.clut_y = clut_y;
    p.clut_width = 1 << depth;
    p.clut_height = 1;
    p.clut.assign((size_t)p.clut_width, 0);
    std::copy(colours.begin(), colours.begin() + std::min(colours.size(), p.clut.size()), p.clut.begin());
    return p;
}

void picture_fill(Picture& picture, int x, int y, int w, int h, uint8_t index)
{
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, picture.width), y1 = std::min(y + h, picture.height);
    for (int row = y0; row < y1; row++)
        for (int column = x0; column < x1; column++)
            picture.texels[(size_t)row * picture.width + column] = index;
}

void picture_frame(Picture& picture, int x, int y, int w, int h, uint8_t index)
{
    picture_fill(picture, x, y, w, 1, index);
    picture_fill(picture, x, y + h - 1, w, 1, index);
    picture_fill(picture, x, y, 1, h, index);
    picture_fill(picture, x + w - 1, y, 1, h, index);
}

void picture_text(Picture& picture, int x, int y, int scale, const std::string& text, uint8_t index)
{
    for (size_t i = 0; i < text.size(); i++) {
        const char* rows = glyph(text[i]).rows;
        int left = x + (int)i * GLYPH_ADVANCE * scale;
        for (int row = 0; row < GLYPH_H; row++)
            for (int column = 0; column < GLYPH_W; column++)
                if (rows[row * (GLYPH_W + 1) + column] == '#')
                    picture_fill(picture, left + column * scale, y + row * scale, scale, scale, index);
    }
}

void picture_glyph(Picture& picture, int x, int y, int scale_x, const int row_heights[GLYPH_ROWS], char c,
                   uint8_t index)
{
    const char* rows = glyph(c).rows;
    for (int row = 0; row < GLYPH_H; row++) {
        for (int column = 0; column < GLYPH_W; column++)
            if (rows[row * (GLYPH_W + 1) + column] == '#')
                picture_fill(picture, x + column * scale_x, y, scale_x, row_heights[row], index);
        y += row_heights[row];
    }
}

void picture_label(Picture& picture, int x, int y, int w, int h, int scale, const std::string& text,
                   uint8_t index)
{
    int columns = std::max<int>(1, (int)text.size() * GLYPH_ADVANCE - 1);
    scale = std::max(1, std::min({scale, w / columns, h / GLYPH_H}));
    int text_w = columns * scale, text_h = GLYPH_H * scale;
    picture_text(picture, x + (w - text_w) / 2, y + (h - text_h) / 2, scale, text, index);
}

std::vector<uint8_t> tim_build(const Picture& picture)
{
    std::vector<uint8_t> out;
    put32(out, TIM_ID);
    put32(out, (picture.depth == 4 ? 0u : 1u) | TIM_HAS_CLUT);
    put32(out, (uint32_t)(TIM_BLOCK_HEADER + picture.clut.size() * 2));
    put16(out, (unsigned)picture.clut_x);
    put16(out, (unsigned)picture.clut_y);
    put16(out, (unsigned)picture.clut_width);
    put16(out, (unsigned)picture.clut_height);
    for (uint16_t colour : picture.clut)
        put16(out, colour);
    size_t pixel_bytes = picture.texels.size() * (size_t)picture.depth / 8;
    put32(out, (uint32_t)(TIM_BLOCK_HEADER + pixel_bytes));
    put16(out, (unsigned)picture.vram_x);
    put16(out, (unsigned)picture.vram_y);
    put16(out, (unsigned)(picture.width / texels_per_unit(picture.depth)));
    put16(out, (unsigned)picture.height);
    if (picture.depth == 8) {
        out.insert(out.end(), picture.texels.begin(), picture.texels.end());
    } else {
        for (size_t i = 0; i < picture.texels.size(); i += 2)
            out.push_back((uint8_t)((picture.texels[i] & 0xF) | (picture.texels[i + 1] & 0xF) << 4));
    }
    return out;
}
