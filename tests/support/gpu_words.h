#pragma once

#include <stdint.h>

#include <initializer_list>
#include <string>

#include "psx/gpu.h"

// GP0 command words and views of video memory, for the tests of the GPU and
// of the libraries and game code that draw through it.

inline uint32_t pos(int x, int y)
{
    return ((uint32_t)x & 0x7FF) | ((uint32_t)y & 0x7FF) << 16;
}

inline uint32_t rgb(int r, int g, int b)
{
    return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16;
}

// A command word: the command byte over a colour.
inline uint32_t cmd(uint32_t op, uint32_t colour = 0)
{
    return op << 24 | colour;
}

// A UV word with the CLUT or texture-page half above it.
inline uint32_t uv(int u, int v, uint32_t high = 0)
{
    return (uint32_t)u | (uint32_t)v << 8 | high << 16;
}

inline uint32_t clut(int x, int y)
{
    return (uint32_t)(x / 16) | (uint32_t)y << 6;
}

// The texture-page half of a polygon's second UV word (and of the 0xE1
// draw-mode word): page column in units of 64, row 0/256, blend mode, depth.
inline uint32_t tpage(int x, int y, int blend, int depth)
{
    return (uint32_t)(x / 64) | (uint32_t)(y / 256) << 4 | (uint32_t)blend << 5 | (uint32_t)depth << 7;
}

inline void feed(std::initializer_list<uint32_t> words)
{
    for (uint32_t word : words)
        gpu_gp0(word);
}

inline uint16_t& vram(int x, int y)
{
    return g_vram[y & GPU_Y_MASK][x & GPU_X_MASK];
}

inline int red(int x, int y)
{
    return vram(x, y) & 31;
}

// The block as text, a line per row: '.' for a black pixel, '#' for any
// other.
inline std::string coverage(int x, int y, int w, int h)
{
    std::string text;
    for (int k = 0; k < h; k++) {
        for (int l = 0; l < w; l++)
            text += vram(x + l, y + k) ? '#' : '.';
        text += '\n';
    }
    return text;
}

// How many pixels of the block are not black.
inline int drawn_pixels(int x, int y, int w, int h)
{
    int count = 0;
    for (int k = 0; k < h; k++)
        for (int l = 0; l < w; l++)
            count += vram(x + l, y + k) != 0;
    return count;
}
