/*
 * Builds and draws the parts the pool contest screens share and runs their start menu.
 * contest_setup_sprites adds the def for every entry of g_contest_sprite_defs to g_title_sprites
 * in order, so each ContestSprite value is also an index into that table; contest_draw_gender_word
 * relies on this when it reads CS_MAN_WOMAN's def. It then adjusts a few sprites and prepares the
 * two fonts and five text boxes, which point at the record's fields, the character tables and
 * g_number_text. number_to_text refills g_number_text before each number is drawn.
 * menu_contest_start draws its two choices, lit by g_contest_cursor, and leaves for the main menu,
 * the load screen or the profile editor.
 */
#include "title/menu_contest.h"

#include "main/spritefx.h"
#include "psx/libpad.h"
#include "psx/overlays.h"
#include "title/menu.h"
#include "title/menu_profile.h"
#include "title/texts.h"
#include "title/title_data.h"

// Every box starts at g_number_pos and on the middle table; the player-data screen repoints the
// name and age boxes.
PSX_PART_TITLE TextBox g_contest_text_boxes[CTB_COUNT];
// The one shared text of the number box; each draw of a number overwrites it.
PSX_PART_TITLE uint16_t g_number_text[NUMBER_TEXT_CODES];
PSX_PART_TITLE DVECTOR g_number_pos;

// The contest screens' sprites, in the order of ContestSprite; 33..38 are
// the six faces. The entries at 6, 8, 9, 27, 28, 42 and 53 are never drawn.
const uint8_t g_contest_sprite_defs[CONTEST_SPRITE_DEF_COUNT] = {
    2,   3,   5,   8,   82,  11,  17,  19,  36,  31,  4,   1,   58,  46,  47,  51,  90,  89,  91,  38,  92,  88,  30,
    81,  33,  20,  29,  37,  32,  27,  17,  18,  74,  31,  32,  9,   36,  37,  10,  142, 143, 144, 145, 146, 147, 148,
    149, 150, 151, 152, 153, 154, 155, 53,  54,  25,  156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167,
};

enum {
    FRAME_CORNER_X = 40,
    FRAME_CORNER_Y = 20,
    FRAME_CORNER_FLIPPED_X = 80,
    FRAME_CORNER_FLIPPED_Y = 220,
    FRAME_CONFIRM_X = 155,
    FRAME_RETURN_X = 220,
    FRAME_BUTTONS_Y = 202,
    START_BOX_NEW_Y = 65,
    START_BOX_LOAD_Y = 145,
    GENDER_WORD_H = 10,
    // Where the two words lie in the gender picture.
    MAN_WORD_W = 31,
    // The woman's word starts 70 texels into the gender picture, and its width is the def's width
    // less 72.
    WOMAN_WORD_U = 70,
    WOMAN_WORD_TRIM = 72,
    // Text boxes: grid and digits at a fixed pitch, the record's texts
    // proportional, numbers at a 12-pixel pitch.
    ENTRY_CHAR_SPACING = 3,
    ENTRY_LINE_SPACING = 2,
    ENTRY_LINES = 3,
};

// Semi-transparency with blend mode 1, applied to the menu item sprites.
static const uint32_t SEMI_ADDITIVE = GS_ATTR_SEMI | 1u << GS_ATTR_SEMI_MODE_SHIFT;
static const uint32_t MIRRORED_BOTH_WAYS = GS_ATTR_FLIP_H | GS_ATTR_FLIP_V;

// ------------------------------------------------------------ set-up

static void contest_font(GsSPRITE* font, int def)
{
    // Each font template is built from its def with offset 0.
    sprite_from_def(font, &g_sprite_defs[def], 0);
    // A wider def is cut to 256, the width that the template's 8-bit u can span within one page.
    if (font->w > TITLE_FONT_SPRITE_W)
        font->w = TITLE_FONT_SPRITE_W;
}

static void contest_text_box(int box, const uint16_t* text, int max_lines, int char_spacing, int line_spacing,
                             int length)
{
    TextBox& b = g_contest_text_boxes[box];
    // Resetting the box leaves first_line at 0, so every box draws from the start of its text.
    b = {};
    b.font = &g_font_sprite;
    b.font_high = &g_font_sprite_high;
    b.text = text;
    b.max_lines = max_lines;
    b.char_spacing = (int16_t)char_spacing;
    b.line_spacing = (int16_t)line_spacing;
    b.length = length;
    b.pos = &g_number_pos;
    b.ot = g_title_ot_middle;
}

void contest_text_init()
{
    contest_font(&g_font_sprite, TITLE_FONT_DEF);
    contest_font(&g_font_sprite_high, TITLE_FONT_HIGH_DEF);
    // Grid and digit tables use a fixed pitch of 3 over three lines. Name and age are proportional
    // single lines bounded by their field sizes of 10 and 3 codes, so a saved name with no end
    // code stops at its field. The number box uses pitch 0.
    contest_text_box(CTB_CHARS, g_char_table, ENTRY_LINES, ENTRY_CHAR_SPACING, ENTRY_LINE_SPACING, CHAR_TABLE_LENGTH);
    contest_text_box(CTB_DIGITS, g_digit_chars, ENTRY_LINES, ENTRY_CHAR_SPACING, ENTRY_LINE_SPACING,
                     DIGIT_CHARS_LENGTH);
    contest_text_box(CTB_NAME, g_save_data.name, 1, TEXT_PROPORTIONAL, 0, CONTEST_NAME_CODES);
    contest_text_box(CTB_AGE, g_save_data.age, 1, TEXT_PROPORTIONAL, 0, CONTEST_AGE_CODES);
    contest_text_box(CTB_NUMBER, g_number_text, 1, 0, 0, NUMBER_TEXT_CODES);
}

void contest_setup_sprites()
{
    int used = 0;
    for (int i = 0; i < CONTEST_SPRITE_DEF_COUNT; i++)
        sprite_set_add(g_title_sprites, TITLE_SPRITE_COUNT, &used, &g_sprite_defs[g_contest_sprite_defs[i]]);
    // Halves the width of the character cursor and of the gender picture; the gender picture is
    // also cut to GENDER_WORD_H rows, and contest_draw_gender_word later sets its u and w for each
    // word.
    g_title_sprites[CS_CHAR_CURSOR].w /= 2;
    g_title_sprites[CS_MAN_WOMAN].w /= 2;
    g_title_sprites[CS_MAN_WOMAN].h = GENDER_WORD_H;
    const int items[] = {CS_PLAY_CONTEST, CS_SAVE_GAME, CS_VIEW_PLAYER_DATA, CS_LOAD_GAME, CS_START_NEW_GAME};
    // The five menu item sprites draw with additive semi-transparency.
    for (int item : items)
        g_title_sprites[item].attribute = SEMI_ADDITIVE;
    contest_text_init();
}

// ------------------------------------------------------------ the record

void number_to_text(int16_t n)
{
    int at = 0;
    if (n >= 0) {
        uint16_t digits[NUMBER_TEXT_CODES - 1];
        int count = 0;
        // Digits are collected lowest first and then copied back in reverse. For 305, digits holds
        // 5, 0, 3 and the text becomes 3, 0, 5, end. 0 still gives one digit, and 32767 fills all
        // five slots.
        do {
            digits[count++] = (uint16_t)(GLYPH_DIGIT_0 + n % 10);
            n = (int16_t)(n / 10);
        } while (n > 0);
        while (count > 0)
            g_number_text[at++] = digits[--count];
    }
    // A negative n leaves only the end code, so the number box draws nothing.
    g_number_text[at] = GLYPH_END;
}

int contest_gender(const ContestSave* record)
{
    // Any other stored value, 0 included, counts as no gender.
    return record->gender == GENDER_MAN || record->gender == GENDER_WOMAN ? record->gender : (int)GENDER_NONE;
}

int contest_face_sprite(const ContestSave* record)
{
    // Faces 1..6 map to sprites 33..38, so face 2 gives 34; anything else gives -1.
    return record->face >= 1 && record->face <= CONTEST_FACE_COUNT ? CS_FACES + record->face : -1;
}

// ------------------------------------------------------------ drawing

void contest_draw_at(int sprite, int x, int y, GsOT* ot, bool lit)
{
    // Works on a copy, so the shared sprite keeps its own position.
    GsSPRITE s = g_title_sprites[sprite];
    s.x = (int16_t)x;
    s.y = (int16_t)y;
    if (lit)
        sprite_sort_lit(&s, ot, 0);
    else
        GsSortFastSprite(&s, ot, 0);
}

void contest_draw_gender_word(int gender, int x, int y, GsOT* ot)
{
    if (gender != GENDER_MAN && gender != GENDER_WOMAN)
        return;
    // The def supplies the full picture's u and w, since the shared sprite's width was halved at
    // set-up.
    const SpriteDef& def = g_sprite_defs[g_contest_sprite_defs[CS_MAN_WOMAN]];
    GsSPRITE word = g_title_sprites[CS_MAN_WOMAN];
    word.x = (int16_t)x;
    word.y = (int16_t)y;
    if (gender == GENDER_MAN) {
        // The man's word is the leftmost 31 texels; the woman's starts 70 texels in, so a 140-wide
        // def gives her word 68.
        word.u = def.u;
        word.w = MAN_WORD_W;
    } else {
        word.u = (uint8_t)(def.u + WOMAN_WORD_U);
        word.w = (uint16_t)(def.w - WOMAN_WORD_TRIM);
    }
    GsSortFastSprite(&word, ot, 0);
}

void contest_draw_corners()
{
    GsOT* back = g_title_ot_back;
    GsSortFastSprite(&g_title_sprites[CS_CROWN], back, 0);
    // The same cursor sprite draws both corners: plain at 40,20 and mirrored both ways at 80,220.
    // Its attribute is replaced each time, so any stored flags are dropped.
    GsSPRITE corner = g_title_sprites[CS_CURSOR];
    corner.x = FRAME_CORNER_X;
    corner.y = FRAME_CORNER_Y;
    corner.attribute = 0;
    GsSortSprite(&corner, back, 0);
    corner.x = FRAME_CORNER_FLIPPED_X;
    corner.y = FRAME_CORNER_FLIPPED_Y;
    corner.attribute = MIRRORED_BOTH_WAYS;
    GsSortSprite(&corner, back, 0);
}

void contest_draw_frame(bool buttons)
{
    GsOT* back = g_title_ot_back;
    if (buttons) {
        contest_draw_at(CS_RETURN_BUTTON, FRAME_RETURN_X, FRAME_BUTTONS_Y, back, false);
        contest_draw_at(CS_CONFIRM, FRAME_CONFIRM_X, FRAME_BUTTONS_Y, back, false);
    }
    contest_draw_corners();
    // The headline and title sprites use the positions set from their defs.
    GsSortFastSprite(&g_title_sprites[CS_POOL_CONTEST], back, 0);
    GsSortFastSprite(&g_title_sprites[CS_TITLE], back, 0);
}

// ------------------------------------------------------------ the start menu

static void contest_start_input()
{
    uint32_t pressed = g_title_pad.pressed;
    // There are only two items and no wrap: up acts only from load, and down only from new game.
    if ((pressed & PSX_BIT_UP) && g_contest_cursor == CONTEST_LOAD_GAME) {
        menu_sound(SOUND_CURSOR);
        g_contest_cursor = CONTEST_NEW_GAME;
    }
    if ((pressed & PSX_BIT_DOWN) && g_contest_cursor == CONTEST_NEW_GAME) {
        menu_sound(SOUND_CURSOR);
        g_contest_cursor = CONTEST_LOAD_GAME;
    }
}

void menu_contest_start()
{
    contest_draw_frame(true);
    GsSPRITE box = g_title_sprites[CS_BOX];
    box.y = START_BOX_NEW_Y;
    GsSortFastSprite(&box, g_title_ot_back, 0);
    box.y = START_BOX_LOAD_Y;
    GsSortFastSprite(&box, g_title_ot_back, 0);
    // Input is read before the items are drawn, so a cursor move lights the new item in the same
    // frame.
    contest_start_input();
    GsSPRITE* load = &g_title_sprites[CS_LOAD_GAME];
    GsSPRITE* fresh = &g_title_sprites[CS_START_NEW_GAME];
    if (g_contest_cursor == CONTEST_LOAD_GAME)
        sprite_sort_lit(load, g_title_ot_middle, 0);
    else
        GsSortFastSprite(load, g_title_ot_middle, 0);
    if (g_contest_cursor == CONTEST_NEW_GAME)
        sprite_sort_lit(fresh, g_title_ot_middle, 0);
    else
        GsSortFastSprite(fresh, g_title_ot_middle, 0);

    uint32_t pressed = g_title_pad.pressed;
    // Back is checked first, so it wins when both buttons are pressed. It also leaves the main
    // menu cursor on the pool contest item.
    if (pressed & PSX_BIT_CIRCLE) {
        menu_sound(SOUND_BACK);
        g_title_phase = PHASE_CHANGE_SCREEN;
        g_menu_request = MENU_MAIN;
        g_title_setup = SETUP_TITLE;
        g_main_menu_cursor = MAIN_MENU_POOL_CONTEST;
    } else if (pressed & PSX_BIT_CROSS) {
        menu_sound(SOUND_CONFIRM);
        if (g_contest_cursor == CONTEST_LOAD_GAME) {
            // Loading goes through the memory card fade and the load screen rather than a normal
            // change.
            g_title_phase = PHASE_MEMCARD_FADE;
            g_menu_request = MENU_LOAD;
        } else {
            g_title_phase = PHASE_CHANGE_SCREEN;
            // Pad 0's repeat delay is set before the profile editor opens.
            g_pads[0].repeat_delay = PROFILE_REPEAT_DELAY;
            g_menu_request = MENU_CONTEST_PROFILE;
            profile_start_new();
        }
    }
}
