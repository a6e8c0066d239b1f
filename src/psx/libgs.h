#pragma once

#include <stdint.h>

#include "psx/libgpu.h"

// The 2D half of the extended graphics library: ordering-table headers,
// double buffering, the clear packet and the sorts of boxes, lines, sprites
// and tiled backgrounds, and TIM headers.
//
// A frame runs: GsGetActiveBuff -> clear that buffer's tables and set the
// work base -> sort -> GsSwapDispBuff -> GsSortClear -> GsDrawOt. Tables are
// drawn from their last entry down to entry 0, so a higher priority is drawn
// further back; within one entry the packet sorted last is drawn first.
//
// Every sort writes its packet at GsOUT_PACKET_P, inside the packet area
// that GsSetWorkBase opened (GS_PACKET_AREA_SIZE bytes from the base, within
// its region). A packet that would not fit, a priority outside the table
// (entry = priority - offset, 0 <= entry < 1 << length) or a background
// whose map or cells leave console memory skip the primitive, logged once a
// frame.

// Attribute bits shared by the sorts.
enum : uint32_t {
    GS_ATTR_RAW = 1u << 6,         // texture not modulated by r, g, b
    GS_ATTR_FLIP_V = 1u << 22,     // GsSortSprite's rotated path only
    GS_ATTR_FLIP_H = 1u << 23,
    GS_ATTR_DEPTH_SHIFT = 24,      // 2 bits: 4-bit, 8-bit, 15-bit texture
    GS_ATTR_NO_ROTATION = 1u << 27,
    GS_ATTR_SEMI_MODE_SHIFT = 28,  // 2 bits
    GS_ATTR_SEMI = 1u << 30,
    GS_ATTR_HIDDEN = 1u << 31,
};

enum : uint32_t {
    GS_PACKET_AREA_SIZE = 0x20000u,
    GS_BG_MAX_CELLS = 0x10000u,  // cells one GsSortBg looks at, at most
};

struct GsOT_TAG {
    uint32_t p : 24;
    uint32_t num : 8;
};
static_assert(sizeof(GsOT_TAG) == 4);

// An ordering table's header. `org` and `tag` are console addresses.
struct GsOT {
    uint32_t length;  // 1 << length entries
    uint32_t org;     // the entries
    uint32_t offset;
    uint32_t point;
    uint32_t tag;     // the entry drawing starts from
};
static_assert(sizeof(GsOT) == 20 && __builtin_offsetof(GsOT, tag) == 16);

struct GsBOXF {
    uint32_t attribute;
    int16_t x, y;
    uint16_t w, h;
    uint8_t r, g, b;
};
static_assert(sizeof(GsBOXF) == 16 && __builtin_offsetof(GsBOXF, r) == 12);

struct GsLINE {
    uint32_t attribute;
    int16_t x0, y0, x1, y1;
    uint8_t r, g, b;
};
static_assert(sizeof(GsLINE) == 16 && __builtin_offsetof(GsLINE, r) == 12);

struct GsSPRITE {
    uint32_t attribute;
    int16_t x, y;
    uint16_t w, h;
    uint16_t tpage;
    uint8_t u, v;
    int16_t cx, cy;
    uint8_t r, g, b;
    int16_t mx, my;  // rotation centre
    int16_t scalex, scaley;  // 4096 = 1.0
    int32_t rotate;  // 4096 per degree
};
static_assert(sizeof(GsSPRITE) == 36 && __builtin_offsetof(GsSPRITE, u) == 14 &&
              __builtin_offsetof(GsSPRITE, cx) == 16 && __builtin_offsetof(GsSPRITE, r) == 20 &&
              __builtin_offsetof(GsSPRITE, mx) == 24 && __builtin_offsetof(GsSPRITE, rotate) == 32);

struct GsCELL {
    uint8_t u, v;
    uint16_t cba;   // CLUT word
    uint16_t flag;  // bit 0 flips vertically, bit 1 horizontally
    uint16_t tpage;
};
static_assert(sizeof(GsCELL) == 8);

// `base` (GsCELL array) and `index` (ncellw x ncellh cell numbers, row by
// row, 0xFFFF empty) are console addresses.
struct GsMAP {
    uint8_t cellw, cellh;  // 0 means 256
    uint16_t ncellw, ncellh;
    uint32_t base;
    uint32_t index;
};
static_assert(sizeof(GsMAP) == 16 && __builtin_offsetof(GsMAP, base) == 8);

struct GsBG {
    uint32_t attribute;
    int16_t x, y;
    int16_t w, h;
    int16_t scrollx, scrolly;
    uint8_t r, g, b;
    uint32_t map;  // console address of a GsMAP
    int16_t mx, my;
    int16_t scalex, scaley;
    int32_t rotate;
};
static_assert(sizeof(GsBG) == 36 && __builtin_offsetof(GsBG, r) == 16 && __builtin_offsetof(GsBG, map) == 20 &&
              __builtin_offsetof(GsBG, mx) == 24 && __builtin_offsetof(GsBG, rotate) == 32);

// A TIM's header as read by GsGetTimInfo; `pixel` and `clut` are console
// addresses, pw and cw in 16-bit units.
struct GsIMAGE {
    uint32_t pmode;
    int16_t px, py;
    uint16_t pw, ph;
    uint32_t pixel;
    int16_t cx, cy;
    uint16_t cw, ch;
    uint32_t clut;
};
static_assert(sizeof(GsIMAGE) == 28 && __builtin_offsetof(GsIMAGE, pixel) == 12 &&
              __builtin_offsetof(GsIMAGE, clut) == 24);

typedef uint8_t PACKET;

// The next free byte of the packet area.
extern PACKET* GsOUT_PACKET_P;

void GsInitGraph(uint16_t width, uint16_t height, uint16_t mode, uint16_t dither, uint16_t vram_mode);
void GsDefDispBuff(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1);
int GsGetActiveBuff();
void GsSwapDispBuff();
void GsSetDrawBuffClip();
void GsSetDrawBuffOffset();
// Moves the origin of 2D primitives and of the geometry offset to the
// screen centre.
void GsInit3D();
void GsClearOt(uint16_t offset, uint16_t point, GsOT* ot);
void GsDrawOt(GsOT* ot);
// Links the whole of src into dst's entry (src's point - dst's offset).
GsOT* GsSortOt(GsOT* src, GsOT* dst);
void GsSortClear(uint8_t r, uint8_t g, uint8_t b, GsOT* ot);
void GsSetWorkBase(PACKET* base);
void GsSortBoxFill(GsBOXF* box, GsOT* ot, uint16_t priority);
void GsSortLine(GsLINE* line, GsOT* ot, uint16_t priority);
void GsSortFastSprite(GsSPRITE* sprite, GsOT* ot, uint16_t priority);
// The rotated and scaled path needs the geometry library and is reported as
// not implemented until it is there; the plain path draws.
void GsSortSprite(GsSPRITE* sprite, GsOT* ot, uint16_t priority);
// The scaled and rotated (matrix) mode likewise.
void GsSortBg(GsBG* bg, GsOT* ot, uint16_t priority);
// `tim` points at the flag word after the file's identifier. A block whose
// header or data would leave console memory is logged and left out (its
// sizes 0), so that the LoadImage that follows draws nothing.
int GsGetTimInfo(const uint32_t* tim, GsIMAGE* info);
// Whether the pixel and CLUT blocks of `info` lie inside the TIM at console
// address `start` of `size` bytes: the check of a caller that knows the size.
int gs_tim_fits(const GsIMAGE* info, uint32_t start, uint32_t size);

// Swaps counted since GsInitGraph, never 0; dates cached matrices.
uint32_t gs_frame_count();
// GsSetWorkBase calls so far: a writer of packets that logs a fault once a
// frame logs again when this changes.
uint32_t gs_work_base_count();
// `bytes` of packet memory at GsOUT_PACKET_P, which moves past them, or
// null when they would leave the packet area (logged once a frame). For
// every writer of packets, the HMD drivers included.
PACKET* gs_packet_take(uint32_t bytes);
