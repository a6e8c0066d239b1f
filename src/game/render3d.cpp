#include "game/render3d.h"

#include "game/game_data.h"
#include "game/hud_art.h"
#include "psx/gte.h"
#include "psx/libgpu.h"
#include "psx/libgs3d.h"
#include "psx/memory.h"

const SVECTOR g_marker_verts[4] = {{-28, 28, 28, 0}, {28, 28, 28, 0}, {-28, 28, -28, 0}, {28, 28, -28, 0}};
const SVECTOR g_ball_number_verts[4] = {{-28, -28, 0, 0}, {28, -28, 0, 0}, {-28, 28, 0, 0}, {28, 28, 0, 0}};
const SVECTOR g_ball_number_verts_2[4] = {{-28, -28, -36, 0}, {28, -28, -36, 0}, {-28, 28, -36, 0}, {28, 28, -36, 0}};

enum : uint32_t {
    // A textured four-point polygon, semi-transparent: its code and the words
    // after the tag; each corner is a screen word and a texel word.
    POLY_FT4_CODE = 0x2E,
    POLY_FT4_WORDS = 9,
    LINE_F2_CODE = 0x40,
    LINE_F2_WORDS = 3,
    DECAL_GREY = 0x808080,
    BLEND_DARKEN = 2,   // background minus foreground
    BLEND_ADD = 1,      // background plus foreground
    TEXELS_4BIT = 0,
};

enum : int {
    // The longest line the GPU draws.
    LINE_MAX_DX = 1024,
    LINE_MAX_DY = 512,
    // The geometry engine's depth range is 16 bits; a table of n bits takes
    // the top n of them.
    OT_DEPTH_BITS = 14,
};

static void load_vertex(int reg, const SVECTOR& v)
{
    gte_mtc2(GTE_VXY0 + 2 * reg, (uint16_t)v.vx | (uint32_t)(uint16_t)v.vy << 16);
    gte_mtc2(GTE_VZ0 + 2 * reg, (uint16_t)v.vz);
}

static bool projection_failed()
{
    return (gte_cfc2(GTE_FLAG) & GTE_FLAG_ERROR) != 0;
}

// The entry of `ot` for the engine's average depth, or null when the depth
// lies beyond the table.
static void* depth_entry(const GsOT* ot)
{
    if (ot->length > OT_DEPTH_BITS)
        return nullptr;
    uint32_t index = gte_mfc2(GTE_OTZ) >> (OT_DEPTH_BITS - ot->length);
    if (index >= 1u << ot->length)
        return nullptr;
    return psx_ptr(ot->org + 4 * index);
}

// A texel rectangle on a page, corner by corner as the quads list them.
struct QuadTexture {
    uint16_t tpage, clut;
    uint8_t u0, v0, u1, v1;
};

// Projects the four corners into a new quad packet, textured and grey; null
// (and nothing taken) when a corner falls outside the engine's range.
static uint8_t* quad_project(const SVECTOR corners[4], const QuadTexture& tex)
{
    for (int k = 0; k < 3; k++)
        load_vertex(k, corners[k]);
    gte_cop2(GTE_RTPT | GTE_SF);
    if (projection_failed())
        return nullptr;
    uint8_t* packet = gs_packet_take(4 * (POLY_FT4_WORDS + 1));
    if (!packet)
        return nullptr;
    uint32_t at = psx_addr(packet);
    for (uint32_t k = 0; k < 3; k++)
        gte_swc2(GTE_SXY0 + (int)k, at + 8 + 8 * k);
    load_vertex(0, corners[3]);
    gte_cop2(GTE_RTPS | GTE_SF);
    if (projection_failed()) {
        GsOUT_PACKET_P = packet;
        return nullptr;
    }
    gte_swc2(GTE_SXY2, at + 32);
    const uint8_t uv[4][2] = {{tex.u0, tex.v0}, {tex.u1, tex.v0}, {tex.u0, tex.v1}, {tex.u1, tex.v1}};
    for (uint32_t k = 0; k < 4; k++) {
        uint32_t high = k == 0 ? tex.clut : k == 1 ? tex.tpage : 0;
        psx_write32(packet + 12 + 8 * k, uv[k][0] | (uint32_t)uv[k][1] << 8 | high << 16);
    }
    psx_write32(packet + 4, POLY_FT4_CODE << 24 | DECAL_GREY);
    psx_write32(packet, POLY_FT4_WORDS << 24 | LIBGPU_END_LINK);
    return packet;
}

void marker_draw(const GsOT* ot)
{
    const HudArt& art = g_marker_image;
    SetRotMatrix(&GsWSMATRIX);
    QuadTexture tex = {GetTPage(TEXELS_4BIT, BLEND_DARKEN, art.page * HUD_PAGE_WIDTH, 0), hud_art_clut(art),
                       art.u, art.v, (uint8_t)(art.u + art.w - 1), (uint8_t)(art.v + art.h - 1)};
    uint8_t* packet = quad_project(g_marker_verts, tex);
    if (packet)
        AddPrim(psx_ptr(ot->tag), packet);
}

static void decal_draw(const GsOT* ot, const SVECTOR corners[4], const HudArt& art)
{
    SetRotMatrix(&GsIDMATRIX);
    QuadTexture tex = {GetTPage(TEXELS_4BIT, BLEND_ADD, art.page * HUD_PAGE_WIDTH, 0), hud_art_clut(art), art.u,
                       art.v, (uint8_t)(art.u + art.w - 1), (uint8_t)(art.v + art.h - 1)};
    uint8_t* packet = quad_project(corners, tex);
    if (!packet)
        return;
    gte_cop2(GTE_AVSZ4);
    void* entry = depth_entry(ot);
    if (!entry) {
        GsOUT_PACKET_P = packet;
        return;
    }
    AddPrim(entry, packet);
}

void ball_number_draw(const GsOT* ot, int ball)
{
    if (ball >= 0 && ball < BALL_COUNT)
        decal_draw(ot, g_ball_number_verts, g_ball_number_images[ball]);
}

void ball_number_draw_2(const GsOT* ot, int ball)
{
    if (ball >= 0 && ball < BALL_COUNT)
        decal_draw(ot, g_ball_number_verts_2, g_ball_number_images_2[ball]);
}

// ------------------------------------------------------------ lines

static int span(int a, int b)
{
    return a > b ? a - b : b - a;
}

void line_add(LineF2* line, void* ot_entry)
{
    while (span(line->x0, line->x1) > LINE_MAX_DX || span(line->y0, line->y1) > LINE_MAX_DY) {
        int16_t end_x = line->x1, end_y = line->y1;
        int16_t mid_x = (int16_t)((line->x0 + end_x) / 2), mid_y = (int16_t)((line->y0 + end_y) / 2);
        line->x1 = mid_x;
        line->y1 = mid_y;
        // The first half may be cut again in its own packets.
        LineF2 second = *line;
        line_add(line, ot_entry);
        LineF2* rest = (LineF2*)gs_packet_take(sizeof(LineF2));
        if (!rest)
            return;
        *rest = second;
        rest->x0 = mid_x;
        rest->y0 = mid_y;
        rest->x1 = end_x;
        rest->y1 = end_y;
        line = rest;
    }
    AddPrim(ot_entry, line);
}

// A point of the guide (20.12 cm) in millimetres.
static SVECTOR guide_mm(const Vector& p)
{
    return SVECTOR{(int16_t)((p.vx * 10) >> 12), (int16_t)((p.vy * 10) >> 12), (int16_t)((p.vz * 10) >> 12), 0};
}

static void segment_draw(const Vector& from, const Vector& to, const GsOT* ot, uint32_t colour)
{
    SVECTOR a = guide_mm(from), b = guide_mm(to);
    SVECTOR mid = {(int16_t)((a.vx + b.vx) / 2), (int16_t)((a.vy + b.vy) / 2), (int16_t)((a.vz + b.vz) / 2), 0};
    load_vertex(0, a);
    load_vertex(1, b);
    load_vertex(2, mid);
    gte_cop2(GTE_RTPT | GTE_SF);
    // A line is cut by the screen edges, but a point behind the eye has no
    // place on the screen at all.
    if (gte_cfc2(GTE_FLAG) & GTE_FLAG_DIVIDE)
        return;
    uint32_t xy0 = gte_mfc2(GTE_SXY0), xy1 = gte_mfc2(GTE_SXY1);
    gte_cop2(GTE_AVSZ3);
    void* entry = depth_entry(ot);
    if (!entry)
        return;
    LineF2* line = (LineF2*)gs_packet_take(sizeof(LineF2));
    if (!line)
        return;
    line->tag = LINE_F2_WORDS << 24 | LIBGPU_END_LINK;
    line->r = (uint8_t)colour;
    line->g = (uint8_t)(colour >> 8);
    line->b = (uint8_t)(colour >> 16);
    line->code = LINE_F2_CODE;
    line->x0 = (int16_t)xy0;
    line->y0 = (int16_t)(xy0 >> 16);
    line->x1 = (int16_t)xy1;
    line->y1 = (int16_t)(xy1 >> 16);
    line_add(line, entry);
}

void line_draw3d(const GuidePath* path, const GsOT* ot, int red)
{
    int count = path->count < GUIDE_MAX_POINTS ? path->count : GUIDE_MAX_POINTS;
    if (count < 2)
        return;
    SetRotMatrix(&GsWSMATRIX);
    SetTransMatrix(&GsWSMATRIX);
    uint32_t colour = red ? 0x000080u : 0x800000u;
    for (int i = 0; i + 1 < count; i++)
        segment_draw(path->points[i], path->points[i + 1], ot, colour);
}
