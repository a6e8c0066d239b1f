/*
 * Unit tests for the geometry coprocessor emulation. They drive it through register moves
 * (gte_mtc2/gte_mfc2 for data, gte_ctc2/gte_cfc2 for control), commands issued with gte_cop2, and
 * memory transfers with gte_lwc2/gte_swc2. Results are checked in the MAC, IR, FIFO and FLAG
 * registers. Each test begins from gte_reset with precise-vertex tracking off, and teardown turns
 * it off again so that enabling it in one test cannot leak into the next. Within a test, later
 * steps often rely on registers left by earlier commands.
 */
#include "psx/gte.h"

#include <gtest/gtest.h>
#include <math.h>

#include "../support/test_log.h"
#include "psx/memory.h"
#include "psx/pgxp.h"

namespace {

uint32_t pack(int lo, int hi)
{
    // Casting to uint16_t before widening stops a negative low half from sign-extending into the
    // high half: pack(260, 170) is 0x00AA0104, and pack(-0x400, 0) is 0x0000FC00.
    return (uint32_t)(uint16_t)lo | (uint32_t)(uint16_t)hi << 16;
}

// A 3x3 matrix into the control registers starting at `base`.
void set_matrix(int base, const int m[9])
{
    // Row-major pairs (m0,m1), (m2,m3), (m4,m5), (m6,m7) fill four words, and m[8] goes alone into
    // the fifth.
    for (int w = 0; w < 4; w++)
        gte_ctc2(base + w, pack(m[2 * w], m[2 * w + 1]));
    gte_ctc2(base + 4, (uint32_t)m[8]);
}

// 0x1000 acts as 1.0 on the diagonal: with sf set, RTPS of (100, 50, 1000) leaves MAC1 = 100.
const int IDENTITY[9] = {0x1000, 0, 0, 0, 0x1000, 0, 0, 0, 0x1000};

// Each vector takes two data registers, so vector n's XY and Z sit 2n above those of vector 0.
void set_vector(int n, int x, int y, int z)
{
    gte_mtc2(GTE_VXY0 + 2 * n, pack(x, y));
    gte_mtc2(GTE_VZ0 + 2 * n, (uint32_t)z);
}

int32_t mac(int i)
{
    // Reading MAC0 + i assumes MAC0..MAC3 are consecutive. The signed cast lets expectations such
    // as -0x1000 compare directly.
    return (int32_t)gte_mfc2(GTE_MAC0 + i);
}

int32_t ir(int i)
{
    // IR reads come back sign-extended: writing 0x0001FFFF to IR2 reads as -1.
    return (int32_t)gte_mfc2(GTE_IR0 + i);
}

class Gte : public testing::Test {
protected:
    void SetUp() override
    {
        gte_reset();
        g_pgxp_enabled = 0;
    }
    void TearDown() override { g_pgxp_enabled = 0; }
};

TEST_F(Gte, RegistersExtendAndPackAsTheConsoleReadsThem)
{
    struct Case {
        int control;
        int reg;
        uint32_t write, read;
    } cases[] = {
        {0, GTE_VZ0, 0x12348000u, 0xFFFF8000u},
        {0, GTE_OTZ, 0xFFFF8000u, 0x8000u},
        {0, GTE_IR2, 0x0001FFFFu, 0xFFFFFFFFu},
        {0, GTE_SZ3, 0xABCD1234u, 0x1234u},
        {0, GTE_VXY1, 0x80017FFFu, 0x80017FFFu},
        {0, GTE_MAC2, 0x80000000u, 0x80000000u},
        {1, GTE_H, 0x1234F000u, 0xFFFFF000u},
        {1, GTE_DQA, 0x00018000u, 0xFFFF8000u},
        {1, GTE_RT33, 0x0000FFFFu, 0xFFFFFFFFu},
        {1, GTE_ZSF4, 0x00007FFFu, 0x7FFFu},
        {1, GTE_RT11RT12, 0x8000FFFFu, 0x8000FFFFu},
        {1, GTE_DQB, 0x80000000u, 0x80000000u},
        {1, GTE_FLAG, 0x00001000u, 0x00001000u},
        {1, GTE_FLAG, 0x00002000u, 0x80002000u},
        {1, GTE_FLAG, 0x00080FFFu, 0x00080000u},
        {1, GTE_FLAG, 0xFFFFFFFFu, 0xFFFFF000u},
        {0, GTE_LZCS, 0x12345678u, 0x12345678u},
    };
    // control selects the ctc2/cfc2 pair over mtc2/mfc2. Writing FLAG bit 13 (0x2000) reads back
    // with bit 31 set, so the summary bit is derived from the other bits rather than stored. The
    // low 12 bits are dropped, and 0x00080FFF reads as 0x00080000.
    for (const Case& c : cases) {
        if (c.control) {
            gte_ctc2(c.reg, c.write);
            EXPECT_EQ(gte_cfc2(c.reg), c.read) << "control " << c.reg;
        } else {
            gte_mtc2(c.reg, c.write);
            EXPECT_EQ(gte_mfc2(c.reg), c.read) << "data " << c.reg;
        }
    }
}

TEST_F(Gte, LeadingSignBitsAndColourConversions)
{
    struct Case {
        uint32_t lzcs;
        uint32_t lzcr;
    } cases[] = {{0, 32}, {0xFFFFFFFFu, 32}, {0x0000FFFFu, 16}, {0xFFFF0000u, 16},
                 {1, 31}, {0x80000000u, 1}, {0x40000000u, 1}, {0xBFFFFFFFu, 1}};
    // LZCR counts the leading bits equal to the sign bit, so 0 and all ones both give 32, and
    // 0x40000000 gives 1.
    for (const Case& c : cases) {
        gte_mtc2(GTE_LZCS, c.lzcs);
        EXPECT_EQ(gte_mfc2(GTE_LZCR), c.lzcr) << std::hex << c.lzcs;
    }
    gte_mtc2(GTE_LZCR, 5);  // read-only
    // The write to LZCR is ignored, and it still reflects the last LZCS value, 0xBFFFFFFF, which
    // has one leading sign bit.
    EXPECT_EQ(gte_mfc2(GTE_LZCR), 1u);

    gte_mtc2(GTE_IRGB, 0x7C1F | 0x8000);  // R 31, G 0, B 31
    // Each 5-bit channel is scaled by 0x80: 31 * 0x80 = 0xF80.
    EXPECT_EQ(ir(1), 0xF80);
    EXPECT_EQ(ir(2), 0);
    EXPECT_EQ(ir(3), 0xF80);
    gte_mtc2(GTE_IR1, (uint32_t)-5);
    gte_mtc2(GTE_IR2, 0x7FFF);
    gte_mtc2(GTE_IR3, 0x280);
    // ORGB divides each IR by 0x80 and clamps it to 0..0x1F: -5 gives 0, 0x7FFF gives 0x1F, and
    // 0x280 gives 5.
    EXPECT_EQ(gte_mfc2(GTE_ORGB), 0u | 0x1Fu << 5 | 5u << 10);
    EXPECT_EQ(gte_mfc2(GTE_IRGB), gte_mfc2(GTE_ORGB));
    gte_mtc2(GTE_ORGB, 0);  // read-only
    // IR2 still holds 0x7FFF, so the ORGB write changed nothing.
    EXPECT_EQ(ir(2), 0x7FFF);
}

TEST_F(Gte, ScreenFifoPushesThroughSxyp)
{
    gte_mtc2(GTE_SXY0, 1);
    gte_mtc2(GTE_SXY1, 2);
    gte_mtc2(GTE_SXY2, 3);
    // Writing SXYP shifts SXY1 into SXY0 and SXY2 into SXY1, and puts the new value in SXY2.
    // Reading SXYP then mirrors SXY2.
    gte_mtc2(GTE_SXYP, 4);
    EXPECT_EQ(gte_mfc2(GTE_SXY0), 2u);
    EXPECT_EQ(gte_mfc2(GTE_SXY1), 3u);
    EXPECT_EQ(gte_mfc2(GTE_SXY2), 4u);
    EXPECT_EQ(gte_mfc2(GTE_SXYP), 4u);
}

TEST_F(Gte, TableDivisionRoundsLikeTheConsole)
{
    // The quotient is h * 65536 / z in 16.16 form, so equal operands give 0x10000.
    EXPECT_EQ(gte_divide(0x100, 0x100), 0x10000u);
    EXPECT_EQ(gte_divide(1000, 1000), 0x10000u);
    EXPECT_EQ(gte_divide(0, 0x8000), 0u);
    EXPECT_EQ(gte_divide(0xFFFF, 0x7FFF), 0x1FFFFu);  // capped
    // Close to the exact quotient everywhere, never above the cap.
    for (uint32_t z = 1; z <= 0xFFFF; z += 7) {
        for (uint32_t h : {1u, 0x100u, 1000u, 0x7FFFu, 0xFFFFu}) {
            // Once h reaches 2z the exact quotient is at least 0x20000 and only the cap applies,
            // so those pairs are skipped.
            if (h >= 2 * z)
                continue;
            double exact = h * 65536.0 / z;
            uint32_t q = gte_divide(h, z);
            ASSERT_LE(q, 0x1FFFFu);
            // The tolerance is one unit plus 1/32768 of the exact value, which lets the
            // table-based division err more on large quotients.
            ASSERT_NEAR((double)q, exact, 1.0 + exact / 32768.0) << h << " / " << z;
        }
    }
}

// Identity rotation, no translation, H = 1000, offset (160, 120), and a
// depth cue of 1.0 at any depth.
void set_camera()
{
    set_matrix(GTE_RT11RT12, IDENTITY);
    gte_ctc2(GTE_H, 1000);
    // The offsets are 16.16 values, so 160 << 16 places the screen centre at x = 160.
    gte_ctc2(GTE_OFX, 160 << 16);
    gte_ctc2(GTE_OFY, 120 << 16);
    gte_ctc2(GTE_DQA, 0);
    // With DQA = 0, MAC0 is DQB = 0x1000000 and IR0 = MAC0 >> 12 = 0x1000, which is 1.0.
    gte_ctc2(GTE_DQB, 0x1000000);
}

TEST_F(Gte, RtpsProjectsRecordsAndHandsThePreciseVertexOn)
{
    set_camera();
    set_vector(0, 100, 50, 1000);
    // Presetting SZ3 checks that the depth FIFO shifts the old SZ3 into SZ2 before storing the new
    // depth.
    gte_mtc2(GTE_SZ3, 7);
    gte_cop2(GTE_RTPS | GTE_SF);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), 0u);
    // H / Z = 1000 / 1000 = 1.0, so SX = 160 + 100 = 260 and SY = 120 + 50 = 170.
    EXPECT_EQ(gte_mfc2(GTE_SXY2), pack(260, 170));
    EXPECT_EQ(gte_mfc2(GTE_SZ2), 7u);
    EXPECT_EQ(gte_mfc2(GTE_SZ3), 1000u);
    EXPECT_EQ(mac(1), 100);
    EXPECT_EQ(mac(3), 1000);
    EXPECT_EQ(ir(2), 50);
    EXPECT_EQ(mac(0), 0x1000000);
    EXPECT_EQ(ir(0), 0x1000);

    const uint32_t ADDR = 0x80100000u;
    // Tracking must be on when the store runs, so that the precise vertex is recorded against the
    // address and the stored word.
    g_pgxp_enabled = 1;
    gte_swc2(GTE_SXY2, ADDR);
    EXPECT_EQ(psx_read32(psx_ptr(ADDR)), pack(260, 170));
    PgxpVertex v{};
    // The lookup is keyed by both the address and the word that was stored there.
    ASSERT_TRUE(pgxp_lookup(ADDR, pack(260, 170), &v));
    EXPECT_FLOAT_EQ(v.x, 260.0f);
    EXPECT_FLOAT_EQ(v.y, 170.0f);
    EXPECT_FLOAT_EQ(v.z, 1000.0f);

    // A direct write to the slot makes its precise vertex stale.
    gte_mtc2(GTE_SXY2, pack(1, 2));
    gte_swc2(GTE_SXY2, ADDR + 4);
    EXPECT_FALSE(pgxp_lookup(ADDR + 4, pack(1, 2), &v));
}

TEST_F(Gte, RtpsSaturatesAndFlags)
{
    // Zero depth with H = 0: the division overflows.
    set_vector(0, 0, 0, 0);
    gte_cop2(GTE_RTPS | GTE_SF);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), GTE_FLAG_ERROR | GTE_FLAG_DIVIDE);

    // Past the screen's right edge.
    set_camera();
    // With OFX = 0 and H / Z = 1, SX = 1100 is above 0x3FF and SY = 120 - 1200 = -1080 is below
    // -0x400, so both clamp and both flag.
    gte_ctc2(GTE_OFX, 0);
    set_vector(0, 1100, -1200, 1000);
    gte_cop2(GTE_RTPS | GTE_SF);
    EXPECT_EQ(gte_mfc2(GTE_SXY2), pack(0x3FF, -0x400));
    EXPECT_EQ(gte_cfc2(GTE_FLAG), GTE_FLAG_ERROR | GTE_FLAG_SX | GTE_FLAG_SY);

    // A depth cue beyond 32 bits: MAC0 keeps the low word, IR0 saturates
    // from the whole sum.
    gte_reset();
    gte_ctc2(GTE_DQB, 0x7FFFFFFF);
    gte_ctc2(GTE_DQA, 0x7FFF);
    gte_cop2(GTE_RTPS | GTE_SF);
    EXPECT_EQ((uint32_t)mac(0), (uint32_t)(0x7FFFFFFFLL + 0x7FFFLL * 0x1FFFF));
    EXPECT_EQ(ir(0), 0x1000);
    EXPECT_EQ(gte_cfc2(GTE_FLAG),
              GTE_FLAG_ERROR | GTE_FLAG_DIVIDE | GTE_FLAG_MAC0_POS | GTE_FLAG_IR0);
    // DQB = -0x2000 with DQA = 0 makes MAC0 negative, so IR0 clamps at its lower bound of 0 and
    // flags.
    gte_ctc2(GTE_DQB, (uint32_t)-0x2000);
    gte_ctc2(GTE_DQA, 0);
    gte_cop2(GTE_RTPS | GTE_SF);
    EXPECT_EQ(ir(0), 0);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), GTE_FLAG_ERROR | GTE_FLAG_DIVIDE | GTE_FLAG_IR0);
}

TEST_F(Gte, RtpsDepthFlagLooksAtTheUnshiftedDepth)
{
    set_matrix(GTE_RT11RT12, IDENTITY);
    // sf = 0, S3 = 0x10000: IR3 saturates, but S3 >> 12 = 0x10 fits.
    set_vector(0, 0, 0, 0x10);
    gte_cop2(GTE_RTPS);
    EXPECT_EQ(ir(3), 0x7FFF);
    // GTE_FLAG_IR1 >> 2 is the IR3 saturation bit, as GTE_FLAG_IR1 >> 1 is IR2's elsewhere in
    // these tests.
    EXPECT_EQ(gte_cfc2(GTE_FLAG) & (GTE_FLAG_IR1 >> 2), 0u);
    EXPECT_EQ(gte_mfc2(GTE_SZ3), 0x10u);
    // sf = 1, S3 = 0x8000000: S3 >> 12 = 0x8000 does not fit.
    set_vector(0, 0, 0, 0);
    gte_ctc2(GTE_TRZ, 0x8000);
    gte_cop2(GTE_RTPS | GTE_SF);
    EXPECT_EQ(ir(3), 0x7FFF);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), (uint32_t)GTE_FLAG_IR1 >> 2);  // outside the error summary
    // Behind the eye: SZ3 saturates at 0, IR3 with lm at 0, and as the
    // depth fits in 16 bits IR3's clamp leaves no flag.
    gte_ctc2(GTE_TRZ, (uint32_t)-5);
    gte_cop2(GTE_RTPS | GTE_SF | GTE_LM);
    EXPECT_EQ(gte_mfc2(GTE_SZ3), 0u);
    EXPECT_EQ(ir(3), 0);
    EXPECT_NE(gte_cfc2(GTE_FLAG) & GTE_FLAG_SZ_OTZ, 0u);
    EXPECT_EQ(gte_cfc2(GTE_FLAG) & (GTE_FLAG_IR1 >> 2), 0u);
}

TEST_F(Gte, RtptDepthCuesTheLastVertexOnly)
{
    set_camera();
    // Here MAC0 = DQA * quotient. For the last vertex, 1000 / 2000 gives 0x8000 in 16.16 form,
    // times DQA = 1. The second vertex projects to 10 * 1000 / 1000 = 10 past centre, and the
    // third to 10 * 1000 / 2000 = 5.
    gte_ctc2(GTE_DQA, 1);
    gte_ctc2(GTE_DQB, 0);
    set_vector(0, 0, 0, 1000);
    set_vector(1, 10, 0, 1000);
    set_vector(2, 0, 10, 2000);
    gte_cop2(GTE_RTPT | GTE_SF);
    EXPECT_EQ(gte_mfc2(GTE_SXY0), pack(160, 120));
    EXPECT_EQ(gte_mfc2(GTE_SXY1), pack(170, 120));
    EXPECT_EQ(gte_mfc2(GTE_SXY2), pack(160, 125));
    EXPECT_EQ(gte_mfc2(GTE_SZ1), 1000u);
    EXPECT_EQ(gte_mfc2(GTE_SZ3), 2000u);
    EXPECT_EQ(mac(0), 0x8000);  // q of the last vertex: 0.5
}

TEST_F(Gte, NclipFollowsThePreciseVerticesWhenOn)
{
    gte_mtc2(GTE_SXY0, pack(0, 0));
    gte_mtc2(GTE_SXY1, pack(10, 0));
    gte_mtc2(GTE_SXY2, pack(0, 10));
    gte_cop2(GTE_NCLIP);
    // MAC0 is the signed cross product of the screen triangle: 10 * 10 - 0 * 0 = 100.
    EXPECT_EQ(mac(0), 100);
    gte_mtc2(GTE_SXY1, pack(-0x8000, -0x8000));
    gte_mtc2(GTE_SXY2, pack(0x7FFF, -0x8000));
    gte_mtc2(GTE_SXY0, pack(-0x8000, 0x7FFF));
    gte_cop2(GTE_NCLIP);
    // The product reaches 65535 * 65535, above the int32 range, so MAC0 keeps the low word and
    // raises the positive-overflow flag.
    EXPECT_EQ(mac(0), (int32_t)(65535u * 65535u));
    EXPECT_EQ(gte_cfc2(GTE_FLAG), GTE_FLAG_ERROR | GTE_FLAG_MAC0_POS);

    // Three vertices half a pixel apart: all land on the same pixel.
    set_camera();
    gte_ctc2(GTE_OFX, 0);
    gte_ctc2(GTE_OFY, 0);
    set_vector(0, 0, 0, 2000);
    set_vector(1, 1, 0, 2000);
    set_vector(2, 0, 1, 2000);
    struct Case {
        int pgxp;
        int reversed;
        int32_t mac0;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {1, 1, -1}};
    // At z = 2000 with H = 1000, one unit is half a pixel, so the integer NCLIP gives 0 while
    // precise vertices give +1 or -1 by winding. The reversed cases rewrite vectors 1 and 2
    // permanently, so they must come after the unreversed ones.
    for (const Case& c : cases) {
        g_pgxp_enabled = c.pgxp;
        if (c.reversed) {
            set_vector(1, 0, 1, 2000);
            set_vector(2, 1, 0, 2000);
        }
        gte_cop2(GTE_RTPT | GTE_SF);
        gte_cop2(GTE_NCLIP);
        EXPECT_EQ(mac(0), c.mac0) << c.pgxp << c.reversed;
        EXPECT_EQ(gte_cfc2(GTE_FLAG), 0u);
    }
}

TEST_F(Gte, AverageDepthsUseTheWholeProduct)
{
    gte_mtc2(GTE_SZ0, 1000);
    gte_mtc2(GTE_SZ1, 100);
    gte_mtc2(GTE_SZ2, 200);
    gte_mtc2(GTE_SZ3, 300);
    gte_ctc2(GTE_ZSF3, 341);
    gte_ctc2(GTE_ZSF4, 256);
    gte_cop2(GTE_AVSZ3);
    // MAC0 = ZSF3 * (SZ1 + SZ2 + SZ3) = 341 * 600, and OTZ is that value >> 12 = 49. SZ0 is left
    // out.
    EXPECT_EQ(mac(0), 600 * 341);
    EXPECT_EQ(gte_mfc2(GTE_OTZ), (uint32_t)(600 * 341 >> 12));
    gte_cop2(GTE_AVSZ4);
    // AVSZ4 sums all four depths: 256 * 1600 >> 12 = 100.
    EXPECT_EQ(gte_mfc2(GTE_OTZ), 100u);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), 0u);

    // A negative ZSF3 gives MAC0 = -600, and OTZ clamps to 0 with its flag.
    gte_ctc2(GTE_ZSF3, (uint32_t)-1);
    gte_cop2(GTE_AVSZ3);
    EXPECT_EQ(mac(0), -600);
    EXPECT_EQ(gte_mfc2(GTE_OTZ), 0u);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), GTE_FLAG_ERROR | GTE_FLAG_SZ_OTZ);

    // Past 32 bits the low word is negative, yet OTZ saturates high.
    for (int r = GTE_SZ0; r <= GTE_SZ3; r++)
        gte_mtc2(r, 0xFFFF);
    gte_ctc2(GTE_ZSF4, 0x7FFF);
    gte_cop2(GTE_AVSZ4);
    // 4 * 0xFFFF * 0x7FFF = 8589541380 lies between 2^32 and 2^31 * 4, so its low word has bit 31
    // set. OTZ comes from the full value >> 12, which is far above 0xFFFF.
    int64_t p = 4LL * 0xFFFF * 0x7FFF;
    EXPECT_EQ(mac(0), (int32_t)(uint32_t)p);
    EXPECT_LT(mac(0), 0);
    EXPECT_EQ(gte_mfc2(GTE_OTZ), 0xFFFFu);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), GTE_FLAG_ERROR | GTE_FLAG_SZ_OTZ | GTE_FLAG_MAC0_POS);
}

TEST_F(Gte, MvmvaSelectsMatrixVectorAndTranslation)
{
    const int M[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    set_matrix(GTE_RT11RT12, M);
    set_matrix(GTE_L11L12, IDENTITY);
    set_vector(1, 10, 20, 30);
    gte_ctc2(GTE_TRX, 1);
    gte_ctc2(GTE_TRY, 2);
    gte_ctc2(GTE_TRZ, 3);
    // RT times V1 plus TR, unshifted: row one gives 1*10 + 2*20 + 3*30 = 140. The translation
    // enters as TRX << 12 = 4096.
    gte_cop2(gte_mvmva(0, 0, 1, 0, 0));
    EXPECT_EQ(mac(1), 140 + 4096);
    EXPECT_EQ(mac(2), 320 + 2 * 4096);
    EXPECT_EQ(mac(3), 500 + 3 * 4096);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), 0u);

    // The far-colour translation: only the second and third products stay,
    // but the discarded first sum still flags.
    gte_ctc2(GTE_RFC, 0x10);
    // The dropped first sum, RFC << 12 plus 10 = 0x1000A, is beyond IR range, so IR1 flags even
    // though IR1 = 130 = 2*20 + 3*30.
    gte_cop2(gte_mvmva(0, 0, 1, 2, 0));
    EXPECT_EQ(mac(1), 130);
    EXPECT_EQ(mac(2), 280);
    EXPECT_EQ(mac(3), 430);
    EXPECT_EQ(ir(1), 130);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), GTE_FLAG_ERROR | GTE_FLAG_IR1);

    // Light matrix on IR with no translation, sf, lm: negatives stop at 0.
    gte_mtc2(GTE_IR1, 0x2000);
    gte_mtc2(GTE_IR2, (uint32_t)-0x1000);
    gte_mtc2(GTE_IR3, 0x10000 - 1);
    // The identity light matrix shifted by 12 returns each IR unchanged. IR3 was written as 0xFFFF
    // and reads as -1, so with lm both negatives clamp to 0 and flag IR2 and IR3.
    gte_cop2(gte_mvmva(1, 1, 3, 3, 1));
    EXPECT_EQ(mac(1), 0x2000);
    EXPECT_EQ(mac(2), -0x1000);
    EXPECT_EQ(mac(3), -1);
    EXPECT_EQ(ir(1), 0x2000);
    EXPECT_EQ(ir(2), 0);
    EXPECT_EQ(ir(3), 0);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), GTE_FLAG_ERROR | (GTE_FLAG_IR1 >> 1) | (GTE_FLAG_IR1 >> 2));
}

TEST_F(Gte, MacAccumulationFlagsAndWrapsAt44Bits)
{
    const int M[9] = {0x7FFF, 0, 0, -0x8000, 0, 0, 0, 0, 0};
    set_matrix(GTE_RT11RT12, M);
    set_vector(0, 0x7FFF, 0, 0);
    gte_ctc2(GTE_TRX, 0x7FFFFFFF);
    gte_ctc2(GTE_TRY, 0x80000000u);
    gte_cop2(gte_mvmva(1, 0, 0, 0, 0));
    // The sums exceed 44 bits and wrap: s1 turns negative, so IR1 saturates low, while s2 turns
    // positive, so IR2 saturates high. That is why MAC1 flags positive overflow and MAC2 flags
    // negative overflow.
    int64_t s1 = 0x7FFFFFFFLL * 4096 + 0x7FFFLL * 0x7FFF - (1LL << 44);
    int64_t s2 = -0x80000000LL * 4096 - 0x8000LL * 0x7FFF + (1LL << 44);
    EXPECT_EQ(mac(1), (int32_t)(s1 >> 12));
    EXPECT_EQ(mac(2), (int32_t)(s2 >> 12));
    EXPECT_EQ(ir(1), -0x8000);
    EXPECT_EQ(ir(2), 0x7FFF);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), GTE_FLAG_ERROR | GTE_FLAG_MAC1_POS | (GTE_FLAG_MAC1_NEG >> 1) |
                                      GTE_FLAG_IR1 | (GTE_FLAG_IR1 >> 1));
}

TEST_F(Gte, SquaresOuterProductAndGeneralInterpolation)
{
    gte_mtc2(GTE_IR1, 0x100);
    gte_mtc2(GTE_IR2, (uint32_t)-0x200);
    gte_mtc2(GTE_IR3, 0x7FFF);
    // Without sf the squares are unshifted: 0x100^2 = 0x10000, 0x200^2 = 0x40000, 0x7FFF^2 =
    // 0x3FFF0001. Each exceeds 0x7FFF, so all three IRs flag.
    gte_cop2(GTE_SQR);
    EXPECT_EQ(mac(1), 0x10000);
    EXPECT_EQ(mac(2), 0x40000);
    EXPECT_EQ(mac(3), 0x3FFF0001);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), GTE_FLAG_ERROR | GTE_FLAG_IR1 | (GTE_FLAG_IR1 >> 1) | (GTE_FLAG_IR1 >> 2));

    const int D[9] = {0x1000, 0, 0, 0, 0x2000, 0, 0, 0, 0x3000};
    set_matrix(GTE_RT11RT12, D);
    for (int i = 1; i <= 3; i++)
        gte_mtc2(GTE_IR0 + i, 0x100);
    // The outer product uses the diagonal (0x1000, 0x2000, 0x3000): MAC1 = (0x2000*0x100 -
    // 0x3000*0x100) >> 12 = -0x100, and the other two follow cyclically.
    gte_cop2(GTE_OP | GTE_SF);
    EXPECT_EQ(mac(1), -0x100);
    EXPECT_EQ(mac(2), 0x200);
    EXPECT_EQ(mac(3), -0x100);

    gte_mtc2(GTE_RGBC, 0x55000000u);
    gte_mtc2(GTE_IR0, 0x800);
    gte_mtc2(GTE_IR1, 0x1000);
    gte_mtc2(GTE_IR2, 0x2000);
    gte_mtc2(GTE_IR3, (uint32_t)-0x1000);
    gte_cop2(GTE_GPF | GTE_SF);
    EXPECT_EQ(mac(1), 0x800);
    EXPECT_EQ(mac(2), 0x1000);
    EXPECT_EQ(mac(3), -0x800);
    // The colour is MAC / 16 with the code byte from RGBC: 0x800 gives 0x80, 0x1000 gives 0x100
    // clamped to 0xFF, and -0x800 clamps to 0. Only green and blue flag, and those bits sit
    // outside the error summary.
    EXPECT_EQ(gte_mfc2(GTE_RGB2), 0x5500FF80u);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), (GTE_FLAG_R >> 1) | (GTE_FLAG_R >> 2));

    gte_mtc2(GTE_MAC1, 0x10);
    gte_mtc2(GTE_MAC2, 0x20);
    gte_mtc2(GTE_MAC3, 0x30);
    gte_mtc2(GTE_IR1, 0x100);
    gte_mtc2(GTE_IR2, 0x100);
    gte_mtc2(GTE_IR3, 0x100);
    // GPL adds to the MACs already present and reuses IR0 = 0x800 from GPF: 0x10 + 0x800 * 0x100
    // >> 12 = 0x90, which becomes colour 9.
    gte_cop2(GTE_GPL | GTE_SF);
    EXPECT_EQ(mac(1), 0x10 + 0x80);
    EXPECT_EQ(mac(3), 0x30 + 0x80);
    EXPECT_EQ(gte_mfc2(GTE_RGB2), 0x55000000u | 0x0B0A09u);
}

TEST_F(Gte, DepthCueingInterpolatesTowardTheFarColour)
{
    gte_mtc2(GTE_RGBC, 0x55204080u);
    gte_ctc2(GTE_RFC, 0x1000);
    gte_mtc2(GTE_IR0, 0x800);
    // The colour enters as channel << 4, so red 0x80 becomes 0x800. Halfway to a far red of 0x1000
    // gives 0xC00, and green 0x400 halfway to 0 gives 0x200. The colour bytes are 0xC0, 0x20,
    // 0x10.
    gte_cop2(GTE_DPCS | GTE_SF);
    EXPECT_EQ(mac(1), 0xC00);
    EXPECT_EQ(mac(2), 0x200);
    EXPECT_EQ(mac(3), 0x100);
    EXPECT_EQ(gte_mfc2(GTE_RGB2), 0x551020C0u);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), 0u);

    // Brighter than white: the colour saturates, the IR does not.
    gte_mtc2(GTE_RGBC, 0x000000FFu);
    gte_ctc2(GTE_RFC, 0x2000);
    gte_mtc2(GTE_IR0, 0x1000);
    gte_cop2(GTE_DPCS | GTE_SF);
    // 0xFF << 4 = 0xFF0 moves fully to 0x2000. IR1 keeps 0x2000, but 0x2000 / 16 = 0x200 clamps
    // the red byte.
    EXPECT_EQ(ir(1), 0x2000);
    EXPECT_EQ(gte_mfc2(GTE_RGB2) & 0xFF, 0xFFu);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), GTE_FLAG_R);

    // Unshifted, the far-colour difference is kept to 32 bits before its
    // clamp: 2^32 becomes 0, so nothing saturates.
    gte_mtc2(GTE_RGBC, 0);
    gte_ctc2(GTE_RFC, 0x100000);
    gte_cop2(GTE_DPCS);
    EXPECT_EQ(mac(1), 0);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), 0u);

    // DPCT works through the colour FIFO, three pushes.
    gte_ctc2(GTE_RFC, 0);
    gte_mtc2(GTE_IR0, 0);
    gte_mtc2(GTE_RGBC, 0x77000000u);
    gte_mtc2(GTE_RGB0, 0x010203u);
    gte_mtc2(GTE_RGB1, 0x040506u);
    gte_mtc2(GTE_RGB2, 0x070809u);
    // With IR0 = 0 each result equals its input colour. Three FIFO pushes leave the results in
    // RGB0..RGB2 in their original order, each taking RGBC's code byte 0x77.
    gte_cop2(GTE_DPCT | GTE_SF);
    EXPECT_EQ(gte_mfc2(GTE_RGB0), 0x77010203u);
    EXPECT_EQ(gte_mfc2(GTE_RGB1), 0x77040506u);
    EXPECT_EQ(gte_mfc2(GTE_RGB2), 0x77070809u);

    // INTPL from IR, DCPL from colour times IR, halfway to black.
    gte_mtc2(GTE_IR0, 0x800);
    gte_mtc2(GTE_IR1, 0x400);
    gte_mtc2(GTE_IR2, 0x800);
    gte_mtc2(GTE_IR3, 0);
    gte_cop2(GTE_INTPL | GTE_SF);
    // The far colour is now zero, so INTPL moves IR1 = 0x400 halfway to 0, giving 0x200.
    EXPECT_EQ(mac(1), 0x200);
    EXPECT_EQ(mac(2), 0x400);
    gte_mtc2(GTE_RGBC, 0x00000080u);
    gte_mtc2(GTE_IR1, 0x1000);
    gte_cop2(GTE_DCPL | GTE_SF);
    EXPECT_EQ(mac(1), 0x400);  // (0x80 * 0x1000 << 4) >> 12, halved
}

// One light along x, white, identity colours, background (0x10, 0x20, 0x30).
void set_light()
{
    // Only the first row is non-zero, so the light responds to the x component alone.
    const int L[9] = {0x1000, 0, 0, 0, 0, 0, 0, 0, 0};
    set_matrix(GTE_L11L12, L);
    set_matrix(GTE_LR1LR2, IDENTITY);
    gte_ctc2(GTE_RBK, 0x10);
    gte_ctc2(GTE_GBK, 0x20);
    gte_ctc2(GTE_BBK, 0x30);
}

TEST_F(Gte, NormalLightingStages)
{
    set_light();
    set_vector(0, 0x800, 0x7FFF, 0);
    gte_mtc2(GTE_RGBC, 0x99204080u);
    gte_cop2(GTE_NCS | GTE_SF);
    // x = 0x800 through the light row gives IR1 = 0x800. The identity colour matrix plus the
    // background adds 0x10, giving 0x810; G and B are the background alone.
    EXPECT_EQ(mac(1), 0x810);
    EXPECT_EQ(mac(2), 0x20);
    EXPECT_EQ(gte_mfc2(GTE_RGB2), 0x99030281u);

    gte_cop2(GTE_NCCS | GTE_SF);
    EXPECT_EQ(mac(1), 0x80 * 0x810 >> 8);
    EXPECT_EQ(mac(2), 0x40 * 0x20 >> 8);
    EXPECT_EQ(mac(3), 0x20 * 0x30 >> 8);
    // Dividing by 16 turns red 0x408 into 0x40, while green 8 and blue 6 fall to 0.
    EXPECT_EQ(gte_mfc2(GTE_RGB2), 0x99000040u);

    // Depth-cued with IR0 = 0: the colour stage's result unchanged.
    gte_mtc2(GTE_IR0, 0);
    gte_cop2(GTE_NCDS | GTE_SF);
    EXPECT_EQ(gte_mfc2(GTE_RGB2), 0x99000040u);

    // The triple forms push three colours.
    set_vector(1, 0x400, 0, 0);
    set_vector(2, 0, 0, 0);
    gte_cop2(GTE_NCT | GTE_SF);
    EXPECT_EQ(gte_mfc2(GTE_RGB0), 0x99030281u);
    // Vector 1 gives 0x400 + 0x10 = 0x410, which becomes the red byte 0x41. Vector 2 gives only
    // the background, 0x10, which becomes 1.
    EXPECT_EQ(gte_mfc2(GTE_RGB1), 0x99030241u);
    EXPECT_EQ(gte_mfc2(GTE_RGB2), 0x99030201u);

    // CC starts from IR: IR = (0x1000, 0, 0) gives 0x1010 through LCM + BK.
    gte_mtc2(GTE_IR1, 0x1000);
    gte_mtc2(GTE_IR2, 0);
    gte_mtc2(GTE_IR3, 0);
    gte_cop2(GTE_CC | GTE_SF);
    EXPECT_EQ(mac(1), 0x80 * 0x1010 >> 8);
    gte_mtc2(GTE_IR1, 0x1000);
    gte_mtc2(GTE_IR2, 0);
    gte_mtc2(GTE_IR3, 0);
    gte_mtc2(GTE_IR0, 0x1000);  // all the way to the far colour, black
    gte_cop2(GTE_CDP | GTE_SF);
    // The far colour is zero after the reset, so IR0 = 1.0 drives red to 0.
    EXPECT_EQ(mac(1), 0);
}

TEST_F(Gte, UnknownOpcodesOnlyClearTheFlag)
{
    gte_ctc2(GTE_FLAG, 0xFFFFFFFFu);
    gte_mtc2(GTE_MAC1, 123);
    // 0x3A is treated as an opcode with no command, so only FLAG changes.
    gte_cop2(0x3A);
    EXPECT_EQ(gte_cfc2(GTE_FLAG), 0u);
    EXPECT_EQ(mac(1), 123);
}

TEST_F(Gte, GameAddressesOutsideConsoleMemoryAreRefused)
{
    size_t mark = test_log_mark();
    gte_mtc2(GTE_MAC1, 7);
    gte_lwc2(GTE_MAC1, 0x00000010u);
    gte_lwc2(GTE_MAC1, PSX_RAM_END - 2);
    gte_swc2(GTE_MAC1, 0x12345678u);
    gte_swc2(GTE_MAC1, PSX_RAM_BASE + 2);
    EXPECT_EQ(mac(1), 7);
    // Each of the four refused accesses logs one line, and none of them touches MAC1.
    EXPECT_EQ(test_log_since(mark).size(), 4u);
    gte_swc2(GTE_MAC1, PSX_SCRATCH_BASE);
    // An access in the scratch area is accepted: MAC1 round-trips through memory into MAC2.
    gte_lwc2(GTE_MAC2, PSX_SCRATCH_BASE);
    EXPECT_EQ(mac(2), 7);
}

}  // namespace
