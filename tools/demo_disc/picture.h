#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// Placeholder pictures for the demo disc: indexed images with a colour table
// and their places in video memory, drawn with flat fills, frames and a
// small built-in font, and written as TIM files.

// A 15-bit console colour from 5-bit components. 0x0000 is transparent when
// drawn, so opaque black is given as 0x8000.
constexpr uint16_t rgb15(int r, int g, int b)
{
    return (r || g || b) ? (uint16_t)(r | g << 5 | b << 10) : 0x8000;
}

struct Picture {
    int depth = 4;            // bits per texel: 4 or 8
    int width = 0;            // in texels
    int height = 0;
    int vram_x = 0;           // pixel rectangle, in 16-bit video memory units
    int vram_y = 0;
    std::vector<uint8_t> texels;  // colour indices, row by row
    int clut_x = 0;           // colour table rectangle in video memory
    int clut_y = 0;
    int clut_width = 16;
    int clut_height = 1;
    std::vector<uint16_t> clut;  // clut_width * clut_height colours
};

// A blank picture (every texel index 0) with a colour table of one row of
// 16 (4-bit) or 256 (8-bit) entries, all 0 but for those given.
Picture picture_make(int depth, int width, int height, int vram_x, int vram_y, int clut_x, int clut_y,
                     const std::vector<uint16_t>& colours);

void picture_fill(Picture& picture, int x, int y, int w, int h, uint8_t index);
// A one-texel frame just inside the rectangle.
void picture_frame(Picture& picture, int x, int y, int w, int h, uint8_t index);
// Draws text (upper-case letters, digits, space and - . , : / ? ! ' ( ) +) with its
// top-left at (x, y), each font dot `scale` texels square. Characters the
// font lacks are drawn as '?'.
void picture_text(Picture& picture, int x, int y, int scale, const std::string& text, uint8_t index);
// One character of the font, each dot `scale_x` texels wide and each of
// its five rows as tall as given.
enum { GLYPH_ROWS = 5 };
void picture_glyph(Picture& picture, int x, int y, int scale_x, const int row_heights[GLYPH_ROWS], char c,
                   uint8_t index);
// Draws text centred on the rectangle, as large as fits it (at most `scale`).
void picture_label(Picture& picture, int x, int y, int w, int h, int scale, const std::string& text,
                   uint8_t index);

// The picture as a TIM file: identifier, flags (texel depth, colour table
// present), the colour table block, then the pixel block.
std::vector<uint8_t> tim_build(const Picture& picture);
