/*
 * Implements the graphics library's environment, image and ordering-table calls on the GPU model.
 * Environments become the GPU's draw area, offset, E1 draw mode and E2 texture window. Ordering
 * tables are chains of tags in console memory, each holding a 24-bit link and a word count;
 * ClearOTagR and AddPrim build them, and DrawOTag walks them and hands each tag's words to gp0. A
 * link outside console memory stops the walk and is logged, once per distinct link until the next
 * run.
 */
#include "psx/libgpu.h"

#include "psx/gpu.h"
#include "psx/libetc.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/system.h"

// The last bad link logged: a damaged table drawn every frame logs once,
// not sixty times a second.
static uint32_t s_logged_bad_link = LIBGPU_END_LINK;

static void libgpu_reset()
{
    s_logged_bad_link = LIBGPU_END_LINK;
}
PSX_RUN_RESET(libgpu_reset);

// Only the most recent bad link is remembered, so two bad links that alternate are both logged
// each time.
static void log_bad_link(uint32_t link)
{
    if (link == s_logged_bad_link)
        return;
    s_logged_bad_link = link;
    psx_log("LIBGPU: bad link %06x", link);
}

int ResetGraph(int mode)
{
    // The display is turned off in every mode; only mode 0 also resets the draw area to all of
    // VRAM and zeroes the offset and the E1 and E2 settings.
    gpu_set_display_enabled(0);
    if (mode == 0) {
        gpu_set_draw_area(0, 0, GPU_VRAM_WIDTH - 1, GPU_VRAM_HEIGHT - 1);
        gpu_set_draw_offset(0, 0);
        gpu_set_draw_mode(0xE1000000u);
        gpu_set_texture_window(0xE2000000u);
    }
    return 0;
}

int SetGraphDebug(int)
{
    return 0;
}

int DrawSync(int)
{
    return 0;
}

void* FntFlush(int)
{
    return nullptr;
}

void SetDispMask(int mask)
{
    gpu_set_display_enabled(mask ? 1 : 0);
}

void PutDispEnv(const DISPENV* env)
{
    gpu_set_display(env->disp.x, env->disp.y, env->disp.w, env->disp.h, env->isrgb24);
}

DISPENV* SetDefDispEnv(DISPENV* env, int x, int y, int w, int h)
{
    env->disp = {(int16_t)x, (int16_t)y, (int16_t)w, (int16_t)h};
    env->screen = {0, 0, 0, 0};
    env->isinter = env->isrgb24 = env->reverse = 0;
    return env;
}

void PutDrawEnv(const DRAWENV* env)
{
    const RECT& clip = env->clip;
    // The far edge is inclusive: a 320x240 clip at 0,0 gives the area 0..319 by 0..239.
    gpu_set_draw_area(clip.x, clip.y, clip.x + clip.w - 1, clip.y + clip.h - 1);
    gpu_set_draw_offset(env->ofs[0], env->ofs[1]);
    // dtd and dfe each keep only their low bit, at bits 9 and 10 beside the tpage bits.
    gpu_set_draw_mode(0xE1000000u | env->tpage | (uint32_t)(env->dtd & 1) << 9 | (uint32_t)(env->dfe & 1) << 10);
    uint32_t window = 0xE2000000u;
    if (env->tw.w != 0 && env->tw.h != 0) {
        // The window's mask is the negated size in units of 8 texels.
        window |= (uint32_t)((-env->tw.w >> 3) & 0x1F) | (uint32_t)((-env->tw.h >> 3) & 0x1F) << 5 |
                  (uint32_t)((env->tw.x >> 3) & 0x1F) << 10 | (uint32_t)((env->tw.y >> 3) & 0x1F) << 15;
    }
    // For example, tw.w = 64 gives (-64 >> 3) & 0x1F = 24 in bits 0-4; a zero width or height
    // leaves the bare E2 word.
    gpu_set_texture_window(window);
    if (env->isbg)
        gpu_fill(clip.x, clip.y, clip.w, clip.h, env->r0 | (uint32_t)env->g0 << 8 | (uint32_t)env->b0 << 16);
}

int LoadImage(const RECT* rect, const uint32_t* data)
{
    gpu_load_image(rect->x, rect->y, rect->w, rect->h, psx_addr(data));
    return 0;
}

int MoveImage(const RECT* rect, int x, int y)
{
    gpu_move_image(rect->x, rect->y, x, y, rect->w, rect->h);
    return 0;
}

static uint32_t xy_word(int x, int y)
{
    // Each coordinate is cut to 16 bits, x in the low half and y in the high half.
    return (uint16_t)x | (uint32_t)(uint16_t)y << 16;
}

int ClearImage(const RECT* rect, uint8_t r, uint8_t g, uint8_t b)
{
    // Through the command stream, so the GPU rounds the block to 16 pixels.
    gpu_gp0(0x02000000u | r | (uint32_t)g << 8 | (uint32_t)b << 16);
    gpu_gp0(xy_word(rect->x, rect->y));
    gpu_gp0(xy_word(rect->w, rect->h));
    return 0;
}

int ClearImage2(const RECT* rect, uint8_t r, uint8_t g, uint8_t b)
{
    return ClearImage(rect, r, g, b);
}

uint16_t GetTPage(int tp, int abr, int x, int y)
{
    // tp goes to bits 7-8 and abr to bits 5-6; GetTPage(0, 0, 640, 256) gives 10 from x and bit 4
    // from y, which is 0x1A.
    return (uint16_t)((tp & 3) << 7 | (abr & 3) << 5 | ((y >> 8) & 1) << 4 | ((x >> 6) & 0xF));
}

void SetSemiTrans(void* p, int abe)
{
    // Byte 7 is the top byte of the word after the tag; abe sets or clears its bit 1 and keeps the
    // other bits.
    uint8_t* code = (uint8_t*)p + 7;
    *code = abe ? (uint8_t)(*code | 2) : (uint8_t)(*code & ~2);
}

void SetLineF2(void* p)
{
    ((uint8_t*)p)[3] = 3;
    ((uint8_t*)p)[7] = 0x40;
}

// Replaces the link of the tag at `p`, keeping its count byte.
static void set_link(void* p, uint32_t link)
{
    psx_write32(p, (psx_read32(p) & 0xFF000000u) | link);
}

void AddPrim(void* ot, void* p)
{
    uint32_t link = psx_link(p);
    if (link == LIBGPU_END_LINK || psx_link(ot) == LIBGPU_END_LINK) {
        psx_log("LIBGPU: AddPrim: %s outside console memory", link == LIBGPU_END_LINK ? "packet" : "table");
        return;
    }
    // The packet takes the entry's old link and the entry then links to the packet, so the packets
    // added last to an entry are drawn first.
    set_link(p, libgpu_tag_link(psx_read32(ot)));
    set_link(ot, link);
}

void ClearOTagR(uint32_t* ot, int n)
{
    if (n <= 0)
        return;
    uint32_t first = psx_link(ot);
    // The whole table is checked before any entry is written.
    if (first == LIBGPU_END_LINK || !psx_link_target(first, (uint32_t)n * 4)) {
        psx_log("LIBGPU: ClearOTagR: table of %d entries outside console memory", n);
        return;
    }
    // Each later entry links to the entry before it, since first + 4 * (i - 1) is the address of
    // ot[i - 1]; a walk from ot[n - 1] reaches ot[0] and ends.
    ot[0] = LIBGPU_END_LINK;
    for (int i = 1; i < n; i++)
        ot[i] = first + 4 * (uint32_t)(i - 1);
}

int DrawOTag(const uint32_t* ot)
{
    // While frames are skipped the table is not walked and nothing is drawn.
    if (g_psx_skip_frames)
        return 0;
    uint32_t link = psx_link(ot);
    if (link == LIBGPU_END_LINK) {
        psx_log("LIBGPU: DrawOTag: table outside console memory");
        return 0;
    }
    // LIBGPU_MAX_TAGS bounds the walk, so a table whose links loop still ends.
    for (uint32_t tags = 0; tags < LIBGPU_MAX_TAGS && link != LIBGPU_END_LINK; tags++) {
        const void* tag = psx_link_target(link, 4);
        uint32_t count = tag ? libgpu_tag_count(psx_read32(tag)) : 0;
        // The tag and its words must all lie in the link's region.
        if (!tag || !psx_link_target(link, 4 * (count + 1))) {
            log_bad_link(link);
            break;
        }
        uint32_t address = psx_addr(tag);
        if (count)
            gpu_gp0_words(address + 4, (int)count);
        // A tag with a count of zero sends nothing but still passes on its link.
        link = libgpu_tag_link(psx_read32(tag));
    }
    return 0;
}
