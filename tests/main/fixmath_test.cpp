#include "main/fixmath.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "../support/test_demo_exe.h"
#include "psx/memory.h"

namespace {

const int MAX = INT32_MAX, MIN = INT32_MIN;

TEST(FixMath, MulFloorsTheProductAndWrapsOn32Bits)
{
    struct Case {
        int a, b, expected;
    } cases[] = {
        {0, 12345, 0},
        {12345, 0, 0},
        {4096, -777, -777},
        {-4096, 4096, -4096},
        {6144, 6144, 9216},                // 1.5 * 1.5
        {1, 1, 0},                         // 1/4096 floors to 0
        {-1, 1, -1},                       // and -1/4096 to -1
        {3, -1, -1},
        {-1, -1, 0},
        {-6144, 6144, -9216},
        {0x10000, 0x10000, 0x100000},      // 16 * 16
        {MIN, 4096, MIN},
        {0x800000, 0x800000, 0},           // 2048 * 2048 = 2^22: wraps to 0
        {MAX, MAX, -1048576},              // (2^31 - 1)^2 >> 12, low 32 bits
        {MIN, -4096, MIN},                 // -(-2^31) wraps
    };
    for (const Case& c : cases)
        EXPECT_EQ(fix_mul(c.a, c.b), c.expected) << c.a << " * " << c.b;
}

TEST(FixMath, MulIsTheFlooredProductAcrossSigns)
{
    // Away from overflow the split product is exactly floor(a * b / 4096).
    const int values[] = {1, 7, 4095, 4096, 4097, 123456, 0x7FFFF, -1, -7, -4095, -4097, -123456, -0x7FFFF};
    for (int a : values) {
        for (int b : values) {
            int64_t product = (int64_t)a * b;
            int64_t floored = product >= 0 ? product / 4096 : -((-product + 4095) / 4096);
            EXPECT_EQ(fix_mul(a, b), (int)floored) << a << " * " << b;
        }
    }
}

TEST(FixMath, DivChoosesItsRangeByTheDividendAndTruncates)
{
    struct Case {
        int a, b, scale, expected;
    } cases[] = {
        {4096, 8192, 10, 2048},
        {0, 5, 10, 0},
        {5, 0, 10, 0},                       // no division by zero
        {MIN, 0, 10, 0},
        {-1, 4096, 10, -1},                  // (-32768 / 4096) >> 3 floors
        {-1, 8192, 10, -1},
        {1, 8192, 10, 0},
        {-65534, -4096, 10, 65534},
        {65534, 4096, 10, 65534},            // range 1, exact
        {65535, 4096, 10, 65532},            // range 2 drops two bits
        {0x1FFFFE, 4096, 10, 2097148},       // range 2
        {0x1FFFFF, 4096, 10, 2096742},       // range 3 with scale 10
        {0x1FFFFF, -4096, 10, -2096742},
        {-0x200000, 4096, 10, -2097152},
        {0x300000, 3 * 4096, 256, 1048576},  // the rolling step's scale
        {MAX, 1, 10, -4096},                 // a * scale wraps to -10
        {0x40000000, -1, 10, 0},             // a * 10 wraps to INT_MIN: no trap
        {-0x800000, -1, 256, 0},             // a * 256 is INT_MIN
    };
    for (const Case& c : cases)
        EXPECT_EQ(fix_div(c.a, c.b, c.scale), c.expected) << c.a << " / " << c.b << " scale " << c.scale;
}

TEST(FixMath, VectorsWorkOnThreeComponentsAndWrap)
{
    Vector a = {MAX, -4096, 8192, 111};
    Vector b = {1, 4096, -2048, 222};
    Vector out = {0, 0, 0, 999};

    vec_add(&out, &a, &b);
    EXPECT_EQ(out.vx, MIN);
    EXPECT_EQ(out.vy, 0);
    EXPECT_EQ(out.vz, 6144);
    EXPECT_EQ(out.pad, 999);

    vec_sub(&out, &b, &a);
    EXPECT_EQ(out.vx, MIN + 2);
    EXPECT_EQ(out.vy, 8192);
    EXPECT_EQ(out.vz, -10240);
    EXPECT_EQ(out.pad, 999);

    Vector u = {4096, -8192, 6144, 0}, v = {2048, 2048, 6144, 0};
    // 0.5 - 1 + 2.25 = 1.75
    EXPECT_EQ(vec_dot(&u, &v), 7168);
    // Each term floors on its own: three times -1/4096.
    Vector tiny = {-1, -1, -1, 0}, one_lsb = {1, 1, 1, 0};
    EXPECT_EQ(vec_dot(&tiny, &one_lsb), -3);

    vec_scale(&out, &u, -2048);
    EXPECT_EQ(out.vx, -2048);
    EXPECT_EQ(out.vy, 4096);
    EXPECT_EQ(out.vz, -3072);
    EXPECT_EQ(out.pad, 999);
}

// The length and direction go through the geometry library, which reads
// its tables from the executable in console memory.
class FixMathVectors : public testing::Test {
protected:
    void SetUp() override
    {
        test_load_demo_executable();
    }
};

TEST_F(FixMathVectors, LengthAndDistance)
{
    struct Case {
        Vector a, b;
        int distance;
    } cases[] = {
        {{3 * 4096, 4 * 4096, 0, 0}, {0, 0, 0, 0}, 5 * 4096},
        {{4096, 2 * 4096, 3 * 4096, 0}, {4 * 4096, 6 * 4096, 3 * 4096, 0}, 5 * 4096},
        {{-4096, 0, 0, 0}, {0, 0, 0, 0}, 4096},
        {{0, 0, 100 * 4096, 0}, {0, 0, 0, 0}, 100 * 4096},
        {{7, 7, 7, 0}, {7, 7, 7, 0}, 0},
    };
    for (const Case& c : cases) {
        Vector d;
        vec_sub(&d, &c.a, &c.b);
        EXPECT_NEAR(vec_length(&d), c.distance, 4 + c.distance / 1000);
        EXPECT_EQ(vec_distance(&c.a, &c.b), vec_length(&d));
    }
}

TEST_F(FixMathVectors, NormalizeBringsTheVectorIntoRangeFirst)
{
    Vector in{0x30000, 0, 0, 1234}, out;
    vec_normalize(&out, &in);
    EXPECT_EQ(out.vx, 4096);
    EXPECT_EQ(out.vy, 0);
    EXPECT_EQ(out.vz, 0);
    EXPECT_EQ(out.pad, 1234);

    // Far beyond 16 bits in y: still the direction, at length 4096.
    Vector big{0x3000000, -0x4000000, 0x10, 0};
    vec_normalize(&out, &big);
    EXPECT_NEAR(out.vx, 2458, 12);
    EXPECT_NEAR(out.vy, -3277, 12);
    EXPECT_EQ(out.vz, 0);
    Vector extreme{INT32_MIN, 0, 0, 0};
    vec_normalize(&out, &extreme);
    EXPECT_EQ(out.vx, -4096);

    Vector same{5, 5, 5, 0};
    vec_normalize(&same, &same);  // in place
    EXPECT_NEAR(same.vx, 2365, 12);
}

}  // namespace
