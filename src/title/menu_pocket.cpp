/*
 * Runs the pocket game's match setup screen and holds the choices shared by the pocket screens.
 * pocket_reset_choices sets the starting rule, row and values, pocket_setup_sprites builds the
 * shared sprite set, and pocket_draw_frame draws the parts common to those screens. Each frame
 * menu_pocket_setup draws the frame, the rule's header and label, the rows, their values and
 * arrows, and only then reads the pad, so a press shows on the next frame. Cross on the start row
 * turns the choices into g_settings and starts the game.
 */
#include "title/menu_pocket.h"

#include "main/globals.h"
#include "psx/libpad.h"
#include "main/spritefx.h"
#include "psx/overlays.h"
#include "title/draw.h"
#include "title/menu.h"
#include "title/menu_rules.h"
#include "title/title_data.h"

// The rule chosen on the rules list; it picks the length row's label and values and the header's
// position here.
PSX_PART_TITLE int16_t g_pocket_rule;
PSX_PART_TITLE int16_t g_setup_row;
PSX_PART_TITLE int16_t g_setup_length;
PSX_PART_TITLE int16_t g_setup_players;
PSX_PART_TITLE int16_t g_setup_difficulty;
PSX_PART_TITLE int16_t g_setup_arrow_flash;

enum {
    FRAME_CORNER_X = 40,
    FRAME_CORNER_Y = 20,
    FRAME_CORNER_FLIPPED_X = 80,
    FRAME_CORNER_FLIPPED_Y = 220,
    SETUP_CONFIRM_X = 155,
    SETUP_ROW_Y = 51,
    SETUP_ROW_STEP = 30,
    SETUP_ARROW_LEFT_X = 137,
    SETUP_ARROW_RIGHT_X = 263,
    SETUP_PLAYER_1_Y = 84,
    SETUP_PLAYER_2_Y = 114,
};

static const uint32_t MIRRORED_BOTH_WAYS = GS_ATTR_FLIP_H | GS_ATTR_FLIP_V;
static const uint32_t MIRRORED = GS_ATTR_FLIP_H;

void pocket_reset_choices()
{
    // Difficulty 1 is the middle of 0..2, and length 0 the shortest of the three.
    g_pocket_rule = RULE_9_BALL;
    g_setup_arrow_flash = 0;
    g_setup_row = SETUP_ROW_LENGTH;
    g_setup_length = 0;
    g_setup_players = PLAYERS_P1_VS_COM;
    g_setup_difficulty = 1;
}

void pocket_setup_sprites()
{
    int used = 0;
    for (int i = 0; i < POCKET_SPRITE_DEF_COUNT; i++)
        sprite_set_add(g_title_sprites, TITLE_SPRITE_COUNT, &used, &g_sprite_defs[g_pocket_sprite_defs[i]]);
    for (int i = PS_GRID_LEFT; i <= PS_GRID_RIGHT; i++)
        g_title_sprites[i].r = g_title_sprites[i].g = g_title_sprites[i].b = POCKET_GRID_BRIGHTNESS;
}

void pocket_draw_frame(bool confirm)
{
    GsOT* back = g_title_ot_back;
    if (confirm)
        GsSortFastSprite(&g_title_sprites[PS_CONFIRM], back, 0);
    GsSortFastSprite(&g_title_sprites[PS_RETURN], back, 0);
    GsSortFastSprite(&g_title_sprites[PS_TITLE], back, 0);
    GsSortFastSprite(&g_title_sprites[PS_CROWN], back, 0);
    // The cursor picture serves as two frame corners: once at (40, 20) and once mirrored both ways
    // at (80, 220). The flip flags go on a copy, so the stored cursor stays unflipped.
    GsSPRITE corner = g_title_sprites[PS_CURSOR];
    corner.x = FRAME_CORNER_X;
    corner.y = FRAME_CORNER_Y;
    GsSortSprite(&corner, back, 0);
    corner.x = FRAME_CORNER_FLIPPED_X;
    corner.y = FRAME_CORNER_FLIPPED_Y;
    corner.attribute |= MIRRORED_BOTH_WAYS;
    GsSortSprite(&corner, back, 0);
    // The two grids use priority 1 in the back table, not the 0 of the other frame parts.
    GsSortSprite(&g_title_sprites[PS_GRID_LEFT], back, 1);
    GsSortSprite(&g_title_sprites[PS_GRID_RIGHT], back, 1);
}

// ------------------------------------------------------------ setup

static bool rule_counts_points(int rule)
{
    // Rotation and 14.1 are played to a point target; the other rules are played in sets.
    return rule == RULE_ROTATION || rule == RULE_14_1;
}

static int setup_length_sprite()
{
    // Each family holds three sprites, one per length 0..2: 63..65 for rotation, 60..62 for 14.1,
    // and 36..38 for sets.
    if (g_pocket_rule == RULE_ROTATION)
        return PS_POINTS_ROTATION + g_setup_length;
    if (g_pocket_rule == RULE_14_1)
        return PS_POINTS_14_1 + g_setup_length;
    return PS_SETS + g_setup_length;
}

static void setup_draw_player(int sprite, int y)
{
    GsSPRITE player = g_title_sprites[sprite];
    player.y = (int16_t)y;
    GsSortFastSprite(&player, g_title_ot_back, 0);
}

static void setup_draw_values()
{
    GsSortFastSprite(&g_title_sprites[setup_length_sprite()], g_title_ot_back, 0);
    // P1 vs COM shows controller 1 over the computer, COM vs P2 the computer over controller 2,
    // and two humans both controllers.
    int player_1 = g_setup_players == PLAYERS_COM_VS_P2 ? PS_COM : PS_CONTROLLER_1;
    int player_2 = g_setup_players == PLAYERS_P1_VS_COM ? PS_COM : PS_CONTROLLER_2;
    setup_draw_player(player_1, SETUP_PLAYER_1_Y);
    setup_draw_player(player_2, SETUP_PLAYER_2_Y);
    GsSortFastSprite(&g_title_sprites[PS_DIFFICULTY + g_setup_difficulty], g_title_ot_back, 0);
}

static void setup_draw_rows()
{
    // Row 0's label says points or sets by the rule, and the current row is drawn lit.
    const int labels[SETUP_ROW_COUNT] = {rule_counts_points(g_pocket_rule) ? PS_ROW_POINTS : PS_ROW_SETS,
                                         PS_ROW_PLAYER_1, PS_ROW_PLAYER_2, PS_ROW_DIFFICULTY, PS_ROW_START};
    for (int row = 0; row < SETUP_ROW_COUNT; row++) {
        GsSPRITE* label = &g_title_sprites[labels[row]];
        if (row == g_setup_row)
            sprite_sort_lit(label, g_title_ot_back, 0);
        else
            GsSortFastSprite(label, g_title_ot_back, 0);
    }
}

static void setup_draw_arrow(int sprite, int x, int y, uint32_t attribute)
{
    GsSPRITE arrow = g_title_sprites[sprite];
    arrow.x = (int16_t)x;
    arrow.y = (int16_t)y;
    arrow.attribute |= attribute;
    GsSortSprite(&arrow, g_title_ot_middle, 0);
}

static void setup_draw_arrows()
{
    // Only rows 0..3 have arrows: the left one is the right picture mirrored, and the right one is
    // drawn a pixel lower. The flash counter moves one step toward zero each frame only while its
    // row is the current one, so a press that sets it to ±5 highlights that arrow for five frames.
    for (int row = 0; row < SETUP_ROW_START; row++) {
        int y = SETUP_ROW_Y + SETUP_ROW_STEP * row;
        setup_draw_arrow(PS_ARROW_RIGHT, SETUP_ARROW_LEFT_X, y, MIRRORED);
        setup_draw_arrow(PS_ARROW_RIGHT, SETUP_ARROW_RIGHT_X, y + 1, 0);
        if (row != g_setup_row || g_setup_arrow_flash == 0)
            continue;
        if (g_setup_arrow_flash < 0) {
            g_setup_arrow_flash++;
            setup_draw_arrow(PS_ARROW_RIGHT_2, SETUP_ARROW_LEFT_X, y, MIRRORED);
        } else {
            g_setup_arrow_flash--;
            setup_draw_arrow(PS_ARROW_RIGHT_2, SETUP_ARROW_RIGHT_X, y + 1, 0);
        }
    }
}

// The computer takes either side, never both: a player row toggles
// between the computer and a human only while the other side is human.
static void setup_step_value(int step)
{
    switch (g_setup_row) {
    case SETUP_ROW_LENGTH:
        // Adding 3 keeps the sum non-negative before the modulo: from 0 a step of -1 gives (0 + 3
        // - 1) % 3 = 2, wrapping to the longest.
        g_setup_length = (int16_t)((g_setup_length + 3 + step) % 3);
        break;
    case SETUP_ROW_PLAYER_1:
        // The step's direction is ignored here, and with P1 vs COM this row changes nothing.
        if (g_setup_players == PLAYERS_COM_VS_P2)
            g_setup_players = PLAYERS_TWO_HUMANS;
        else if (g_setup_players == PLAYERS_TWO_HUMANS)
            g_setup_players = PLAYERS_COM_VS_P2;
        break;
    case SETUP_ROW_PLAYER_2:
        if (g_setup_players == PLAYERS_P1_VS_COM)
            g_setup_players = PLAYERS_TWO_HUMANS;
        else if (g_setup_players == PLAYERS_TWO_HUMANS)
            g_setup_players = PLAYERS_P1_VS_COM;
        break;
    case SETUP_ROW_DIFFICULTY:
        g_setup_difficulty = (int16_t)((g_setup_difficulty + 3 + step) % 3);
        break;
    default:
        break;
    }
}

static void setup_fill_settings()
{
    static const int32_t ROTATION_POINTS[3] = {60, 120, 240};
    static const int32_t POINTS_14_1[3] = {15, 30, 45};
    g_settings.mode = GAME_TYPE_POCKET_GAME;
    // Rules 1..5 become 0..4 in g_settings, and SetupPlayers 0..2 becomes 1..3.
    g_settings.rule = g_pocket_rule - 1;
    g_settings.players = g_setup_players + 1;
    if (rule_counts_points(g_pocket_rule)) {
        g_settings.sets = 1;
        // The length picks 60, 120 or 240 points for rotation, or 15, 30 or 45 for 14.1, played as
        // one set.
        g_settings.points = (g_pocket_rule == RULE_ROTATION ? ROTATION_POINTS : POINTS_14_1)[g_setup_length];
    } else {
        // Lengths 0..2 give 1, 3 or 5 sets.
        g_settings.sets = (int16_t)(2 * g_setup_length + 1);
    }
    g_settings.difficulty = g_setup_difficulty;
}

static void setup_input()
{
    uint32_t pressed = g_title_pad.pressed;
    // Left and right both act when pressed in one frame; right is handled last, so the flash ends
    // pointing right.
    if (pressed & PSX_BIT_LEFT) {
        menu_sound(SOUND_CURSOR);
        setup_step_value(-1);
        g_setup_arrow_flash = -POCKET_ARROW_FLASH;
    }
    if (pressed & PSX_BIT_RIGHT) {
        menu_sound(SOUND_CURSOR);
        setup_step_value(+1);
        g_setup_arrow_flash = POCKET_ARROW_FLASH;
    }
    if (pressed & PSX_BIT_UP) {
        menu_sound(SOUND_CURSOR);
        // Up and down wrap over all five rows and cancel any arrow flash.
        g_setup_row = (int16_t)((g_setup_row + SETUP_ROW_COUNT - 1) % SETUP_ROW_COUNT);
        g_setup_arrow_flash = 0;
    }
    if (pressed & PSX_BIT_DOWN) {
        menu_sound(SOUND_CURSOR);
        g_setup_row = (int16_t)((g_setup_row + 1) % SETUP_ROW_COUNT);
        g_setup_arrow_flash = 0;
    }
    // Circle wins over Cross in the same frame and goes back to the rules list.
    if (pressed & PSX_BIT_CIRCLE) {
        menu_sound(SOUND_BACK);
        g_title_phase = PHASE_CHANGE_SCREEN;
        g_menu_request = MENU_POCKET_RULES;
    } else if (pressed & PSX_BIT_CROSS) {
        // A Cross off the start row only moves the cursor there; a second Cross starts the game.
        if (g_setup_row != SETUP_ROW_START) {
            menu_sound(SOUND_CURSOR);
            g_setup_row = SETUP_ROW_START;
            g_setup_arrow_flash = 0;
            return;
        }
        menu_sound(SOUND_CONFIRM);
        // The rules list is requested along with the game start, the same request as on Circle.
        g_menu_request = MENU_POCKET_RULES;
        setup_fill_settings();
        g_title_phase = PHASE_START_GAME;
    }
}

void menu_pocket_setup()
{
    // This changes the stored confirm sprite, so the x stays for later frames and for any screen
    // that draws it.
    g_title_sprites[PS_CONFIRM].x = SETUP_CONFIRM_X;
    pocket_draw_frame(true);
    GsSPRITE header = g_title_sprites[PS_CONFIG_HEADER];
    header.x = (int16_t)rules_header_x(g_pocket_rule);
    GsSortFastSprite(&header, g_title_ot_back, 0);
    GsSortFastSprite(&g_title_sprites[PS_RULE_LABEL + g_pocket_rule], g_title_ot_back, 0);
    setup_draw_rows();
    setup_draw_values();
    setup_draw_arrows();
    setup_input();
}
