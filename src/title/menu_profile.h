#pragma once

#include <stdint.h>

#include "psx/libgte.h"

// The profile editor of a new contest player: name, gender, age and face,
// each a row chosen with the directions and edited after Cross; the OK row,
// reached once all four are set, creates the player's record and opens the
// hub.
//
// The name is typed on a grid of characters (three rows of 18 cells, the
// last row ending in the end key), the age on a row of ten digits with the
// end key after them.

enum ProfileRow { PROFILE_NAME = 1, PROFILE_GENDER = 2, PROFILE_AGE = 3, PROFILE_FACE = 4, PROFILE_OK = 5 };

struct CharCursor {
    int16_t row;
    int16_t col;
};

enum {
    PROFILE_NAME_MAX = 5,  // codes a name may have
    PROFILE_AGE_MAX = 2,
    PROFILE_REPEAT_DELAY = 5,  // held directions repeat quickly while typing
    GRID_ROWS = 3,
    GRID_LAST_COL = 16,     // the grid's cells are columns 0..16 of each row
    GRID_END_KEY_COL = 10,  // the end key: row 2 from this column on
    DIGITS_END_KEY_COL = 10,
    PROFILE_CHEAT_LEVEL = 50,
};

extern int16_t g_profile_row;  // ProfileRow
extern int16_t g_profile_editing;
extern int16_t g_gender_choice;  // 1 or 2 while the gender is edited
extern int16_t g_face_choice;    // 1..3 while the face is edited
extern int16_t g_name_length;
extern int16_t g_age_length;
extern int g_profile_complete;  // 1 when name, gender, age and face are set
extern CharCursor g_char_cursor;
extern CharCursor g_char_cursor_prev;
extern int16_t g_char_scroll_prev;
extern DVECTOR g_profile_text_pos[4];  // grid, digits, name, age

// Empties the profile for a new player: the record's name, gender, age and
// face, and the editor's cursor and counts.
void profile_start_new();
// 1 when the grid's cursor is on the end key.
int char_cursor_on_end();

void menu_contest_profile();
