/*
 * Runs the pocket game's two rules screens, one frame per call: a list where Up and Down cycle
 * through the five rules, and an explanation that scrolls the chosen rule's text. Both read
 * g_title_pad.pressed and leave by setting the phase and the requested menu. Triangle on the list
 * fills g_text_box through rules_text_init before the explanation opens, and the explanation keeps
 * its scroll position in that box's first_line. g_scroll_flash carries the lit scroll arrow across
 * frames, and the pad's repeat delay is shortened while the explanation shows and restored when it
 * is left.
 */
#include "title/menu_rules.h"

#include "main/globals.h"
#include "main/pad.h"
#include "psx/libpad.h"
#include "psx/overlays.h"
#include "title/menu.h"
#include "title/menu_pocket.h"
#include "title/texts.h"
#include "title/title_data.h"

PSX_PART_TITLE int16_t g_scroll_flash;
PSX_PART_TITLE TextBox g_text_box;
PSX_PART_TITLE DVECTOR g_rules_text_pos = {31, 59};

// Read through (rule + 4) % 5, so for rules 1..5 rule 1 reads entry 0 and rule 5 reads entry 4;
// explanation_scroll keeps first_line between 0 and this value.
const int16_t g_rules_text_last_line[5] = {14, 28, 1, 17, 15};

enum {
    ARROW_UP_X = 145,
    ARROW_UP_Y = 38,
    ARROW_DOWN_X = 146,
    ARROW_DOWN_Y = 191,
    EXPLANATION_BG = 2,
    EXPLANATION_BG_X = 25,
    EXPLANATION_BG_Y = 50,
};

static const uint16_t* rules_text(int rule)
{
    switch (rule) {
    case RULE_8_BALL:
        return g_text_rules_8_ball;
    case RULE_BASIC:
        return g_text_rules_basic;
    case RULE_ROTATION:
        return g_text_rules_rotation;
    case RULE_14_1:
        return g_text_rules_14_1;
    // Any rule not named above, including the 9-ball one, gets the 9-ball text.
    default:
        return g_text_rules_9_ball;
    }
}

TextBox* rules_text_init(int rule)
{
    g_text_box.font = &g_font_sprite;
    g_text_box.font_high = &g_font_sprite_high;
    g_text_box.pos = &g_rules_text_pos;
    g_text_box.text = rules_text(rule);
    g_text_box.ot = g_title_ot_middle;
    g_text_box.first_line = 0;
    g_text_box.max_lines = RULES_TEXT_LINES;
    g_text_box.char_spacing = TEXT_PROPORTIONAL;
    g_text_box.line_spacing = 0;
    g_text_box.length = 0;
    return &g_text_box;
}

int rules_header_x(int rule)
{
    static const int16_t HEADER_X[5] = {108, 108, 98, 118, 98};
    // Indexed like g_rules_text_last_line: rule 3 gives (3 + 4) % 5 = 2, which is 98.
    return HEADER_X[(rule + 4) % 5];
}

// ------------------------------------------------------------ the list

static void rules_draw()
{
    // The confirm sprite's x goes back to its definition's x on every frame.
    g_title_sprites[PS_CONFIRM].x = g_sprite_defs[g_pocket_sprite_defs[PS_CONFIRM]].x;
    pocket_draw_frame(true);
    GsSortFastSprite(&g_title_sprites[PS_EXPLANATION], g_title_ot_back, 0);
    GsSortFastSprite(&g_title_sprites[PS_POCKETED], g_title_ot_back, 0);
    GsSortFastSprite(&g_title_sprites[PS_RACK], g_title_ot_middle, 0);
    GsSortFastSprite(&g_title_sprites[PS_BAR], g_title_ot_middle, 0);
    GsSortFastSprite(&g_title_sprites[PS_TABLE], g_title_ot_middle, 0);
    for (int rule = RULE_9_BALL; rule <= RULE_14_1; rule++) {
        GsSPRITE* bullet = &g_title_sprites[PS_RULE_BULLET + 2 * rule];
        GsSPRITE* name = &g_title_sprites[PS_RULE_NAME + rule];
        // The chosen rule gets a plain bullet and a lit name, and every other rule gets the
        // reverse; each rule's bullet sits two sprites after the one before it.
        if (rule == g_pocket_rule) {
            GsSortFastSprite(bullet, g_title_ot_front, 0);
            sprite_sort_lit(name, g_title_ot_back, 0);
        } else {
            sprite_sort_lit(bullet, g_title_ot_front, 0);
            GsSortFastSprite(name, g_title_ot_back, 0);
        }
    }
    GsSortFastSprite(&g_title_sprites[PS_RACK + g_pocket_rule], g_title_ot_front, 0);
}

void menu_pocket_rules()
{
    uint32_t pressed = g_title_pad.pressed;
    if (pressed & PSX_BIT_UP) {
        menu_sound(SOUND_CURSOR);
        // Steps back with wrap-around: 3 becomes 2, and 1 becomes (1 + 3) % 5 + 1 = 5.
        g_pocket_rule = (int16_t)((g_pocket_rule + 3) % 5 + 1);
    }
    if (pressed & PSX_BIT_DOWN) {
        menu_sound(SOUND_CURSOR);
        // Steps forward with wrap-around: 2 becomes 3, and 5 becomes 1.
        g_pocket_rule = (int16_t)(g_pocket_rule % 5 + 1);
    }
    rules_draw();
    // Because this is an else-if chain, Circle beats Triangle, and Triangle beats Cross, when they
    // come in the same frame.
    if (pressed & PSX_BIT_CIRCLE) {
        menu_sound(SOUND_BACK);
        g_title_phase = PHASE_CHANGE_SCREEN;
        g_menu_request = MENU_MAIN;
        g_title_setup = SETUP_TITLE;
        g_main_menu_cursor = MAIN_MENU_POCKET_GAME;
    } else if (pressed & PSX_BIT_TRIANGLE) {
        menu_sound(SOUND_CONFIRM);
        g_title_phase = PHASE_CHANGE_SCREEN;
        g_pads[0].repeat_delay = RULES_SCROLL_REPEAT_DELAY;
        g_menu_request = MENU_POCKET_EXPLANATION;
        rules_text_init(g_pocket_rule);
        g_scroll_flash = 0;
    } else if (pressed & PSX_BIT_CROSS) {
        menu_sound(SOUND_CONFIRM);
        g_title_phase = PHASE_CHANGE_SCREEN;
        g_menu_request = MENU_POCKET_SETUP;
    }
}

// ------------------------------------------------------------ the explanation

static void explanation_draw_arrow(int sprite, int x, int y, bool flipped)
{
    // The arrow is drawn from a copy, so the shared sprite keeps its own position and flip.
    GsSPRITE arrow = g_title_sprites[sprite];
    arrow.x = (int16_t)x;
    arrow.y = (int16_t)y;
    if (flipped)
        arrow.attribute |= GS_ATTR_FLIP_V;
    GsSortSprite(&arrow, g_title_ot_middle, 0);
}

static int explanation_last_line()
{
    return g_rules_text_last_line[(g_pocket_rule + 4) % 5];
}

static void explanation_draw()
{
    g_text_box.pos = &g_rules_text_pos;
    g_text_box.ot = g_title_ot_middle;
    GsBG bg = g_title_bgs[EXPLANATION_BG];
    bg.x = EXPLANATION_BG_X;
    bg.y = EXPLANATION_BG_Y;
    GsSortBg(&bg, g_title_ot_back, 1);
    pocket_draw_frame(false);
    GsSortFastSprite(&g_title_sprites[PS_CROWN], g_title_ot_middle, 0);
    if (g_text_box.first_line > 0)
        explanation_draw_arrow(PS_ARROW_UP, ARROW_UP_X, ARROW_UP_Y, false);
    if (g_text_box.first_line < explanation_last_line())
        explanation_draw_arrow(PS_ARROW_UP, ARROW_DOWN_X, ARROW_DOWN_Y, true);
    GsSPRITE header = g_title_sprites[PS_RULES_HEADER];
    header.x = (int16_t)rules_header_x(g_pocket_rule);
    GsSortFastSprite(&header, g_title_ot_back, 0);
    GsSortFastSprite(&g_title_sprites[PS_RULE_LABEL + g_pocket_rule], g_title_ot_back, 0);
    text_draw(&g_text_box);
}

// Scrolling, with the pressed arrow lit for a few frames.
static void explanation_scroll(uint32_t pressed)
{
    if ((pressed & PSX_BIT_UP) && g_text_box.first_line > 0) {
        menu_sound(SOUND_CURSOR);
        g_scroll_flash = SCROLL_FLASH_UP;
        g_text_box.first_line--;
    }
    // Either arrow stays lit for five frames. After Up, the flash counts 5 down to 0, drawing on
    // each step; after Down, it draws on the press frame, then counts -4 up to 0. If Up and Down
    // come together, first_line is unchanged and only the down arrow flashes.
    if ((pressed & PSX_BIT_DOWN) && g_text_box.first_line < explanation_last_line()) {
        menu_sound(SOUND_CURSOR);
        g_text_box.first_line++;
        g_scroll_flash = SCROLL_FLASH_DOWN;
        explanation_draw_arrow(PS_ARROW_UP_2, ARROW_DOWN_X, ARROW_DOWN_Y, true);
    } else if (g_scroll_flash > 0) {
        g_scroll_flash--;
        explanation_draw_arrow(PS_ARROW_UP_2, ARROW_UP_X, ARROW_UP_Y, false);
    } else if (g_scroll_flash < 0) {
        g_scroll_flash++;
        explanation_draw_arrow(PS_ARROW_UP_2, ARROW_DOWN_X, ARROW_DOWN_Y, true);
    }
}

void menu_pocket_explanation()
{
    // Drawing comes before scrolling, so the text shows the previous first_line and the new
    // position appears on the next frame.
    explanation_draw();
    uint32_t pressed = g_title_pad.pressed;
    explanation_scroll(pressed);
    if (pressed & PSX_BIT_CIRCLE) {
        menu_sound(SOUND_BACK);
        g_pads[0].repeat_delay = TITLE_PAD_REPEAT_DELAY;
        g_title_phase = PHASE_CHANGE_SCREEN;
        g_menu_request = MENU_POCKET_RULES;
    }
}
