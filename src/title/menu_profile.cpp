/*
 * Runs the contest profile screen, where a new record's name, gender, age and face are entered
 * into g_save_data before the record is created. It has two modes. In the first, the pad chooses a
 * row (name, gender, age, face or OK). In the second, a row is edited: the name is picked from a
 * character grid, the age from a row of digits, and gender and face from pictures. Globals hold
 * the row, the mode, the cursors, the lengths and whether all four entries are set, and that flag
 * is recomputed whenever an edit ends. Each frame draws the layout, reads the arrows, draws the
 * entries, then handles Circle and Cross; Cross on OK fills the record and moves to the hub.
 */
#include "title/menu_profile.h"

#include "main/globals.h"
#include "psx/libpad.h"
#include "psx/overlays.h"
#include "title/draw.h"
#include "title/menu.h"
#include "title/menu_contest.h"
#include "title/texts.h"

PSX_PART_TITLE int16_t g_profile_row;
PSX_PART_TITLE int16_t g_profile_editing;
PSX_PART_TITLE int16_t g_gender_choice;
PSX_PART_TITLE int16_t g_face_choice;
PSX_PART_TITLE int16_t g_name_length;
PSX_PART_TITLE int16_t g_age_length;
// Nonzero once all four entries are set; the OK row can be reached and confirmed only then.
PSX_PART_TITLE int g_profile_complete;
// The cursor and grid scroll from before this frame's name keys, compared afterwards so a move
// sounds once.
PSX_PART_TITLE CharCursor g_char_cursor;
PSX_PART_TITLE CharCursor g_char_cursor_prev;
PSX_PART_TITLE int16_t g_char_scroll_prev;
// Positions of the character grid, the digit row, the name and the age, given to those text boxes
// in that order each frame.
PSX_PART_TITLE DVECTOR g_profile_text_pos[4] = {{35, 150}, {68, 170}, {208, 49}, {208, 89}};

enum {
    BG_PROFILE_TOP = 3,
    BG_PROFILE_BOTTOM = 5,
    BG_TOP_X = 30,
    BG_TOP_Y = 43,
    BG_BOTTOM_X = 30,
    BG_BOTTOM_Y = 135,
    VALUE_FRAME_X = 200,
    LABEL_X = 138,
    ROW_FRAME_X = 130,
    ROW_FRAME_Y = 24,  // + 20 per row for the name, gender and age rows
    ROW_FRAME_STEP = 20,
    FACE_ROW_FRAME_X = 35,
    OK_ROW_FRAME_X = 208,
    LOWER_ROW_FRAME_Y = 108,
    DIM = 60,
    FULL = 128,
    FACE_UNCHOSEN = 40,
    OK_CONFIRM_X = 105,
    OK_RETURN_X = 175,
    OK_BUTTONS_Y = 180,
    CHOSEN_FACE_X = 45,
    CHOSEN_FACE_Y = 49,
    CHOSEN_GENDER_X = 209,
    CHOSEN_GENDER_Y = 72,
    // The entry displays.
    GRID_CURSOR_X = 33,
    GRID_CURSOR_Y = 149,
    CELL_W = 15,
    CELL_H = 18,
    DIGIT_CURSOR_X = 66,
    DIGIT_CURSOR_Y = 169,
    CURSOR_RIGHT_HALF = 13,  // a cell's cursor is 13 pixels wide inside
    END_KEY_CURSOR_X = 236,
    END_KEY_CURSOR_Y = 185,
    END_KEY_RIGHT_HALF = 23,
    CURSOR_HALF_U = 8,
    GENDER_CHOICE_Y = 160,
    GENDER_CHOICE_1_X = 67,
    GENDER_CHOICE_2_X = 177,
    GENDER_WORD_Y = 168,
    GENDER_WORD_1_X = 88,
    GENDER_WORD_2_X = 195,
    FACE_CHOICE_Y = 148,
    // Leaving the profile: directions repeat as slowly as on the other menus.
    MENU_REPEAT_DELAY = 600,
};

// The x of the three face choices, left to right.
static const int FACE_CHOICE_X[CONTEST_FACES_PER_GENDER] = {60, 140, 220};

// ------------------------------------------------------------ the profile

void profile_start_new()
{
    // GLYPH_END at index 0 makes the name and the age empty; face 0 means no face is chosen.
    g_save_data.name[0] = GLYPH_END;
    g_save_data.gender = GENDER_NONE;
    g_save_data.age[0] = GLYPH_END;
    g_save_data.face = 0;
    g_char_cursor = {0, 0};
    g_contest_text_boxes[CTB_CHARS].first_line = 0;
    g_profile_row = PROFILE_NAME;
    g_profile_editing = 0;
    g_gender_choice = 1;
    g_face_choice = 1;
    g_name_length = 0;
    g_age_length = 0;
    g_profile_complete = 0;
}

static bool profile_has_all()
{
    // Face 0 fails this test, and a gender counts only from 1.
    return g_name_length >= 1 && g_age_length >= 1 && g_save_data.gender >= 1 && g_save_data.face >= 1;
}

int char_cursor_on_end()
{
    // The end key lies on the third shown grid row, from GRID_END_KEY_COL on, and only while the
    // grid is not scrolled.
    return g_contest_text_boxes[CTB_CHARS].first_line == 0 && g_char_cursor.row == 2 &&
           g_char_cursor.col >= GRID_END_KEY_COL;
}

// The grid's code at (row, col) of the shown rows; 0 (empty) off the grid.
static uint16_t grid_cell(int row, int col)
{
    // The row counts from the first shown row, so the scroll is added to reach the table line;
    // table lines are GLYPH_COLUMNS codes apart.
    int line = row + g_contest_text_boxes[CTB_CHARS].first_line;
    if (line < 0 || line >= GRID_ROWS || col < 0 || col > GRID_LAST_COL)
        return GLYPH_SPACE;
    return g_char_table[line * GLYPH_COLUMNS + col];
}

// ------------------------------------------------------------ rows

static void profile_move_row(int row)
{
    // Sounds only on a real change of row.
    if (row == g_profile_row)
        return;
    menu_sound(SOUND_CURSOR);
    g_profile_row = (int16_t)row;
}

static int profile_ok_or_name()
{
    return g_profile_complete ? PROFILE_OK : PROFILE_NAME;
}

static int profile_row_below(int row)
{
    // Down goes name, gender, age, then to face only once a gender is chosen, and from face to OK
    // only when complete, otherwise back to name. OK wraps to name.
    switch (row) {
    case PROFILE_NAME:
        return PROFILE_GENDER;
    case PROFILE_GENDER:
        return PROFILE_AGE;
    case PROFILE_AGE:
        return g_save_data.gender != GENDER_NONE ? PROFILE_FACE : PROFILE_NAME;
    case PROFILE_FACE:
        return profile_ok_or_name();
    default:
        return PROFILE_NAME;
    }
}

static void profile_choose_row()
{
    // Read by the row's value from PROFILE_NAME up: up from name wraps to age, gender goes to
    // name, age to gender, and face and OK to age.
    static const int UP[] = {0, PROFILE_AGE, PROFILE_NAME, PROFILE_GENDER, PROFILE_AGE, PROFILE_AGE};
    uint32_t pressed = g_title_pad.pressed;
    int row = g_profile_row;
    if (row < PROFILE_NAME || row > PROFILE_OK)
        return;
    if (pressed & PSX_BIT_UP) {
        menu_sound(SOUND_CURSOR);
        g_profile_row = (int16_t)UP[row];
    } else if (pressed & PSX_BIT_DOWN) {
        menu_sound(SOUND_CURSOR);
        g_profile_row = (int16_t)profile_row_below(row);
    } else if (pressed & (PSX_BIT_LEFT | PSX_BIT_RIGHT)) {
        // Face and OK share the lower line (see row_frame_y), and left and right move between that
        // line and the upper rows. From an upper row, left reaches face only with a gender chosen,
        // and right reaches OK only when complete. On face, left always sounds and goes to OK, or
        // to name when incomplete.
        bool left = pressed & PSX_BIT_LEFT;
        if (row == PROFILE_OK) {
            profile_move_row(PROFILE_FACE);
        } else if (row == PROFILE_FACE) {
            if (left) {
                menu_sound(SOUND_CURSOR);
                g_profile_row = (int16_t)profile_ok_or_name();
            } else if (g_profile_complete) {
                profile_move_row(PROFILE_OK);
            }
        } else if (left && g_save_data.gender != GENDER_NONE) {
            profile_move_row(PROFILE_FACE);
        } else if (!left && g_profile_complete) {
            profile_move_row(PROFILE_OK);
        }
    }
}

// ------------------------------------------------------------ name entry

// From an empty cell, on to the next character of the row, or back to the
// row's last one when none follows.
static void grid_skip_empty()
{
    // Returns at once when the cursor is past the last column (the end key) or already on a
    // character.
    int row = g_char_cursor.row;
    if (g_char_cursor.col > GRID_LAST_COL || grid_cell(row, g_char_cursor.col) != GLYPH_SPACE)
        return;
    for (int col = g_char_cursor.col + 1; col <= GRID_LAST_COL; col++)
        if (grid_cell(row, col) != GLYPH_SPACE) {
            g_char_cursor.col = (int16_t)col;
            return;
        }
    // With no character to the right, searches back from the column before the last; column 0 is
    // the last resort.
    for (int col = GRID_LAST_COL - 1; col > 0; col--)
        if (grid_cell(row, col) != GLYPH_SPACE) {
            g_char_cursor.col = (int16_t)col;
            return;
        }
    g_char_cursor.col = 0;
}

static void grid_to_end_key()
{
    // Unscrolls first, since the end key counts only at scroll 0.
    g_contest_text_boxes[CTB_CHARS].first_line = 0;
    g_char_cursor = {2, GRID_END_KEY_COL};
}

static void grid_move(uint32_t pressed)
{
    TextBox& grid = g_contest_text_boxes[CTB_CHARS];
    if (pressed & PSX_BIT_UP) {
        // Leaving the end key upward first puts the cursor on grid column 14.
        if (char_cursor_on_end())
            g_char_cursor.col = 14;
        if (g_char_cursor.row > 0)
            g_char_cursor.row--;
        grid_skip_empty();
    }
    if (pressed & PSX_BIT_DOWN) {
        if (g_char_cursor.row < GRID_ROWS - 1)
            g_char_cursor.row++;
        // Down never settles on the end key: landing on it moves to the column just before it.
        // Only Right and R2 reach the end key.
        if (char_cursor_on_end())
            g_char_cursor.col = GRID_END_KEY_COL - 1;
        grid_skip_empty();
    }
    if (pressed & PSX_BIT_LEFT) {
        // Left steps over empty cells to the nearest character, stopping at column 0.
        while (g_char_cursor.col > 0) {
            g_char_cursor.col--;
            if (grid_cell(g_char_cursor.row, g_char_cursor.col) != GLYPH_SPACE)
                break;
        }
    }
    if (pressed & PSX_BIT_R2)
        grid_to_end_key();
    if (pressed & PSX_BIT_L2) {
        // L2 returns to the first cell, unscrolled.
        grid.first_line = 0;
        g_char_cursor = {0, 0};
    }
}

// Right works even on a full name: it cannot leave the end key.
static void grid_move_right()
{
    if (g_char_cursor.col < GRID_LAST_COL)
        g_char_cursor.col++;
    // On the end key's row, reaching its columns snaps to GRID_END_KEY_COL; anywhere else an empty
    // cell is skipped.
    if (char_cursor_on_end())
        g_char_cursor.col = GRID_END_KEY_COL;
    else
        grid_skip_empty();
}

static void name_keys(uint32_t pressed)
{
    // Saved so one sound plays however many keys moved the cursor this frame.
    g_char_cursor_prev = g_char_cursor;
    g_char_scroll_prev = (int16_t)g_contest_text_boxes[CTB_CHARS].first_line;
    // A full name allows only Right, and the cursor has already been put on the end key, so the
    // entry can only be finished.
    if (g_name_length < PROFILE_NAME_MAX)
        grid_move(pressed);
    if (pressed & PSX_BIT_RIGHT)
        grid_move_right();
    if (g_char_cursor.row != g_char_cursor_prev.row || g_char_cursor.col != g_char_cursor_prev.col ||
        g_contest_text_boxes[CTB_CHARS].first_line != g_char_scroll_prev)
        menu_sound(SOUND_CURSOR);
}

static void age_keys(uint32_t pressed)
{
    int col = g_char_cursor.col;
    // A full age blocks Left, L2 and R2, and the cursor already sits on the end key, so only
    // deleting a digit frees it. Right can always step toward the end key.
    bool room = g_age_length < PROFILE_AGE_MAX;
    if ((pressed & PSX_BIT_LEFT) && col > 0 && room)
        col--;
    if ((pressed & PSX_BIT_RIGHT) && col < DIGITS_END_KEY_COL)
        col++;
    if ((pressed & PSX_BIT_R2) && room)
        col = DIGITS_END_KEY_COL;
    if ((pressed & PSX_BIT_L2) && room)
        col = 0;
    if (col != g_char_cursor.col)
        menu_sound(SOUND_CURSOR);
    g_char_cursor.col = (int16_t)col;
}

static void choice_keys(uint32_t pressed)
{
    if (g_profile_row == PROFILE_GENDER) {
        int choice = g_gender_choice;
        // With both pressed, woman is chosen, since Right is tested last.
        if (pressed & PSX_BIT_LEFT)
            choice = GENDER_MAN;
        if (pressed & PSX_BIT_RIGHT)
            choice = GENDER_WOMAN;
        if (choice != g_gender_choice)
            menu_sound(SOUND_CURSOR);
        g_gender_choice = (int16_t)choice;
        return;
    }
    if (pressed & PSX_BIT_LEFT) {
        menu_sound(SOUND_CURSOR);
        // The choice wraps over 1..CONTEST_FACES_PER_GENDER: left from 1 gives the last face, and
        // right from the last gives 1.
        g_face_choice = (int16_t)(g_face_choice <= 1 ? CONTEST_FACES_PER_GENDER : g_face_choice - 1);
    }
    if (pressed & PSX_BIT_RIGHT) {
        menu_sound(SOUND_CURSOR);
        g_face_choice = (int16_t)(g_face_choice >= CONTEST_FACES_PER_GENDER ? 1 : g_face_choice + 1);
    }
}

static void profile_edit_keys()
{
    uint32_t pressed = g_title_pad.pressed;
    switch (g_profile_row) {
    case PROFILE_NAME:
        name_keys(pressed);
        break;
    case PROFILE_AGE:
        age_keys(pressed);
        break;
    case PROFILE_GENDER:
    case PROFILE_FACE:
        choice_keys(pressed);
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ drawing

static void draw_with_brightness(int sprite, int brightness, GsOT* ot)
{
    // The brightness is set on a copy, so the stored sprite keeps its own.
    GsSPRITE s = g_title_sprites[sprite];
    s.r = s.g = s.b = (uint8_t)brightness;
    GsSortFastSprite(&s, ot, 0);
}

static int row_frame_x(int row)
{
    // Face and OK share LOWER_ROW_FRAME_Y, at x 35 and 208. The upper rows sit at x 130 and y = 24
    // + 20 × row.
    return row == PROFILE_FACE ? FACE_ROW_FRAME_X : row == PROFILE_OK ? OK_ROW_FRAME_X : ROW_FRAME_X;
}

static int row_frame_y(int row)
{
    return row >= PROFILE_FACE ? LOWER_ROW_FRAME_Y : ROW_FRAME_Y + ROW_FRAME_STEP * row;
}

static void profile_draw_layout()
{
    GsOT* back = g_title_ot_back;
    GsBG* top = &g_title_bgs[BG_PROFILE_TOP];
    top->x = BG_TOP_X;
    top->y = BG_TOP_Y;
    GsSortBg(top, back, 1);
    GsBG* bottom = &g_title_bgs[BG_PROFILE_BOTTOM];
    bottom->x = BG_BOTTOM_X;
    bottom->y = BG_BOTTOM_Y;
    GsSortBg(bottom, back, 1);
    contest_draw_frame(false);
    for (int row = PROFILE_NAME; row <= PROFILE_AGE; row++)
        contest_draw_at(CS_FRAME, VALUE_FRAME_X, row_frame_y(row) + 1, back, false);
    // The face label stays dimmed at 60 until a gender is chosen, and the OK label until the
    // profile is complete.
    draw_with_brightness(CS_FACE, g_save_data.gender != GENDER_NONE ? FULL : DIM, g_title_ot_front);
    contest_draw_at(CS_NAME, LABEL_X, 49, g_title_ot_front, false);
    contest_draw_at(CS_GENDER, LABEL_X, 69, g_title_ot_front, false);
    contest_draw_at(CS_AGE, LABEL_X, 88, g_title_ot_front, false);
    draw_with_brightness(CS_CONFIRM_OK, g_profile_complete ? FULL : DIM, g_title_ot_front);
    // Every row frame is drawn plain in the back; the current one is also drawn highlighted in the
    // middle, but only while choosing rows.
    for (int row = PROFILE_NAME; row <= PROFILE_OK; row++)
        contest_draw_at(CS_ROW_FRAME, row_frame_x(row), row_frame_y(row), back, false);
    if (!g_profile_editing && g_profile_row >= PROFILE_NAME && g_profile_row <= PROFILE_OK)
        contest_draw_at(CS_ROW_FRAME, row_frame_x(g_profile_row), row_frame_y(g_profile_row), g_title_ot_middle, true);
}

static void profile_draw_ok_question()
{
    // The question and its buttons show only while the OK row is selected.
    if (g_profile_row != PROFILE_OK)
        return;
    GsSortFastSprite(&g_title_sprites[CS_OK_QUESTION], g_title_ot_middle, 0);
    contest_draw_at(CS_CONFIRM, OK_CONFIRM_X, OK_BUTTONS_Y, g_title_ot_middle, false);
    contest_draw_at(CS_RETURN_BUTTON, OK_RETURN_X, OK_BUTTONS_Y, g_title_ot_middle, false);
}

static void profile_draw_entries()
{
    text_draw(&g_contest_text_boxes[CTB_NAME]);
    text_draw(&g_contest_text_boxes[CTB_AGE]);
    // A negative sprite means no face is chosen yet.
    int face = contest_face_sprite(&g_save_data);
    if (face >= 0)
        contest_draw_at(face, CHOSEN_FACE_X, CHOSEN_FACE_Y, g_title_ot_middle, false);
    contest_draw_gender_word(contest_gender(&g_save_data), CHOSEN_GENDER_X, CHOSEN_GENDER_Y, g_title_ot_middle);
}

// The cursor's two halves around a cell, `gap` pixels apart.
static void draw_char_cursor(int x, int y, int gap)
{
    // The right half shows the texture CURSOR_HALF_U texels further in. For example, column 3 of
    // shown row 1 puts the left half at (78, 167) and the right half at x 91.
    GsSPRITE half = g_title_sprites[CS_CHAR_CURSOR];
    half.x = (int16_t)x;
    half.y = (int16_t)y;
    GsSortFastSprite(&half, g_title_ot_middle, 0);
    half.x = (int16_t)(x + gap);
    half.u = (uint8_t)(half.u + CURSOR_HALF_U);
    GsSortFastSprite(&half, g_title_ot_middle, 0);
}

static void profile_draw_name_entry()
{
    GsSortFastSprite(&g_title_sprites[CS_OK], g_title_ot_middle, 0);
    if (char_cursor_on_end())
        draw_char_cursor(END_KEY_CURSOR_X, END_KEY_CURSOR_Y, END_KEY_RIGHT_HALF);
    else
        draw_char_cursor(GRID_CURSOR_X + CELL_W * g_char_cursor.col, GRID_CURSOR_Y + CELL_H * g_char_cursor.row,
                         CURSOR_RIGHT_HALF);
    text_draw(&g_contest_text_boxes[CTB_CHARS]);
}

static void profile_draw_age_entry()
{
    GsSortFastSprite(&g_title_sprites[CS_OK], g_title_ot_middle, 0);
    // Any column at or past DIGITS_END_KEY_COL is the end key.
    if (g_char_cursor.col >= DIGITS_END_KEY_COL)
        draw_char_cursor(END_KEY_CURSOR_X, END_KEY_CURSOR_Y, END_KEY_RIGHT_HALF);
    else
        draw_char_cursor(DIGIT_CURSOR_X + CELL_W * g_char_cursor.col, DIGIT_CURSOR_Y, CURSOR_RIGHT_HALF);
    text_draw(&g_contest_text_boxes[CTB_DIGITS]);
}

static void profile_draw_gender_entry()
{
    // Only woman moves the highlight right; any other choice frames the man's side.
    int chosen_x = g_gender_choice == GENDER_WOMAN ? GENDER_CHOICE_2_X : GENDER_CHOICE_1_X;
    contest_draw_at(CS_ROW_FRAME, chosen_x, GENDER_CHOICE_Y, g_title_ot_middle, true);
    // Both choices get a plain frame in the back, under the highlighted one.
    contest_draw_at(CS_ROW_FRAME, GENDER_CHOICE_1_X, GENDER_CHOICE_Y, g_title_ot_back, false);
    contest_draw_at(CS_ROW_FRAME, GENDER_CHOICE_2_X, GENDER_CHOICE_Y, g_title_ot_back, false);
    contest_draw_gender_word(GENDER_MAN, GENDER_WORD_1_X, GENDER_WORD_Y, g_title_ot_middle);
    contest_draw_gender_word(GENDER_WOMAN, GENDER_WORD_2_X, GENDER_WORD_Y, g_title_ot_middle);
}

static void profile_draw_face_entry()
{
    // Faces show only for a chosen gender; gender g's faces are CS_FACES +
    // CONTEST_FACES_PER_GENDER × (g - 1) + 1..3.
    int gender = contest_gender(&g_save_data);
    if (gender == GENDER_NONE)
        return;
    for (int k = 1; k <= CONTEST_FACES_PER_GENDER; k++) {
        GsSPRITE face = g_title_sprites[CS_FACES + CONTEST_FACES_PER_GENDER * (gender - 1) + k];
        face.x = (int16_t)FACE_CHOICE_X[k - 1];
        face.y = FACE_CHOICE_Y;
        // The chosen face is drawn at full 128 and the others at 40.
        face.r = face.g = face.b = (uint8_t)(k == g_face_choice ? FULL : FACE_UNCHOSEN);
        GsSortSprite(&face, g_title_ot_middle, 1);
    }
}

static void profile_draw_entry()
{
    switch (g_profile_row) {
    case PROFILE_NAME:
        profile_draw_name_entry();
        break;
    case PROFILE_GENDER:
        profile_draw_gender_entry();
        break;
    case PROFILE_AGE:
        profile_draw_age_entry();
        break;
    case PROFILE_FACE:
        profile_draw_face_entry();
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ Circle and Cross

// Removes the last code of a name or an age; editing ends on an empty one.
static void profile_delete_code(uint16_t* field, int16_t* length)
{
    // Keeps a GLYPH_END after the last code. On an empty field, a delete instead leaves edit mode
    // and clears the complete flag.
    if (*length >= 1) {
        (*length)--;
        field[*length] = GLYPH_END;
    } else {
        g_profile_editing = 0;
        g_profile_complete = 0;
    }
}

static void profile_circle()
{
    menu_sound(SOUND_BACK);
    // Outside editing, Circle on OK throws the whole entry away. On any other row it leaves for
    // the contest start screen and sets pad 0's repeat delay for the menus there.
    if (!g_profile_editing) {
        if (g_profile_row == PROFILE_OK) {
            profile_start_new();
            return;
        }
        g_menu_request = MENU_CONTEST_START;
        g_pads[0].repeat_delay = MENU_REPEAT_DELAY;
        g_title_phase = PHASE_CHANGE_SCREEN;
        return;
    }
    // While editing, name and age lose their last code; gender and face just end editing and keep
    // their saved values.
    if (g_profile_row == PROFILE_NAME)
        profile_delete_code(g_save_data.name, &g_name_length);
    else if (g_profile_row == PROFILE_AGE)
        profile_delete_code(g_save_data.age, &g_age_length);
    else
        g_profile_editing = 0;
}

static void profile_create_record()
{
    ContestSave& r = g_save_data;
    g_title_phase = PHASE_CHANGE_SCREEN;
    // A new record starts with all counters and experience at zero.
    r.win_sets = r.wins = r.entries = r.set_award = 0;
    r.exp = 0;
    // The contest's picture series starts at the gender's own pictures.
    r.win_award = r.gender;
    // With the cheat done, the record starts at PROFILE_CHEAT_LEVEL with every technique learned;
    // either way none is equipped.
    bool cheat = g_cheat_progress == CHEAT_DONE;
    r.level = cheat ? PROFILE_CHEAT_LEVEL : 1;
    for (ContestTech& tech : r.techs) {
        tech.learned = cheat ? 1 : 0;
        tech.equipped = 0;
    }
    g_menu_request = MENU_CONTEST_HUB;
}

static void profile_start_editing()
{
    g_profile_editing = 1;
    // The gender highlight always starts on choice 1, not on the saved gender, and the cursor on
    // the first cell.
    g_gender_choice = 1;
    g_char_cursor = {0, 0};
    // A full field opens on its end key, where only finishing or deleting is possible.
    if (g_profile_row == PROFILE_AGE && g_age_length >= PROFILE_AGE_MAX)
        g_char_cursor.col = DIGITS_END_KEY_COL;
    if (g_profile_row == PROFILE_NAME && g_name_length >= PROFILE_NAME_MAX)
        grid_to_end_key();
}

static void name_cross()
{
    // The end key closes the name and moves on to the gender row.
    if (char_cursor_on_end()) {
        g_profile_row = PROFILE_GENDER;
        g_profile_editing = 0;
        g_profile_complete = profile_has_all();
        return;
    }
    uint16_t code = grid_cell(g_char_cursor.row, g_char_cursor.col);
    // Empty cells and a full name add nothing.
    if (code == GLYPH_SPACE || g_name_length >= PROFILE_NAME_MAX)
        return;
    g_save_data.name[g_name_length++] = code;
    g_save_data.name[g_name_length] = GLYPH_END;
    // Filling the last place moves straight to the end key.
    if (g_name_length == PROFILE_NAME_MAX)
        grid_to_end_key();
}

static void age_cross()
{
    if (g_char_cursor.col >= DIGITS_END_KEY_COL) {
        g_profile_editing = 0;
        // Finishing the age goes to face if a gender is set, otherwise to gender.
        g_profile_row = (int16_t)(g_save_data.gender != GENDER_NONE ? PROFILE_FACE : PROFILE_GENDER);
        g_profile_complete = profile_has_all();
        return;
    }
    // An age does not begin with 0.
    if ((g_age_length == 0 && g_char_cursor.col == 0) || g_age_length >= PROFILE_AGE_MAX || g_char_cursor.col < 0)
        return;
    // Column c enters g_digit_chars[c], and the field stays GLYPH_END-terminated. Filling the last
    // place moves the cursor to the end key.
    g_save_data.age[g_age_length++] = g_digit_chars[g_char_cursor.col];
    g_save_data.age[g_age_length] = GLYPH_END;
    if (g_age_length == PROFILE_AGE_MAX)
        g_char_cursor.col = DIGITS_END_KEY_COL;
}

// Faces 1..3 are a man's, 4..6 a woman's.
static void face_cross()
{
    int gender = contest_gender(&g_save_data);
    // For example, gender 2 with choice 3 gives face 3 × 1 + 3 = 6. Without a gender the saved
    // face is left as it was.
    if (gender != GENDER_NONE)
        g_save_data.face = (int16_t)(CONTEST_FACES_PER_GENDER * (gender - 1) + g_face_choice);
    g_profile_editing = 0;
    g_profile_complete = profile_has_all();
    // A complete profile moves to OK; otherwise the cursor goes back to name.
    g_profile_row = (int16_t)(g_profile_complete ? PROFILE_OK : PROFILE_NAME);
}

static void profile_cross()
{
    menu_sound(SOUND_CONFIRM);
    if (!g_profile_editing) {
        if (g_profile_row == PROFILE_OK)
            profile_create_record();
        else
            profile_start_editing();
        return;
    }
    switch (g_profile_row) {
    case PROFILE_NAME:
        name_cross();
        break;
    case PROFILE_GENDER:
        // A new gender clears the face, since faces belong to one gender, so the profile stays
        // incomplete until a face is chosen again.
        g_save_data.gender = g_gender_choice;
        g_save_data.face = 0;
        g_profile_row = PROFILE_AGE;
        g_profile_editing = 0;
        g_profile_complete = 0;
        break;
    case PROFILE_AGE:
        age_cross();
        break;
    case PROFILE_FACE:
        face_cross();
        break;
    default:
        break;
    }
}

void menu_contest_profile()
{
    // The text boxes are shared with other contest screens, so each frame points them at this
    // screen's positions and the middle table.
    const int boxes[] = {CTB_CHARS, CTB_DIGITS, CTB_NAME, CTB_AGE};
    for (int i = 0; i < 4; i++) {
        g_contest_text_boxes[boxes[i]].pos = &g_profile_text_pos[i];
        g_contest_text_boxes[boxes[i]].ot = g_title_ot_middle;
    }
    profile_draw_layout();
    // Arrows are read before the entries are drawn, so a move shows at once; Circle and Cross come
    // after drawing, so their effect shows next frame.
    if (g_profile_editing)
        profile_edit_keys();
    else
        profile_choose_row();
    profile_draw_ok_question();
    profile_draw_entries();
    if (g_profile_editing)
        profile_draw_entry();
    uint32_t pressed = g_title_pad.pressed;
    // Circle takes precedence over Cross in the same frame.
    if (pressed & PSX_BIT_CIRCLE)
        profile_circle();
    else if (pressed & PSX_BIT_CROSS)
        profile_cross();
}
