/*
 * Implements geometry-library calls on the emulated geometry engine: loads of its rotation,
 * translation, light, colour, back-colour and far-colour registers, a software stack of the
 * rotation and translation words, matrix and vector products done by engine operations whose
 * results are read back, and sine, cosine, arctangent and square roots looked up in tables of the
 * game's executable. Several products load the rotation registers themselves through SetRotMatrix,
 * so a caller that needs the current rotation kept must wrap them in PushMatrix and PopMatrix. A
 * run reset empties the stack.
 */
#include "psx/libgte.h"

#include <string.h>

#include "psx/exe_tables.h"
#include "psx/gte.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/system.h"

enum { STACK_WORDS = 8 };  // five rotation words, three translation words

// Each entry saves the eight control words from RT11RT12 on; s_matrix_depth counts the entries in
// use.
static uint32_t s_matrix_stack[LIBGTE_MATRIX_STACK][STACK_WORDS];
static int s_matrix_depth;

static void libgte_reset()
{
    memset(s_matrix_stack, 0, sizeof s_matrix_stack);
    s_matrix_depth = 0;
}
PSX_RUN_RESET(libgte_reset);

// Entry `index` of a 16-bit table of the executable, the index kept to
// first..last: a caller's out-of-range index never reads beside the table.
static int table16(uint32_t base, int index, int first, int last)
{
    if (index < first)
        index = first;
    if (index > last)
        index = last;
    return (int16_t)psx_read16(psx_ptr(base + 2u * (uint32_t)index));
}

static int sine_entry(int i)
{
    return table16(PSX_EXE_SINE_TABLE, i, 0, PSX_EXE_SINE_ENTRIES - 1);
}

// Sine (low half) and cosine (high half) of an angle's magnitude.
static void sincos_entry(int angle, int* s, int* c)
{
    // The table is read by the magnitude's low 12 bits, 4096 entries per turn; each word packs the
    // sine in its low half and the cosine in its high half.
    uint32_t a = angle < 0 ? 0u - (uint32_t)angle : (uint32_t)angle;
    uint32_t word = psx_read32(psx_ptr(PSX_EXE_SINCOS_TABLE + 4u * (a & 0xFFF)));
    *s = (int16_t)word;
    *c = (int16_t)(word >> 16);
    if (angle < 0)
        *s = -*s;
}

int rsin(int a)
{
    // The magnitude is folded into the first quarter turn of the sine table: 0x600 reads entry
    // 0x200, 0xC00 gives minus entry 0x400; the sign is put back at the end since sine is odd.
    int x = (int)((a < 0 ? 0u - (uint32_t)a : (uint32_t)a) & 0xFFF);
    int r;
    if (x <= 0x800)
        r = sine_entry(x <= 0x400 ? x : 0x800 - x);
    else if (x <= 0xC00)
        r = -sine_entry(x - 0x800);
    else
        r = -sine_entry(0x1000 - x);
    return a < 0 ? -r : r;
}

int rcos(int a)
{
    int x = (int)((a < 0 ? 0u - (uint32_t)a : (uint32_t)a) & 0xFFF);
    // Cosine is even, so the sign of a is dropped: 0 reads entry 0x400 and 0x800 gives minus that
    // entry.
    if (x <= 0x400)
        return sine_entry(0x400 - x);
    if (x <= 0x800)
        return -sine_entry(x - 0x400);
    if (x <= 0xC00)
        return -sine_entry(0xC00 - x);
    return sine_entry(x - 0xC00);
}

static int atan_entry(uint32_t i)
{
    return table16(PSX_EXE_ATAN_TABLE, i > 0x7FFFFFFFu ? 0x7FFFFFFF : (int)i, 0, PSX_EXE_ATAN_ENTRIES - 1);
}

int ratan2(int y, int x)
{
    if (x == 0 && y == 0)
        return 0;
    uint32_t ax = x < 0 ? 0u - (uint32_t)x : (uint32_t)x;
    uint32_t ay = y < 0 ? 0u - (uint32_t)y : (uint32_t)y;
    int r;
    // Where |y| < |x| the index is the ratio × 1024 (y 1, x 2 gives 512); below 0x200000 the
    // numerator is shifted up, above it the divisor is shifted down, so the shift never overflows.
    if (ay < ax)
        r = atan_entry(ay < 0x200000 ? (ay << 10) / ax : ay / (ax >> 10));
    else
        r = 0x400 - atan_entry(ax < 0x200000 ? (ax << 10) / ay : ax / (ay >> 10));
    if (x < 0)
        r = 0x800 - r;
    return y < 0 ? -r : r;
}

int Lzc(int v)
{
    // The engine counts the leading bits equal to v's sign bit; 0 gives 32.
    gte_mtc2(GTE_LZCS, (uint32_t)v);
    return (int)gte_mfc2(GTE_LZCR);
}

// a << n for n >= 0, a >> -n (arithmetic) otherwise, on 32 bits.
static int32_t shift_by(int32_t a, int n)
{
    return n >= 0 ? (int32_t)((uint32_t)a << n) : a >> -n;
}

int SquareRoot0(int a)
{
    int n = Lzc(a);
    if (n == 32)
        return 0;
    // A count of 32 returned 0 above. b is n made even so the exponent halves exactly: a is moved
    // until its top set bit is bit 6 or 7 for the index, and the root is moved back by (30 - b)/2.
    // For a = 100: n 25, b 24, index 100, entry shifted up 3 then down 12.
    int b = n & ~1;
    int i = shift_by(a, b - 24);
    uint32_t root = (uint32_t)table16(PSX_EXE_SQRT_TABLE, i, PSX_EXE_ROOT_FIRST, PSX_EXE_ROOT_LAST);
    return (int)((root << ((30 - b) >> 1)) >> 12);
}

int csqrt(int a)
{
    if (a == 0)
        return 0;
    int n = Lzc(a);
    int k;
    int32_t x;
    // a = x·4^k with x's top bits at a fixed place, so √a = 2^k·√x, which the final shift by k - 6
    // applies: n 12 gives k -1 and x = a << 2; n 4 gives k 2 and x = a >> 4.
    if (n <= 8) {
        k = (8 - n) >> 1;
        x = a >> ((8 - n) & ~1);
    } else {
        int h = (8 - n) >> 1;
        k = h + 1;
        x = shift_by(a, -2 * h - 2);
    }
    // Hyperbolic CORDIC; the fourth shift repeats, as such a CORDIC needs.
    const int32_t C = 0x5D50AD;
    // X² - Y² is 4·x·C, which each step keeps up to a constant gain while driving Y towards 0, so
    // X ends proportional to √x.
    int32_t X = (int32_t)((uint32_t)x + (uint32_t)C);
    int32_t Y = (int32_t)((uint32_t)x - (uint32_t)C);
    static const int SHIFTS[] = {1, 2, 3, 4, 4, 5};
    for (int s : SHIFTS) {
        int32_t dx = Y >> s, dy = X >> s;
        if (Y < 0) {
            X = (int32_t)((uint32_t)X + (uint32_t)dx);
            Y = (int32_t)((uint32_t)Y + (uint32_t)dy);
        } else {
            X = (int32_t)((uint32_t)X - (uint32_t)dx);
            Y = (int32_t)((uint32_t)Y - (uint32_t)dy);
        }
    }
    X = (int32_t)(Y < 0 ? (uint32_t)X + (uint32_t)(Y >> 6) : (uint32_t)X - (uint32_t)(Y >> 6));
    return shift_by(X, k - 6);
}

static void set_ir(int32_t a, int32_t b, int32_t c)
{
    gte_mtc2(GTE_IR1, (uint32_t)a);
    gte_mtc2(GTE_IR2, (uint32_t)b);
    gte_mtc2(GTE_IR3, (uint32_t)c);
}

static void get_mac(int32_t out[3])
{
    for (int i = 0; i < 3; i++)
        out[i] = (int32_t)gte_mfc2(GTE_MAC1 + i);
}

// Scales v (low 16 bits of each component) to length 4096.
static void normalize(const int32_t v[3], int32_t out[3])
{
    set_ir(v[0], v[1], v[2]);
    gte_cop2(GTE_SQR);
    int32_t sq[3];
    get_mac(sq);
    int32_t s = (int32_t)((uint32_t)sq[0] + (uint32_t)sq[1] + (uint32_t)sq[2]);
    // As in SquareRoot0, n is made even and the sum shifted into the table's index range; IR0 then
    // gets that RSQRT entry.
    int n = Lzc(s) & ~1;
    int i = n >= 24 ? shift_by(s, n - 24) : s >> ((24 - n) & 0x1E);
    gte_mtc2(GTE_IR0, (uint32_t)table16(PSX_EXE_RSQRT_TABLE, i, PSX_EXE_ROOT_FIRST, PSX_EXE_ROOT_LAST));
    set_ir(v[0], v[1], v[2]);
    gte_cop2(GTE_GPF);
    int32_t m[3];
    get_mac(m);
    // GPF leaves IR0 × each component in MAC; shifting down by (30 - n)/2 undoes the
    // normalisation. A zero vector gives n 32, a shift of -1 clamped to none, and outputs of 0.
    int shift = (30 - n) >> 1;
    for (int k = 0; k < 3; k++)
        out[k] = shift_by(m[k], shift < 0 ? 0 : -shift);
}

void VectorNormal(const VECTOR* in, VECTOR* out)
{
    int32_t v[3] = {in->vx, in->vy, in->vz}, r[3];
    normalize(v, r);
    out->vx = r[0];
    out->vy = r[1];
    out->vz = r[2];
}

static uint32_t pack16(int32_t lo, int32_t hi)
{
    return (uint32_t)(uint16_t)lo | (uint32_t)(uint16_t)hi << 16;
}

// RT11, RT22, RT33 = d (whole words; the off-diagonal halves are not used).
static void set_diagonal(const int32_t d[3])
{
    gte_ctc2(GTE_RT11RT12, (uint32_t)(uint16_t)d[0]);
    gte_ctc2(GTE_RT22RT23, (uint32_t)(uint16_t)d[1]);
    gte_ctc2(GTE_RT33, (uint32_t)(uint16_t)d[2]);
}

void MatrixNormal(const MATRIX* m, MATRIX* n)
{
    int32_t r0[3] = {m->m[0][0], m->m[0][1], m->m[0][2]};
    int32_t r1[3] = {m->m[1][0], m->m[1][1], m->m[1][2]};
    // set_diagonal overwrites the rotation words, so they are saved here and put back after both
    // products.
    uint32_t saved[3] = {gte_cfc2(GTE_RT11RT12), gte_cfc2(GTE_RT22RT23), gte_cfc2(GTE_RT33)};
    set_diagonal(r0);
    set_ir(r1[0], r1[1], r1[2]);
    // OP sets MAC to the cross product of the diagonal and IR, first c2 = r0 × r1; it also leaves
    // that result in IR, so the second OP gives c0 = r1 × c2.
    gte_cop2(GTE_OP | GTE_SF);
    int32_t c2[3], c0[3];
    get_mac(c2);
    set_diagonal(r1);
    gte_cop2(GTE_OP | GTE_SF);
    get_mac(c0);
    gte_ctc2(GTE_RT11RT12, saved[0]);
    gte_ctc2(GTE_RT22RT23, saved[1]);
    gte_ctc2(GTE_RT33, saved[2]);
    int32_t rows[3][3];
    // Rows come out as r1 × (r0 × r1), r1 and r0 × r1, each scaled to 4096: row 1 keeps its
    // direction, m's third row is never read, and n's translation is untouched.
    normalize(c0, rows[0]);
    normalize(r1, rows[1]);
    normalize(c2, rows[2]);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            n->m[i][j] = (int16_t)rows[i][j];
}

void InitGeom()
{
    gte_reset();
    gte_ctc2(GTE_ZSF3, 341);
    gte_ctc2(GTE_ZSF4, 256);
    gte_ctc2(GTE_H, 1000);
    gte_ctc2(GTE_DQA, (uint32_t)-4194);
    gte_ctc2(GTE_DQB, 0x1400000);
    gte_ctc2(GTE_OFX, 0);
    gte_ctc2(GTE_OFY, 0);
}

void SetGeomOffset(int ofx, int ofy)
{
    gte_ctc2(GTE_OFX, (uint32_t)ofx << 16);
    gte_ctc2(GTE_OFY, (uint32_t)ofy << 16);
}

void SetGeomScreen(int h)
{
    gte_ctc2(GTE_H, (uint32_t)h);
}

int gte_projection_distance()
{
    return (int)gte_cfc2(GTE_H);
}

// The five words of a 3x3 matrix, packed as the engine holds it.
static void set_matrix_words(int base, const MATRIX* m)
{
    const int16_t* e = &m->m[0][0];
    for (int w = 0; w < 4; w++)
        gte_ctc2(base + w, pack16(e[2 * w], e[2 * w + 1]));
    gte_ctc2(base + 4, (uint32_t)(uint16_t)e[8]);
}

void SetRotMatrix(const MATRIX* m)
{
    set_matrix_words(GTE_RT11RT12, m);
}

void SetTransMatrix(const MATRIX* m)
{
    for (int i = 0; i < 3; i++)
        gte_ctc2(GTE_TRX + i, (uint32_t)m->t[i]);
}

void SetLightMatrix(const MATRIX* m)
{
    set_matrix_words(GTE_L11L12, m);
}

void SetColorMatrix(const MATRIX* m)
{
    set_matrix_words(GTE_LR1LR2, m);
}

void SetBackColor(int r, int g, int b)
{
    gte_ctc2(GTE_RBK, (uint32_t)r << 4);
    gte_ctc2(GTE_GBK, (uint32_t)g << 4);
    gte_ctc2(GTE_BBK, (uint32_t)b << 4);
}

void SetFarColor(int r, int g, int b)
{
    gte_ctc2(GTE_RFC, (uint32_t)r << 4);
    gte_ctc2(GTE_GFC, (uint32_t)g << 4);
    gte_ctc2(GTE_BFC, (uint32_t)b << 4);
}

void PushMatrix()
{
    // A full stack logs and saves nothing; PopMatrix on an empty stack logs and leaves the
    // registers as they are.
    if (s_matrix_depth >= LIBGTE_MATRIX_STACK) {
        psx_log("LIBGTE: PushMatrix: stack full");
        return;
    }
    for (int w = 0; w < STACK_WORDS; w++)
        s_matrix_stack[s_matrix_depth][w] = gte_cfc2(GTE_RT11RT12 + w);
    s_matrix_depth++;
}

void PopMatrix()
{
    if (s_matrix_depth <= 0) {
        psx_log("LIBGTE: PopMatrix: stack empty");
        return;
    }
    s_matrix_depth--;
    for (int w = 0; w < STACK_WORDS; w++)
        gte_ctc2(GTE_RT11RT12 + w, s_matrix_stack[s_matrix_depth][w]);
}

static void set_v0(int32_t x, int32_t y, int32_t z)
{
    gte_mtc2(GTE_VXY0, pack16(x, y));
    gte_mtc2(GTE_VZ0, (uint32_t)(uint16_t)z);
}

MATRIX* MulMatrix0(const MATRIX* m0, const MATRIX* m1, MATRIX* m2)
{
    // m1 is copied and the result written only at the end, so m2 may be m0 or m1, as MulMatrix and
    // MulMatrix2 need; only m2's 3x3 part changes.
    MATRIX b = *m1;
    SetRotMatrix(m0);
    int16_t out[3][3];
    for (int j = 0; j < 3; j++) {
        // Each column of m1 goes through the engine as V0 and comes back in IR1..IR3 as that
        // column of m0 × m1, in the same 4096 scale.
        set_v0(b.m[0][j], b.m[1][j], b.m[2][j]);
        gte_cop2(gte_mvmva(1, 0, 0, 3, 0));
        for (int i = 0; i < 3; i++)
            out[i][j] = (int16_t)gte_mfc2(GTE_IR1 + i);
    }
    memcpy(m2->m, out, sizeof out);
    return m2;
}

MATRIX* MulMatrix(MATRIX* m0, const MATRIX* m1)
{
    MATRIX a = *m0;
    MulMatrix0(&a, m1, m0);
    return m0;
}

MATRIX* MulMatrix2(const MATRIX* m0, MATRIX* m1)
{
    return MulMatrix0(m0, m1, m1);
}

MATRIX* TransMatrix(MATRIX* m, const VECTOR* r)
{
    m->t[0] = r->vx;
    m->t[1] = r->vy;
    m->t[2] = r->vz;
    return m;
}

MATRIX* ScaleMatrix(MATRIX* m, const VECTOR* s)
{
    // Column j is scaled by s[j]/4096: s (8192, 4096, 4096) doubles the first column.
    const int32_t f[3] = {s->vx, s->vy, s->vz};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m->m[i][j] = (int16_t)(((int64_t)m->m[i][j] * f[j]) >> 12);
    return m;
}

MATRIX* TransposeMatrix(const MATRIX* m0, MATRIX* m1)
{
    MATRIX a = *m0;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m1->m[i][j] = a.m[j][i];
    return m1;
}

VECTOR* ApplyMatrix(const MATRIX* m, const SVECTOR* v0, VECTOR* v1)
{
    SetRotMatrix(m);
    set_v0(v0->vx, v0->vy, v0->vz);
    gte_cop2(gte_mvmva(1, 0, 0, 3, 0));
    int32_t r[3];
    get_mac(r);
    v1->vx = r[0];
    v1->vy = r[1];
    v1->vz = r[2];
    return v1;
}

VECTOR* ApplyMatrixLV(const MATRIX* m, const VECTOR* v0, VECTOR* v1)
{
    const int32_t c[3] = {v0->vx, v0->vy, v0->vz};
    int32_t hi[3], lo[3];
    // Each component is split as hi·32768 + lo so both parts fit the 16-bit IR registers;
    // truncating division gives lo the component's sign, and 100000 becomes 3·32768 + 1696.
    for (int i = 0; i < 3; i++) {
        hi[i] = c[i] / 32768;
        lo[i] = c[i] - hi[i] * 32768;
    }
    SetRotMatrix(m);
    int32_t mh[3], ml[3];
    set_ir(hi[0], hi[1], hi[2]);
    gte_cop2(gte_mvmva(0, 0, 3, 3, 0));
    get_mac(mh);
    set_ir(lo[0], lo[1], lo[2]);
    gte_cop2(gte_mvmva(1, 0, 3, 3, 0));
    get_mac(ml);
    // hi·32768 >> 12 is hi·8, so eight times the unshifted hi product plus the shifted lo product
    // gives m × v >> 12 for full 32-bit components, wrapping in unsigned arithmetic.
    v1->vx = (int32_t)((uint32_t)ml[0] + 8u * (uint32_t)mh[0]);
    v1->vy = (int32_t)((uint32_t)ml[1] + 8u * (uint32_t)mh[1]);
    v1->vz = (int32_t)((uint32_t)ml[2] + 8u * (uint32_t)mh[2]);
    return v1;
}

// (a × b) >> 12, kept to 16 bits. The table entries are data of the game's
// executable, so the product is taken wide enough for any of them.
static int32_t mul12(int64_t a, int64_t b)
{
    return (int16_t)((a * b) >> 12);
}

static int16_t keep16(int32_t v)
{
    return (int16_t)v;
}

MATRIX* RotMatrix(const SVECTOR* r, MATRIX* m)
{
    int sx, cx, sy, cy, sz, cz;
    sincos_entry(r->vx, &sx, &cx);
    sincos_entry(r->vy, &sy, &cy);
    sincos_entry(r->vz, &sz, &cz);
    m->m[0][2] = keep16(sy);
    m->m[1][2] = keep16(-mul12(sx, cy));
    m->m[2][2] = keep16(mul12(cx, cy));
    m->m[0][0] = keep16(mul12(cz, cy));
    m->m[0][1] = keep16(-mul12(sz, cy));
    // t and u stay 64-bit, cut by 12 bits like mul12's products but not to 16 bits.
    int64_t t = ((int64_t)cz * -sy) >> 12;
    m->m[1][0] = keep16(mul12(sz, cx) - mul12(t, sx));
    m->m[2][0] = keep16(mul12(sz, sx) + mul12(t, cx));
    int64_t u = ((int64_t)-sy * sz) >> 12;
    m->m[1][1] = keep16(mul12(cz, cx) + mul12(u, sx));
    m->m[2][1] = keep16(mul12(cz, sx) - mul12(u, cx));
    return m;
}

MATRIX* RotMatrixZYX(const SVECTOR* r, MATRIX* m)
{
    int sx, cx, sy, cy, sz, cz;
    sincos_entry(r->vx, &sx, &cx);
    sincos_entry(r->vy, &sy, &cy);
    sincos_entry(r->vz, &sz, &cz);
    m->m[2][0] = keep16(-sy);
    m->m[2][1] = keep16(mul12(sx, cy));
    m->m[2][2] = keep16(mul12(cx, cy));
    m->m[0][0] = keep16(mul12(cy, cz));
    m->m[1][0] = keep16(mul12(sz, cy));
    int64_t a = ((int64_t)sx * sy) >> 12;
    int64_t b = ((int64_t)sy * cx) >> 12;
    m->m[0][1] = keep16(mul12(cz, a) - mul12(sz, cx));
    m->m[1][1] = keep16(mul12(cx, cz) + mul12(sz, a));
    m->m[0][2] = keep16(mul12(cz, b) + mul12(sx, sz));
    m->m[1][2] = keep16(mul12(sz, b) - mul12(sx, cz));
    return m;
}

// Stores a data register through gte_swc2 when the word lies in console
// memory (so that its precise vertex is recorded), else directly.
static void store_reg(int reg, int32_t* out)
{
    uint32_t address = psx_addr(out);
    if (address)
        gte_swc2(reg, address);
    else
        *out = (int32_t)gte_mfc2(reg);
}

int RotTransPers4(const SVECTOR* v0, const SVECTOR* v1, const SVECTOR* v2, const SVECTOR* v3,
                  int32_t* sxy0, int32_t* sxy1, int32_t* sxy2, int32_t* sxy3, int32_t* p,
                  int32_t* flag)
{
    const SVECTOR* v[3] = {v0, v1, v2};
    for (int n = 0; n < 3; n++) {
        gte_mtc2(GTE_VXY0 + 2 * n, pack16(v[n]->vx, v[n]->vy));
        gte_mtc2(GTE_VZ0 + 2 * n, (uint32_t)(uint16_t)v[n]->vz);
    }
    // The first three vertices go through RTPT together; the fourth needs RTPS, which overwrites
    // FLAG.
    gte_cop2(GTE_RTPT | GTE_SF);
    store_reg(GTE_SXY0, sxy0);
    store_reg(GTE_SXY1, sxy1);
    store_reg(GTE_SXY2, sxy2);
    // FLAG is read before RTPS replaces it, and both values are OR'ed into *flag.
    uint32_t first = gte_cfc2(GTE_FLAG);
    set_v0(v3->vx, v3->vy, v3->vz);
    gte_cop2(GTE_RTPS | GTE_SF);
    store_reg(GTE_SXY2, sxy3);
    store_reg(GTE_IR0, p);
    *flag = (int32_t)(first | gte_cfc2(GTE_FLAG));
    // Returns the fourth vertex's screen Z divided by 4; *p was taken from IR0 after RTPS.
    return (int)(gte_mfc2(GTE_SZ3) >> 2);
}
