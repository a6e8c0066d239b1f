#include "psx/gpu.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "psx/gpu_hires.h"
#include "psx/gpu_raster.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/pgxp.h"
#include "psx/system.h"

alignas(64) uint16_t g_vram[GPU_VRAM_HEIGHT][GPU_VRAM_WIDTH];

struct GpuState {
    int32_t page_x, page_y;
    int32_t depth;
    int32_t blend;
    int32_t dither;
    int32_t flip_x, flip_y;
    int32_t win_mask_x, win_mask_y;
    int32_t win_off_x, win_off_y;
    int32_t clip_x1, clip_y1, clip_x2, clip_y2;
    int32_t off_x, off_y;
    int32_t set_mask, check_mask;
    int32_t disp_x, disp_y;
    int32_t disp_w, disp_h;
    int32_t disp_rgb24;
    int32_t disp_on;
};


enum {
    CMD_WORDS = 256,  // the longest command: a polyline is cut off there
    POLYLINE_END_MASK = 0xF000F000u,
    POLYLINE_END = 0x50005000u,
    // The largest picture handed out: the whole memory at the renderer's
    // largest scale.
    PICTURE_MAX_PIXELS = GPU_VRAM_WIDTH * 4 * GPU_VRAM_HEIGHT * 4,
    VRAM_BYTES = GPU_VRAM_WIDTH * GPU_VRAM_HEIGHT * 2,
};

// Rectangle sizes by the command's size field; 0 takes a size word.
static const int SIZES[4] = {0, 1, 8, 16};

static GpuState s_gpu;

// The command being collected, and the console address of each word (0 for
// words passed by value).
static uint32_t s_cmd[CMD_WORDS];
static uint32_t s_cmd_src[CMD_WORDS];
static int s_cmd_len;

// An upload through GP0: the destination block, the pixels written so far
// (also as a column and row within the block) and the data words still due.
static int s_xfer_x, s_xfer_y, s_xfer_w, s_xfer_h;
static int s_xfer_pos, s_xfer_col, s_xfer_row;
static int s_xfer_left;

static uint32_t* s_picture;
static size_t s_picture_size;

// A setting, not state: it outlives a reset.
static GpuPolygonStandIn s_polygon_stand_in;

// ------------------------------------------------------------- word fields

static int32_t sign_extend_11(uint32_t value)
{
    return (int32_t)((value & 0x7FF) ^ 0x400) - 0x400;
}

static void set_colour(Vertex* v, uint32_t word)
{
    v->r = (int32_t)(word & 0xFF);
    v->g = (int32_t)(word >> 8 & 0xFF);
    v->b = (int32_t)(word >> 16 & 0xFF);
}

static void set_position(Vertex* v, uint32_t word)
{
    v->x = sign_extend_11(word) + s_gpu.off_x;
    v->y = sign_extend_11(word >> 16) + s_gpu.off_y;
}

static void set_uv(Vertex* v, uint32_t word)
{
    v->u = (int32_t)(word & 0xFF);
    v->v = (int32_t)(word >> 8 & 0xFF);
}

// The size word of copies and uploads: 0 stands for the whole memory.
static int size_width(uint32_t word)
{
    return (int)((word - 1) & GPU_X_MASK) + 1;
}

static int size_height(uint32_t word)
{
    return (int)(((word >> 16) - 1) & GPU_Y_MASK) + 1;
}

static uint16_t to_15bit(uint32_t rgb24)
{
    return (uint16_t)((rgb24 >> 3 & 0x1F) | (rgb24 >> 11 & 0x1F) << 5 | (rgb24 >> 19 & 0x1F) << 10);
}

static GpuEnv current_env()
{
    return {s_gpu.clip_x1,   s_gpu.clip_y1,   s_gpu.clip_x2,   s_gpu.clip_y2,    s_gpu.win_mask_x,
            s_gpu.win_mask_y, s_gpu.win_off_x, s_gpu.win_off_y, s_gpu.set_mask, s_gpu.check_mask};
}

// A primitive with the state's texture page, depth and blend mode.
static GpuPrim state_prim()
{
    GpuPrim p = {};
    p.blend = s_gpu.blend;
    p.page_x = s_gpu.page_x;
    p.page_y = s_gpu.page_y;
    p.depth = s_gpu.depth;
    return p;
}

static void set_clut(GpuPrim* p, uint32_t uv_word)
{
    p->clut_x = (int32_t)(uv_word >> 16 & 0x3F) * 16;
    p->clut_y = (int32_t)(uv_word >> 22 & 0x1FF);
}

// ----------------------------------------------------------- environment

void gpu_set_draw_mode(uint32_t e1)
{
    s_gpu.page_x = (int32_t)(e1 & 0xF) * 64;
    s_gpu.page_y = (int32_t)(e1 >> 4 & 1) * 256;
    s_gpu.blend = (int32_t)(e1 >> 5 & 3);
    s_gpu.depth = (int32_t)(e1 >> 7 & 3);
    s_gpu.dither = (int32_t)(e1 >> 9 & 1);
    s_gpu.flip_x = (int32_t)(e1 >> 12 & 1);
    s_gpu.flip_y = (int32_t)(e1 >> 13 & 1);
}

// The texture page in the upper half of a polygon's second UV word.
static void set_texture_page(uint32_t page)
{
    s_gpu.page_x = (int32_t)(page & 0xF) * 64;
    s_gpu.page_y = (int32_t)(page >> 4 & 1) * 256;
    s_gpu.blend = (int32_t)(page >> 5 & 3);
    s_gpu.depth = (int32_t)(page >> 7 & 3);
}

void gpu_set_texture_window(uint32_t e2)
{
    s_gpu.win_mask_x = (int32_t)(e2 & 0x1F);
    s_gpu.win_mask_y = (int32_t)(e2 >> 5 & 0x1F);
    s_gpu.win_off_x = (int32_t)(e2 >> 10 & 0x1F);
    s_gpu.win_off_y = (int32_t)(e2 >> 15 & 0x1F);
}

void gpu_set_draw_area(int x1, int y1, int x2, int y2)
{
    s_gpu.clip_x1 = x1 & GPU_X_MASK;
    s_gpu.clip_y1 = y1 & GPU_Y_MASK;
    s_gpu.clip_x2 = x2 & GPU_X_MASK;
    s_gpu.clip_y2 = y2 & GPU_Y_MASK;
}

void gpu_set_draw_offset(int x, int y)
{
    s_gpu.off_x = sign_extend_11((uint32_t)x);
    s_gpu.off_y = sign_extend_11((uint32_t)y);
}

static void environment_command(uint32_t word)
{
    switch (word >> 24) {
    case 0xE1:
        gpu_set_draw_mode(word);
        break;
    case 0xE2:
        gpu_set_texture_window(word);
        break;
    case 0xE3:
        s_gpu.clip_x1 = (int32_t)(word & 0x3FF);
        s_gpu.clip_y1 = (int32_t)(word >> 10 & 0x1FF);
        break;
    case 0xE4:
        s_gpu.clip_x2 = (int32_t)(word & 0x3FF);
        s_gpu.clip_y2 = (int32_t)(word >> 10 & 0x1FF);
        break;
    case 0xE5:
        s_gpu.off_x = sign_extend_11(word);
        s_gpu.off_y = sign_extend_11(word >> 11);
        break;
    case 0xE6:
        s_gpu.set_mask = (int32_t)(word & 1);
        s_gpu.check_mask = (int32_t)(word >> 1 & 1);
        break;
    default:
        break;
    }
}

void gpu_set_display(int x, int y, int w, int h, int rgb24)
{
    s_gpu.disp_x = x & GPU_X_MASK;
    s_gpu.disp_y = y & GPU_Y_MASK;
    s_gpu.disp_w = w;
    s_gpu.disp_h = h;
    s_gpu.disp_rgb24 = rgb24;
}

void gpu_set_display_enabled(int enabled)
{
    s_gpu.disp_on = enabled;
}

int gpu_display_width()
{
    return s_gpu.disp_w;
}

int gpu_display_lines()
{
    return s_gpu.disp_h;
}

// -------------------------------------------------------------- polygons

// The renderer's copy of a vertex, at its precise position when the
// geometry engine stored the position word that was read.
static HiresVertex hires_vertex(const Vertex& v, uint32_t position_word, uint32_t position_src)
{
    HiresVertex h = {(float)v.x, (float)v.y, 0.0f, v.r, v.g, v.b, v.u, v.v};
    PgxpVertex precise;
    if (g_pgxp_enabled && position_src && pgxp_lookup(position_src, position_word, &precise)) {
        h.x = (float)s_gpu.off_x + precise.x;
        h.y = (float)s_gpu.off_y + precise.y;
        h.z = precise.z;
    }
    return h;
}

// A triangle goes to the renderer when its edges fit; one that is flat at
// native resolution still goes when precise depths place all its vertices.
static void hand_triangle(const GpuPrim& p, const GpuEnv& e, const Vertex* v, const HiresVertex* h, int i, int j,
                          int k)
{
    if (!gpu_edge_fits(v[i].x, v[i].y, v[j].x, v[j].y) || !gpu_edge_fits(v[j].x, v[j].y, v[k].x, v[k].y) ||
        !gpu_edge_fits(v[k].x, v[k].y, v[i].x, v[i].y))
        return;
    bool precise = h[i].z > 0 && h[j].z > 0 && h[k].z > 0;
    if (!precise && gpu_triangle_area(v[i], v[j], v[k]) == 0)
        return;
    hires_triangle(p, e, h[i], h[j], h[k]);
}

static void hand_polygon(const GpuPrim& p, const GpuEnv& e, const Vertex* v, const uint32_t* position_word,
                         const uint32_t* position_src, int count)
{
    if (s_polygon_stand_in && s_cmd_src[0] && s_polygon_stand_in(s_cmd_src[0], e, s_gpu.off_x, s_gpu.off_y))
        return;
    HiresVertex h[4];
    for (int i = 0; i < count; i++)
        h[i] = hires_vertex(v[i], position_word[i], position_src[i]);
    hand_triangle(p, e, v, h, 0, 1, 2);
    if (count == 4)
        hand_triangle(p, e, v, h, 1, 2, 3);
}

static void polygon_command()
{
    const uint32_t op = s_cmd[0] >> 24;
    const bool raw = op & 0x01, semi = op & 0x02, textured = op & 0x04, quad = op & 0x08, gouraud = op & 0x10;
    const int count = quad ? 4 : 3;
    Vertex v[4];
    uint32_t position_word[4], position_src[4];
    uint32_t uv_word[4] = {};
    uint32_t colour = s_cmd[0];
    int next = 1;
    for (int i = 0; i < count; i++) {
        if (i > 0 && gouraud)
            colour = s_cmd[next++];
        position_word[i] = s_cmd[next];
        position_src[i] = s_cmd_src[next++];
        if (textured)
            uv_word[i] = s_cmd[next++];
        set_colour(&v[i], colour);
        set_position(&v[i], position_word[i]);
        set_uv(&v[i], uv_word[i]);
    }
    if (textured)
        set_texture_page(uv_word[1] >> 16);
    GpuPrim p = state_prim();
    p.textured = textured;
    p.raw = raw && textured;
    p.semi = semi;
    p.gouraud = gouraud;
    p.dither = s_gpu.dither && (gouraud || (textured && !raw));
    if (textured)
        set_clut(&p, uv_word[0]);
    const GpuEnv e = current_env();
    gpu_draw_triangle(p, e, v[0], v[1], v[2]);
    if (quad)
        gpu_draw_triangle(p, e, v[1], v[2], v[3]);
    if (hires_scale())
        hand_polygon(p, e, v, position_word, position_src, count);
}

// ------------------------------------------------------------ rectangles

static void rectangle_command()
{
    const uint32_t op = s_cmd[0] >> 24;
    const bool textured = op & 0x04;
    const int size = (int)(op >> 3 & 3);
    GpuPrim p = state_prim();
    p.textured = textured;
    p.raw = (op & 0x01) && textured;
    p.semi = (op & 0x02) != 0;
    Vertex corner = {};
    set_colour(&corner, s_cmd[0]);
    set_position(&corner, s_cmd[1]);
    int next = 2;
    if (textured) {
        set_uv(&corner, s_cmd[next]);
        set_clut(&p, s_cmd[next++]);
    }
    int w = SIZES[size], h = SIZES[size];
    if (size == 0) {
        w = (int)(s_cmd[next] & 0x3FF);
        h = (int)(s_cmd[next] >> 16 & 0x1FF);
    }
    const GpuEnv e = current_env();
    if (hires_scale())
        hires_rectangle(p, e, corner.x, corner.y, w, h, corner.r, corner.g, corner.b, corner.u, corner.v,
                        s_gpu.flip_x, s_gpu.flip_y);
    gpu_draw_rectangle(p, e, corner, w, h, s_gpu.flip_x, s_gpu.flip_y);
}

// ----------------------------------------------------------------- lines

static HiresVertex line_vertex(const Vertex& v)
{
    return {(float)v.x, (float)v.y, 0.0f, v.r, v.g, v.b, 0, 0};
}

// A line takes its words up to `length`: the first colour and position, then
// for each further vertex its colour word (Gouraud only) and its position. A
// colour word without its position is left out.
static void line_command(int length)
{
    const uint32_t op = s_cmd[0] >> 24;
    const bool gouraud = op & 0x10;
    GpuPrim p = state_prim();
    p.semi = (op & 0x02) != 0;
    p.gouraud = gouraud;
    p.dither = s_gpu.dither && gouraud;
    const GpuEnv e = current_env();
    const int words_per_vertex = gouraud ? 2 : 1;
    Vertex a = {};
    set_colour(&a, s_cmd[0]);
    set_position(&a, s_cmd[1]);
    for (int next = 2; next + words_per_vertex <= length; next += words_per_vertex) {
        Vertex b = {};
        set_colour(&b, gouraud ? s_cmd[next] : s_cmd[0]);
        set_position(&b, s_cmd[next + words_per_vertex - 1]);
        if (gpu_edge_fits(a.x, a.y, b.x, b.y)) {
            gpu_draw_line(p, e, a, b);
            if (hires_scale())
                hires_line(p, e, line_vertex(a), line_vertex(b));
        }
        a = b;
    }
}

// ------------------------------------------------------ blocks and copies

static void fill_block(int x, int y, int w, int h, uint16_t colour)
{
    // Beyond the size of the memory a fill only repeats itself.
    int columns = std::min(w, (int)GPU_VRAM_WIDTH), rows = std::min(h, (int)GPU_VRAM_HEIGHT);
    x &= GPU_X_MASK;
    int first = std::min(columns, GPU_VRAM_WIDTH - x);
    for (int k = 0; k < rows; k++) {
        uint16_t* row = g_vram[(y + k) & GPU_Y_MASK];
        std::fill(row + x, row + x + first, colour);
        std::fill(row, row + (columns - first), colour);
    }
}

static void fill_rect(int x, int y, int w, int h, uint32_t rgb24)
{
    uint16_t colour = to_15bit(rgb24);
    if (w > 0 && h > 0)
        fill_block(x, y, w, h, colour);
    if (hires_scale())
        hires_fill(x & GPU_X_MASK, y & GPU_Y_MASK, w, h, colour);
}

void gpu_fill(int x, int y, int w, int h, uint32_t rgb24)
{
    fill_rect(x, y, w, h, rgb24);
}

static void fill_command()
{
    int width = (int)((s_cmd[2] & 0x3FF) + 15) & ~15;
    fill_rect((int)(s_cmd[1] & 0x3F0), (int)(s_cmd[1] >> 16 & 0x1FF), width, (int)(s_cmd[2] >> 16 & 0x1FF), s_cmd[0]);
}

// One pixel at a time in row order, each source pixel read when it is
// copied, so an overlapping copy repeats what it has just written.
static void move(int sx, int sy, int dx, int dy, int w, int h)
{
    const uint16_t set = s_gpu.set_mask ? 0x8000 : 0;
    const uint16_t check = s_gpu.check_mask ? 0x8000 : 0;
    for (int k = 0; k < h; k++) {
        const uint16_t* from = g_vram[(sy + k) & GPU_Y_MASK];
        uint16_t* to = g_vram[(dy + k) & GPU_Y_MASK];
        for (int l = 0; l < w; l++) {
            uint16_t* dst = &to[(dx + l) & GPU_X_MASK];
            if (!(*dst & check))
                *dst = from[(sx + l) & GPU_X_MASK] | set;
        }
    }
    if (hires_scale())
        hires_move(sx & GPU_X_MASK, sy & GPU_Y_MASK, dx & GPU_X_MASK, dy & GPU_Y_MASK, w, h, s_gpu.set_mask,
                   s_gpu.check_mask);
}

void gpu_move_image(int sx, int sy, int dx, int dy, int w, int h)
{
    if (w > 0 && h > 0)
        move(sx, sy, dx, dy, w, h);
}

static void copy_command()
{
    move((int)(s_cmd[1] & 0x3FF), (int)(s_cmd[1] >> 16 & 0x1FF), (int)(s_cmd[2] & 0x3FF),
         (int)(s_cmd[2] >> 16 & 0x1FF), size_width(s_cmd[3]), size_height(s_cmd[3]));
}

static void upload_command()
{
    s_xfer_x = (int)(s_cmd[1] & 0x3FF);
    s_xfer_y = (int)(s_cmd[1] >> 16 & 0x1FF);
    s_xfer_w = size_width(s_cmd[2]);
    s_xfer_h = size_height(s_cmd[2]);
    s_xfer_pos = s_xfer_col = s_xfer_row = 0;
    s_xfer_left = (s_xfer_w * s_xfer_h + 1) / 2;
}

static void upload_pixel(uint16_t pixel)
{
    if (s_xfer_pos >= s_xfer_w * s_xfer_h)
        return;
    g_vram[(s_xfer_y + s_xfer_row) & GPU_Y_MASK][(s_xfer_x + s_xfer_col) & GPU_X_MASK] = pixel;
    s_xfer_pos++;
    if (++s_xfer_col == s_xfer_w) {
        s_xfer_col = 0;
        s_xfer_row++;
    }
}

static void upload_word(uint32_t word)
{
    upload_pixel((uint16_t)word);
    upload_pixel((uint16_t)(word >> 16));
    if (--s_xfer_left == 0 && hires_scale())
        hires_copy_from_original(s_xfer_x, s_xfer_y, s_xfer_w, s_xfer_h);
}

// Whether w x h pixels at `data` lie in console memory.
static bool image_in_memory(int w, int h, uint32_t data)
{
    return psx_mapped_contains(data, (uint64_t)w * (uint64_t)h * 2);
}

int gpu_load_image(int x, int y, int w, int h, uint32_t data)
{
    if (w <= 0 || h <= 0)
        return 1;
    if (!image_in_memory(w, h, data))
        return 0;
    const uint8_t* from = psx_ptr_as<const uint8_t>(data);
    for (int k = 0; k < h; k++) {
        uint16_t* row = g_vram[(y + k) & GPU_Y_MASK];
        for (int l = 0; l < w; l++, from += 2)
            row[(x + l) & GPU_X_MASK] = psx_read16(from);
    }
    if (hires_scale())
        hires_copy_from_original(x & GPU_X_MASK, y & GPU_Y_MASK, w, h);
    return 1;
}

int gpu_store_image(int x, int y, int w, int h, uint32_t data)
{
    if (w <= 0 || h <= 0)
        return 1;
    if (!image_in_memory(w, h, data))
        return 0;
    uint8_t* to = psx_ptr_as<uint8_t>(data);
    for (int k = 0; k < h; k++) {
        const uint16_t* row = g_vram[(y + k) & GPU_Y_MASK];
        for (int l = 0; l < w; l++, to += 2)
            psx_write16(to, row[(x + l) & GPU_X_MASK]);
    }
    return 1;
}

// ---------------------------------------------------------------- intake

// The length of the command that `word0` starts, 0 for a polyline (which
// runs to its terminator).
static int command_length(uint32_t word0)
{
    const uint32_t op = word0 >> 24;
    switch (op >> 5) {
    case 0:
        return op == 0x02 ? 3 : 1;
    case 1: {
        int vertices = (op & 0x08) ? 4 : 3;
        int textured = (int)(op >> 2 & 1), gouraud = (int)(op >> 4 & 1);
        return 1 + vertices * (1 + textured) + gouraud * (vertices - 1);
    }
    case 2:
        if (op & 0x08)
            return 0;
        return (op & 0x10) ? 4 : 3;
    case 3:
        return 2 + (int)(op >> 2 & 1) + ((op >> 3 & 3) == 0 ? 1 : 0);
    case 4:
        return 4;
    case 5:
    case 6:
        return 3;
    default:
        return 1;
    }
}

static void execute(int length)
{
    const uint32_t op = s_cmd[0] >> 24;
    switch (op >> 5) {
    case 0:
        if (op == 0x02)
            fill_command();
        break;
    case 1:
        polygon_command();
        break;
    case 2:
        line_command(length);
        break;
    case 3:
        rectangle_command();
        break;
    case 4:
        copy_command();
        break;
    case 5:
        upload_command();
        break;
    case 6:
        break;  // reading back goes through gpu_store_image only
    default:
        environment_command(s_cmd[0]);
        break;
    }
}

// A polyline ends at a terminator word once it has two vertices; one that
// fills the buffer is drawn with what it has and the overflowing word is
// dropped.
static void polyline_word(uint32_t word)
{
    const bool gouraud = s_cmd[0] >> 28 & 1;
    const int index = s_cmd_len - 1;
    if (index >= (gouraud ? 4 : 3) && (word & POLYLINE_END_MASK) == POLYLINE_END) {
        execute(index);
        s_cmd_len = 0;
    } else if (s_cmd_len == CMD_WORDS) {
        execute(CMD_WORDS - 1);
        s_cmd_len = 0;
    }
}

static void gp0(uint32_t word, uint32_t source)
{
    if (s_xfer_left > 0) {
        upload_word(word);
        return;
    }
    s_cmd[s_cmd_len] = word;
    s_cmd_src[s_cmd_len] = source;
    s_cmd_len++;
    const int length = command_length(s_cmd[0]);
    if (length == 0) {
        polyline_word(word);
    } else if (s_cmd_len >= length) {
        execute(length);
        s_cmd_len = 0;
    }
}

void gpu_gp0(uint32_t word)
{
    gp0(word, 0);
}

int gpu_gp0_words(uint32_t address, int count)
{
    if (count <= 0)
        return 1;
    if (!psx_mapped_contains(address, (uint64_t)count * 4))
        return 0;
    for (int i = 0; i < count; i++) {
        uint32_t source = address + 4 * (uint32_t)i;
        gp0(psx_read32(psx_ptr(source)), source);
    }
    return 1;
}

// --------------------------------------------------------------- display

static uint32_t expand5(uint32_t c)
{
    return c << 3 | c >> 2;
}

static uint32_t rgba(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | b << 16 | g << 8 | r;
}

static uint32_t rgba_of_15bit(uint16_t c)
{
    return rgba(expand5(c & 31), expand5(c >> 5 & 31), expand5(c >> 10 & 31));
}

// A byte of video memory as the console lays it out (each pixel low byte
// first), the address taken modulo the memory's size.
static uint32_t vram_byte(uint32_t address)
{
    address %= VRAM_BYTES;
    uint16_t pixel = g_vram[address / 2048][(address % 2048) / 2];
    return (address & 1) ? pixel >> 8 : pixel & 0xFF;
}

static void read_15bit(uint32_t* out)
{
    for (int y = 0; y < s_gpu.disp_h; y++) {
        const uint16_t* row = g_vram[(s_gpu.disp_y + y) & GPU_Y_MASK];
        for (int x = 0; x < s_gpu.disp_w; x++)
            *out++ = rgba_of_15bit(row[(s_gpu.disp_x + x) & GPU_X_MASK]);
    }
}

// Three bytes per pixel; a pixel that straddles the end of a row takes its
// last bytes from the start of the next row (row 0 after the last).
static void read_24bit(uint32_t* out)
{
    for (int y = 0; y < s_gpu.disp_h; y++) {
        uint32_t row = (uint32_t)((s_gpu.disp_y + y) & GPU_Y_MASK) * 2048;
        for (int x = 0; x < s_gpu.disp_w; x++) {
            uint32_t at = row + (uint32_t)(2 * s_gpu.disp_x + 3 * x) % 2048;
            *out++ = rgba(vram_byte(at), vram_byte(at + 1), vram_byte(at + 2));
        }
    }
}

// Makes room for `pixels` output pixels; on failure the buffer is given up.
static bool reserve_picture(size_t pixels)
{
    if (pixels <= s_picture_size)
        return true;
    uint32_t* grown = (uint32_t*)realloc(s_picture, pixels * sizeof *s_picture);
    if (!grown) {
        free(s_picture);
        s_picture = nullptr;
        s_picture_size = 0;
        return false;
    }
    s_picture = grown;
    s_picture_size = pixels;
    return true;
}

const uint32_t* gpu_display_rgba(int* w, int* h)
{
    if (s_gpu.disp_w <= 0 || s_gpu.disp_h <= 0 || !s_gpu.disp_on)
        return nullptr;
    const int renderer = s_gpu.disp_rgb24 ? 0 : hires_scale();
    const uint64_t scale = (uint64_t)std::max(1, renderer);
    const uint64_t width = (uint64_t)s_gpu.disp_w * scale, height = (uint64_t)s_gpu.disp_h * scale;
    if (width > PICTURE_MAX_PIXELS || height > PICTURE_MAX_PIXELS || width * height > PICTURE_MAX_PIXELS)
        return nullptr;
    if (!reserve_picture((size_t)(width * height)))
        return nullptr;
    if (renderer)
        hires_read(s_picture, s_gpu.disp_x, s_gpu.disp_y, s_gpu.disp_w, s_gpu.disp_h);
    else if (s_gpu.disp_rgb24)
        read_24bit(s_picture);
    else
        read_15bit(s_picture);
    *w = (int)width;
    *h = (int)height;
    return s_picture;
}

// ------------------------------------------------------------ the host

void gpu_reset()
{
    memset(g_vram, 0, sizeof g_vram);
    s_gpu = {};
    s_gpu.clip_x2 = GPU_X_MASK;
    s_gpu.clip_y2 = GPU_Y_MASK;
    s_gpu.disp_w = 320;
    s_gpu.disp_h = 240;
    s_cmd_len = 0;
    s_xfer_left = 0;
    hires_copy_from_original(0, 0, GPU_VRAM_WIDTH, GPU_VRAM_HEIGHT);
}
PSX_RUN_RESET(gpu_reset);

void gpu_set_enhancements(int scale, int precise_vertices, int texture_filter)
{
    g_pgxp_enabled = precise_vertices ? 1 : 0;
    hires_configure((scale >= 2 || precise_vertices) ? scale : 0);
    hires_set_texture_filter(precise_vertices && texture_filter);
}

void gpu_set_polygon_stand_in(GpuPolygonStandIn stand_in)
{
    s_polygon_stand_in = stand_in;
}

void gpu_skip_frame()
{
    hires_discard();
}

static void put16(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void put32(uint8_t* p, uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

// A 24-bit BMP of the whole memory, rows top to bottom.
static void write_bmp(FILE* file)
{
    constexpr int HEADER = 54, ROW = GPU_VRAM_WIDTH * 3;
    uint8_t header[HEADER] = {'B', 'M'};
    put32(header + 2, HEADER + ROW * (int)GPU_VRAM_HEIGHT);
    put32(header + 10, HEADER);
    put32(header + 14, 40);
    put32(header + 18, GPU_VRAM_WIDTH);
    put32(header + 22, (uint32_t)-GPU_VRAM_HEIGHT);
    put16(header + 26, 1);
    put16(header + 28, 24);
    fwrite(header, 1, sizeof header, file);
    uint8_t row[ROW];
    for (const auto& pixels : g_vram) {
        uint8_t* out = row;
        for (uint16_t c : pixels) {
            *out++ = (uint8_t)expand5(c >> 10 & 31);
            *out++ = (uint8_t)expand5(c >> 5 & 31);
            *out++ = (uint8_t)expand5(c & 31);
        }
        fwrite(row, 1, sizeof row, file);
    }
}

void gpu_debug_dump(const char* path)
{
    FILE* file = fopen(path, "wb");
    psx_log("GPU: display %s at %d,%d size %dx%d%s; draw area %d,%d-%d,%d offset %d,%d", s_gpu.disp_on ? "on" : "off",
            s_gpu.disp_x, s_gpu.disp_y, s_gpu.disp_w, s_gpu.disp_h, s_gpu.disp_rgb24 ? " (24-bit)" : "",
            s_gpu.clip_x1, s_gpu.clip_y1, s_gpu.clip_x2, s_gpu.clip_y2, s_gpu.off_x, s_gpu.off_y);
    if (!file)
        return;
    write_bmp(file);
    fclose(file);
}
