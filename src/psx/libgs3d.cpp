/*
 * Holds the 3D drawing state (identity and world-to-screen matrices, a screen aspect matrix,
 * flat-light direction and colour matrices, a table of native coordinate roots) and hands it to
 * the geometry engine through libgte calls. Flat lights collect in the two static matrices:
 * GsSetFlatLight sends the colours at once, while the directions reach the engine only through
 * GsSetLightMatrix. GsGetLw walks a coordinate chain from a record up to its root and reuses each
 * record's per-frame workm cache. The view calls build GsWSMATRIX as aspect × twist × pitch × yaw,
 * then finish_view adds the viewpoint translation and, for a `super`, the inverse of that parent's
 * local-to-world matrix.
 */
#include "psx/libgs3d.h"

#include <string.h>

#include "psx/libgs.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/system.h"

MATRIX GsIDMATRIX;
MATRIX GsWSMATRIX;

// Maps a handle, a value outside console RAM, to a native record, so coord_at can follow a parent
// word that names no console address.
struct CoordRoot {
    uint32_t handle;
    void* node;
};

static MATRIX s_aspect_matrix;
static MATRIX s_light_matrix;  // light directions as rows
static MATRIX s_color_matrix;  // light colours as columns
static CoordRoot s_roots[GS_COORD_MAX_ROOTS];
static int s_root_count;

static MATRIX identity()
{
    MATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 4096;
    return m;
}

static void libgs3d_reset()
{
    GsIDMATRIX = identity();
    GsWSMATRIX = identity();
    s_aspect_matrix = identity();
    s_light_matrix = MATRIX{};
    s_color_matrix = MATRIX{};
    memset(s_roots, 0, sizeof s_roots);
    s_root_count = 0;
}
PSX_RUN_RESET(libgs3d_reset);

void gs3d_init_graph(int width, int height)
{
    InitGeom();
    SetGeomOffset(0, 0);
    GsIDMATRIX = identity();
    s_aspect_matrix = identity();
    // For 320×240, 240·16384/320 = 12288 and 12288/3 = 4096, so a 4:3 screen keeps the identity;
    // 320×480 gives 8192, doubling Y. A width of 0 or less skips the division.
    if (width > 0)
        s_aspect_matrix.m[1][1] = (int16_t)(((height * 16384) / width) / 3);
    s_light_matrix = MATRIX{};
    s_color_matrix = MATRIX{};
}

void GsSetProjection(int h)
{
    SetGeomScreen(h);
}

void GsSetLsMatrix(const MATRIX* m)
{
    SetRotMatrix(m);
    SetTransMatrix(m);
}

void GsSetLightMatrix(const MATRIX* m)
{
    MATRIX l;
    // MulMatrix0 loads s_light_matrix into the rotation registers; the push and pop put the
    // caller's rotation and translation back afterwards.
    PushMatrix();
    MulMatrix0(&s_light_matrix, m, &l);
    PopMatrix();
    SetLightMatrix(&l);
}

int GsSetFlatLight(int id, const GsF_LIGHT* light)
{
    uint32_t sq = (uint32_t)light->vx * (uint32_t)light->vx + (uint32_t)light->vy * (uint32_t)light->vy +
                  (uint32_t)light->vz * (uint32_t)light->vz;
    int length = SquareRoot0((int)sq);
    // A zero direction returns -1 and changes nothing; an id outside 0..2 stores nothing but still
    // reloads the colour matrix and returns 0.
    if (length == 0)
        return -1;
    if (id >= 0 && id <= 2) {
        const int32_t v[3] = {light->vx, light->vy, light->vz};
        const uint8_t c[3] = {light->r, light->g, light->b};
        for (int k = 0; k < 3; k++) {
            // Row id = -v·4096/length: direction (0, 0, 4096) has length 4096 and gives the row
            // (0, 0, -4096).
            s_light_matrix.m[id][k] = (int16_t)((int32_t)(0u - (uint32_t)v[k] * 4096u) / length);
            // Column id holds the colour, one row per channel; 255 gives 4096 and 0 gives 0.
            s_color_matrix.m[k][id] = (int16_t)((c[k] * 0x808081u) >> 19);
        }
    }
    // Directions stay in s_light_matrix; the engine's light matrix changes only at the next
    // GsSetLightMatrix call.
    SetColorMatrix(&s_color_matrix);
    return 0;
}

void GsSetAmbient(int r, int g, int b)
{
    // SetBackColor shifts each value back up by 4, so only the top four bits of an 8-bit value
    // count: 255 becomes 15 and the register holds 240.
    SetBackColor(r >> 4, g >> 4, b >> 4);
}

int GsSetLightMode(int mode)
{
    if (mode > 3)
        psx_log("LIBGS: GsSetLightMode: bad mode %d", mode);
    return 0;
}

static void add_translation(MATRIX* m, const VECTOR* a, const VECTOR* b)
{
    m->t[0] = (int32_t)((uint32_t)a->vx + (uint32_t)b->vx);
    m->t[1] = (int32_t)((uint32_t)a->vy + (uint32_t)b->vy);
    m->t[2] = (int32_t)((uint32_t)a->vz + (uint32_t)b->vz);
}

static VECTOR translation(const MATRIX* m)
{
    return VECTOR{m->t[0], m->t[1], m->t[2]};
}

void GsMulCoord2(const MATRIX* m1, MATRIX* m2)
{
    // m2 becomes m1 applied after m2: rotation m1·m2, translation m1·t2 + t1. With m1 an identity
    // moved by (10, 0, 0) and m2 moved by (0, 5, 0), m2 ends at (10, 5, 0).
    VECTOR v = translation(m2), t, base = translation(m1);
    ApplyMatrixLV(m1, &v, &t);
    MulMatrix2(m1, m2);
    add_translation(m2, &base, &t);
}

void GsMulCoord3(MATRIX* m1, const MATRIX* m2)
{
    VECTOR v = translation(m2), t, base = translation(m1);
    // m1's rotation must be applied to t2 before MulMatrix replaces it with m1·m2.
    ApplyMatrixLV(m1, &v, &t);
    MulMatrix(m1, m2);
    add_translation(m1, &base, &t);
}

// --- Coordinate chains -----------------------------------------------------

// The head every coordinate record starts with.
struct CoordHead {
    uint32_t flg;
    MATRIX coord;
    MATRIX workm;
};
static_assert(sizeof(CoordHead) == 68);

int gs_register_coord_root(uint32_t handle, void* node)
{
    for (int i = 0; i < s_root_count; i++) {
        if (s_roots[i].handle == handle) {
            s_roots[i].node = node;
            return 1;
        }
    }
    // A handle inside console RAM would hide the record really at that address, since coord_at
    // checks the roots first; such a handle, or a full table, gets 0.
    if (s_root_count >= GS_COORD_MAX_ROOTS || psx_ram_contains(handle, 1))
        return 0;
    s_roots[s_root_count++] = CoordRoot{handle, node};
    return 1;
}

// The record a parent address names, or null (logged) when it names none.
static CoordHead* coord_at(uint32_t super, int super_offset)
{
    if (super == 0)
        return nullptr;
    for (int i = 0; i < s_root_count; i++) {
        if (s_roots[i].handle == super)
            return (CoordHead*)s_roots[i].node;
    }
    // The address must be word-aligned and mapped up to and including the parent word at
    // super_offset, so reading the head and that word stays in mapped memory.
    if (psx_mapped_contains(super, (uint64_t)super_offset + 4) && (super & 3) == 0)
        return psx_ptr_as<CoordHead>(super);
    psx_log("LIBGS: coordinate parent 0x%08X outside console memory: chain cut there", super);
    return nullptr;
}

static CoordHead* parent_of(const CoordHead* node, int super_offset)
{
    return coord_at(psx_read32((const uint8_t*)node + super_offset), super_offset);
}

void gs_get_lw_chain(void* coord, int super_offset, MATRIX* out)
{
    // An offset inside the head would read flg, coord or workm as the parent, so it falls back to
    // GsCOORDINATE2's.
    if (super_offset < (int)sizeof(CoordHead))
        super_offset = GS_COORD_SUPER_OFFSET;
    uint32_t frame = gs_frame_count();
    CoordHead* nodes[GS_COORD_MAX_DEPTH];
    int depth = 0;
    int start = -1;  // the node whose workm is current
    int dirty = -1;  // the changed node nearest the root
    CoordHead* node = (CoordHead*)coord;
    while (node) {
        if (depth == GS_COORD_MAX_DEPTH) {
            psx_log("LIBGS: coordinate chain deeper than %d levels: cut there", GS_COORD_MAX_DEPTH);
            break;
        }
        nodes[depth++] = node;
        // The walk stops at the first node stamped this frame, whose workm is the base for the
        // nodes below it; dirty ends as the changed node nearest the root, since those come later
        // in the walk.
        if (node->flg == frame) {
            start = depth - 1;
            break;
        }
        if (node->flg == 0)
            dirty = depth - 1;
        node = parent_of(node, super_offset);
    }
    if (start < 0) {
        CoordHead* root = nodes[depth - 1];
        // No node is stamped this frame and none is marked changed, so the leaf's workm from an
        // earlier frame is returned as it is and no stamp is renewed.
        if (root->flg != 0 && dirty < 0) {
            *out = nodes[0]->workm;
            return;
        }
        if (root->flg != 0) {
            // The node above the rootmost changed one keeps a valid workm. Chain A (leaf), B (flg
            // 0), C (root, flg 7) at frame 9: dirty is 1, start is 2, and B then A are rebuilt
            // from C's workm.
            start = dirty + 1;
        } else {
            root->workm = root->coord;
            root->flg = frame;
            start = depth - 1;
        }
    }
    MATRIX m = nodes[start]->workm;
    for (int i = start - 1; i >= 0; i--) {
        CoordHead* c = nodes[i];
        VECTOR v = translation(&c->coord), t, base = translation(&m);
        ApplyMatrixLV(&m, &v, &t);
        MulMatrix(&m, &c->coord);
        add_translation(&m, &base, &t);
        c->workm = m;
        c->flg = frame;
    }
    *out = m;
}

void GsGetLw(GsCOORDINATE2* coord, MATRIX* m)
{
    gs_get_lw_chain(coord, GS_COORD_SUPER_OFFSET, m);
}

// --- Reference views -------------------------------------------------------

static MATRIX rows(int a, int b, int c, int d, int e, int f, int g, int h, int i)
{
    MATRIX m{};
    const int v[9] = {a, b, c, d, e, f, g, h, i};
    for (int k = 0; k < 9; k++)
        m.m[k / 3][k % 3] = (int16_t)v[k];
    return m;
}

static void start_view(const GsRVIEW2* view)
{
    GsWSMATRIX = s_aspect_matrix;
    if (view->rz != 0) {
        // rz counts 4096 per degree and rcos/rsin 4096 per turn, so dividing by 360 converts: 90°
        // (368640) gives theta -1024, a quarter turn the other way.
        int theta = -(view->rz / 360);
        int c = rcos(theta), s = rsin(theta);
        MATRIX twist = rows(c, -s, 0, s, c, 0, 0, 0, 4096);
        MulMatrix(&GsWSMATRIX, &twist);
    }
}

static void finish_view(const GsRVIEW2* view)
{
    // Translation = GsWSMATRIX·(-vp), which sends the viewpoint to the origin.
    VECTOR vp{(int32_t)(0u - (uint32_t)view->vpx), (int32_t)(0u - (uint32_t)view->vpy),
              (int32_t)(0u - (uint32_t)view->vpz)};
    VECTOR t;
    ApplyMatrixLV(&GsWSMATRIX, &vp, &t);
    GsWSMATRIX.t[0] = t.vx;
    GsWSMATRIX.t[1] = t.vy;
    GsWSMATRIX.t[2] = t.vz;
    if (view->super == 0)
        return;
    // The view is expressed in `super`: world to super first.
    CoordHead* parent = coord_at(view->super, GS_COORD_SUPER_OFFSET);
    if (!parent)
        return;
    MATRIX l;
    gs_get_lw_chain(parent, GS_COORD_SUPER_OFFSET, &l);
    MATRIX inv;
    // The inverse of the parent's local-to-world takes the transpose as its rotation, which holds
    // for a pure rotation, and -Rᵀ·t as its translation.
    TransposeMatrix(&l, &inv);
    VECTOR lt = translation(&l), it;
    ApplyMatrixLV(&inv, &lt, &it);
    inv.t[0] = (int32_t)(0u - (uint32_t)it.vx);
    inv.t[1] = (int32_t)(0u - (uint32_t)it.vy);
    inv.t[2] = (int32_t)(0u - (uint32_t)it.vz);
    VECTOR invt = translation(&inv), t2, ws = translation(&GsWSMATRIX);
    ApplyMatrixLV(&GsWSMATRIX, &invt, &t2);
    MulMatrix2(&GsWSMATRIX, &inv);
    add_translation(&inv, &t2, &ws);
    GsWSMATRIX = inv;
}

static int32_t wrap_sq(int32_t v)
{
    return (int32_t)((uint32_t)v * (uint32_t)v);
}

static int32_t shl12(int32_t v)
{
    return (int32_t)((uint32_t)v << 12);
}

static int32_t div_or_zero(int32_t a, int32_t b)
{
    if (b == 0 || (b == -1 && a == INT32_MIN))
        return 0;
    return a / b;
}

int GsSetRefView2(const GsRVIEW2* view)
{
    start_view(view);
    int32_t p[6] = {view->vpx, view->vpy, view->vpz, view->vrx, view->vry, view->vrz};
    uint32_t largest = 0;
    for (int32_t v : p) {
        uint32_t a = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
        largest = a > largest ? a : largest;
    }
    // Coordinates wider than 15 bits are shifted down together so squares of their differences fit
    // 32 bits: a largest of 0x10000 has its top bit at 16, a shift of 2, and becomes 0x4000.
    if (largest > 0x7FFF) {
        int shift = 31 - __builtin_clz(largest) - 14;
        for (int32_t& v : p)
            v >>= shift;
    }
    int32_t dx = (int32_t)((uint32_t)p[3] - (uint32_t)p[0]);
    int32_t dy = (int32_t)((uint32_t)p[4] - (uint32_t)p[1]);
    int32_t dz = (int32_t)((uint32_t)p[5] - (uint32_t)p[2]);
    int32_t g2 = (int32_t)((uint32_t)wrap_sq(dx) + (uint32_t)wrap_sq(dz));
    int32_t len = SquareRoot0((int32_t)((uint32_t)g2 + (uint32_t)wrap_sq(dy)));
    // Coincident points return 1 with GsWSMATRIX holding aspect and twist only, without
    // translation.
    if (len == 0)
        return 1;
    int32_t g = SquareRoot0(g2);
    // In 4096ths, c1 = g/len and s1 = (vpy - vry)/len; direction (0, -3, 4) gives len 5, g 4, c1
    // 3276 and s1 2457.
    int32_t c1 = div_or_zero(shl12(g), len);
    int32_t s1 = div_or_zero(shl12((int32_t)((uint32_t)p[1] - (uint32_t)p[4])), len);
    MATRIX pitch = rows(4096, 0, 0, 0, c1, s1, 0, -s1, c1);
    MulMatrix(&GsWSMATRIX, &pitch);
    if (g != 0) {
        int32_t c2 = div_or_zero(shl12(dz), g);
        int32_t s2 = div_or_zero(shl12(dx), g);
        MATRIX yaw = rows(c2, 0, -s2, 0, 4096, 0, s2, 0, c2);
        MulMatrix(&GsWSMATRIX, &yaw);
    }
    finish_view(view);
    return 0;
}

// √(part / whole) in 20.12, negated unless `positive`, for a part whose
// leading sign bits (fewer than 13) leave room to shift it up first.
static int32_t root_ratio(int32_t part, uint32_t whole, bool positive)
{
    // Shifting part up by n and whole down by 12 - n scales the quotient by 4096 while keeping as
    // many of part's bits as fit; a whole that shifts to 0 gives 0.
    int n = Lzc(part);
    uint32_t divisor = whole >> (12 - n);
    int32_t r = divisor ? csqrt((int32_t)(((uint32_t)part << n) / divisor)) : 0;
    return positive ? r : -r;
}

int GsSetRefView2L(const GsRVIEW2* view)
{
    start_view(view);
    int32_t dx = (int32_t)((uint32_t)view->vrx - (uint32_t)view->vpx);
    int32_t dy = (int32_t)((uint32_t)view->vry - (uint32_t)view->vpy);
    int32_t dz = (int32_t)((uint32_t)view->vrz - (uint32_t)view->vpz);
    int32_t g2 = (int32_t)((uint32_t)wrap_sq(dx) + (uint32_t)wrap_sq(dz));
    uint32_t total = (uint32_t)wrap_sq(dy) + (uint32_t)g2;
    if (total == 0)
        return 1;
    int32_t e = (int32_t)((uint32_t)view->vpy - (uint32_t)view->vry);
    // s1 = -e / length, c1 = g / length.
    int32_t s1 = Lzc(wrap_sq(e)) < 13 ? root_ratio(wrap_sq(e), total, e < 0)
                                      : -div_or_zero(shl12(e), SquareRoot0((int32_t)total));
    int32_t c1;
    if (Lzc(g2) < 13)
        c1 = root_ratio(g2, total, true);
    else
        c1 = div_or_zero(shl12(SquareRoot0(g2)), SquareRoot0((int32_t)total));
    // With s1 = -e/len here, -s1 at [1][2] gives the same pitch as GsSetRefView2, and the yaw's
    // flipped signs below match its s2 = -dx/g the same way.
    MATRIX pitch = rows(4096, 0, 0, 0, c1, -s1, 0, s1, c1);
    MulMatrix(&GsWSMATRIX, &pitch);
    if (g2 != 0) {
        int32_t s2 = Lzc(wrap_sq(dx)) < 13 ? root_ratio(wrap_sq(dx), (uint32_t)g2, dx < 0)
                                           : -div_or_zero(shl12(dx), SquareRoot0(g2));
        int32_t c2 = Lzc(wrap_sq(dz)) < 13 ? root_ratio(wrap_sq(dz), (uint32_t)g2, dz >= 0)
                                           : div_or_zero(shl12(dz), SquareRoot0(g2));
        MATRIX yaw = rows(c2, 0, s2, 0, 4096, 0, -s2, 0, c2);
        MulMatrix(&GsWSMATRIX, &yaw);
    }
    finish_view(view);
    return 0;
}
