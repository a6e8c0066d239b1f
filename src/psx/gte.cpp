#include "psx/gte.h"

#include <string.h>

#include "psx/log.h"
#include "psx/memory.h"
#include "psx/pgxp.h"
#include "psx/system.h"

// Registers are kept as the words they read back as, so that a read is a
// plain load for all but the computed ones (SXYP, IRGB, ORGB); a write
// normalises its value (sign or zero extension) once.

enum { UNR_ENTRIES = 257 };

static uint32_t s_data[32];
static uint32_t s_ctrl[32];
static PgxpVertex s_precise[3];  // in step with SXY0..SXY2
static int s_precise_valid[3];
static uint8_t s_unr_table[UNR_ENTRIES];

// The command being executed.
static int s_shift;  // 12 with sf, else 0
static int s_lm;
static uint32_t s_flag;

void gte_reset()
{
    memset(s_data, 0, sizeof s_data);
    memset(s_ctrl, 0, sizeof s_ctrl);
    memset(s_precise, 0, sizeof s_precise);
    memset(s_precise_valid, 0, sizeof s_precise_valid);
    for (int i = 0; i < UNR_ENTRIES; i++) {
        int v = ((0x40000 / (i + 0x100) + 1) >> 1) - 0x101;
        s_unr_table[i] = (uint8_t)(v > 0 ? v : 0);
    }
}
PSX_RUN_RESET(gte_reset);

static uint32_t sext16(uint32_t v)
{
    return (uint32_t)(int32_t)(int16_t)v;
}

static int lead_sign_bits(uint32_t v)
{
    uint32_t x = (v & 0x80000000u) ? ~v : v;
    return x ? __builtin_clz(x) : 32;
}

static uint32_t orgb()
{
    uint32_t out = 0;
    for (int i = 0; i < 3; i++) {
        int c = (int32_t)s_data[GTE_IR1 + i] >> 7;
        c = c < 0 ? 0 : c > 0x1F ? 0x1F : c;
        out |= (uint32_t)c << (5 * i);
    }
    return out;
}

uint32_t gte_mfc2(int reg)
{
    switch (reg & 31) {
    case GTE_SXYP: return s_data[GTE_SXY2];
    case GTE_IRGB:
    case GTE_ORGB: return orgb();
    default: return s_data[reg & 31];
    }
}

static void push_screen(uint32_t sxy, const PgxpVertex& v, int valid)
{
    s_data[GTE_SXY0] = s_data[GTE_SXY1];
    s_data[GTE_SXY1] = s_data[GTE_SXY2];
    s_data[GTE_SXY2] = sxy;
    s_precise[0] = s_precise[1];
    s_precise[1] = s_precise[2];
    s_precise[2] = v;
    s_precise_valid[0] = s_precise_valid[1];
    s_precise_valid[1] = s_precise_valid[2];
    s_precise_valid[2] = valid;
}

void gte_mtc2(int reg, uint32_t value)
{
    reg &= 31;
    switch (reg) {
    case GTE_VZ0: case GTE_VZ1: case GTE_VZ2:
    case GTE_IR0: case GTE_IR1: case GTE_IR2: case GTE_IR3:
        s_data[reg] = sext16(value);
        break;
    case GTE_OTZ: case GTE_SZ0: case GTE_SZ1: case GTE_SZ2: case GTE_SZ3:
        s_data[reg] = value & 0xFFFF;
        break;
    case GTE_SXY0: case GTE_SXY1: case GTE_SXY2:
        s_data[reg] = value;
        s_precise_valid[reg - GTE_SXY0] = 0;
        break;
    case GTE_SXYP:
        push_screen(value, PgxpVertex{0, 0, 0}, 0);
        break;
    case GTE_IRGB:
        s_data[GTE_IR1] = (value & 0x1F) << 7;
        s_data[GTE_IR2] = ((value >> 5) & 0x1F) << 7;
        s_data[GTE_IR3] = ((value >> 10) & 0x1F) << 7;
        break;
    case GTE_ORGB: case GTE_LZCR:
        break;
    case GTE_LZCS:
        s_data[GTE_LZCS] = value;
        s_data[GTE_LZCR] = (uint32_t)lead_sign_bits(value);
        break;
    default:
        s_data[reg] = value;
        break;
    }
}

uint32_t gte_cfc2(int reg)
{
    reg &= 31;
    if (reg == GTE_H)
        return sext16(s_ctrl[GTE_H]);
    return s_ctrl[reg];
}

void gte_ctc2(int reg, uint32_t value)
{
    reg &= 31;
    switch (reg) {
    case GTE_RT33: case GTE_L33: case GTE_LB3: case GTE_DQA: case GTE_ZSF3: case GTE_ZSF4:
        s_ctrl[reg] = sext16(value);
        break;
    case GTE_H:
        s_ctrl[reg] = value & 0xFFFF;
        break;
    case GTE_FLAG:
        value &= GTE_FLAG_WRITABLE;
        s_ctrl[reg] = value | ((value & GTE_FLAG_ERROR_MASK) ? (uint32_t)GTE_FLAG_ERROR : 0u);
        break;
    default:
        s_ctrl[reg] = value;
        break;
    }
}

// A word address the game handed over, checked before it is used.
static int game_word_ok(const char* what, int reg, uint32_t address)
{
    if ((address & 3) == 0 && psx_mapped_contains(address, 4))
        return 1;
    psx_log("GTE: %s of register %d at bad address 0x%08X ignored", what, reg, address);
    return 0;
}

void gte_lwc2(int reg, uint32_t address)
{
    if (game_word_ok("load", reg, address))
        gte_mtc2(reg, psx_read32(psx_ptr(address)));
}

void gte_swc2(int reg, uint32_t address)
{
    if (!game_word_ok("store", reg, address))
        return;
    uint32_t value = gte_mfc2(reg);
    psx_write32(psx_ptr(address), value);
    reg &= 31;
    if (g_pgxp_enabled && reg >= GTE_SXY0 && reg <= GTE_SXYP) {
        int slot = reg == GTE_SXYP ? 2 : reg - GTE_SXY0;
        if (s_precise_valid[slot])
            pgxp_store(address, value, s_precise[slot]);
    }
}

// --- Register views --------------------------------------------------------

// Element k (0..8, row-major) of the matrix whose first word is `base`.
static int32_t mat(int base, int k)
{
    uint32_t w = s_ctrl[base + k / 2];
    return (int16_t)((k & 1) ? w >> 16 : w);
}

static int32_t ir(int i)
{
    return (int32_t)s_data[GTE_IR0 + i];
}

static int32_t vec(int n, int i)
{
    if (i < 2)
        return (int16_t)(s_data[GTE_VXY0 + 2 * n] >> (16 * i));
    return (int16_t)s_data[GTE_VZ0 + 2 * n];
}

static uint32_t rgbc(int i)
{
    return (s_data[GTE_RGBC] >> (8 * i)) & 0xFF;
}

static int32_t sx(int n)
{
    return (int16_t)s_data[GTE_SXY0 + n];
}

static int32_t sy(int n)
{
    return (int16_t)(s_data[GTE_SXY0 + n] >> 16);
}

// --- Shared steps ----------------------------------------------------------

// A MAC1..3 sum after an addition: checked against 44 bits, then wrapped.
static int64_t mac_check(int i, int64_t v)
{
    if (v > (int64_t)0x7FFFFFFFFFF)
        s_flag |= GTE_FLAG_MAC1_POS >> (i - 1);
    else if (v < -(int64_t)0x80000000000)
        s_flag |= GTE_FLAG_MAC1_NEG >> (i - 1);
    return (int64_t)((uint64_t)v << 20) >> 20;
}

static int32_t mac_store(int i, int64_t sum)
{
    int32_t v = (int32_t)(sum >> s_shift);
    s_data[GTE_MAC0 + i] = (uint32_t)v;
    return v;
}

static int32_t ir_clamp(int i, int32_t v, int lm)
{
    int32_t lo = lm ? 0 : -0x8000;
    if (v < lo || v > 0x7FFF) {
        s_flag |= GTE_FLAG_IR1 >> (i - 1);
        v = v < lo ? lo : 0x7FFF;
    }
    return v;
}

static void ir_set(int i, int32_t mac, int lm)
{
    s_data[GTE_IR0 + i] = (uint32_t)ir_clamp(i, mac, lm);
}

// Stores MAC1..3 from their sums and saturates IR1..3 with lm.
static void mac_ir_set(const int64_t sum[3])
{
    for (int i = 1; i <= 3; i++)
        ir_set(i, mac_store(i, sum[i - 1]), s_lm);
}

static int32_t mac0_check(int64_t v)
{
    if (v > INT32_MAX)
        s_flag |= GTE_FLAG_MAC0_POS;
    else if (v < INT32_MIN)
        s_flag |= GTE_FLAG_MAC0_NEG;
    s_data[GTE_MAC0] = (uint32_t)v;
    return (int32_t)v;
}

static void color_push()
{
    uint32_t out = s_data[GTE_RGBC] & 0xFF000000u;
    for (int i = 1; i <= 3; i++) {
        int32_t c = (int32_t)s_data[GTE_MAC0 + i] >> 4;
        if (c < 0 || c > 255) {
            s_flag |= GTE_FLAG_R >> (i - 1);
            c = c < 0 ? 0 : 255;
        }
        out |= (uint32_t)c << (8 * (i - 1));
    }
    s_data[GTE_RGB0] = s_data[GTE_RGB1];
    s_data[GTE_RGB1] = s_data[GTE_RGB2];
    s_data[GTE_RGB2] = out;
}

// MACi = (t_i << 12) + row i of matrix `m` times `v`, checked at each step.
static void mat_vec(int m_base, int t_base, const int32_t v[3], int64_t sum[3])
{
    for (int i = 0; i < 3; i++) {
        int64_t s = t_base < 0 ? 0 : mac_check(i + 1, (int64_t)(int32_t)s_ctrl[t_base + i] * 4096);
        for (int j = 0; j < 3; j++)
            s = mac_check(i + 1, s + (int64_t)mat(m_base, 3 * i + j) * v[j]);
        sum[i] = s;
    }
}

// Interpolation toward the far colour, from u (already with its shift).
static void far_color(const int64_t u[3])
{
    int32_t t[3];
    for (int i = 0; i < 3; i++) {
        int64_t d = mac_check(i + 1, (int64_t)(int32_t)s_ctrl[GTE_RFC + i] * 4096 - u[i]);
        t[i] = ir_clamp(i + 1, (int32_t)(d >> s_shift), 0);
    }
    int64_t sum[3];
    for (int i = 0; i < 3; i++)
        sum[i] = mac_check(i + 1, u[i] + (int64_t)ir(0) * t[i]);
    mac_ir_set(sum);
    color_push();
}

// --- Perspective transform -------------------------------------------------

uint32_t gte_divide(uint32_t h, uint32_t sz3)
{
    if ((sz3 & 0xFFFF) == 0)
        return 0x1FFFF;
    int z = __builtin_clz(sz3 & 0xFFFF) - 16;
    uint64_t n = (uint64_t)(h & 0xFFFF) << z;
    uint32_t d = (sz3 & 0xFFFF) << z;
    uint32_t index = (d - 0x7FC0) >> 7;
    if (index >= UNR_ENTRIES)  // d lies in 0x8000..0xFFFF, so never
        index = UNR_ENTRIES - 1;
    uint32_t u = s_unr_table[index] + 0x101u;
    d = (0x2000080u - d * u) >> 8;
    d = (d * u + 0x80u) >> 8;
    uint64_t q = (n * d + 0x8000u) >> 16;
    return q > 0x1FFFF ? 0x1FFFFu : (uint32_t)q;
}

static void rtp(int n, int last)
{
    int32_t v[3] = {vec(n, 0), vec(n, 1), vec(n, 2)};
    int64_t s[3];
    mat_vec(GTE_RT11RT12, GTE_TRX, v, s);
    for (int i = 1; i <= 3; i++)
        mac_store(i, s[i - 1]);
    ir_set(1, (int32_t)s_data[GTE_MAC1], s_lm);
    ir_set(2, (int32_t)s_data[GTE_MAC2], s_lm);
    // IR3's flag looks at the depth before the shift, whatever sf is.
    uint32_t keep = s_flag;
    ir_set(3, (int32_t)s_data[GTE_MAC3], s_lm);
    s_flag = keep;
    int64_t z = s[2] >> 12;
    if (z < -0x8000 || z > 0x7FFF)
        s_flag |= GTE_FLAG_IR1 >> 2;

    if (z < 0 || z > 0xFFFF) {
        s_flag |= GTE_FLAG_SZ_OTZ;
        z = z < 0 ? 0 : 0xFFFF;
    }
    s_data[GTE_SZ0] = s_data[GTE_SZ1];
    s_data[GTE_SZ1] = s_data[GTE_SZ2];
    s_data[GTE_SZ2] = s_data[GTE_SZ3];
    s_data[GTE_SZ3] = (uint32_t)z;

    uint32_t h = s_ctrl[GTE_H];
    uint32_t q;
    if (h < 2 * (uint32_t)z) {
        q = gte_divide(h, (uint32_t)z);
    } else {
        q = 0x1FFFF;
        s_flag |= GTE_FLAG_DIVIDE;
    }

    int64_t x = (int64_t)q * ir(1) + (int32_t)s_ctrl[GTE_OFX];
    mac0_check(x);
    int64_t y = (int64_t)q * ir(2) + (int32_t)s_ctrl[GTE_OFY];
    mac0_check(y);
    int64_t sxv = x >> 16, syv = y >> 16;
    if (sxv < -0x400 || sxv > 0x3FF) {
        s_flag |= GTE_FLAG_SX;
        sxv = sxv < 0 ? -0x400 : 0x3FF;
    }
    if (syv < -0x400 || syv > 0x3FF) {
        s_flag |= GTE_FLAG_SY;
        syv = syv < 0 ? -0x400 : 0x3FF;
    }

    PgxpVertex pv{0, 0, 0};
    int valid = 0;
    double d = (double)s[2] / 4096.0;
    if (d > 0 && d >= h / 2.0) {
        double px = h * ((double)s[0] / 4096.0) / d + (int32_t)s_ctrl[GTE_OFX] / 65536.0;
        double py = h * ((double)s[1] / 4096.0) / d + (int32_t)s_ctrl[GTE_OFY] / 65536.0;
        pv = PgxpVertex{(float)px, (float)py, (float)d};
        double ex = px - (double)sxv, ey = py - (double)syv;
        valid = ex > -1.5 && ex < 2.5 && ey > -1.5 && ey < 2.5;
    }
    push_screen((uint32_t)(uint16_t)sxv | (uint32_t)(uint16_t)syv << 16, pv, valid);

    if (last) {
        // IR0 comes from the whole sum; MAC0 keeps its low 32 bits.
        int64_t dq = (int64_t)(int32_t)s_ctrl[GTE_DQB] + (int64_t)(int32_t)s_ctrl[GTE_DQA] * q;
        mac0_check(dq);
        int64_t i0 = dq >> 12;
        if (i0 < 0 || i0 > 0x1000) {
            s_flag |= GTE_FLAG_IR0;
            i0 = i0 < 0 ? 0 : 0x1000;
        }
        s_data[GTE_IR0] = (uint32_t)i0;
    }
}

// --- Other commands --------------------------------------------------------

static void nclip()
{
    int64_t area = (int64_t)sx(0) * sy(1) + (int64_t)sx(1) * sy(2) + (int64_t)sx(2) * sy(0) -
                   (int64_t)sx(0) * sy(2) - (int64_t)sx(1) * sy(0) - (int64_t)sx(2) * sy(1);
    if (g_pgxp_enabled && s_precise_valid[0] && s_precise_valid[1] && s_precise_valid[2]) {
        const PgxpVertex* p = s_precise;
        double a = ((double)p[1].x - p[0].x) * ((double)p[2].y - p[0].y) -
                   ((double)p[2].x - p[0].x) * ((double)p[1].y - p[0].y);
        if (a > 0 && area <= 0) {
            s_data[GTE_MAC0] = 1;
            return;
        }
        if (a < 0) {
            if (area < 0)
                mac0_check(area);
            else
                s_data[GTE_MAC0] = (uint32_t)-1;
            return;
        }
    }
    mac0_check(area);
}

static void avsz(int32_t zsf, int64_t sum)
{
    // OTZ comes from the whole product; MAC0 keeps its low 32 bits.
    int64_t p = (int64_t)zsf * sum;
    mac0_check(p);
    int64_t otz = p >> 12;
    if (otz < 0 || otz > 0xFFFF) {
        s_flag |= GTE_FLAG_SZ_OTZ;
        otz = otz < 0 ? 0 : 0xFFFF;
    }
    s_data[GTE_OTZ] = (uint32_t)otz;
}

static void op()
{
    int32_t d[3] = {mat(GTE_RT11RT12, 0), mat(GTE_RT11RT12, 4), mat(GTE_RT11RT12, 8)};
    int32_t v[3] = {ir(1), ir(2), ir(3)};
    int64_t sum[3];
    for (int i = 0; i < 3; i++) {
        int a = (i + 1) % 3, b = (i + 2) % 3;
        sum[i] = mac_check(i + 1, mac_check(i + 1, (int64_t)d[a] * v[b]) - (int64_t)d[b] * v[a]);
    }
    mac_ir_set(sum);
}

static void mvmva(uint32_t command)
{
    int mx = (command >> GTE_MX_SHIFT) & 3;
    int vn = (command >> GTE_V_SHIFT) & 3;
    int cv = (command >> GTE_CV_SHIFT) & 3;
    int32_t v[3];
    for (int i = 0; i < 3; i++)
        v[i] = vn == 3 ? ir(i + 1) : vec(vn, i);
    int32_t m[9];
    if (mx == 3) {
        int32_t r = (int32_t)rgbc(0) << 4;
        int32_t rt13 = mat(GTE_RT11RT12, 2), rt22 = mat(GTE_RT11RT12, 4);
        int32_t sub[9] = {-r, r, ir(0), rt13, rt13, rt13, rt22, rt22, rt22};
        memcpy(m, sub, sizeof m);
    } else {
        static const int BASE[3] = {GTE_RT11RT12, GTE_L11L12, GTE_LR1LR2};
        for (int k = 0; k < 9; k++)
            m[k] = mat(BASE[mx], k);
    }
    static const int TRANS[4] = {GTE_TRX, GTE_RBK, GTE_RFC, -1};
    int64_t sum[3];
    for (int i = 0; i < 3; i++) {
        int64_t s = 0;
        if (cv == 2) {
            // The far-colour translation is computed, flagged and thrown away.
            int64_t t = mac_check(i + 1, (int64_t)(int32_t)s_ctrl[GTE_RFC + i] * 4096);
            t = mac_check(i + 1, t + (int64_t)m[3 * i] * v[0]);
            int64_t shifted = t >> s_shift;
            if (shifted < -0x8000 || shifted > 0x7FFF)
                s_flag |= GTE_FLAG_IR1 >> i;
        } else {
            if (TRANS[cv] >= 0)
                s = mac_check(i + 1, (int64_t)(int32_t)s_ctrl[TRANS[cv] + i] * 4096);
            s = mac_check(i + 1, s + (int64_t)m[3 * i] * v[0]);
        }
        s = mac_check(i + 1, s + (int64_t)m[3 * i + 1] * v[1]);
        s = mac_check(i + 1, s + (int64_t)m[3 * i + 2] * v[2]);
        sum[i] = s;
    }
    mac_ir_set(sum);
}

// The light-colour step from the current IR.
static void light_color()
{
    int32_t v[3] = {ir(1), ir(2), ir(3)};
    int64_t sum[3];
    mat_vec(GTE_LR1LR2, GTE_RBK, v, sum);
    mac_ir_set(sum);
}

// (R·IR1, G·IR2, B·IR3) << 4.
static void color_times_ir(int64_t u[3])
{
    for (int i = 0; i < 3; i++)
        u[i] = ((int64_t)rgbc(i) * ir(i + 1)) << 4;
}

enum Stage { STAGE_PLAIN, STAGE_COLOR, STAGE_DEPTH };

static void color_stage(Stage stage)
{
    int64_t u[3];
    switch (stage) {
    case STAGE_PLAIN:
        color_push();
        break;
    case STAGE_COLOR:
        color_times_ir(u);
        for (int i = 0; i < 3; i++)
            u[i] = mac_check(i + 1, u[i]);
        mac_ir_set(u);
        color_push();
        break;
    case STAGE_DEPTH:
        color_times_ir(u);
        far_color(u);
        break;
    }
}

static void normal_light(int n, Stage stage)
{
    int32_t v[3] = {vec(n, 0), vec(n, 1), vec(n, 2)};
    int64_t sum[3];
    for (int i = 0; i < 3; i++) {
        sum[i] = 0;
        for (int j = 0; j < 3; j++)
            sum[i] += (int64_t)mat(GTE_L11L12, 3 * i + j) * v[j];
    }
    mac_ir_set(sum);
    light_color();
    color_stage(stage);
}

void gte_cop2(uint32_t command)
{
    s_shift = (command & GTE_SF) ? 12 : 0;
    s_lm = (command & GTE_LM) ? 1 : 0;
    s_flag = 0;
    int64_t u[3];
    switch (command & 0x3F) {
    case GTE_RTPS: rtp(0, 1); break;
    case GTE_RTPT: rtp(0, 0); rtp(1, 0); rtp(2, 1); break;
    case GTE_NCLIP: nclip(); break;
    case GTE_OP: op(); break;
    case GTE_DPCS:
        for (int i = 0; i < 3; i++)
            u[i] = (int64_t)rgbc(i) << 16;
        far_color(u);
        break;
    case GTE_DPCT:
        for (int n = 0; n < 3; n++) {
            for (int i = 0; i < 3; i++)
                u[i] = (int64_t)((s_data[GTE_RGB0] >> (8 * i)) & 0xFF) << 16;
            far_color(u);
        }
        break;
    case GTE_INTPL:
        for (int i = 0; i < 3; i++)
            u[i] = (int64_t)ir(i + 1) << 12;
        far_color(u);
        break;
    case GTE_DCPL:
        color_times_ir(u);
        far_color(u);
        break;
    case GTE_MVMVA: mvmva(command); break;
    case GTE_SQR:
        for (int i = 0; i < 3; i++)
            u[i] = mac_check(i + 1, (int64_t)ir(i + 1) * ir(i + 1));
        mac_ir_set(u);
        break;
    case GTE_AVSZ3:
        avsz((int32_t)s_ctrl[GTE_ZSF3],
             (int64_t)s_data[GTE_SZ1] + s_data[GTE_SZ2] + s_data[GTE_SZ3]);
        break;
    case GTE_AVSZ4:
        avsz((int32_t)s_ctrl[GTE_ZSF4],
             (int64_t)s_data[GTE_SZ0] + s_data[GTE_SZ1] + s_data[GTE_SZ2] + s_data[GTE_SZ3]);
        break;
    case GTE_GPF:
        for (int i = 0; i < 3; i++)
            u[i] = mac_check(i + 1, (int64_t)ir(0) * ir(i + 1));
        mac_ir_set(u);
        color_push();
        break;
    case GTE_GPL:
        for (int i = 0; i < 3; i++) {
            int64_t m = mac_check(i + 1, (int64_t)(int32_t)s_data[GTE_MAC1 + i] * ((int64_t)1 << s_shift));
            u[i] = mac_check(i + 1, m + (int64_t)ir(0) * ir(i + 1));
        }
        mac_ir_set(u);
        color_push();
        break;
    case GTE_NCS: normal_light(0, STAGE_PLAIN); break;
    case GTE_NCT: for (int n = 0; n < 3; n++) normal_light(n, STAGE_PLAIN); break;
    case GTE_NCCS: normal_light(0, STAGE_COLOR); break;
    case GTE_NCCT: for (int n = 0; n < 3; n++) normal_light(n, STAGE_COLOR); break;
    case GTE_NCDS: normal_light(0, STAGE_DEPTH); break;
    case GTE_NCDT: for (int n = 0; n < 3; n++) normal_light(n, STAGE_DEPTH); break;
    case GTE_CC: light_color(); color_stage(STAGE_COLOR); break;
    case GTE_CDP: light_color(); color_stage(STAGE_DEPTH); break;
    default: break;
    }
    if (s_flag & GTE_FLAG_ERROR_MASK)
        s_flag |= GTE_FLAG_ERROR;
    s_ctrl[GTE_FLAG] = s_flag;
}
