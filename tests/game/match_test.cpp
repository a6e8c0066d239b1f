/*
 * Drives the match logic frame by frame from chosen states and shot results, and checks the
 * states, turns, set counts, banners and technique flags it reaches. SetUp loads the demo
 * executable, resets the game and main overlays, and sets up a three-set 9-ball match of player 1
 * against the computer. `run_to` stands in for the program's frame loop. `judged` puts the match
 * in state 8 with a given shot result. Every case starts from the state it sets itself, because
 * the globals carry over from one case to the next.
 */
#include "game/match.h"

#include <gtest/gtest.h>

#include "../support/test_demo_exe.h"
#include "game/camera.h"
#include "game/game_state.h"
#include "game/rules.h"
#include "main/globals.h"
#include "main/pad.h"
#include "psx/libpad.h"
#include "psx/memory.h"
#include "psx/overlays.h"

// The match flow driven frame by frame with chosen shot results: what
// happens after a shot, the lag's verdict, set and match ends, and the
// contest techniques it spends.

namespace {

class MatchFlow : public testing::Test {
protected:
    void SetUp() override
    {
        // Memory is cleared before the executable loads, so the load lands on a blank image. The
        // overlay resets then bring the game and main variables back to their start values,
        // whatever an earlier test left behind.
        psx_memory_clear();
        test_load_demo_executable();
        pc_overlay_reset(PART_GAME);
        pc_overlay_reset(PART_MAIN);
        g_settings = {};
        g_settings.mode = GAME_TYPE_POCKET_GAME;
        g_settings.rule = GAME_RULE_9_BALL;
        g_settings.players = PLAYERS_1P_VS_CPU;
        g_settings.sets = 3;
        wait_restart();
        rack_setup(GAME_RULE_9_BALL);
        camera_init();
        player_set_current(SLOT_PLAYER_1);
        // Every technique is marked spent, so none can act unless a test sets its `equipped` back
        // to 0. The second-chance test does this and treats 0 as ready.
        for (ContestTech& tech : g_save_data.techs)
            tech.equipped = TECH_USED;
    }

    // Runs game frames as the program does (the logic stands still while
    // the camera glides) until the state is `state` or `limit` frames
    // have passed; the frames it took, or -1.
    int run_to(int state, int limit = 400)
    {
        // The count starts at 1, so the number returned includes the frame on which the state was
        // reached. A state reached by the first update returns 1.
        for (int frame = 1; frame <= limit; frame++) {
            // Camera frames run no match logic but still count toward `limit` and toward the
            // returned number.
            if (g_camera_moving)
                camera_follow(&g_camera, &g_camera_target);
            else
                match_update();
            if (g_game_state == state)
                return frame;
        }
        return -1;
    }

    // A shot has just been judged: the frames from here on.
    void judged(uint32_t result)
    {
        // The result is stored before the state is entered. `g_camera_moving` is cleared so that
        // the first frame of the next `run_to` calls `match_update`.
        g_shot_result = result;
        game_set_state(GAME_STATE_8);
        g_camera_moving = 0;
    }
};

// `calls` starts at 1 so that it includes the call that returns nonzero. One second takes 32 calls
// and three seconds take 92.
TEST_F(MatchFlow, WaitsEndOnTheirLastCall)
{
    for (int seconds : {1, 3}) {
        int calls = 1;
        while (!wait_seconds(seconds))
            calls++;
        EXPECT_EQ(calls, 30 * seconds + 2);
    }
}

TEST_F(MatchFlow, AfterAShotTheNoticesAndTheTurn)
{
    struct {
        uint32_t result;
        int next_state;
        int next_slot;
        int min_frames, max_frames;  // to the next aim or table work
    } cases[] = {
        {0, GAME_STATE_AIM, SLOT_PLAYER_1, 1, 4},  // the player keeps the table at once
        {SHOT_TURN_PASSES, GAME_STATE_AIM, SLOT_COMPUTER, 31, 40},  // one second before the turn passes
        {SHOT_FOUL | SHOT_TURN_PASSES | SHOT_BALL_IN_HAND, GAME_STATE_9, SLOT_COMPUTER, 62, 72},  // notice, then pass
        {SHOT_SCRATCH | SHOT_FOUL | SHOT_TURN_PASSES | SHOT_BALL_IN_HAND, GAME_STATE_9, SLOT_COMPUTER, 62, 72},
        {SHOT_FOUL | SHOT_SHOW_PENALTY | SHOT_TURN_PASSES, GAME_STATE_AIM, SLOT_COMPUTER, 93, 104},  // three waits
        {SHOT_SHOW_POINTS | 3, GAME_STATE_AIM, SLOT_PLAYER_1, 31, 40},
    };
    // The current player is reset on each pass because the previous case may have handed the table
    // to the computer.
    for (const auto& c : cases) {
        player_set_current(SLOT_PLAYER_1);
        judged(c.result);
        // The time is measured in two legs, first to state 10 and then on to the next state. Their
        // sum must fall in the case's window; for a plain pass of the turn that is 31 to 40
        // frames.
        int frames = run_to(GAME_STATE_10);
        ASSERT_GT(frames, 0) << std::hex << c.result;
        int more = run_to(c.next_state);
        ASSERT_GT(more, 0) << std::hex << c.result;
        EXPECT_GE(frames + more, c.min_frames) << std::hex << c.result;
        EXPECT_LE(frames + more, c.max_frames) << std::hex << c.result;
        EXPECT_EQ(g_current_player, c.next_slot) << std::hex << c.result;
        // `g_player` must point at the aim record of whichever slot now holds the table.
        EXPECT_EQ(g_player, &g_players[c.next_slot].aim);
    }
}

TEST_F(MatchFlow, NoticeTimesAddUp)
{
    // Each `run_to` counts from where the previous one stopped. A foul with a penalty notice
    // therefore takes 33 + 33 = 66 frames from the judgement to state 10.
    judged(SHOT_FOUL | SHOT_SHOW_PENALTY | SHOT_TURN_PASSES);
    EXPECT_EQ(run_to(GAME_STATE_SCORE), 33) << "the foul notice: one second";
    EXPECT_EQ(run_to(GAME_STATE_10), 33) << "then the points notice";
    // `judged` sets state 8 again, so the case without a notice starts afresh even though state 10
    // was just reached.
    judged(0);
    EXPECT_EQ(run_to(GAME_STATE_10), 2) << "no notice";
}

// Each case gives the cushion counts and x positions of the cue ball and `BALL_LAG_2` for a rule
// and player setup. A winner of -1 means `lag_winner` names no one.
TEST_F(MatchFlow, TheLagGoesToTheBallNearerThePositiveEnd)
{
    struct {
        int rule, players;
        int cushions_first, cushions_second;
        int x_first, x_second;
        int winner;
    } cases[] = {
        {GAME_RULE_9_BALL, PLAYERS_1P_VS_2P, 1, 1, 100, 50, SLOT_PLAYER_1},
        {GAME_RULE_9_BALL, PLAYERS_1P_VS_2P, 2, 1, 50, 100, SLOT_PLAYER_2},
        {GAME_RULE_9_BALL, PLAYERS_1P_VS_2P, 1, 1, 70, 70, -1},
        {GAME_RULE_9_BALL, PLAYERS_1P_VS_2P, 0, 3, 70, 10, -1},
        {GAME_RULE_9_BALL, PLAYERS_1P_VS_CPU, 3, 2, 900, 10, SLOT_COMPUTER},
        {GAME_RULE_9_BALL, PLAYERS_1P_VS_CPU, 1, 0, 10, 900, SLOT_PLAYER_1},
        {GAME_RULE_9_BALL, PLAYERS_2P_VS_CPU, 1, 1, 100, 50, SLOT_PLAYER_2},
        {GAME_RULE_9_BALL, PLAYERS_2P_VS_CPU, 1, 1, 50, 100, SLOT_COMPUTER},
        {GAME_RULE_14_1, PLAYERS_1P_VS_CPU, 1, 1, 100, 50, SLOT_COMPUTER},  // the winner lets the other break
        {GAME_RULE_14_1, PLAYERS_1P_VS_2P, 1, 2, 50, 100, SLOT_PLAYER_1},
    };
    for (const auto& c : cases) {
        g_settings.rule = c.rule;
        g_settings.players = c.players;
        // The events are zeroed on each pass, so only the two lag balls' cushion counts are set.
        ShotEvents events = {};
        events.cushions[BALL_CUE] = (uint8_t)c.cushions_first;
        events.cushions[BALL_LAG_2] = (uint8_t)c.cushions_second;
        g_balls[BALL_CUE].pos.vx = c.x_first;
        g_balls[BALL_LAG_2].pos.vx = c.x_second;
        EXPECT_EQ(lag_winner(&events), c.winner) << "rule " << c.rule << " players " << c.players << " cushions "
                                                 << c.cushions_first << "/" << c.cushions_second;
    }
}

// `wins_needed` is `sets / 2 + 1`: 1 set needs 1 win, 2 need 2, 3 need 2 and 5 need 3.
TEST_F(MatchFlow, SetsDecideTheMatchAndTheSetWinnerBreaks)
{
    struct {
        int players, sets;
        int wins_needed;
    } cases[] = {{PLAYERS_1P_VS_CPU, 1, 1}, {PLAYERS_1P_VS_CPU, 2, 2}, {PLAYERS_1P_VS_CPU, 3, 2},
                 {PLAYERS_1P_VS_2P, 5, 3}, {PLAYERS_2P_VS_CPU, 3, 2}};
    for (const auto& c : cases) {
        g_settings.players = c.players;
        g_settings.sets = (int16_t)c.sets;
        g_settings.set_number = 1;
        // In the two-player game against the computer, the human at the table is player 2.
        int human = c.players == PLAYERS_2P_VS_CPU ? SLOT_PLAYER_2 : SLOT_PLAYER_1;
        int other = match_opponent(human);
        // Set counts carry over between cases in `g_player_stats`, so they are zeroed before each
        // one.
        for (PlayerStats& stats : g_player_stats)
            stats.sets = 0;
        for (int won = 1; won <= c.wins_needed; won++) {
            // The human at the table loses the set: the opponent wins it and breaks.
            player_set_current(human);
            // Each lost set goes to `POCKET_SET_END`. Sets before the deciding one lead to
            // `GAME_STATE_SET_START`, and the deciding one leads to `POCKET_MATCH_END`.
            g_shot_result = SHOT_SET_LOST;
            game_set_state(POCKET_SET_END);
            int next = won < c.wins_needed ? GAME_STATE_SET_START : POCKET_MATCH_END;
            ASSERT_GT(run_to(next), 0) << "players " << c.players << " sets " << c.sets << " set " << won;
            EXPECT_EQ(g_player_stats[other].sets, won);
            if (next == GAME_STATE_SET_START) {
                EXPECT_EQ(g_current_player, other) << "the set winner breaks";
            }
        }
        // `set_number` starts at 1 and rises once for each finished set. Two sets won therefore
        // leave it at 3.
        EXPECT_EQ(g_settings.set_number, c.wins_needed + 1);
        // After the match end, updates continue for up to 400 frames until the game quits to the
        // title with the pocket-rules menu requested.
        g_game_quit = 0;
        for (int frame = 0; frame < 400 && !g_game_quit; frame++)
            match_update();
        EXPECT_EQ(g_game_quit, 1);
        EXPECT_EQ(g_game_mode, GAME_MODE_TITLE);
        EXPECT_EQ(g_menu_request, MENU_POCKET_RULES);
    }
}

// `sets` lists the sets won per slot in slot order. In the two-player game against the computer, a
// win by player 2 shows the same banner as a single player's win.
TEST_F(MatchFlow, TheMatchEndBannerNamesTheWinner)
{
    struct {
        int players;
        int sets[SLOT_COUNT];
        int banner;
    } cases[] = {{PLAYERS_1P_VS_2P, {2, 1, 0}, MATCH_END_P1_WINS}, {PLAYERS_1P_VS_2P, {1, 2, 0}, MATCH_END_P2_WINS},
                 {PLAYERS_1P_VS_CPU, {2, 0, 1}, MATCH_END_PLAYER_WINS}, {PLAYERS_1P_VS_CPU, {1, 0, 2}, MATCH_END_CPU_WINS},
                 {PLAYERS_2P_VS_CPU, {0, 2, 1}, MATCH_END_PLAYER_WINS}};
    for (const auto& c : cases) {
        g_settings.players = c.players;
        for (int s = 0; s < SLOT_COUNT; s++)
            g_player_stats[s].sets = (int16_t)c.sets[s];
        game_set_state(POCKET_MATCH_END);
        // The loop stops as soon as the banner appears, so the check is that it was reached within
        // 40 frames.
        for (int frame = 0; frame < 40 && g_game_substate != c.banner; frame++)
            match_update();
        EXPECT_EQ(g_game_substate, c.banner) << "players " << c.players;
    }
}

// With both buttons pressed in the same frame, the power state goes back to aiming. Cross alone
// then re-enters power, and a second cross makes the stroke.
TEST_F(MatchFlow, CrossAndCircleTogetherLeaveThePlayerAiming)
{
    game_set_state(GAME_STATE_POWER);
    g_pads[0].pressed = PSX_BIT_CROSS | PSX_BIT_CIRCLE;
    match_update();
    EXPECT_EQ(g_game_state, GAME_STATE_AIM);
    g_pads[0].pressed = PSX_BIT_CROSS;
    match_update();
    EXPECT_EQ(g_game_state, GAME_STATE_POWER);
    g_pads[0].pressed = PSX_BIT_CROSS;
    match_update();
    EXPECT_EQ(g_game_state, GAME_STATE_6) << "the stroke";
}

// The second chance (technique 7): a clean miss keeps the table and spends
// it, a foul spends it and passes the turn, a pocketed ball keeps it ready.
TEST_F(MatchFlow, TheSecondChanceIsSpentOnlyWhenItActs)
{
    struct {
        uint32_t result;
        int slot_after;
        int16_t equipped_after;
    } cases[] = {
        {SHOT_TURN_PASSES, SLOT_PLAYER_1, TECH_USED},
        {SHOT_FOUL | SHOT_TURN_PASSES | SHOT_BALL_IN_HAND, SLOT_COMPUTER, TECH_USED},
        {0, SLOT_PLAYER_1, 0},
    };
    for (const auto& c : cases) {
        player_set_current(SLOT_PLAYER_1);
        // Setting the second chance to 0 makes it ready. Starting in state 10 skips the state-8
        // path that `judged` uses.
        g_save_data.techs[TECH_SECOND_CHANCE].equipped = 0;
        g_shot_result = c.result;
        game_set_state(GAME_STATE_10);
        g_camera_moving = 0;
        // A ball in hand ends at state 9, the table work, instead of aiming.
        int to = (c.result & SHOT_BALL_IN_HAND) ? GAME_STATE_9 : GAME_STATE_AIM;
        ASSERT_GT(run_to(to), 0) << std::hex << c.result;
        EXPECT_EQ(g_current_player, c.slot_after) << std::hex << c.result;
        EXPECT_EQ(g_save_data.techs[TECH_SECOND_CHANCE].equipped, c.equipped_after) << std::hex << c.result;
    }
}

}  // namespace
