#include "psx/libgs3d.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../support/test_demo_exe.h"
#include "../support/test_log.h"
#include "psx/gpu.h"
#include "psx/gte.h"
#include "psx/libgs.h"
#include "psx/memory.h"

namespace {

MATRIX rows(int a, int b, int c, int d, int e, int f, int g, int h, int i)
{
    MATRIX m{};
    const int v[9] = {a, b, c, d, e, f, g, h, i};
    for (int k = 0; k < 9; k++)
        m.m[k / 3][k % 3] = (int16_t)v[k];
    return m;
}

void expect_matrix(const MATRIX& m, const MATRIX& want, int t0, int t1, int t2, int tolerance = 0)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(m.m[i][j], want.m[i][j], tolerance) << i << j;
    EXPECT_NEAR(m.t[0], t0, tolerance);
    EXPECT_NEAR(m.t[1], t1, tolerance);
    EXPECT_NEAR(m.t[2], t2, tolerance);
}

const MATRIX ID = rows(4096, 0, 0, 0, 4096, 0, 0, 0, 4096);

// A 320 x 240 screen (an identity aspect matrix) over the demo disc's tables.
class LibGs3d : public testing::Test {
protected:
    void SetUp() override
    {
        test_load_demo_executable();
        gpu_reset();
        GsInitGraph(320, 240, 0, 0, 0);
    }
};

TEST_F(LibGs3d, InitSetsTheEngineDefaultsAndTheCentredOffset)
{
    EXPECT_EQ(gte_cfc2(GTE_H), 1000u);
    EXPECT_EQ(gte_cfc2(GTE_ZSF4), 256u);
    GsDefDispBuff(0, 0, 0, 240);
    GsInit3D();
    // The table being built is drawn into buffer 1 after the next swap.
    EXPECT_EQ(gte_cfc2(GTE_OFX), 160u << 16);
    EXPECT_EQ(gte_cfc2(GTE_OFY), 360u << 16);
    GsSwapDispBuff();
    EXPECT_EQ(gte_cfc2(GTE_OFY), 120u << 16);
}

TEST_F(LibGs3d, ReferenceViewsLookFromTheViewpoint)
{
    struct Case {
        GsRVIEW2 view;
        MATRIX ws;
        int t[3];
    } cases[] = {
        // From -z at the origin: the identity, the origin 1000 ahead.
        {{0, 0, -1000, 0, 0, 0, 0, 0}, ID, {0, 0, 1000}},
        // From +x: a quarter turn about y.
        {{1000, 0, 0, 0, 0, 0, 0, 0}, rows(0, 0, 4096, 0, 4096, 0, -4096, 0, 0), {0, 0, 1000}},
        // A twist of 90 degrees about the line of sight.
        {{0, 0, -1000, 0, 0, 0, 90 * 4096, 0}, rows(0, 4096, 0, -4096, 0, 0, 0, 0, 4096), {0, 0, 1000}},
        // Far away, below the 32-bit limit of the squared distances.
        {{0, 0, -40000, 0, 0, 0, 0, 0}, ID, {0, 0, 40000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GsSetRefView2L(&c.view), 0);
        expect_matrix(GsWSMATRIX, c.ws, c.t[0], c.t[1], c.t[2]);
        // The short form rounds through the square-root table: within 0.3 %.
        EXPECT_EQ(GsSetRefView2(&c.view), 0);
        expect_matrix(GsWSMATRIX, c.ws, c.t[0], c.t[1], c.t[2], 12 + c.t[2] / 300);
    }

    // The short form scales points beyond 16 bits down first; the long form
    // squares on 32 bits and loses such a distance.
    GsRVIEW2 far{0, 0, -0x100000, 0, 0, 0, 0, 0};
    EXPECT_EQ(GsSetRefView2(&far), 0);
    expect_matrix(GsWSMATRIX, ID, 0, 0, 0x100000);

    // Straight above: pitch only, no yaw.
    GsRVIEW2 above{0, -1000, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(GsSetRefView2(&above), 0);
    expect_matrix(GsWSMATRIX, rows(4096, 0, 0, 0, 0, -4096, 0, 4096, 0), 0, 0, 1000, 8);
    EXPECT_EQ(GsSetRefView2L(&above), 0);
    expect_matrix(GsWSMATRIX, rows(4096, 0, 0, 0, 0, -4096, 0, 4096, 0), 0, 0, 1000);

    // Coincident points: 1, and the aspect matrix with the twist.
    GsRVIEW2 same{5, 5, 5, 5, 5, 5, 90 * 4096, 0};
    EXPECT_EQ(GsSetRefView2(&same), 1);
    expect_matrix(GsWSMATRIX, rows(0, 4096, 0, -4096, 0, 0, 0, 0, 4096), 0, 0, 0);
    EXPECT_EQ(GsSetRefView2L(&same), 1);

    // A taller screen scales y.
    GsInitGraph(320, 256, 0, 0, 0);
    GsRVIEW2 front{0, 0, -1000, 0, 0, 0, 0, 0};
    GsSetRefView2L(&front);
    EXPECT_EQ(GsWSMATRIX.m[1][1], (256 * 16384 / 320) / 3);
}

TEST_F(LibGs3d, ReferenceViewInAParentCoordinateSystem)
{
    GsCOORDINATE2* super = psx_ptr_as<GsCOORDINATE2>(0x80100000u);
    super->coord = ID;
    super->coord.t[2] = 500;
    GsRVIEW2 view{0, 0, -1000, 0, 0, 0, 0, 0x80100000u};
    EXPECT_EQ(GsSetRefView2L(&view), 0);
    expect_matrix(GsWSMATRIX, ID, 0, 0, 500);
}

struct Chain {
    GsCOORDINATE2 *root, *mid, *leaf;
};

Chain make_chain()
{
    Chain c{psx_ptr_as<GsCOORDINATE2>(0x80100000u), psx_ptr_as<GsCOORDINATE2>(0x80100100u),
            psx_ptr_as<GsCOORDINATE2>(0x80100200u)};
    c.root->coord = ID;
    c.root->coord.t[0] = 100;
    c.mid->coord = rows(4096, 0, 0, 0, 0, -4096, 0, 4096, 0);  // x, a quarter turn
    c.mid->coord.t[1] = 10;
    c.mid->super = 0x80100000u;
    c.leaf->coord = ID;
    c.leaf->coord.t[2] = 5;
    c.leaf->super = 0x80100100u;
    return c;
}

TEST_F(LibGs3d, LocalToWorldChainsAreCachedPerFrame)
{
    Chain c = make_chain();
    MATRIX m;
    GsGetLw(c.leaf, &m);
    const MATRIX MID = c.mid->coord;
    expect_matrix(m, MID, 100, 5, 0);
    uint32_t frame = gs_frame_count();
    EXPECT_EQ(c.root->flg, frame);
    EXPECT_EQ(c.leaf->flg, frame);

    // Again in the same frame: the caches stand, nothing is recomputed.
    c.leaf->coord.t[2] = 50;
    GsGetLw(c.leaf, &m);
    expect_matrix(m, MID, 100, 5, 0);
    // A later frame with nothing marked changed: still the cache.
    GsSwapDispBuff();
    GsGetLw(c.leaf, &m);
    expect_matrix(m, MID, 100, 5, 0);

    // The game marks the middle node changed: it and the leaf are redone
    // from the root's cached matrix.
    c.mid->flg = 0;
    c.mid->coord.t[1] = 20;
    c.root->coord.t[0] = 7;  // not marked: its cache stays
    GsGetLw(c.leaf, &m);
    expect_matrix(m, MID, 100, -30, 0);
    EXPECT_EQ(c.mid->flg, gs_frame_count());
    EXPECT_EQ(c.root->flg, frame);
}

TEST_F(LibGs3d, BadParentsAndCyclesEndTheWalk)
{
    Chain c = make_chain();
    MATRIX m;
    size_t mark = test_log_mark();
    c.leaf->super = 0x12345678u;
    GsGetLw(c.leaf, &m);
    expect_matrix(m, ID, 0, 0, 5);  // the leaf as its own root

    c.mid->super = 0x80100200u;  // leaf -> mid -> leaf ...
    c.leaf->super = 0x80100100u;
    c.leaf->flg = c.mid->flg = 0;
    GsGetLw(c.leaf, &m);
    std::vector<std::string> log = test_log_since(mark);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("outside console memory"), std::string::npos);
    EXPECT_NE(log[1].find("deeper than 100"), std::string::npos);

    // A native record stands as a root through its handle.
    static GsCOORDINATE2 native;
    native = GsCOORDINATE2{};
    native.coord = ID;
    native.coord.t[0] = -3;
    ASSERT_TRUE(gs_register_coord_root(0x10u, &native));
    EXPECT_FALSE(gs_register_coord_root(0x80000010u, &native));
    c.leaf->super = 0x10u;
    c.leaf->flg = 0;
    GsGetLw(c.leaf, &m);
    expect_matrix(m, ID, -3, 0, 5);
}

TEST_F(LibGs3d, FlatLightsAmbientAndCoordinateProducts)
{
    GsF_LIGHT light{0, 0, 4096, 255, 128, 0, 0};
    EXPECT_EQ(GsSetFlatLight(0, &light), 0);
    GsF_LIGHT none{0, 0, 0, 255, 255, 255, 0};
    EXPECT_EQ(GsSetFlatLight(1, &none), -1);
    EXPECT_EQ(gte_cfc2(GTE_LR1LR2) & 0xFFFF, 4096u);       // LR1: red of light 0
    EXPECT_EQ(gte_cfc2(GTE_LR3LG1) >> 16, 0x808u);         // LG1: 128 -> 2056
    MATRIX rot = rows(1, 2, 3, 4, 5, 6, 7, 8, 9);
    SetRotMatrix(&rot);
    GsSetLightMatrix(&ID);
    EXPECT_EQ(gte_cfc2(GTE_L11L12), 0u);
    EXPECT_EQ(gte_cfc2(GTE_L13L21), 0xF000u);  // L13 = -4096
    EXPECT_EQ(gte_cfc2(GTE_RT11RT12), 0x00020001u);  // the rotation survives

    GsSetAmbient(0x100, 0x200, 0x3FF);
    EXPECT_EQ(gte_cfc2(GTE_RBK), 0x100u);
    EXPECT_EQ(gte_cfc2(GTE_BBK), 0x3F0u);
    size_t mark = test_log_mark();
    EXPECT_EQ(GsSetLightMode(4), 0);
    EXPECT_EQ(GsSetLightMode(3), 0);
    ASSERT_EQ(test_log_since(mark).size(), 1u);

    MATRIX a = rows(4096, 0, 0, 0, 0, -4096, 0, 4096, 0);
    a.t[0] = 1;
    MATRIX b = ID;
    b.t[1] = 10;
    MATRIX b2 = b;
    GsMulCoord2(&a, &b2);
    expect_matrix(b2, rows(4096, 0, 0, 0, 0, -4096, 0, 4096, 0), 1, 0, 10);
    GsMulCoord3(&a, &b);
    expect_matrix(a, b2, 1, 0, 10);
}

}  // namespace
