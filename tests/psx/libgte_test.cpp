/*
 * Checks the fixed-point GTE library against the sine, arctangent and other tables of the demo
 * executable, so most expected values are read from those tables rather than written out. Each
 * test starts from the LibGte fixture, which loads the executable, runs InitGeom and turns PGXP
 * off. The tests call the library and read results from the returned structures or from GTE
 * registers through gte_mfc2 and gte_cfc2. Several depend on register state a call leaves behind,
 * such as the first operand of a matrix product staying loaded for the next RTPS.
 */
#include "psx/libgte.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <vector>

#include "../support/test_demo_exe.h"
#include "../support/test_log.h"
#include "psx/exe_tables.h"
#include "psx/gte.h"
#include "psx/memory.h"
#include "psx/pgxp.h"

namespace {

// Entry i of the sine table in console memory, sign-extended from 16 bits; entries 0 to 1024 span
// a quarter of the 4096-unit turn.
int sine_table(int i)
{
    return (int16_t)psx_read16(psx_ptr(PSX_EXE_SINE_TABLE + 2 * i));
}

// Entry i of the arctangent table, read the same way.
int atan_table(int i)
{
    return (int16_t)psx_read16(psx_ptr(PSX_EXE_ATAN_TABLE + 2 * i));
}

// Fills the 3x3 part row by row, so m[3] lands in m[1][0]; the translation stays zero.
MATRIX make(const int m[9])
{
    MATRIX r{};
    for (int k = 0; k < 9; k++)
        r.m[k / 3][k % 3] = (int16_t)m[k];
    return r;
}

const int IDENTITY[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};

// The library over the demo disc's executable tables, as the game loads them.
class LibGte : public testing::Test {
protected:
    // The executable goes in first so its tables are in memory when InitGeom runs.
    void SetUp() override
    {
        test_load_demo_executable();
        InitGeom();
        g_pgxp_enabled = 0;
    }
    void TearDown() override { g_pgxp_enabled = 0; }
};

TEST_F(LibGte, SineAndCosineAtTheQuadrantEdges)
{
    // Every expected value is folded onto the quarter-wave table: 1024 + 100 mirrors to entry 924
    // for the sine, and its cosine is minus entry 100. Angles past 4096 or below 0 wrap, so 4096 +
    // 512 acts as 512.
    struct Case {
        int a, sin, cos;
    } cases[] = {
        {0, sine_table(0), sine_table(1024)},
        {1024, sine_table(1024), -sine_table(0)},
        {2048, sine_table(0), -sine_table(1024)},
        {3072, -sine_table(1024), -sine_table(0)},
        {-1024, -sine_table(1024), -sine_table(0)},
        {4096 + 512, sine_table(512), sine_table(512)},
        {-512, -sine_table(512), sine_table(512)},
        {1024 + 100, sine_table(924), -sine_table(100)},
        {4096 - 100, -sine_table(100), sine_table(924)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rsin(c.a), c.sin) << c.a;
        EXPECT_EQ(rcos(c.a), c.cos) << c.a;
    }
    EXPECT_EQ(sine_table(1024), 4096);
    EXPECT_EQ(rsin(INT32_MIN), 0);  // |a| & 0xFFF stays in the table
}

TEST_F(LibGte, ArctangentSignsAndRanges)
{
    int a0 = atan_table(0);
    // y = x = 7 is a ratio of one, entry 1024 is 512, so the result is 1024 - 512 = 512. The large
    // case expects index 0x40000000 / 0x1FFFFF = 512, and INT32_MIN on both axes must match -7,
    // -7.
    struct Case {
        int y, x, r;
    } cases[] = {
        {0, 5, a0},
        {5, 0, 1024 - a0},
        {0, -5, 2048 - a0},
        {-5, 0, -(1024 - a0)},
        {0, 0, 0},
        {7, 7, 1024 - atan_table(1024)},
        {-7, -7, -(2048 - (1024 - atan_table(1024)))},
        {1, 1024, atan_table(1)},
        {0x40000000, 0x7FFFFFFF, atan_table(0x40000000 / (0x7FFFFFFF >> 10))},
        {INT32_MIN, INT32_MIN, -(2048 - (1024 - atan_table(1024)))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ratan2(c.y, c.x), c.r) << c.y << ", " << c.x;
    EXPECT_EQ(atan_table(1024), 512);
}

TEST_F(LibGte, SquareRoots)
{
    // csqrt gives 64 times the root, that is the root of a * 4096: 100 gives 640. SquareRoot0
    // gives the plain integer root.
    struct Case {
        int a, root0, csqrt;
    } cases[] = {{0, 0, 0}, {1, 1, 64}, {100, 10, 640}, {4096, 64, 4096}, {0x10000, 256, 16384}};
    for (const Case& c : cases) {
        EXPECT_EQ(SquareRoot0(c.a), c.root0) << c.a;
        EXPECT_EQ(csqrt(c.a), c.csqrt) << c.a;
    }
    // Inputs grow as a * 3 + 1; SquareRoot0 must stay within 1 % plus one of the exact root, csqrt
    // within exact / 10 plus two of 64 times it.
    for (int a = 3; a < 0x7FFFFFFF / 3; a = a * 3 + 1) {
        double exact = sqrt((double)a);
        EXPECT_NEAR(SquareRoot0(a), exact, 1 + exact / 100) << a;
        EXPECT_NEAR(csqrt(a), 64 * exact, 2 + exact / 10) << a;
    }
    // A negative input would index below the table: it reads the first entry.
    EXPECT_EQ(SquareRoot0(-5), 2);
    // Lzc of -1 counts 32 leading ones, and LZCS still holds the input afterwards.
    EXPECT_EQ(Lzc(-1), 32);
    EXPECT_EQ(gte_mfc2(GTE_LZCS), 0xFFFFFFFFu);
}

TEST_F(LibGte, VectorNormalScalesToUnitLength)
{
    // Each output is the input scaled to length 4096: (0, 3000, 4000) has length 5000, so 3000 *
    // 4096 / 5000 = 2457.6 rounds to 2458.
    struct Case {
        VECTOR in, out;
    } cases[] = {
        {{4096, 0, 0}, {4096, 0, 0}},
        {{0, 0, -1}, {0, 0, -4096}},
        {{0, 3000, 4000}, {0, 2458, 3277}},
        {{-300, 400, 0}, {-2458, 3277, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        VECTOR out{};
        VectorNormal(&c.in, &out);
        // The reciprocal table has 192 entries: within 0.3 %.
        EXPECT_NEAR(out.vx, c.out.vx, 12) << c.in.vx << " " << c.in.vy << " " << c.in.vz;
        EXPECT_NEAR(out.vy, c.out.vy, 12);
        EXPECT_NEAR(out.vz, c.out.vz, 12);
    }
}

TEST_F(LibGte, MatrixNormalRebuildsAnOrthonormalRotation)
{
    // Every pair of result rows is checked: dot products over 4096 must be near 4096 on the
    // diagonal and near 0 elsewhere, within 28.
    const int SKEWED[9] = {4000, 300, 0, -200, 4100, 50, 7, 8, 9};
    MATRIX m = make(SKEWED);
    m.t[0] = 77;
    MATRIX rot = make(IDENTITY);
    SetRotMatrix(&rot);
    MATRIX n{};
    MatrixNormal(&m, &n);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            double dot = 0;
            for (int k = 0; k < 3; k++)
                dot += (double)n.m[i][k] * n.m[j][k];
            EXPECT_NEAR(dot / 4096.0, i == j ? 4096 : 0, 28) << i << j;
        }
    }
    EXPECT_EQ(n.t[0], 0);  // untouched
    // The diagonal words of the rotation registers are restored.
    EXPECT_EQ(gte_cfc2(GTE_RT11RT12), 4096u);
    EXPECT_EQ(gte_cfc2(GTE_RT33), 4096u);
}

TEST_F(LibGte, RotationMatricesComposeInTheirOrder)
{
    // RotMatrix must equal mx * my * mz and RotMatrixZYX the reverse product, within 3 for the
    // rounding of two fixed-point products.
    SVECTOR r{300, -700, 1100, 0};
    SVECTOR rx{300, 0, 0, 0}, ry{0, -700, 0, 0}, rz{0, 0, 1100, 0};
    MATRIX mx, my, mz, m, zyx, xyz, tmp;
    RotMatrix(&rx, &mx);
    RotMatrix(&ry, &my);
    RotMatrix(&rz, &mz);
    // Single axes: the usual right-handed rotations.
    EXPECT_EQ(mx.m[1][1], rcos(300));
    EXPECT_EQ(mx.m[1][2], -rsin(300));
    EXPECT_EQ(mx.m[2][1], rsin(300));
    EXPECT_EQ(my.m[0][2], rsin(-700));
    EXPECT_EQ(my.m[2][0], -rsin(-700));
    EXPECT_EQ(mz.m[0][1], -rsin(1100));
    EXPECT_EQ(mz.m[1][0], rsin(1100));

    RotMatrix(&r, &m);
    MulMatrix0(&mx, MulMatrix0(&my, &mz, &tmp), &xyz);
    RotMatrixZYX(&r, &zyx);
    MulMatrix0(&mz, MulMatrix0(&my, &mx, &tmp), &tmp);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            EXPECT_NEAR(m.m[i][j], xyz.m[i][j], 3) << i << j;
            EXPECT_NEAR(zyx.m[i][j], tmp.m[i][j], 3) << i << j;
        }
    }
}

TEST_F(LibGte, MatrixProductsSaturateAndLeaveTheFirstOperandLoaded)
{
    const int A[9] = {4096, 0, 0, 0, 0, 4096, 0, -4096, 0};  // x rotation, 90 degrees
    const int B[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    MATRIX a = make(A), b = make(B), c{};
    b.t[0] = 5;
    MulMatrix0(&a, &b, &c);
    // Rows of the product: b's row 0, row 2, and row 1 negated.
    EXPECT_EQ(c.m[0][0], 1);
    EXPECT_EQ(c.m[1][2], 9);
    EXPECT_EQ(c.m[2][1], -5);
    EXPECT_EQ(c.t[0], 0);  // translations are untouched

    // m0 stays in the rotation registers; the next RTPS uses it.
    MATRIX big = make(IDENTITY);
    // 0x7FFF * 0x4000 >> 12 = 0x1FFFC overflows 16 bits; MulMatrix writes the product back into
    // its first operand.
    big.m[0][0] = 0x7FFF;
    MATRIX twice = make(IDENTITY);
    twice.m[0][0] = 0x4000;
    MulMatrix(&big, &twice);
    EXPECT_EQ(big.m[0][0], 0x7FFF);  // 0x1FFFC saturated
    EXPECT_EQ(gte_cfc2(GTE_RT11RT12) & 0xFFFF, 0x7FFFu);
    MATRIX z = make(IDENTITY);
    // MulMatrix2 leaves a * identity in z. RTPS on (0, 1, 0) then picks column 1 of the loaded
    // matrix, whose row-2 entry in a is -4096.
    MulMatrix2(&a, &z);
    EXPECT_EQ(z.m[1][2], 4096);
    gte_mtc2(GTE_VXY0, 0x00010000u);  // (0, 1, 0)
    gte_mtc2(GTE_VZ0, 0);
    gte_cop2(GTE_RTPS);
    EXPECT_EQ((int32_t)gte_mfc2(GTE_MAC3), -4096);

    // Column j is scaled by s[j] / 4096, here 2, 0.5 and 1: m[0][1] = 2 * 0.5 = 1. The in-place
    // transpose then brings m[2][0] = 7 * 2 = 14 to m[0][2].
    VECTOR s{0x2000, 0x800, 0x1000};
    MATRIX sc = make(B);
    ScaleMatrix(&sc, &s);
    EXPECT_EQ(sc.m[0][0], 2);
    EXPECT_EQ(sc.m[0][1], 1);
    EXPECT_EQ(sc.m[2][2], 9);
    TransposeMatrix(&sc, &sc);
    EXPECT_EQ(sc.m[0][2], 14);
    VECTOR tr{1, -2, 3};
    TransMatrix(&sc, &tr);
    EXPECT_EQ(sc.t[1], -2);
}

TEST_F(LibGte, ApplyMatrixKeepsTheWholeSums)
{
    // ApplyMatrix's 32-bit output keeps 0x1FFFC where a matrix entry would saturate.
    MATRIX m = make(IDENTITY);
    m.m[0][0] = 0x4000;
    SVECTOR v{0x7FFF, -3, 5, 0};
    VECTOR out;
    ApplyMatrix(&m, &v, &out);
    EXPECT_EQ(out.vx, 0x1FFFC);
    EXPECT_EQ(out.vy, -3);
    EXPECT_EQ(out.vz, 5);

    // 32-bit vectors: -40000 = -1 * 32768 - 7232.
    VECTOR big{-40000, 123456789, 7};
    MATRIX id = make(IDENTITY);
    ApplyMatrixLV(&id, &big, &out);
    EXPECT_EQ(out.vx, -40000);
    EXPECT_EQ(out.vy, 123456789);
    EXPECT_EQ(out.vz, 7);
    // With 0.5 on the first diagonal, the high part -1 gives -1 * 2048 scaled up by 32768 / 4096 =
    // 8, and the low part -7232 * 2048 >> 12 = -3616, for -20000 in all.
    MATRIX half = make(IDENTITY);
    half.m[0][0] = 2048;
    ApplyMatrixLV(&half, &big, &out);
    EXPECT_EQ(out.vx, 8 * (-1 * 2048) + ((-7232 * 2048) >> 12));
    EXPECT_EQ((int32_t)gte_mfc2(GTE_IR1), -3616);  // the low half's product
}

TEST_F(LibGte, EnvironmentAndMatrixStack)
{
    // Defaults left by InitGeom in the fixture.
    EXPECT_EQ(gte_projection_distance(), 1000);
    EXPECT_EQ((int32_t)gte_cfc2(GTE_DQA), -4194);
    EXPECT_EQ(gte_cfc2(GTE_DQB), 0x1400000u);
    EXPECT_EQ(gte_cfc2(GTE_ZSF3), 341u);
    // Offsets are stored as 16.16, so 160 becomes 160 << 16; colours are stored times 16, so 3
    // becomes 48 and 4 becomes 64.
    SetGeomOffset(160, -120);
    EXPECT_EQ(gte_cfc2(GTE_OFX), 160u << 16);
    EXPECT_EQ((int32_t)gte_cfc2(GTE_OFY), -120 * 65536);
    SetBackColor(1, 2, 3);
    SetFarColor(4, 5, 6);
    EXPECT_EQ(gte_cfc2(GTE_BBK), 48u);
    EXPECT_EQ(gte_cfc2(GTE_RFC), 64u);

    // One pop on the empty stack and twenty-one pushes, each with its index as translation x, log
    // just twice: the stack holds twenty, so the push of 20 is refused. One pop then restores 19,
    // and nineteen more reach 0.
    size_t mark = test_log_mark();
    PopMatrix();
    MATRIX m = make(IDENTITY);
    for (int i = 0; i < 21; i++) {
        m.t[0] = i;
        SetTransMatrix(&m);
        PushMatrix();
    }
    std::vector<std::string> log = test_log_since(mark);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("LIBGTE: PopMatrix: stack empty"), std::string::npos);
    EXPECT_NE(log[1].find("LIBGTE: PushMatrix: stack full"), std::string::npos);
    PopMatrix();
    EXPECT_EQ(gte_cfc2(GTE_TRX), 19u);
    for (int i = 0; i < 19; i++)
        PopMatrix();
    EXPECT_EQ(gte_cfc2(GTE_TRX), 0u);
    EXPECT_EQ(test_log_since(mark).size(), 2u);
}

TEST_F(LibGte, RotTransPers4ProjectsFourVerticesAndRecordsThem)
{
    // At depth 1000 with the default distance of 1000, x = 10 lands on 160 + 10 = 170; x = 2000
    // would land on 2160 and is clamped to 0x3FF, raising SX. Outputs go into console memory so
    // PGXP can key them by address.
    MATRIX m = make(IDENTITY);
    SetRotMatrix(&m);
    SetTransMatrix(&m);
    SetGeomOffset(160, 120);
    g_pgxp_enabled = 1;
    const uint32_t OUT = 0x80100000u;
    int32_t* words = psx_ptr_as<int32_t>(OUT);
    SVECTOR v0{0, 0, 1000, 0}, v1{10, 0, 1000, 0}, v2{0, 10, 1000, 0}, v3{2000, 0, 1000, 0};
    int32_t flag = 0;
    int otz = RotTransPers4(&v0, &v1, &v2, &v3, &words[0], &words[1], &words[2], &words[3], &words[4], &flag);
    EXPECT_EQ(otz, 250);
    EXPECT_EQ((uint32_t)words[1], 170u | 120u << 16);
    EXPECT_EQ((uint32_t)words[3], 0x3FFu | 120u << 16);
    EXPECT_EQ(words[4], (int32_t)gte_mfc2(GTE_IR0));
    // The default depth cue is negative at this depth: IR0 saturates at 0.
    EXPECT_EQ((uint32_t)flag, GTE_FLAG_ERROR | GTE_FLAG_SX | GTE_FLAG_IR0);
    PgxpVertex p{};
    // PGXP finds the vertex by its address and packed screen word and gives back the exact x.
    EXPECT_TRUE(pgxp_lookup(OUT + 4, (uint32_t)words[1], &p));
    EXPECT_FLOAT_EQ(p.x, 170.0f);
    EXPECT_FALSE(pgxp_lookup(OUT + 12, (uint32_t)words[3], &p));  // far off its pixel
}

}  // namespace
