#pragma once

#include <stdint.h>

// The GPU library: display and drawing environments, image transfers,
// packets and ordering tables, over the GPU of gpu.h. Drawing is
// synchronous: when DrawOTag returns every packet has been executed.
//
// Packets and ordering tables. A packet is a tag word followed by GP0
// words: bits 0-23 of the tag link to the next packet, bits 24-31 count the
// GP0 words that follow. An ordering table is an array of tags without words
// of their own. Links are 24-bit (psx_link, memory.h): console RAM below
// 0x200000, the library region as itself, 0xFFFFFF the end of a chain. So
// every table and packet lies in console RAM or the library region; one
// anywhere else gets no link, and the call that would link it logs and does
// nothing.

struct RECT {
    int16_t x, y, w, h;
};
static_assert(sizeof(RECT) == 8);

struct DISPENV {
    RECT disp;    // the displayed area of video memory
    RECT screen;  // not used
    uint8_t isinter, isrgb24, reverse, _reserved;
};
static_assert(sizeof(DISPENV) == 20 && __builtin_offsetof(DISPENV, isinter) == 16);

// The drawing environment's own packet; carried, never read.
struct DR_ENV {
    uint32_t tag;
    uint32_t tpage;
    uint32_t twin;
    uint32_t area[2];
    uint32_t offset;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0, w, h;
};
static_assert(sizeof(DR_ENV) == 36 && __builtin_offsetof(DR_ENV, x0) == 28);

struct DRAWENV {
    RECT clip;       // draw area
    int16_t ofs[2];  // drawing offset
    RECT tw;         // texture window
    uint16_t tpage;  // draw-mode bits of the 0xE1 word
    uint8_t dtd;     // dithering
    uint8_t dfe;     // drawing to the displayed area allowed
    uint8_t isbg;    // clear the draw area when applied
    uint8_t r0, g0, b0;
    DR_ENV dr_env;
};
static_assert(sizeof(DRAWENV) == 64 && __builtin_offsetof(DRAWENV, tw) == 12 &&
              __builtin_offsetof(DRAWENV, tpage) == 20 && __builtin_offsetof(DRAWENV, isbg) == 24 &&
              __builtin_offsetof(DRAWENV, dr_env) == 28);

enum : uint32_t {
    LIBGPU_END_LINK = 0xFFFFFFu,
    LIBGPU_MAX_TAGS = 1u << 20,  // a walk gives up after this many tags
};

// Display off; mode 0 also resets the draw area, offset, draw mode and
// texture window. Video memory is kept.
int ResetGraph(int mode);
int SetGraphDebug(int level);
int DrawSync(int mode);
void* FntFlush(int id);
void SetDispMask(int mask);
void PutDispEnv(const DISPENV* env);
DISPENV* SetDefDispEnv(DISPENV* env, int x, int y, int w, int h);
void PutDrawEnv(const DRAWENV* env);
// `data` must lie in console memory (the transfer checks it).
int LoadImage(const RECT* rect, const uint32_t* data);
int MoveImage(const RECT* rect, int x, int y);
int ClearImage(const RECT* rect, uint8_t r, uint8_t g, uint8_t b);
int ClearImage2(const RECT* rect, uint8_t r, uint8_t g, uint8_t b);
uint16_t GetTPage(int tp, int abr, int x, int y);
void SetSemiTrans(void* p, int abe);
void SetLineF2(void* p);
// p's link = ot's link; ot's link = p; both keep their count bytes.
void AddPrim(void* ot, void* p);
// Entry i (1 <= i < n) links to entry i - 1; entry 0 ends the chain.
void ClearOTagR(uint32_t* ot, int n);
// Walks the chain from `ot`, feeding each packet's words with their own
// console addresses. Nothing while frames are skipped. A link that points
// outside console RAM and the library region, or a packet whose words would
// run past their region's end, ends the walk (logged).
int DrawOTag(const uint32_t* ot);

// The tag word at a console address that psx_link_target checked.
inline uint32_t libgpu_tag_link(uint32_t tag)
{
    return tag & LIBGPU_END_LINK;
}
inline uint32_t libgpu_tag_count(uint32_t tag)
{
    return tag >> 24;
}
