// The match HUD through the built program on the demo disc: a 9-ball game
// against the computer started from the title, the lag with its banner and
// both gauges, the computer's break and the change of player, then the
// player's shot with the power gauge, struck so softly that it reaches no
// ball: the foul notice. Each HUD element is compared with its reference
// where it lies on the screen, so that the 3D scene behind it may change.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../../support/program_run.h"
#include "../../support/test_golden.h"

namespace {

bool logged_starting(const ProgramRun& run, const std::string& start)
{
    return std::any_of(run.log.begin(), run.log.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

// An element's place on the 320 x 240 screen, in a picture dumped at any
// internal resolution.
TestPicture screen_crop(const TestPicture& shot, int x, int y, int w, int h)
{
    int scale = shot.width / 320;
    TestPicture out;
    out.width = w * scale;
    out.height = h * scale;
    for (int row = y * scale; row < (y + h) * scale; row++) {
        auto start = shot.rgb.begin() + ((size_t)row * shot.width + (size_t)x * scale) * 3;
        out.rgb.insert(out.rgb.end(), start, start + (size_t)out.width * 3);
    }
    return out;
}

struct Element {
    int frame;
    const char* name;
    int x, y, w, h;
};

}  // namespace

TEST(MatchHudRun, TheLagTheChangeOfPlayerThePowerGaugeAndAFoul)
{
    ProgramScript script;
    script.leave = 3300;
    // Start, the pocket game, 9-ball, one player against the computer, one
    // set; the lag: Cross starts the gauge and Cross strikes. The computer
    // wins the lag and breaks; the player's turn: the gauge started, left to
    // rise and fall back, and struck at its bottom.
    script.input = "600:start,700:cross,780:cross,860:cross,870:cross,1150:cross,1190:cross,2900:cross,3096:cross";
    const Element elements[] = {
        {1000, "match_hud_lag_banner", 104, 100, 112, 16},
        {1170, "match_hud_lag_gauge_1", 4, 50, 40, 128},
        {1170, "match_hud_lag_gauge_2", 280, 50, 40, 128},
        {2700, "match_hud_change_player", 58, 100, 200, 16},
        {2960, "match_hud_power_gauge", 4, 50, 40, 128},
        {3240, "match_hud_foul", 124, 100, 72, 16},
    };
    for (const Element& e : elements)
        if (script.dumps.find(std::to_string(e.frame)) == std::string::npos)
            script.dumps += (script.dumps.empty() ? "" : ",") + std::to_string(e.frame);
    ProgramRun run = program_run(script);
    ASSERT_EQ(run.exit_code, 0);

    for (const Element& e : elements) {
        TestPicture shot;
        ASSERT_TRUE(test_bmp_decode(run.file("shot_" + std::to_string(e.frame) + ".bmp"), &shot)) << e.name;
        EXPECT_TRUE(matches_golden(std::string("main_pc/host/") + e.name, screen_crop(shot, e.x, e.y, e.w, e.h)));
    }
    EXPECT_TRUE(logged_starting(run, "play: mode 1, rule 0, players 2, sets 1,")) << "9-ball against the computer";
    EXPECT_FALSE(logged_starting(run, "LIBGS:"));
}
