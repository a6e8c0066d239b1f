/*
 * Checks the records that tie console packets back to the ball they draw. pc_ball_begin or
 * pc_ball_picture_begin opens a range, gs_packet_take claims packet space in the work area, and
 * pc_ball_end closes the range. balls_find then maps any address inside a claimed packet to that
 * ball's record. The fixture sets up the screen, projection and view before every test, and
 * setting a work base again empties the records.
 */
#include "psx/balls.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/test_demo_exe.h"
#include "psx/gpu.h"
#include "psx/libgs.h"
#include "psx/libgs3d.h"
#include "psx/memory.h"

namespace {

// Each draw_ball takes three 16-byte packets from here, so ball i's model starts at AREA + 48 * i.
constexpr uint32_t AREA = 0x801B0000u;

MATRIX placed(int x, int y, int z)
{
    MATRIX m{};
    // 4096 on the diagonal gives an unturned matrix, which the third test reads back as rot[0][0]
    // = 1.0.
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 4096;
    m.t[0] = x;
    m.t[1] = y;
    m.t[2] = z;
    return m;
}

// A 320 x 240 screen centred by the GPU's offset (the geometry offset stays
// 0), the eye 1000 mm before the origin looking along +z.
class BallRecords : public testing::Test {
protected:
    void SetUp() override
    {
        test_load_demo_executable();
        gpu_reset();
        GsInitGraph(320, 240, 4, 0, 0);
        GsInit3D();
        GsSetProjection(1000);
        GsRVIEW2 view{0, 0, -1000, 0, 0, 0, 0, 0};
        GsSetRefView2L(&view);
        GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
    }

    // A ball's model and its decal, each a packet of 16 bytes.
    static void draw_ball(int number, int decal_number, const MATRIX& m)
    {
        pc_ball_begin(number, &m);
        gs_packet_take(16);
        pc_ball_end();
        // Taken between pc_ball_end and pc_ball_picture_begin, so it sits 16 bytes after the model
        // and belongs to no record.
        gs_packet_take(16);  // its shadow, outside both ranges
        pc_ball_picture_begin(decal_number);
        gs_packet_take(16);
        pc_ball_end();
    }
};

TEST_F(BallRecords, EachBallsPacketsAreFoundUpToTheThirtySecond)
{
    MATRIX m = placed(0, 0, 0);
    for (int i = 0; i < BALLS_MAX + 1; i++)
        draw_ball(i, i, m);
    for (int i = 0; i < BALLS_MAX + 1; i++) {
        uint32_t model = AREA + 48u * (uint32_t)i;
        // Looking up model + 4 shows that an address inside a packet is found, not only the
        // packet's first byte.
        BallRecord* found = balls_find(model + 4);
        // The name of this test puts BALLS_MAX at 32; the ball at that index finds no free record.
        if (i == BALLS_MAX) {
            EXPECT_EQ(found, nullptr) << "no room for a 33rd";
            continue;
        }
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->number, i);
        EXPECT_EQ(balls_find(model + 16), nullptr) << "the shadow is no part of it";
        EXPECT_EQ(balls_find(model + 32), found) << "its decal";
    }
    GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
    EXPECT_EQ(balls_find(AREA), nullptr) << "a new work base empties the records";
}

TEST_F(BallRecords, ADecalOfAnotherBallAttachesNothing)
{
    // The decal number 6 is not the ball number 5, so the decal packet at AREA + 32 stays
    // unrecorded.
    draw_ball(5, 6, placed(0, 0, 0));
    ASSERT_NE(balls_find(AREA), nullptr);
    EXPECT_EQ(balls_find(AREA + 32), nullptr);
}

TEST_F(BallRecords, WhereTheBallShowsOnTheScreen)
{
    const struct {
        int x, y, z;
        bool visible;
        float cx, cy, r;
    } cases[] = {
        {0, 0, 0, true, 0, 0, 28.65f},
        {100, -50, 0, true, 100, -50, 28.65f},
        {0, 0, 1000, true, 0, 0, 14.32f},  // twice as far, half the size
        {0, 0, -980, false, 0, 0, 0},          // within a radius of the eye
    };
    // The eye sits at z = -1000. A ball at z = 0 is 1000 away and one at z = 1000 is 2000 away, so
    // the expected radius halves from 28.65 to 14.32. At z = -980 the ball is only 20 from the eye
    // and must come out invisible.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z));
        // SetUp runs again so that each case's ball is recorded at AREA in an emptied table.
        SetUp();
        MATRIX m = placed(c.x, c.y, c.z);
        pc_ball_begin(3, &m);
        gs_packet_take(16);
        pc_ball_end();
        BallRecord* b = balls_find(AREA);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->visible, c.visible ? 1 : 0);
        if (!c.visible)
            continue;
        EXPECT_NEAR(b->cx, c.cx, 0.05f);
        EXPECT_NEAR(b->cy, c.cy, 0.05f);
        EXPECT_NEAR(b->rx, c.r, 0.05f);
        EXPECT_NEAR(b->ry, c.r, 0.05f);
        EXPECT_NEAR(b->rot[0][0], 1.0f, 1e-4f) << "unturned";
        // This is the squared length of the light vector, so a unit light gives 1.
        float l = b->light[0] * b->light[0] + b->light[1] * b->light[1] + b->light[2] * b->light[2];
        EXPECT_NEAR(l, 1.0f, 1e-4f) << "a unit light";
    }
}

}  // namespace
