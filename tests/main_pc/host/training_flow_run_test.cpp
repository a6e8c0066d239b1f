// The training menu through the built program on the demo disc: a scripted
// run from the main menu into the training menu, down the lesson list with
// a held key and by fives, into a lesson and back to the menu on that
// lesson, then back to the main menu. Each screen's picture is compared with
// its reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../../support/program_run.h"
#include "../../support/test_golden.h"

TEST(TrainingFlowRun, FromTheMainMenuThroughTheLessonListToALessonAndBack)
{
    ProgramScript script;
    script.leave = 1300;
    // Start, up to Training, in; Down held for 30 title frames (lesson 10),
    // L2 twice (15, then the list's end, 18), L1 (13), start it; back in the
    // training menu, Circle to the main menu.
    script.input = "600:start,700:up,720:cross,810-870:down,900:l2,920:l2,940:l1,960:cross,1200:circle";
    const std::vector<ProgramScreen> screens = {
        {800, "training_lesson_1"},       {880, "training_held_down"}, {936, "training_lesson_18"},
        {1150, "training_after_lesson"}, {1290, "training_back_to_main_menu"},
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
    EXPECT_FALSE(run.logged_starting("title:")) << "the title's pictures and backgrounds all load";
    EXPECT_FALSE(run.logged_starting("LIBGS:"));
}
