/*
 * Builds the 2D side of the graphics library on top of the GPU library: it keeps two display
 * buffers and the draw and display environments that follow them, manages ordering-table headers,
 * and writes clear, box, line, sprite and background packets before linking them into table
 * entries. GsInitGraph and GsDefDispBuff place the buffers, and GsSwapDispBuff shows the active
 * one and flips; each reapplies the draw area and the offsets that every sort adds to its
 * coordinates. GsSetWorkBase opens a packet area and clears the once-a-frame log flags,
 * gs_packet_take hands out its bytes, and each sort splices its packet at the head of one entry.
 * All of this lives in file-level state that libgs_reset returns to zero.
 */
#include "psx/libgs.h"

#include "psx/balls.h"
#include "psx/libgs3d.h"
#include "psx/libgte.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/system.h"

// What has been logged this frame (since the last GsSetWorkBase): a fault
// that repeats for every primitive of every frame logs once a frame.
enum : uint32_t {
    // Each flag guards one kind of fault, so a fault of one kind does not hide the first report of
    // another kind in the same frame.
    LOGGED_PACKET_FULL = 1u << 0,
    LOGGED_PRIORITY = 1u << 1,
    LOGGED_TABLE = 1u << 2,
    LOGGED_BG = 1u << 3,
};

// Moved only by gs_packet_take; GsSetWorkBase sets it to the start of each frame's area.
PACKET* GsOUT_PACKET_P;

// Index, 0 or 1, of the buffer that the draw area covers; GsSwapDispBuff displays it and then
// flips it.
static int s_active;
// Video-memory positions of the two buffers, set by GsDefDispBuff.
static int16_t s_buffer_x[2], s_buffer_y[2];
// Origin added to every 2D and geometry position; zero until GsInit3D moves it to the screen
// centre.
static int16_t s_user_offset_x, s_user_offset_y;
static int16_t s_clip_w, s_clip_h;
// Nonzero when GsInitGraph's mode has bit 2 set: the GPU's drawing offset places primitives
// instead of the sorts.
static int s_gpu_offset;
// Added by each sort to x and y; zero whenever the GPU offset is in use.
static int16_t s_sprite_offset_x, s_sprite_offset_y;
static DRAWENV s_drawenv;
static DISPENV s_dispenv;
static uint32_t s_swap_count;
static uint16_t s_width, s_height;
// Bounds of the packet area; both 0 when GsSetWorkBase refused its base, so every gs_packet_take
// with a nonzero pointer fails.
static uint32_t s_packet_start, s_packet_end;  // console addresses
static uint32_t s_frame_logged;
static uint32_t s_work_bases;  // GsSetWorkBase calls: one a frame

static void libgs_reset()
{
    // Every field goes back to its start value, so state from an earlier run cannot leak into
    // offsets, buffers or the packet area.
    GsOUT_PACKET_P = nullptr;
    s_active = 0;
    s_buffer_x[0] = s_buffer_x[1] = s_buffer_y[0] = s_buffer_y[1] = 0;
    s_user_offset_x = s_user_offset_y = 0;
    s_clip_w = s_clip_h = 0;
    s_gpu_offset = 0;
    s_sprite_offset_x = s_sprite_offset_y = 0;
    s_drawenv = {};
    s_dispenv = {};
    s_swap_count = 0;
    s_width = s_height = 0;
    s_packet_start = s_packet_end = 0;
    s_frame_logged = 0;
    s_work_bases = 0;
}
PSX_RUN_RESET(libgs_reset);

// Whether `what` may be logged this frame; it may not again until the next.
static bool log_this_frame(uint32_t what)
{
    // The bits stay set until GsSetWorkBase zeroes s_frame_logged, which is what makes a frame
    // here.
    if (s_frame_logged & what)
        return false;
    s_frame_logged |= what;
    return true;
}

static uint32_t xy_word(int x, int y)
{
    // Keeps the low 16 bits of each value, so negative coordinates wrap: x = -1, y = 2 gives
    // 0x0002FFFF.
    return (uint16_t)x | (uint32_t)(uint16_t)y << 16;
}

static uint32_t colour_word(uint8_t r, uint8_t g, uint8_t b)
{
    return r | (uint32_t)g << 8 | (uint32_t)b << 16;
}

// Attribute bits as GP0 and draw-mode bits.
static uint32_t depth_bits(uint32_t attribute)
{
    // The two-bit depth field of the attribute lands in bits 7-8 of the draw-mode word, the
    // two-bit semi-transparency mode in bits 5-6.
    return (attribute >> GS_ATTR_DEPTH_SHIFT & 3) << 7;
}
static uint32_t semi_mode_bits(uint32_t attribute)
{
    return (attribute >> GS_ATTR_SEMI_MODE_SHIFT & 3) << 5;
}
static uint32_t semi_bit(uint32_t attribute)
{
    // Semi-transparency and raw texture are bits 25 and 24 of the command word, beside the command
    // byte.
    return (attribute & GS_ATTR_SEMI) ? 1u << 25 : 0;
}
static uint32_t raw_bit(uint32_t attribute)
{
    return (attribute & GS_ATTR_RAW) ? 1u << 24 : 0;
}

// ------------------------------------------------------------- buffers

static void apply_draw_area()
{
    // The clip always covers the active buffer at the full width and height given to GsInitGraph.
    s_drawenv.clip = {s_buffer_x[s_active], s_buffer_y[s_active], s_clip_w, s_clip_h};
    PutDrawEnv(&s_drawenv);
}

// The table being built is drawn into the other buffer after the next swap:
// without the GPU's offset the sorts add that buffer's position themselves.
// The geometry offset follows the same rule.
static void apply_offsets()
{
    // Example, without the GPU offset: buffers at (0,0) and (0,240), 320x240 after GsInit3D,
    // active 0, gives sprite and geometry offsets (160, 360).
    if (!s_gpu_offset) {
        int other = 1 - s_active;
        s_sprite_offset_x = (int16_t)(s_buffer_x[other] + s_user_offset_x);
        s_sprite_offset_y = (int16_t)(s_buffer_y[other] + s_user_offset_y);
        SetGeomOffset(s_sprite_offset_x, s_sprite_offset_y);
    } else {
        s_sprite_offset_x = s_sprite_offset_y = 0;
        // With the GPU offset the active buffer is used, since the GPU applies it while drawing,
        // which happens after the swap has made the other buffer active.
        s_drawenv.ofs[0] = (int16_t)(s_buffer_x[s_active] + s_user_offset_x);
        s_drawenv.ofs[1] = (int16_t)(s_buffer_y[s_active] + s_user_offset_y);
        PutDrawEnv(&s_drawenv);
    }
}

static uint8_t* clear_packet(int buffer)
{
    // Each buffer has its own 16-byte clear packet in the library region: a tag and three GP0
    // words.
    return psx_ptr_as<uint8_t>(PSX_LIB_GS_CLEAR + 16 * (uint32_t)buffer);
}

void GsInitGraph(uint16_t width, uint16_t height, uint16_t mode, uint16_t dither, uint16_t vram_mode)
{
    // Only the combination of both bits 4 and 5 of mode selects reset mode 3.
    ResetGraph((mode & 0x30) == 0x30 ? 3 : 0);
    s_drawenv = {};
    s_drawenv.dtd = (uint8_t)dither;
    PutDrawEnv(&s_drawenv);
    s_dispenv = {};
    s_dispenv.disp.w = (int16_t)width;
    s_dispenv.disp.h = (int16_t)height;
    s_dispenv.isinter = (uint8_t)(mode & 1);
    s_dispenv.isrgb24 = (uint8_t)vram_mode;
    s_gpu_offset = mode & 4;
    PutDispEnv(&s_dispenv);
    gs3d_init_graph(width, height);
    s_active = 0;
    s_user_offset_x = s_user_offset_y = 0;
    s_width = width;
    s_height = height;
    s_clip_w = (int16_t)width;
    s_clip_h = (int16_t)height;
    for (int buffer = 0; buffer < 2; buffer++) {
        // The tags are written once here; GsSortClear only rewrites the words, and AddPrim later
        // replaces the link.
        psx_write32(clear_packet(buffer), 0x03000000u | LIBGPU_END_LINK);
        psx_write32(clear_packet(buffer) + 4, 0x02000000u);
    }
    // Starts at 1 because gs_frame_count is never 0.
    s_swap_count = 1;
    apply_draw_area();
    apply_offsets();
}

void GsDefDispBuff(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1)
{
    s_buffer_x[0] = (int16_t)x0;
    s_buffer_y[0] = (int16_t)y0;
    s_buffer_x[1] = (int16_t)x1;
    s_buffer_y[1] = (int16_t)y1;
    apply_draw_area();
    apply_offsets();
}

int GsGetActiveBuff()
{
    return s_active;
}

void GsSwapDispBuff()
{
    s_dispenv.disp.x = s_buffer_x[s_active];
    s_dispenv.disp.y = s_buffer_y[s_active];
    PutDispEnv(&s_dispenv);
    SetDispMask(1);
    s_swap_count++;
    // Skipping 0 on wrap keeps the count nonzero, so a cached matrix dated 0 never matches a
    // frame.
    if (s_swap_count == 0)
        s_swap_count = 1;
    s_active = 1 - s_active;
    apply_draw_area();
    apply_offsets();
}

void GsInit3D()
{
    s_user_offset_x = (int16_t)(s_width / 2);
    s_user_offset_y = (int16_t)(s_height / 2);
    apply_offsets();
}

void GsSetDrawBuffClip()
{
    apply_draw_area();
}

void GsSetDrawBuffOffset()
{
    apply_offsets();
}

uint32_t gs_frame_count()
{
    return s_swap_count;
}

// ------------------------------------------------------ ordering tables

// The tag at a console address, when it has a link; null otherwise.
static uint8_t* linked_tag(uint32_t address)
{
    // psx_link yields the end link for an address that cannot be linked, which is how an address
    // outside console memory turns into null.
    uint32_t link = psx_link(psx_ptr(address));
    return link == LIBGPU_END_LINK ? nullptr : (uint8_t*)psx_link_target(link, 4);
}

static void set_link(uint8_t* tag, uint32_t link)
{
    // The top byte is the packet's word count and must survive relinking.
    psx_write32(tag, (psx_read32(tag) & 0xFF000000u) | link);
}

// The entry a priority sorts into, or null (logged) when it lies outside the
// table or the table outside console memory.
static uint8_t* ot_entry(const GsOT* ot, int priority)
{
    // Worked in 64 bits so that a large unsigned offset cannot wrap: offset 0 and length 4 accept
    // priorities 0-15 only.
    int64_t entry = (int64_t)priority - ot->offset;
    if (entry < 0) {
        if (log_this_frame(LOGGED_PRIORITY))
            psx_log("LIBGS: priority %d below the table's offset", priority);
        return nullptr;
    }
    // Lengths above 20 would exceed the 1 << 20 tags a walk follows, and would make the shift
    // overflow.
    if (ot->length > 20 || entry >= (int64_t)1 << ot->length) {
        if (log_this_frame(LOGGED_PRIORITY))
            psx_log("LIBGS: priority %d beyond the table's end", priority);
        return nullptr;
    }
    uint8_t* tag = linked_tag(ot->org + 4 * (uint32_t)entry);
    if (!tag && log_this_frame(LOGGED_TABLE))
        psx_log("LIBGS: table at %08x outside console memory", ot->org);
    return tag;
}

void GsClearOt(uint16_t offset, uint16_t point, GsOT* ot)
{
    // offset and point are stored even when the length is rejected below, so the header keeps them
    // while its entries stay as they were.
    ot->offset = offset;
    ot->point = point;
    if (ot->length > 20) {
        psx_log("LIBGS: table of length %u too long", ot->length);
        return;
    }
    uint32_t entries = 1u << ot->length;
    // Example: length 2 gives 4 entries and tag = org + 12; ClearOTagR links 3 to 2 to 1 to 0, so
    // drawing runs from the last entry down.
    ot->tag = ot->org + 4 * (entries - 1);
    ClearOTagR(psx_ptr_as<uint32_t>(ot->org), (int)entries);
}

void GsDrawOt(GsOT* ot)
{
    // Drawing starts from the last entry, so the table's full chain, entries and packets alike, is
    // drawn in that order.
    DrawOTag(psx_ptr_as<const uint32_t>(ot->tag));
}

GsOT* GsSortOt(GsOT* src, GsOT* dst)
{
    // dst's entry for src's point; head is where src's drawing starts, last begins at src's entry
    // 0.
    uint8_t* entry = ot_entry(dst, (int)src->point);
    uint8_t* head = linked_tag(src->tag);
    uint8_t* last = linked_tag(src->org);
    if (!entry || !head || !last) {
        if (entry && log_this_frame(LOGGED_TABLE))
            psx_log("LIBGS: GsSortOt: table at %08x outside console memory", src->org);
        return dst;
    }
    // Find the final tag of src's chain from entry 0, as DrawOTag would.
    uint32_t tags = 0;
    // Entry 0 may carry packets after it, so the final tag is reached only by following links; the
    // count bounds the walk like DrawOTag's.
    for (uint32_t next; (next = libgpu_tag_link(psx_read32(last))) != LIBGPU_END_LINK; tags++) {
        last = tags < LIBGPU_MAX_TAGS ? (uint8_t*)psx_link_target(next, 4) : nullptr;
        if (!last) {
            if (log_this_frame(LOGGED_TABLE))
                psx_log("LIBGS: GsSortOt: bad link %06x", next);
            return dst;
        }
    }
    // The order matters: src's tail takes over what the entry pointed to before the entry is
    // pointed at src, so nothing already sorted there is lost.
    set_link(last, libgpu_tag_link(psx_read32(entry)));
    set_link(entry, psx_link(head));
    return dst;
}

void GsSortClear(uint8_t r, uint8_t g, uint8_t b, GsOT* ot)
{
    uint8_t* packet = clear_packet(s_active);
    // In 24-bit mode each pixel takes one and a half 16-bit units, so a 320-pixel width clears 480
    // units.
    int width = s_dispenv.isrgb24 ? s_width + s_width / 2 : s_width;
    // The command byte is rewritten with the colour, since the colour fills its low 24 bits.
    psx_write32(packet + 4, 0x02000000u | colour_word(r, g, b));
    psx_write32(packet + 8, xy_word(s_buffer_x[s_active], s_buffer_y[s_active]));
    psx_write32(packet + 12, xy_word(width, s_height));
    uint8_t* head = linked_tag(ot->tag);
    if (!head) {
        psx_log("LIBGS: GsSortClear: table at %08x outside console memory", ot->tag);
        return;
    }
    // Linked right after the table's starting tag, the clear is drawn before every packet of the
    // table.
    AddPrim(head, packet);
}

// -------------------------------------------------------------- packets

void GsSetWorkBase(PACKET* base)
{
    GsOUT_PACKET_P = base;
    s_frame_logged = 0;
    s_work_bases++;
    // Called once a frame; the per-frame log flags and the counter that other packet writers
    // compare both start over here.
    balls_clear();
    uint32_t start = psx_addr(base);
    uint32_t limit = 0;
    // The area may lie in console RAM or in the library region, and it ends at whichever region
    // holds its first byte.
    if (psx_ram_contains(start, 1))
        limit = PSX_RAM_END;
    else if (start >= PSX_LIB_BASE && start < PSX_LIB_BASE + PSX_LIB_SIZE)
        limit = PSX_LIB_BASE + PSX_LIB_SIZE;
    if (!limit) {
        psx_log("LIBGS: GsSetWorkBase: packet area outside console memory");
        s_packet_start = s_packet_end = 0;
        return;
    }
    s_packet_start = start;
    // Comparing limit - start avoids overflow: a base 0x1000 bytes below the end of RAM gets a 4
    // KiB area, not GS_PACKET_AREA_SIZE.
    s_packet_end = limit - start < GS_PACKET_AREA_SIZE ? limit : start + GS_PACKET_AREA_SIZE;
}

uint32_t gs_work_base_count()
{
    return s_work_bases;
}

PACKET* gs_packet_take(uint32_t bytes)
{
    uint32_t at = psx_addr(GsOUT_PACKET_P);
    // Also rejects a pointer that a caller moved outside the area; bytes is compared with the room
    // left, so at + bytes cannot overflow.
    if (at < s_packet_start || at > s_packet_end || bytes > s_packet_end - at) {
        if (log_this_frame(LOGGED_PACKET_FULL))
            psx_log("LIBGS: packet area full");
        return nullptr;
    }
    PACKET* packet = GsOUT_PACKET_P;
    GsOUT_PACKET_P += bytes;
    return packet;
}

// One packet of `count` words at the head of the entry's list.
static void sort_packet(uint8_t* entry, const uint32_t* words, uint32_t count)
{
    // The tag word plus count GP0 words: four words take 20 bytes.
    PACKET* packet = gs_packet_take(4 * (count + 1));
    if (!packet)
        return;
    // The end link is a placeholder that AddPrim overwrites; the count in the top byte tells
    // DrawOTag how many words follow.
    psx_write32(packet, count << 24 | LIBGPU_END_LINK);
    for (uint32_t i = 0; i < count; i++)
        psx_write32(packet + 4 + 4 * i, words[i]);
    // Placed at the head of the entry, so within one entry the packet sorted last is drawn first.
    AddPrim(entry, packet);
}

void GsSortBoxFill(GsBOXF* box, GsOT* ot, uint16_t priority)
{
    if (box->attribute & GS_ATTR_HIDDEN)
        return;
    uint8_t* entry = ot_entry(ot, priority);
    if (!entry)
        return;
    uint32_t a = box->attribute;
    // A draw-mode word, then the command with colour, the top-left corner shifted by the sprite
    // offset, and the size as given.
    const uint32_t words[4] = {
        0xE1000200u | depth_bits(a) | semi_mode_bits(a),
        0x60000000u | colour_word(box->r, box->g, box->b) | semi_bit(a),
        xy_word(box->x + s_sprite_offset_x, box->y + s_sprite_offset_y),
        xy_word(box->w, box->h),
    };
    sort_packet(entry, words, 4);
}

void GsSortLine(GsLINE* line, GsOT* ot, uint16_t priority)
{
    if (line->attribute & GS_ATTR_HIDDEN)
        return;
    uint8_t* entry = ot_entry(ot, priority);
    if (!entry)
        return;
    uint32_t a = line->attribute;
    // An untextured line takes no depth bits; only the semi-transparency mode reaches the
    // draw-mode word.
    const uint32_t words[4] = {
        0xE1000200u | semi_mode_bits(a),
        0x40000000u | colour_word(line->r, line->g, line->b) | semi_bit(a),
        xy_word(line->x0 + s_sprite_offset_x, line->y0 + s_sprite_offset_y),
        xy_word(line->x1 + s_sprite_offset_x, line->y1 + s_sprite_offset_y),
    };
    sort_packet(entry, words, 4);
}

static uint32_t clut_half(int16_t cx, int16_t cy)
{
    // The CLUT's x goes in units of 16 and its y from bit 6 up: cx = 320, cy = 480 give 20 | 30720
    // = 30740.
    return (uint16_t)((uint16_t)cx >> 4 | (uint16_t)cy << 6);
}

static void sort_fast_sprite(const GsSPRITE* sprite, GsOT* ot, int priority, int x, int y)
{
    // Hidden sprites and those of zero width or height make no packet and take no packet memory.
    if ((sprite->attribute & GS_ATTR_HIDDEN) || sprite->w == 0 || sprite->h == 0)
        return;
    uint8_t* entry = ot_entry(ot, priority);
    if (!entry)
        return;
    uint32_t a = sprite->attribute;
    const uint32_t words[5] = {
        0xE1000200u | depth_bits(a) | semi_mode_bits(a) | (sprite->tpage & 0x1Fu),
        0x64000000u | colour_word(sprite->r, sprite->g, sprite->b) | raw_bit(a) | semi_bit(a),
        xy_word(x + s_sprite_offset_x, y + s_sprite_offset_y),
        sprite->u | (uint32_t)sprite->v << 8 | clut_half(sprite->cx, sprite->cy) << 16,
        xy_word(sprite->w, sprite->h),
    };
    sort_packet(entry, words, 5);
}

void GsSortFastSprite(GsSPRITE* sprite, GsOT* ot, uint16_t priority)
{
    sort_fast_sprite(sprite, ot, priority, sprite->x, sprite->y);
}

void GsSortSprite(GsSPRITE* sprite, GsOT* ot, uint16_t priority)
{
    if ((sprite->attribute & GS_ATTR_HIDDEN) || sprite->w == 0 || sprite->h == 0)
        return;
    // A sprite with NO_ROTATION, or with scale 1.0, no rotation and no flip, takes the rectangle
    // path; any flip therefore forces the four-corner path.
    bool plain = (sprite->attribute & GS_ATTR_NO_ROTATION) ||
                 (sprite->scalex == 4096 && sprite->scaley == 4096 && sprite->rotate == 0 &&
                  !(sprite->attribute & (GS_ATTR_FLIP_H | GS_ATTR_FLIP_V)));
    if (plain) {
        // Shifting by mx, my puts the rotation centre at x, y, where the four-corner path would
        // put it too.
        sort_fast_sprite(sprite, ot, priority, sprite->x - sprite->mx, sprite->y - sprite->my);
        return;
    }
    uint8_t* entry = ot_entry(ot, priority);
    if (!entry)
        return;
    // One tag and nine GP0 words; taken after the entry check so that a bad priority uses no
    // packet memory.
    PACKET* packet = gs_packet_take(40);
    if (!packet)
        return;

    // The corners are turned and scaled about the rotation centre and
    // projected at the projection distance, which leaves their size as it is
    // and adds the geometry offset.
    MATRIX m = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
    if (sprite->rotate != 0) {
        // rotate / 360 turns the sprite's units into the matrix's angle units: 90 degrees, 368640,
        // becomes 1024.
        SVECTOR angle = {0, 0, (int16_t)(sprite->rotate / 360), 0};
        RotMatrix(&angle, &m);
    }
    if (sprite->scalex != 4096 || sprite->scaley != 4096) {
        VECTOR scale = {sprite->scalex, sprite->scaley, 0};
        ScaleMatrix(&m, &scale);
    }
    // A z equal to the projection distance makes the perspective divide leave sizes as they are.
    VECTOR move = {sprite->x, sprite->y, gte_projection_distance()};
    TransMatrix(&m, &move);
    SetRotMatrix(&m);
    SetTransMatrix(&m);
    int16_t left = (int16_t)-sprite->mx, top = (int16_t)-sprite->my;
    int16_t right = (int16_t)(sprite->w - sprite->mx), bottom = (int16_t)(sprite->h - sprite->my);
    // Corners are relative to the rotation centre and listed top-left, top-right, bottom-left,
    // bottom-right, the order the four-point primitive takes.
    const SVECTOR corners[4] = {{left, top, 0, 0}, {right, top, 0, 0}, {left, bottom, 0, 0}, {right, bottom, 0, 0}};
    int32_t xy[4], depth_cue, flag;
    RotTransPers4(&corners[0], &corners[1], &corners[2], &corners[3], &xy[0], &xy[1], &xy[2], &xy[3], &depth_cue,
                  &flag);

    uint32_t a = sprite->attribute;
    // The far texel is u + w - 1 within the 8-bit page: u = 200, w = 64 gives 7.
    uint32_t u_left = sprite->u, u_right = (sprite->u + sprite->w - 1u) & 0xFF;
    uint32_t v_top = sprite->v, v_bottom = (sprite->v + sprite->h - 1u) & 0xFF;
    if (a & GS_ATTR_FLIP_H) {
        uint32_t t = u_left;
        u_left = u_right;
        u_right = t;
    }
    if (a & GS_ATTR_FLIP_V) {
        uint32_t t = v_top;
        v_top = v_bottom;
        v_bottom = t;
    }
    // This page value rides in the high half of the second texture word, the CLUT in the high half
    // of the first.
    uint32_t page = (sprite->tpage & 0x1Fu) | depth_bits(a) | semi_mode_bits(a);
    const uint32_t words[10] = {
        9u << 24 | LIBGPU_END_LINK,
        0x2C000000u | colour_word(sprite->r, sprite->g, sprite->b) | raw_bit(a) | semi_bit(a),
        (uint32_t)xy[0],
        u_left | v_top << 8 | clut_half(sprite->cx, sprite->cy) << 16,
        (uint32_t)xy[1],
        u_right | v_top << 8 | page << 16,
        (uint32_t)xy[2],
        u_left | v_bottom << 8,
        (uint32_t)xy[3],
        u_right | v_bottom << 8,
    };
    for (int i = 0; i < 10; i++)
        psx_write32(packet + 4 * i, words[i]);
    AddPrim(entry, packet);
}

// ---------------------------------------------------------- backgrounds

static void log_bg(const char* what, uint32_t address)
{
    if (log_this_frame(LOGGED_BG))
        psx_log("LIBGS: GsSortBg: %s at %08x outside console memory", what, address);
}

static int positive_mod(int a, int m)
{
    // C's % keeps the dividend's sign, so -10 mod 512 gives -10 + 512 = 502.
    int r = a % m;
    return r < 0 ? r + m : r;
}

static uint32_t clamp_byte(int value)
{
    return (uint32_t)(value < 0 ? 0 : value > 255 ? 255 : value);
}

void GsSortBg(GsBG* bg, GsOT* ot, uint16_t priority)
{
    uint32_t a = bg->attribute;
    if (a & GS_ATTR_HIDDEN)
        return;
    if (!psx_mapped_contains(bg->map, sizeof(GsMAP))) {
        log_bg("map", bg->map);
        return;
    }
    const GsMAP* map = psx_ptr_as<const GsMAP>(bg->map);
    int ncellw = map->ncellw, ncellh = map->ncellh;
    // An empty map draws nothing and needs no further checks.
    if (ncellw == 0 || ncellh == 0)
        return;
    // Scaled and rotated backgrounds place their cells' corners through a
    // matrix about the background's origin.
    bool matrix = !(a & GS_ATTR_NO_ROTATION) && (bg->scalex != 4096 || bg->scaley != 4096 || bg->rotate != 0);
    MATRIX m = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
    if (matrix) {
        if (bg->rotate != 0) {
            // The 2x2 rotation is built in place from rcos and rsin rather than through RotMatrix;
            // the column scaling below applies scalex to x and scaley to y.
            int c = rcos(bg->rotate / 360), s = rsin(bg->rotate / 360);
            m.m[0][0] = (int16_t)c;
            m.m[0][1] = (int16_t)-s;
            m.m[1][0] = (int16_t)s;
            m.m[1][1] = (int16_t)c;
        }
        for (int i = 0; i < 3; i++) {
            m.m[i][0] = (int16_t)((m.m[i][0] * bg->scalex) >> 12);
            m.m[i][1] = (int16_t)((m.m[i][1] * bg->scaley) >> 12);
        }
    }
    // The whole index must lie in console memory; each cell is checked as it
    // is named.
    if (!psx_mapped_contains(map->index, (uint64_t)ncellw * (uint64_t)ncellh * 2)) {
        log_bg("index", map->index);
        return;
    }
    uint8_t* entry = ot_entry(ot, priority);
    if (!entry)
        return;

    // Example: 16-pixel cells in a 32 x 8 map give a 512 x 128 pixel map, and scroll positions are
    // reduced into it.
    int cell_w = map->cellw ? map->cellw : 256, cell_h = map->cellh ? map->cellh : 256;
    int map_w = cell_w * ncellw, map_h = cell_h * ncellh;
    int scroll_x = positive_mod(bg->scrollx, map_w), scroll_y = positive_mod(bg->scrolly, map_h);
    // Adding 1 and 2 to the command byte sets the same bits that raw_bit and semi_bit set.
    uint32_t command = (0x2Cu + ((a & GS_ATTR_RAW) ? 1 : 0) + ((a & GS_ATTR_SEMI) ? 2 : 0)) << 24 |
                       colour_word(bg->r, bg->g, bg->b);
    int base_x = bg->x + s_sprite_offset_x, base_y = bg->y + s_sprite_offset_y;

    PACKET* first = nullptr;
    PACKET* last = nullptr;
    uint32_t visited = 0;
    // Only the first row and column can start inside a cell; the rest start at a cell edge, and
    // the last is cut to the view.
    int v_offset = scroll_y % cell_h;
    int row_h = cell_h - v_offset < bg->h ? cell_h - v_offset : bg->h;
    // Example: cell_h 16, scroll_y 20, h 40 gives rows at y = 20, 32, 48 of heights 12, 16, 12.
    for (int y = scroll_y; y < scroll_y + bg->h; y += row_h, v_offset = 0,
             row_h = cell_h < scroll_y + bg->h - y ? cell_h : scroll_y + bg->h - y) {
        // y can pass the map's height, so the row wraps back to the top of the map.
        int map_row = (y % map_h) / cell_h;
        int u_offset = scroll_x % cell_w;
        int col_w = cell_w - u_offset < bg->w ? cell_w - u_offset : bg->w;
        int map_col = scroll_x / cell_w;
        // After the first column u_offset becomes -1, which marks the later columns for the u
        // choice below.
        for (int x = scroll_x; x < scroll_x + bg->w; x += col_w, u_offset = -1,
                 col_w = cell_w < scroll_x + bg->w - x ? cell_w : scroll_x + bg->w - x,
                 map_col = map_col + 1 == ncellw ? 0 : map_col + 1) {
            // Empty cells count too, so a view of tiny cells over a large area stops after
            // GS_BG_MAX_CELLS, with what was made so far still linked.
            if (++visited > GS_BG_MAX_CELLS) {
                log_bg("view of more cells than allowed", bg->map);
                goto done;
            }
            uint16_t number = psx_read16(psx_ptr(map->index + 2 * (uint32_t)(map_row * ncellw + map_col)));
            // 0xFFFF names an empty cell: it makes no packet.
            if (number == 0xFFFF)
                continue;
            uint32_t cell_address = map->base + 8 * (uint32_t)number;
            if (!psx_mapped_contains(cell_address, sizeof(GsCELL))) {
                log_bg("cell", cell_address);
                continue;
            }
            GsCELL cell;
            memcpy(&cell, psx_ptr(cell_address), sizeof cell);
            bool flip_v = cell.flag & 1, flip_h = cell.flag & 2;
            // A flipped cell shows the other end of its texture: the first column starts at its
            // texture's edge, and a narrower later column at cell_w - col_w.
            int u_add = u_offset >= 0 ? (flip_h ? 0 : u_offset) : (flip_h ? cell_w - col_w : 0);
            int u = (uint8_t)(cell.u + u_add);
            // The same rule for rows: with v_offset 4 and row_h 12 in a 16-pixel flipped cell, the
            // texture starts at 0.
            int v = (uint8_t)(cell.v + (flip_v ? cell_h - row_h - v_offset : v_offset));
            uint32_t u_left, u_right, v_top, v_bottom;
            uint32_t corners[4];
            int x_rel = x - scroll_x - bg->mx, y_rel = y - scroll_y - bg->my;
            if (matrix) {
                u_left = (uint32_t)u;
                u_right = (uint32_t)(u + col_w - 1) & 0xFF;
                v_top = (uint32_t)v;
                v_bottom = (uint32_t)(v + row_h - 1) & 0xFF;
                if (flip_h) {
                    uint32_t t = u_left;
                    u_left = u_right;
                    u_right = t;
                }
                if (flip_v) {
                    uint32_t t = v_top;
                    v_top = v_bottom;
                    v_bottom = t;
                }
                for (int k = 0; k < 4; k++) {
                    // Corner k takes the right edge when bit 0 is set and the bottom when bit 1 is
                    // set, relative to mx, my, before the matrix.
                    SVECTOR at = {(int16_t)(x_rel + (k & 1 ? col_w : 0)), (int16_t)(y_rel + (k & 2 ? row_h : 0)), 0,
                                  0};
                    VECTOR on;
                    ApplyMatrix(&m, &at, &on);
                    corners[k] = xy_word(base_x + on.vx, base_y + on.vy);
                }
            } else {
                u_left = flip_h ? clamp_byte(u + col_w - 1) : clamp_byte(u);
                // The far edge here is one past the last texel, u + col_w, or u - 1 when flipped,
                // clamped to 0-255 rather than wrapped.
                u_right = flip_h ? clamp_byte(u - 1) : clamp_byte(u + col_w);
                v_top = flip_v ? clamp_byte(v + row_h - 1) : clamp_byte(v);
                v_bottom = flip_v ? clamp_byte(v - 1) : clamp_byte(v + row_h);
                int left = base_x + x_rel, top = base_y + y_rel;
                corners[0] = xy_word(left, top);
                corners[1] = xy_word(left + col_w, top);
                corners[2] = xy_word(left, top + row_h);
                corners[3] = xy_word(left + col_w, top + row_h);
            }
            uint32_t page = (uint32_t)(cell.tpage & 0x81F) + depth_bits(a) + semi_mode_bits(a);

            PACKET* packet = gs_packet_take(40);
            // A full packet area ends the whole background; the cells already made are still
            // linked at done.
            if (!packet)
                goto done;
            const uint32_t words[10] = {
                9u << 24 | LIBGPU_END_LINK,
                command,
                corners[0],
                u_left | v_top << 8 | (uint32_t)cell.cba << 16,
                corners[1],
                u_right | v_top << 8 | page << 16,
                corners[2],
                u_left | v_bottom << 8,
                corners[3],
                u_right | v_bottom << 8,
            };
            for (int i = 0; i < 10; i++)
                psx_write32(packet + 4 * i, words[i]);
            // Cells chain among themselves in the order made, so they are drawn in that order once
            // spliced.
            if (last)
                set_link(last, psx_link(packet));
            else
                first = packet;
            last = packet;
        }
    }
done:
    if (first) {
        // One splice for the whole chain: its last packet takes the entry's old link first, then
        // the entry points at its first packet.
        set_link(last, libgpu_tag_link(psx_read32(entry)));
        set_link(entry, psx_link(first));
    }
}

// ------------------------------------------------------------------ TIM

// One block of a TIM: its length word, position, size in 16-bit units and
// data. 0 (logged) when the header or the data would leave console memory.
static int read_tim_block(uint32_t block, const char* what, int16_t* x, int16_t* y, uint16_t* w, uint16_t* h,
                          uint32_t* data)
{
    // The header is three words: length, position and size.
    if (!psx_mapped_contains(block, 12)) {
        *w = *h = 0;
        psx_log("LIBGS: GsGetTimInfo: %s block at %08x outside console memory", what, block);
        return 0;
    }
    uint32_t position = psx_read32(psx_ptr(block + 4)), size = psx_read32(psx_ptr(block + 8));
    *x = (int16_t)position;
    *y = (int16_t)(position >> 16);
    *data = block + 12;
    // Width and height are in 16-bit units, so a 64 x 32 block needs 4096 bytes.
    if (!psx_mapped_contains(*data, (uint64_t)(size & 0xFFFF) * (size >> 16) * 2)) {
        psx_log("LIBGS: GsGetTimInfo: %s data at %08x outside console memory", what, *data);
        *w = *h = 0;
        return 0;
    }
    *w = (uint16_t)size;
    *h = (uint16_t)(size >> 16);
    return 1;
}

int GsGetTimInfo(const uint32_t* tim, GsIMAGE* info)
{
    uint32_t at = psx_addr(tim);
    // Zeroed first so that any early return leaves a pixel size of 0 and the LoadImage that
    // follows draws nothing.
    info->pw = info->ph = 0;
    if (!psx_mapped_contains(at, 4)) {
        psx_log("LIBGS: GsGetTimInfo: header outside console memory");
        return 0;
    }
    info->pmode = psx_read32(tim);
    uint64_t block = (uint64_t)at + 4;
    // Bit 3 of the flag word marks a CLUT block before the pixel block.
    if (info->pmode & 8) {
        // The length is read only when mapped; read_tim_block then rejects an unmapped block
        // anyway.
        uint32_t length = psx_mapped_contains((uint32_t)block, 4) ? psx_read32(psx_ptr((uint32_t)block)) : 0;
        if (!read_tim_block((uint32_t)block, "CLUT", &info->cx, &info->cy, &info->cw, &info->ch, &info->clut))
            return 0;
        // block is 64-bit, so a length that would carry past 32 bits is caught instead of wrapping
        // to a low address; the low two bits of the length are ignored.
        block += length & ~3u;
        if (block > 0xFFFFFFFFu) {
            psx_log("LIBGS: GsGetTimInfo: CLUT block length %08x too long", length);
            return 0;
        }
    }
    read_tim_block((uint32_t)block, "pixel", &info->px, &info->py, &info->pw, &info->ph, &info->pixel);
    return 0;
}

// Whether [address, address + bytes) lies inside [start, start + size).
static bool inside(uint32_t address, uint64_t bytes, uint32_t start, uint32_t size)
{
    // Sums in 64 bits, so a block that would run past the 32-bit range is outside rather than
    // wrapping.
    return address >= start && (uint64_t)address + bytes <= (uint64_t)start + size;
}

int gs_tim_fits(const GsIMAGE* info, uint32_t start, uint32_t size)
{
    if (!inside(info->pixel, (uint64_t)info->pw * info->ph * 2, start, size))
        return 0;
    // The CLUT is checked only when the flag word says the TIM has one.
    if ((info->pmode & 8) && !inside(info->clut, (uint64_t)info->cw * info->ch * 2, start, size))
        return 0;
    return 1;
}
