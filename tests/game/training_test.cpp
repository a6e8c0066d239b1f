#include "game/training.h"

#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/test_demo_exe.h"
#include "game/aim.h"
#include "game/game_state.h"
#include "game/layouts.h"
#include "game/match.h"
#include "game/rules.h"
#include "main/globals.h"
#include "main/pad.h"
#include "psx/libpad.h"
#include "psx/overlays.h"

namespace {

// The demonstration's step after its shot, once the balls are at rest.
constexpr int DEMO_BALLS_AT_REST = 4;

int rack_of_lesson(int lesson)
{
    return RACK_LESSON_1 + lesson - 1;
}

// A play program in training, about to start `lesson`.
void lesson_program(int lesson)
{
    test_load_demo_executable();
    pc_overlay_reset(PART_GAME);
    g_settings.mode = GAME_TYPE_TRAINING;
    g_settings.rule = rack_of_lesson(lesson);
    g_settings.players = PLAYERS_1P_VS_2P;
    g_game_quit = 0;
    g_game_mode = GAME_MODE_GAME;
    g_menu_request = MENU_TRAINING;
    memset(g_pads, 0, sizeof g_pads);
    player_set_current(SLOT_PLAYER_1);
    wait_restart();
    game_set_state(TRAINING_START);
}

// One frame of the lesson with `pressed` going down on the first
// controller.
void frame(uint32_t pressed = 0)
{
    g_pads[0].pressed = pressed;
    training_update();
    g_pads[0].pressed = 0;
}

// Frames until `done`; how many it took, or -1 past `limit`.
int frames_until(const std::function<bool()>& done, int limit = 4000)
{
    for (int n = 1; n <= limit; n++) {
        frame();
        if (done())
            return n;
    }
    return -1;
}

bool in_state(int state, int substate = -1)
{
    return g_game_state == state && (substate < 0 || g_game_substate == substate);
}

// The balls of the lesson's layout, the cue ball first.
std::vector<int> layout_balls(int lesson)
{
    const RackDef& rack = g_racks[rack_of_lesson(lesson)];
    std::vector<int> balls;
    for (int i = 0; i < rack.count; i++)
        balls.push_back(rack.spots[i].ball);
    return balls;
}

bool layout_in_place(int lesson)
{
    const RackDef& rack = g_racks[rack_of_lesson(lesson)];
    for (int i = 0; i < rack.count; i++) {
        const Ball& b = g_balls[rack.spots[i].ball];
        if (b.pos.vx != rack.spots[i].pos.vx || b.pos.vz != rack.spots[i].pos.vz || b.flags != BALL_RACKED)
            return false;
    }
    return true;
}

// What the shot left: its first contact, the pockets, where the balls lie.
std::string table_after_shot(int lesson)
{
    std::string text = "first hit " + std::to_string(g_shot_events.first_hit) + ", pockets";
    for (int16_t ball : g_pocket_balls)
        text += " " + std::to_string(ball);
    for (int i : layout_balls(lesson)) {
        const Ball& b = g_balls[i];
        text += "; ball " + std::to_string(i) + " at " + std::to_string(b.pos.vx) + ", " + std::to_string(b.pos.vz) +
                " flags " + std::to_string(b.flags);
    }
    return text;
}

// The events and pockets of a shot that did exactly what the lesson asks.
void expected_outcome(int lesson)
{
    rack_setup(rack_of_lesson(lesson));
    const int l = lesson - 1;
    g_shot_events.first_hit = (uint8_t)g_lesson_first_hit[l];
    for (int p = 0; p < POCKET_COUNT; p++) {
        g_pocket_balls[p] = g_lesson_pockets[l][p];
        if (g_lesson_pockets[l][p] >= 0)
            g_shot_events.pocketed[g_lesson_pockets[l][p]] = SHOT_POCKETED_NOW;
    }
}

}  // namespace

// The stored shot, shown by the computer's gauge and stroke through the real
// physics, makes every lesson.
TEST(Training, EachDemonstrationMakesItsLesson)
{
    for (int lesson = 1; lesson <= LESSON_COUNT; lesson++) {
        SCOPED_TRACE(testing::Message() << "lesson " << lesson);
        lesson_program(lesson);
        ASSERT_GT(frames_until([] { return in_state(TRAINING_DEMO, DEMO_BALLS_AT_REST); }), 0)
            << "the demonstration ends";
        EXPECT_EQ(g_player->power, g_lesson_shots[lesson - 1].power) << "the gauge stops at the stored power";
        EXPECT_EQ(training_check_shot(rack_of_lesson(lesson)), SHOT_SET_WON) << table_after_shot(lesson);
    }
}

// Every lesson accepts its outcome and refuses a scratch, each other first
// contact (none included) and each other ball (or none) in any pocket.
TEST(Training, TheJudgeAcceptsOnlyTheLessonsOutcome)
{
    test_load_demo_executable();
    pc_overlay_reset(PART_GAME);
    for (int lesson = 1; lesson <= LESSON_COUNT; lesson++) {
        SCOPED_TRACE(testing::Message() << "lesson " << lesson);
        const int rack = rack_of_lesson(lesson), l = lesson - 1;
        expected_outcome(lesson);
        EXPECT_EQ(training_check_shot(rack), SHOT_SET_WON);

        expected_outcome(lesson);
        g_shot_events.pocketed[BALL_CUE] = SHOT_POCKETED_NOW;
        EXPECT_EQ(training_check_shot(rack), SHOT_SET_LOST) << "scratch";

        for (int first : layout_balls(lesson)) {
            if (first == g_lesson_first_hit[l])
                continue;
            expected_outcome(lesson);
            g_shot_events.first_hit = (uint8_t)first;
            EXPECT_EQ(training_check_shot(rack), SHOT_SET_LOST) << "first hit " << first;
        }
        for (int p = 0; p < POCKET_COUNT; p++) {
            std::vector<int> others = layout_balls(lesson);
            others[0] = -1;  // the cue ball's place: an empty pocket
            for (int ball : others) {
                if (ball == g_lesson_pockets[l][p])
                    continue;
                expected_outcome(lesson);
                g_pocket_balls[p] = (int16_t)ball;
                EXPECT_EQ(training_check_shot(rack), SHOT_SET_LOST) << "pocket " << p << " with " << ball;
            }
        }
    }
}

TEST(Training, ARackThatIsNoLessonIsNeverMade)
{
    test_load_demo_executable();
    pc_overlay_reset(PART_GAME);
    expected_outcome(1);
    for (int rack : {-1, (int)GAME_RULE_14_1, (int)RACK_LAG, 1000})
        EXPECT_EQ(training_check_shot(rack), SHOT_SET_LOST) << rack;
}

TEST(Training, CrossSkipsTheDemonstrationAndTheNextWaitStillLastsItsTime)
{
    lesson_program(1);
    frame();
    ASSERT_TRUE(in_state(TRAINING_DEMO, 0));
    for (int i = 0; i < 10; i++)
        frame();
    frame(PSX_BIT_CROSS);
    EXPECT_TRUE(in_state(TRAINING_AIM, 0));
    EXPECT_TRUE(layout_in_place(1));

    // The three seconds of the miss notice: 3 * 30 frames and the two of the
    // timer's own start and end.
    game_set_state(TRAINING_MISSED);
    EXPECT_EQ(frames_until([] { return in_state(TRAINING_RETRY); }), 92);
}

TEST(Training, TheRetryQuestionStartsOnRetryAndLeftWithRightCancels)
{
    struct Case {
        std::vector<uint32_t> presses;
        int choice;
    };
    const Case cases[] = {
        {{}, 0},
        {{PSX_BIT_LEFT | PSX_BIT_RIGHT}, 0},
        {{PSX_BIT_RIGHT}, 1},
        {{PSX_BIT_LEFT}, 1},
        {{PSX_BIT_RIGHT, PSX_BIT_LEFT}, 0},
    };
    for (const Case& c : cases) {
        lesson_program(2);
        game_set_state(TRAINING_MISSED);
        ASSERT_GT(frames_until([] { return in_state(TRAINING_RETRY); }), 0);
        EXPECT_EQ(g_pads[0].repeat_delay, 8);
        for (uint32_t press : c.presses)
            frame(press);
        EXPECT_EQ(g_retry_choice, c.choice) << c.presses.size() << " presses";
    }
}

TEST(Training, RetryPlacesTheLayoutAgainAndLeaveGoesBackToTheTitle)
{
    lesson_program(3);
    game_set_state(TRAINING_RETRY);
    g_retry_choice = 0;
    g_balls[BALL_CUE].pos.vx = 0;
    frame(PSX_BIT_CROSS);
    EXPECT_TRUE(in_state(TRAINING_AIM, 0));
    EXPECT_TRUE(layout_in_place(3));
    EXPECT_EQ(g_game_quit, 0);
    EXPECT_EQ(g_pads[0].repeat_delay, 1);

    game_set_state(TRAINING_RETRY);
    frame(PSX_BIT_RIGHT);
    frame(PSX_BIT_CROSS);
    EXPECT_EQ(g_game_quit, 1);
    EXPECT_EQ(g_game_mode, GAME_MODE_TITLE);
    EXPECT_EQ(g_menu_request, MENU_TRAINING);
}

// The player lines up the lesson's shot, runs the gauge to its power and
// shoots: the lesson is made and the program goes back to the training
// menu; the same shot at another angle misses and asks whether to retry.
TEST(Training, APlayersAttemptIsMadeOrMissed)
{
    for (int turn : {0, 40}) {
        SCOPED_TRACE(testing::Message() << "turned by " << turn);
        lesson_program(1);
        frame();
        frame(PSX_BIT_CROSS);
        ASSERT_TRUE(in_state(TRAINING_AIM, 0));
        Aim shot = g_lesson_shots[0];
        aim_from_dir(&shot);
        g_player->angle = (int16_t)(shot.angle + turn);
        frame(PSX_BIT_CROSS);
        ASSERT_TRUE(in_state(TRAINING_AIM, 1));
        ASSERT_GT(frames_until([&] { return g_player->power == shot.power - 1; }, 60), 0);
        frame(PSX_BIT_CROSS);
        ASSERT_TRUE(in_state(TRAINING_STROKE));
        ASSERT_EQ(g_player->power, shot.power);
        ASSERT_GT(frames_until([] { return !in_state(TRAINING_STROKE) && !in_state(TRAINING_ROLL); }), 0);
        if (turn == 0) {
            EXPECT_TRUE(in_state(TRAINING_MADE));
            EXPECT_EQ(frames_until([] { return g_game_quit != 0; }), 92);
            EXPECT_EQ(g_game_mode, GAME_MODE_TITLE);
            EXPECT_EQ(g_menu_request, MENU_TRAINING);
        } else {
            EXPECT_TRUE(in_state(TRAINING_MISSED));
            EXPECT_GT(frames_until([] { return in_state(TRAINING_RETRY); }), 0);
            EXPECT_EQ(g_retry_choice, 0);
            EXPECT_EQ(g_game_quit, 0);
        }
    }
}
