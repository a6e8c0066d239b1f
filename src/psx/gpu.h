#pragma once

#include <stdint.h>

// The graphics processor: 1024 x 512 pixels of 16-bit video memory, the GP0
// command stream that the GPU library feeds from its ordering tables, the
// native rasteriser behind it, image transfers and the displayed picture.
//
// Pixel format: bits 0-4 red, 5-9 green, 10-14 blue, bit 15 the mask and
// semi-transparency flag. Every access to video memory wraps: column x is
// taken as x & 0x3FF and row y as y & 0x1FF; nothing is clipped against the
// edges of memory.

enum {
    GPU_VRAM_WIDTH = 1024,
    GPU_VRAM_HEIGHT = 512,
    GPU_X_MASK = GPU_VRAM_WIDTH - 1,
    GPU_Y_MASK = GPU_VRAM_HEIGHT - 1,
};

extern uint16_t g_vram[GPU_VRAM_HEIGHT][GPU_VRAM_WIDTH];

// How one primitive is drawn, decided when its command is executed. The
// enhancement renderer receives the same record.
struct GpuPrim {
    int32_t textured;
    int32_t raw;  // texture not modulated by the vertex colour
    int32_t semi;  // semi-transparent
    int32_t gouraud;
    int32_t dither;
    int32_t blend;  // semi-transparency mode 0-3
    int32_t page_x, page_y;  // texture page, in pixels
    int32_t depth;  // 0 4-bit indexed, 1 8-bit indexed, 2 and 3 15-bit direct
    int32_t clut_x, clut_y;
};

// The drawing environment in force when a primitive was executed.
struct GpuEnv {
    int32_t clip_x1, clip_y1, clip_x2, clip_y2;  // draw area, inclusive
    int32_t win_mask_x, win_mask_y;  // texture window, in units of 8 texels
    int32_t win_off_x, win_off_y;
    int32_t set_mask;  // force bit 15 on every pixel drawn
    int32_t check_mask;  // leave pixels whose bit 15 is set alone
};

// Power-on state: video memory black, draw and display state at their
// defaults, no command or upload under way.
void gpu_reset();

// Feeds one GP0 word that has no address of its own (passed by value).
void gpu_gp0(uint32_t word);
// Feeds `count` words read from console memory at `address`, each tagged with
// its own address. Returns 0 and feeds nothing when the words do not all lie
// in console memory.
int gpu_gp0_words(uint32_t address, int count);

void gpu_set_draw_area(int x1, int y1, int x2, int y2);
// The low 11 bits of x and y, sign-extended.
void gpu_set_draw_offset(int x, int y);
// The draw-mode word, as GP0 command 0xE1.
void gpu_set_draw_mode(uint32_t e1);
// The texture-window word, as GP0 command 0xE2.
void gpu_set_texture_window(uint32_t e2);
void gpu_set_display(int x, int y, int w, int h, int rgb24);
void gpu_set_display_enabled(int enabled);

// Sets every pixel of the block to the 24-bit colour (bits 0-7 red, 8-15
// green, 16-23 blue) reduced to 15 bits, ignoring the draw area and masks.
void gpu_fill(int x, int y, int w, int h, uint32_t rgb24);
// Image transfers between video memory and w x h 16-bit pixels, row after
// row, at console address `data`. They return 0 and do nothing when the
// pixels do not all lie in console memory.
int gpu_load_image(int x, int y, int w, int h, uint32_t data);
int gpu_store_image(int x, int y, int w, int h, uint32_t data);
// Copies a block within video memory one pixel at a time, honouring the mask
// settings; nothing when w or h <= 0.
void gpu_move_image(int sx, int sy, int dx, int dy, int w, int h);

// The displayed picture as *w x *h pixels of 0xAABBGGRR (bytes R, G, B, 255),
// or null when nothing is displayed. Valid until the next call.
const uint32_t* gpu_display_rgba(int* w, int* h);
int gpu_display_width();
int gpu_display_lines();

// The host's picture enhancements; (1, 0, 0) is the console's own picture.
void gpu_set_enhancements(int scale, int precise_vertices, int texture_filter);

// Something the enhancement renderer draws in place of a polygon whose first
// word was read from console address `source`: 1 when it drew it, and the
// polygon's triangles then do not go to the renderer. Video memory always
// gets the polygon itself.
typedef int (*GpuPolygonStandIn)(uint32_t source, const GpuEnv& e, int off_x, int off_y);
// Null hands every polygon to the renderer as it is.
void gpu_set_polygon_stand_in(GpuPolygonStandIn stand_in);
// Drops the enhancement renderer's queued work of a frame that is not shown.
void gpu_skip_frame();
// Logs the display state and writes the whole video memory to `path` as a
// 24-bit BMP picture.
void gpu_debug_dump(const char* path);
