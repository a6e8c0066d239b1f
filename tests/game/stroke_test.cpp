/*
 * Tests CueStroke against the Aim the fixture installs as g_player: update advances the swing by
 * one frame, writes the cue's reach into aim.stroke and returns nonzero on the hit frame.
 */
#include "game/stroke.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/game_data.h"

namespace {

struct Stroke : testing::Test {
    Aim aim = {};
    CueStroke stroke;

    void SetUp() override { g_player = &aim; }
    void TearDown() override { g_player = nullptr; }

    // The stroke values of each frame up to the hit (that frame included).
    std::vector<int> run_to_hit(int power)
    {
        aim.power = (int16_t)power;
        stroke.set(STROKE_SHOOT);
        std::vector<int> values;
        // The 100-frame bound turns a stroke that never hits into a failure instead of a hang.
        for (int frame = 0; frame < 100; frame++) {
            int hit = stroke.update();
            values.push_back(aim.stroke);
            if (hit)
                return values;
        }
        ADD_FAILURE() << "no hit at power " << power;
        return values;
    }
};

TEST_F(Stroke, EveryPowerTakesFourSwingsOfNineFrames)
{
    // Reach grows linearly with power, 4500 per point at the end of the draw-back and 6750 at the
    // end of the forward swing, so power 24 gives 108000 and 162000.
    struct Case {
        int power, frames, short_reach, shot_reach;
    } cases[] = {
        {0, 4, 0, 0},  // each phase passes at once
        {1, 36, 4500, 6750},
        {24, 36, 108000, 162000},
        {50, 36, 225000, 337500},
    };
    for (const Case& c : cases) {
        std::vector<int> values = run_to_hit(c.power);
        ASSERT_EQ((int)values.size(), c.frames) << c.power;
        // With 36 frames the swings end at indexes 8, 17, 26 and 35; at power 0 each swing takes
        // one frame.
        EXPECT_EQ(values[c.frames / 4 - 1], c.short_reach) << c.power;
        EXPECT_EQ(values[c.frames / 2 - 1], 0) << c.power;
        EXPECT_EQ(values[3 * c.frames / 4 - 1], c.shot_reach) << c.power;
        EXPECT_EQ(values.back(), 0) << c.power;
        EXPECT_EQ(stroke.phase, 0) << c.power;
    }
}

TEST_F(Stroke, SetRestartsFromTheBallAndAnIdlePhaseDoesNothing)
{
    aim.power = 30;
    stroke.set(STROKE_SHOOT);
    for (int i = 0; i < 12; i++)
        stroke.update();
    // Twelve frames at nine per swing land in the second swing.
    EXPECT_EQ(stroke.phase, 1);
    stroke.set(STROKE_SHOOT);
    EXPECT_EQ(stroke.phase, 0);
    EXPECT_EQ(aim.stroke, 0);

    // A phase past the four swings is idle: update returns 0 and changes neither the phase nor the
    // stroke.
    stroke.phase = 4;
    aim.stroke = 777;
    EXPECT_EQ(stroke.update(), 0);
    EXPECT_EQ(aim.stroke, 777);
    EXPECT_EQ(stroke.phase, 4);
}

TEST_F(Stroke, ANewStrokeLeavesTheCurrentCueAtTheBall)
{
    aim.stroke = 5000;
    CueStroke fresh;
    EXPECT_EQ(aim.stroke, 0);
    EXPECT_EQ(fresh.mode, STROKE_SHOOT);
    EXPECT_EQ(fresh.phase, 0);
}

}  // namespace
