// The title program through the built program on the demo disc: a scripted
// run from the logos to the title picture, the main menu and each pocket
// game screen to the start of a game. Each screen's picture is compared
// with its reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../support/program_run.h"
#include "../../support/test_golden.h"

namespace {

bool logged(const ProgramRun& run, const std::string& line)
{
    return std::find(run.log.begin(), run.log.end(), line) != run.log.end();
}

bool logged_starting(const ProgramRun& run, const std::string& start)
{
    return std::any_of(run.log.begin(), run.log.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

struct Screen {
    int frame;
    const char* name;
};

}  // namespace

TEST(TitleFlowRun, FromTheLogosThroughThePocketScreensToAGame)
{
    ProgramScript script;
    script.leave = 1250;
    // Start, the pocket game, 8-ball, its explanation scrolled three lines
    // and left, the setup: 3 sets, down to the difficulty, hard, the start
    // row, start.
    script.input = "600:start,700:cross,780:down,800:triangle,880:down,890:down,900:down,920:circle,1000:cross,"
                   "1080:right,1090:down,1100:down,1110:down,1120:right,1130:cross,1160:cross";
    const Screen screens[] = {
        {200, "title_logo_1"},          {400, "title_logo_2"},       {590, "title_picture"},
        {690, "title_main_menu"},       {775, "pocket_rules"},       {795, "pocket_rules_8_ball"},
        {875, "pocket_explanation"},    {915, "pocket_explanation_scrolled"},
        {1075, "pocket_setup"},         {1150, "pocket_setup_chosen"},
    };
    for (const Screen& screen : screens)
        script.dumps += (script.dumps.empty() ? "" : ",") + std::to_string(screen.frame);
    ProgramRun run = program_run(script);
    ASSERT_EQ(run.exit_code, 0);

    for (const Screen& screen : screens) {
        TestPicture shot;
        ASSERT_TRUE(test_bmp_decode(run.file("shot_" + std::to_string(screen.frame) + ".bmp"), &shot))
            << screen.name;
        EXPECT_TRUE(matches_golden(std::string("main_pc/host/") + screen.name, shot));
    }
    EXPECT_TRUE(logged(run, "play: mode 1, rule 1, players 2, sets 3, points 0, difficulty 2"))
        << "8-ball, one player against the computer, 3 sets, hard";
    EXPECT_FALSE(logged_starting(run, "title:")) << "the title's pictures and backgrounds all load";
    EXPECT_FALSE(logged_starting(run, "LIBGS:"));
}
