// Training through the built program on the demo disc. The menu: a scripted
// run from the main menu into the training menu, down the lesson list with
// a held key and by fives, into a lesson, out of it after a missed try and
// back to the menu on that lesson, then back to the main menu. A lesson: the
// computer's demonstration, a missed try, a retry that makes the shot and
// the way back to the menu. Each screen's picture (or the banner the rule is
// about) is compared with its reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "../../support/program_run.h"
#include "../../support/test_golden.h"

TEST(TrainingFlowRun, FromTheMainMenuThroughTheLessonListToALessonAndBack)
{
    ProgramScript script;
    script.leave = 2550;
    // Start, up to Training, in; Down held for 30 title frames (lesson 10),
    // L2 twice (15, then the list's end, 18), L1 (13), start it; in the
    // lesson Cross skips the demonstration, Cross twice shoots straight at
    // the 1 (lesson 13 wants the 2 first); after the miss Right and Cross
    // leave; back in the training menu, Circle to the main menu.
    script.input = "600:start,700:up,720:cross,810-870:down,900:l2,920:l2,940:l1,960:cross,"
                   "1300:cross,1450:cross,1470:cross,2150:right,2180:cross,2450:circle";
    const std::vector<ProgramScreen> screens = {
        {800, "training_lesson_1"},       {880, "training_held_down"}, {936, "training_lesson_18"},
        {2400, "training_after_lesson"}, {2540, "training_back_to_main_menu"},
    };
    program_dump_screens(&script, screens);
    ProgramRun run = program_run(script);
    ASSERT_EQ(run.exit_code, 0);

    program_expect_screens(run, screens);
    EXPECT_EQ(std::count_if(run.log.begin(), run.log.end(),
                            [](const std::string& line) { return line.rfind("play: mode", 0) == 0; }),
              1)
        << "one lesson played";
    EXPECT_TRUE(run.logged_starting("play: mode 0, rule 17,")) << "training, lesson 13";
    EXPECT_TRUE(run.logged_starting("play: lesson 13 missed,"));
    EXPECT_FALSE(run.logged_starting("title:")) << "the title's pictures and backgrounds all load";
    EXPECT_FALSE(run.logged_starting("LIBGS:"));
}

namespace {

// The part of a picture where a banner lies.
TestPicture crop(const TestPicture& picture, int x, int y, int w, int h)
{
    TestPicture part;
    part.width = w;
    part.height = h;
    for (int row = y; row < y + h; row++) {
        auto from = picture.rgb.begin() + 3 * (row * picture.width + x);
        part.rgb.insert(part.rgb.end(), from, from + 3 * w);
    }
    return part;
}

struct Banner {
    int frame;
    const char* name;
    int x, y, w, h;  // on the 320 x 240 screen
};

}  // namespace

TEST(TrainingFlowRun, ALessonIsShownMissedRetriedMadeAndLeft)
{
    ProgramScript script;
    script.leave = 4010;
    // Into lesson 1. After the demonstration the view faces the 1 straight
    // on: Cross, and Cross 20 gauge frames later, send it into the foot
    // rail. Retry; Right held for 7 game frames turns the aim 28 units onto
    // the cut, and the same power makes it.
    script.input = "600:start,700:up,720:cross,800:cross,1800:cross,1840:cross,2920:cross,3100-3113:right,"
                   "3140:cross,3180:cross";
    const Banner banners[] = {
        {1200, "lesson_demo_banner", 8, 32, 76, 16},
        {2600, "lesson_missed_banner", 110, 100, 108, 40},
        {2880, "lesson_retry_question", 90, 88, 80, 16},
        {2880, "lesson_retry_chosen", 100, 126, 48, 16},
        {2880, "lesson_leave_not_chosen", 190, 126, 48, 16},
        {3750, "lesson_made_banner", 110, 100, 140, 40},
    };
    const int menu_frame = 4000;
    for (const Banner& banner : banners)
        script.dumps += std::to_string(banner.frame) + ",";
    script.dumps += std::to_string(menu_frame);
    ProgramRun run = program_run(script);
    ASSERT_EQ(run.exit_code, 0);

    for (const Banner& banner : banners) {
        TestPicture shot;
        ASSERT_TRUE(test_bmp_decode(run.file("shot_" + std::to_string(banner.frame) + ".bmp"), &shot))
            << banner.name;
        EXPECT_TRUE(matches_golden(std::string("main_pc/host/") + banner.name,
                                   crop(shot, banner.x, banner.y, banner.w, banner.h)));
    }
    TestPicture menu;
    ASSERT_TRUE(test_bmp_decode(run.file("shot_" + std::to_string(menu_frame) + ".bmp"), &menu));
    EXPECT_TRUE(matches_golden("main_pc/host/training_lesson_1", menu)) << "the menu, on the lesson just made";

    std::vector<std::string> lessons;
    std::copy_if(run.log.begin(), run.log.end(), std::back_inserter(lessons),
                 [](const std::string& line) { return line.rfind("play: lesson", 0) == 0; });
    EXPECT_EQ(lessons, (std::vector<std::string>{"play: lesson 1 missed, heading 1024, power 20",
                                                 "play: lesson 1 made, heading 996, power 20"}));
    EXPECT_TRUE(run.logged_starting("play: mode 0, rule 5,"));
}
