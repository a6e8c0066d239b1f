#pragma once

#include <stdint.h>

#include "main/globals.h"
#include "psx/libgs.h"
#include "title/draw.h"

// The pool contest's screens in the title program: the start menu (a new
// player or a saved one), the profile editor, the hub and the player data.
// They share one sprite set, five text boxes and the frame drawn here.
//
// They work on the contest record g_save_data. Whatever a record holds may
// have come from a memory card file, and only its first ten words are
// covered by the checksum: every field used to pick a sprite or walked as
// text is bounded where it is used (contest_face_sprite, contest_gender,
// the text boxes' lengths), and the record itself is never rewritten, so a
// loaded save is written back byte for byte.

// The contest sprites, by their place in g_title_sprites.
enum ContestSprite {
    CS_OK = 0,  // the end key of the entry grids
    CS_CHAR_CURSOR = 1,
    CS_RETURN_BUTTON = 2,
    CS_FRAME = 3,
    CS_FACE = 4,
    CS_OK_QUESTION = 5,
    CS_ROW_FRAME = 7,
    CS_CONFIRM = 10,
    CS_CONFIRM_OK = 11,
    CS_CROWN = 12,
    CS_CURSOR = 13,
    CS_POOL_CONTEST = 14,
    CS_TITLE = 15,
    CS_PLAY_CONTEST = 16,
    CS_SAVE_GAME = 17,
    CS_VIEW_PLAYER_DATA = 18,
    CS_CHARACTERS = 19,
    CS_LOAD_GAME = 20,
    CS_START_NEW_GAME = 21,
    CS_NAME = 22,
    CS_GENDER = 23,
    CS_AGE = 24,
    CS_WIN_SETS = 25,
    CS_WINS = 26,
    CS_MAN_WOMAN = 29,
    CS_BOX = 30,
    CS_BOX_2 = 31,
    CS_PLAYER_DATA_TITLE = 32,
    CS_FACES = 32,  // face f (1..6) is CS_FACES + f
    CS_POWERUP_TECH = 39,
    CS_SPECIAL_TECH = 40,
    CS_TECH_BAR = 41,
    CS_TECHS = 43,  // technique i (0..8) is CS_TECHS + i
    CS_UNKNOWN_TECH = 52,
    CS_LEVEL = 54,
    CS_ENTRIES = 55,
    CS_RANK_BEGINNER = 56,
    CS_RANK_ROOKIE = 57,
    CS_RANK_BRONZE_HUSTLER = 58,
    CS_RANK_SILVER_HUSTLER = 59,
    CS_RANK_GOLD_HUSTLER = 60,
    CS_RANK_NEW_CHAMPION = 61,
    CS_RANK_PRIZE_HUNTER = 62,
    CS_RANK_TOP_HUSTLER = 63,
    CS_RANK_LEGEND_KING = 64,
    CS_RANK_LEGEND_QUEEN = 65,
    CS_RANK_POOL_KING = 66,
    CS_RANK_POOL_QUEEN = 67,
    CS_SPRITE_COUNT = 68,
};

enum ContestTextBox { CTB_CHARS = 0, CTB_DIGITS = 1, CTB_NAME = 2, CTB_AGE = 3, CTB_NUMBER = 4, CTB_COUNT = 5 };

enum ContestGender { GENDER_NONE = 0, GENDER_MAN = 1, GENDER_WOMAN = 2 };

enum {
    CONTEST_SPRITE_DEF_COUNT = 68,
    CONTEST_NAME_CODES = 10,  // the record's fields, in codes
    CONTEST_AGE_CODES = 3,
    CONTEST_FACES_PER_GENDER = 3,
    CONTEST_FACE_COUNT = 6,
    CONTEST_TECH_COUNT = 9,
    CONTEST_POWERUP_TECHS = 6,  // the first six; the rest are specials
    // Five digits (an int16 counter) and the end code.
    NUMBER_TEXT_CODES = 6,
};

extern const uint8_t g_contest_sprite_defs[CONTEST_SPRITE_DEF_COUNT];
extern TextBox g_contest_text_boxes[CTB_COUNT];
extern uint16_t g_number_text[NUMBER_TEXT_CODES];
extern DVECTOR g_number_pos;

// Builds the contest sprites and text boxes into the title's sprite set.
void contest_setup_sprites();
// The fonts and the five text boxes (part of contest_setup_sprites).
void contest_text_init();

// The decimal digits of n as glyph codes, then the end code; a negative n
// gives an empty text.
void number_to_text(int16_t n);

// The record's gender as the screens may use it: GENDER_NONE for anything
// but a man or a woman.
int contest_gender(const ContestSave* record);
// The sprite of the record's face, -1 when it shows none (0 or a value no
// face has).
int contest_face_sprite(const ContestSave* record);

// Draws CS_MAN_WOMAN at (x, y) cropped to the word of `gender` (a man or a
// woman); nothing for any other value.
void contest_draw_gender_word(int gender, int x, int y, GsOT* ot);
// Draws sprite `sprite` at (x, y), `lit` with its highlighted colours.
void contest_draw_at(int sprite, int x, int y, GsOT* ot, bool lit);
// The crown and the two corners.
void contest_draw_corners();
// The corners, the headline and the title every contest screen shows;
// `buttons` adds the confirm and return legends.
void contest_draw_frame(bool buttons);

void menu_contest_start();
