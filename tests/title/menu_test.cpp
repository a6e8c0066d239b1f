/*
 * Tests the title menus outside the contest: the pocket game's rule list, setup and explanation
 * screens, the main menu, the hidden button sequence on the title picture, and how menu_update
 * gates input around fades. Before each test TitleMenus resets both overlays and points the
 * title's ordering tables at one table. It also clears fading and resets the pocket choices and
 * sprites. Its press begins a frame, sets the title pad's pressed bits and calls one screen
 * directly, bypassing menu_update. Only the fade test goes through menu_update, to exercise its
 * phase handling.
 */
#include "title/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "../main/screen_2d.h"
#include "main/fade.h"
#include "main/globals.h"
#include "psx/libpad.h"
#include "psx/overlays.h"
#include "title/menu_pocket.h"
#include "title/menu_rules.h"
#include "title/title.h"
#include "title/title_data.h"

namespace {

// The menu screens called frame by frame with chosen presses, drawing into
// one table that stands for the title's three.
class TitleMenus : public Screen2d {
protected:
    void SetUp() override
    {
        Screen2d::SetUp();
        pc_overlay_reset(PART_TITLE);
        pc_overlay_reset(PART_MAIN);
        g_title_ot = g_title_ot_front = g_title_ot_middle = g_title_ot_back = &ot;
        g_title_fading = 0;
        pocket_reset_choices();
        pocket_setup_sprites();
    }

    void press(void (*screen)(), uint32_t buttons)
    {
        begin_frame();
        g_title_pad.pressed = buttons;
        screen();
    }
};

TEST_F(TitleMenus, TheRulesListWrapsBothWays)
{
    // The rule list runs from 9-ball to 14-1 and wraps at both ends, with 8-ball after 9-ball and
    // rotation after basic. Up and Down pressed together cancel.
    struct {
        int rule;
        uint32_t buttons;
        int expected;
    } cases[] = {
        {RULE_9_BALL, PSX_BIT_UP, RULE_14_1},       {RULE_14_1, PSX_BIT_DOWN, RULE_9_BALL},
        {RULE_8_BALL, PSX_BIT_UP, RULE_9_BALL},     {RULE_BASIC, PSX_BIT_DOWN, RULE_ROTATION},
        {RULE_ROTATION, PSX_BIT_UP | PSX_BIT_DOWN, RULE_ROTATION},
    };
    for (const auto& c : cases) {
        g_pocket_rule = (int16_t)c.rule;
        press(menu_pocket_rules, c.buttons);
        EXPECT_EQ(g_pocket_rule, c.expected) << "from " << c.rule;
    }
}

// The selected rule's name is drawn in its highlighted colours (the next
// row of colour tables), every other bullet likewise.
TEST_F(TitleMenus, TheSelectedRuleIsDrawnWithTheNextColourRow)
{
    g_pocket_rule = RULE_BASIC;
    press(menu_pocket_rules, 0);
    std::vector<Prim> prims = sorted();
    int names = 0, bullets = 0;
    for (int rule = RULE_9_BALL; rule <= RULE_14_1; rule++) {
        const GsSPRITE& name = g_title_sprites[PS_RULE_NAME + rule];
        // Each rule owns two bullet sprites; the test checks the first. Bullets are lit in the
        // opposite way to names: cy for the selected rule and cy + 1 for every other.
        const GsSPRITE& bullet = g_title_sprites[PS_RULE_BULLET + 2 * rule];
        int lit = rule == RULE_BASIC;
        for (const Prim& p : prims) {
            if (p.x == name.x && p.y == name.y && p.w == name.w) {
                EXPECT_EQ(p.clut_y, name.cy + lit) << "name of rule " << rule;
                names++;
            }
            if (p.x == bullet.x && p.y == bullet.y && p.w == bullet.w) {
                EXPECT_EQ(p.clut_y, bullet.cy + 1 - lit) << "bullet of rule " << rule;
                bullets++;
            }
        }
        // After drawing, the name sprite's cy again equals its definition's, so the highlight is
        // undone rather than left in the sprite.
        EXPECT_EQ(name.cy, g_sprite_defs[g_pocket_sprite_defs[PS_RULE_NAME + rule]].cy) << "restored";
    }
    EXPECT_EQ(names, 5);
    EXPECT_EQ(bullets, 5);
}

TEST_F(TitleMenus, TheSetupFillsTheGameToPlay)
{
    struct {
        int rule, length, players, difficulty;
        int sets, points;
    } cases[] = {
        {RULE_9_BALL, 0, PLAYERS_P1_VS_COM, 1, 1, 0},  {RULE_8_BALL, 2, PLAYERS_TWO_HUMANS, 0, 5, 0},
        {RULE_BASIC, 1, PLAYERS_COM_VS_P2, 2, 3, 0},   {RULE_ROTATION, 0, PLAYERS_P1_VS_COM, 1, 1, 60},
        {RULE_ROTATION, 2, PLAYERS_P1_VS_COM, 1, 1, 240}, {RULE_14_1, 1, PLAYERS_TWO_HUMANS, 0, 1, 30},
        {RULE_14_1, 2, PLAYERS_COM_VS_P2, 2, 1, 45},
    };
    for (const auto& c : cases) {
        g_settings = {};
        g_title_phase = PHASE_NONE;
        g_pocket_rule = (int16_t)c.rule;
        g_setup_length = (int16_t)c.length;
        g_setup_players = (int16_t)c.players;
        g_setup_difficulty = (int16_t)c.difficulty;
        g_setup_row = SETUP_ROW_START;
        press(menu_pocket_setup, PSX_BIT_CROSS);
        EXPECT_EQ(g_title_phase, PHASE_START_GAME);
        EXPECT_EQ(g_menu_request, MENU_POCKET_RULES) << "where the title resumes after the game";
        EXPECT_EQ(g_settings.mode, GAME_TYPE_POCKET_GAME);
        // The settings hold the rule one lower and the players one higher than the menu's own
        // values.
        EXPECT_EQ(g_settings.rule, c.rule - 1);
        EXPECT_EQ(g_settings.players, c.players + 1);
        EXPECT_EQ(g_settings.sets, c.sets) << "rule " << c.rule << " length " << c.length;
        EXPECT_EQ(g_settings.points, c.points) << "rule " << c.rule << " length " << c.length;
        EXPECT_EQ(g_settings.difficulty, c.difficulty);
    }
}

// Left and Right step the selected row; the computer takes either side but
// never both; Cross first moves to the start row.
TEST_F(TitleMenus, TheSetupRowsStepTheirValues)
{
    struct {
        int row, players;
        uint32_t buttons;
        int length, players_after, difficulty;
    } cases[] = {
        {SETUP_ROW_LENGTH, PLAYERS_P1_VS_COM, PSX_BIT_LEFT, 2, PLAYERS_P1_VS_COM, 1},
        {SETUP_ROW_LENGTH, PLAYERS_P1_VS_COM, PSX_BIT_RIGHT, 1, PLAYERS_P1_VS_COM, 1},
        {SETUP_ROW_PLAYER_1, PLAYERS_P1_VS_COM, PSX_BIT_RIGHT, 0, PLAYERS_P1_VS_COM, 1},
        {SETUP_ROW_PLAYER_1, PLAYERS_TWO_HUMANS, PSX_BIT_LEFT, 0, PLAYERS_COM_VS_P2, 1},
        {SETUP_ROW_PLAYER_1, PLAYERS_COM_VS_P2, PSX_BIT_RIGHT, 0, PLAYERS_TWO_HUMANS, 1},
        {SETUP_ROW_PLAYER_2, PLAYERS_P1_VS_COM, PSX_BIT_LEFT, 0, PLAYERS_TWO_HUMANS, 1},
        {SETUP_ROW_PLAYER_2, PLAYERS_COM_VS_P2, PSX_BIT_RIGHT, 0, PLAYERS_COM_VS_P2, 1},
        {SETUP_ROW_PLAYER_2, PLAYERS_TWO_HUMANS, PSX_BIT_LEFT | PSX_BIT_RIGHT, 0, PLAYERS_TWO_HUMANS, 1},
        {SETUP_ROW_DIFFICULTY, PLAYERS_P1_VS_COM, PSX_BIT_RIGHT, 0, PLAYERS_P1_VS_COM, 2},
        {SETUP_ROW_DIFFICULTY, PLAYERS_P1_VS_COM, PSX_BIT_LEFT, 0, PLAYERS_P1_VS_COM, 0},
        {SETUP_ROW_START, PLAYERS_P1_VS_COM, PSX_BIT_LEFT, 0, PLAYERS_P1_VS_COM, 1},
    };
    for (const auto& c : cases) {
        pocket_reset_choices();
        g_setup_row = (int16_t)c.row;
        g_setup_players = (int16_t)c.players;
        press(menu_pocket_setup, c.buttons);
        EXPECT_EQ(g_setup_length, c.length) << "row " << c.row;
        EXPECT_EQ(g_setup_players, c.players_after) << "row " << c.row << " from " << c.players;
        EXPECT_EQ(g_setup_difficulty, c.difficulty) << "row " << c.row;
    }
    pocket_reset_choices();
    // After a reset the cursor is on the first row, so Up wraps to the start row.
    press(menu_pocket_setup, PSX_BIT_UP);
    EXPECT_EQ(g_setup_row, SETUP_ROW_START) << "up from the first row wraps";
    g_setup_row = SETUP_ROW_PLAYER_2;
    g_title_phase = PHASE_NONE;
    // Cross on any row but start only moves the cursor to the start row, leaving the phase
    // untouched.
    press(menu_pocket_setup, PSX_BIT_CROSS);
    EXPECT_EQ(g_setup_row, SETUP_ROW_START);
    EXPECT_EQ(g_title_phase, PHASE_NONE) << "Cross off the start row only moves there";
}

TEST_F(TitleMenus, TheExplanationScrollsWithinItsText)
{
    rules_text_init(RULE_BASIC);
    g_pocket_rule = RULE_BASIC;
    // Basic's text is one line longer than the box, so four Downs stop at first_line 1 and two Ups
    // clamp at 0.
    for (int i = 0; i < 4; i++)
        press(menu_pocket_explanation, PSX_BIT_DOWN);
    EXPECT_EQ(g_text_box.first_line, 1) << "basic's text scrolls one line";
    press(menu_pocket_explanation, PSX_BIT_UP);
    press(menu_pocket_explanation, PSX_BIT_UP);
    EXPECT_EQ(g_text_box.first_line, 0);
    // Setting the scroll delay first shows that leaving resets it to TITLE_PAD_REPEAT_DELAY.
    g_pads[0].repeat_delay = RULES_SCROLL_REPEAT_DELAY;
    press(menu_pocket_explanation, PSX_BIT_CIRCLE);
    EXPECT_EQ(g_pads[0].repeat_delay, TITLE_PAD_REPEAT_DELAY) << "leaving restores the delay";
    EXPECT_EQ(g_menu_request, MENU_POCKET_RULES);
}

TEST_F(TitleMenus, TheMainMenuCursorStopsAtItsEnds)
{
    // The main menu does not wrap: Up on training and Down on pool contest both stay put.
    g_main_menu_cursor = MAIN_MENU_TRAINING;
    press(menu_main, PSX_BIT_UP);
    EXPECT_EQ(g_main_menu_cursor, MAIN_MENU_TRAINING);
    g_main_menu_cursor = MAIN_MENU_POOL_CONTEST;
    press(menu_main, PSX_BIT_DOWN);
    EXPECT_EQ(g_main_menu_cursor, MAIN_MENU_POOL_CONTEST);
    g_main_menu_cursor = MAIN_MENU_POCKET_GAME;
    g_pocket_rule = RULE_14_1;
    // With Cross and Circle in one frame, Cross takes effect. Choosing the pocket game resets its
    // choices, so the rule returns to 9-ball, and sets up the pocket sprites.
    press(menu_main, PSX_BIT_CIRCLE | PSX_BIT_CROSS);
    EXPECT_EQ(g_menu_request, MENU_POCKET_RULES) << "Cross wins over Circle in one frame";
    EXPECT_EQ(g_title_setup, SETUP_POCKET);
    EXPECT_EQ(g_pocket_rule, RULE_9_BALL) << "the pocket choices start afresh";
    EXPECT_EQ(g_title_phase, PHASE_CHANGE_SCREEN);
}

TEST_F(TitleMenus, TheHiddenSequenceIsMatchedPressByPress)
{
    g_intro_timer = -1;
    // title_cheat_next_button(i) is the i-th button of the sequence; all but the last are pressed
    // here.
    for (int i = 0; i < CHEAT_LENGTH - 1; i++)
        press(menu_title_screen, (uint32_t)title_cheat_next_button(i));
    EXPECT_EQ(g_cheat_progress, CHEAT_LENGTH - 1);
    // R2 is chosen if the expected last button is R1, otherwise R1, so the press is always wrong.
    uint32_t wrong = title_cheat_next_button(CHEAT_LENGTH - 1) == PSX_BIT_R1 ? PSX_BIT_R2 : PSX_BIT_R1;
    press(menu_title_screen, wrong);
    // A wrong press drops progress to 0, or to 1 when it happens to be the sequence's first
    // button.
    EXPECT_EQ(g_cheat_progress, wrong == (uint32_t)title_cheat_next_button(0) ? 1 : 0) << "a wrong press";
    press(menu_title_screen, (uint32_t)title_cheat_next_button(0));
    EXPECT_EQ(g_cheat_progress, 1) << "the first button starts again";
    for (int i = 1; i < CHEAT_LENGTH; i++)
        press(menu_title_screen, (uint32_t)title_cheat_next_button(i));
    EXPECT_EQ(g_cheat_progress, CHEAT_DONE);
    // Once complete, later presses leave CHEAT_DONE in place.
    press(menu_title_screen, PSX_BIT_R1);
    EXPECT_EQ(g_cheat_progress, CHEAT_DONE) << "kept for the rest of the title's run";
    EXPECT_EQ(g_title_phase, PHASE_NONE) << "no button of the sequence leaves the title picture";
}

// While a fade runs no input reaches the screens; a screen change fades out
// and a fade-in phase starts its fade with the input cleared.
TEST_F(TitleMenus, FadesBlockInputAndStartTheirPhases)
{
    g_menu_screen = MENU_POCKET_RULES;
    g_title_fading = 1;
    g_title_pad.pressed = PSX_BIT_DOWN;
    begin_frame();
    // While fading, the Down press must not reach the rule list.
    menu_update();
    EXPECT_EQ(g_pocket_rule, RULE_9_BALL);

    g_title_fading = 0;
    g_title_pad.pressed = PSX_BIT_CROSS;
    // Cross on the rules list requests the setup screen through a fade-out, shown by fade step 1.
    menu_update();
    EXPECT_EQ(g_title_phase, PHASE_SETUP_SCREEN);
    EXPECT_EQ(g_title_fading, 1);
    EXPECT_EQ(g_fade_step, 1) << "fading out";

    g_title_phase = PHASE_FADE_IN;
    g_title_fading = 0;
    g_menu_screen = MENU_POCKET_SETUP;
    g_title_pad.pressed = PSX_BIT_CROSS;
    g_title_pad.held = PSX_BIT_CROSS;
    // In the fade-in phase menu_update starts the fade and clears the held and pressed bits. The
    // Cross therefore never reaches the setup screen, and the phase returns to none.
    menu_update();
    EXPECT_EQ(g_title_phase, PHASE_NONE);
    EXPECT_EQ(g_title_pad.held, 0u);
    EXPECT_EQ(g_setup_row, SETUP_ROW_LENGTH) << "the press was cleared";
}

}  // namespace
