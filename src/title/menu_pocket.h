#pragma once

#include <stdint.h>

// The pocket game screens: the rules list, the explanation of the chosen
// rules, and the match setup that starts the game. They share one sprite
// set and a common frame.

enum PocketRule { RULE_9_BALL = 1, RULE_8_BALL = 2, RULE_BASIC = 3, RULE_ROTATION = 4, RULE_14_1 = 5 };

enum SetupRow {
    SETUP_ROW_LENGTH = 0,
    SETUP_ROW_PLAYER_1 = 1,
    SETUP_ROW_PLAYER_2 = 2,
    SETUP_ROW_DIFFICULTY = 3,
    SETUP_ROW_START = 4,
    SETUP_ROW_COUNT = 5,
};

enum SetupPlayers { PLAYERS_TWO_HUMANS = 0, PLAYERS_P1_VS_COM = 1, PLAYERS_COM_VS_P2 = 2 };

// The sprites of the pocket screens, by their place in g_title_sprites.
enum PocketSprite {
    PS_CONFIRM = 0,
    PS_RETURN = 1,
    PS_BAR = 2,
    PS_EXPLANATION = 3,
    PS_RULE_NAME = 5,  // rule r's name at 5 + r
    PS_TITLE = 11,
    PS_GRID_LEFT = 12,
    PS_GRID_RIGHT = 13,
    PS_LEVEL = 14,
    PS_ARROW_UP = 15,
    PS_ARROW_RIGHT = 16,
    PS_ARROW_RIGHT_2 = 17,
    PS_ARROW_UP_2 = 18,
    PS_CROWN = 19,
    PS_CURSOR = 20,
    PS_CONFIG_HEADER = 22,
    PS_RULES_HEADER = 23,
    PS_RULE_BULLET = 23,  // rule r's bullet at 23 + 2r
    PS_ROW_SETS = 24,
    PS_ROW_POINTS = 26,
    PS_ROW_PLAYER_1 = 28,
    PS_ROW_PLAYER_2 = 30,
    PS_ROW_DIFFICULTY = 32,
    PS_ROW_START = 34,
    PS_SETS = 36,  // + length
    PS_COM = 40,
    PS_CONTROLLER_1 = 41,
    PS_CONTROLLER_2 = 42,
    PS_DIFFICULTY = 43,  // + difficulty
    PS_TABLE = 46,
    PS_POCKETED = 48,
    PS_RULE_LABEL = 48,  // rule r's label at 48 + r
    PS_RACK = 54,        // rule r's rack at 54 + r
    PS_POINTS_14_1 = 60,     // + length
    PS_POINTS_ROTATION = 63, // + length
    PS_SPRITE_COUNT = 66,
};

enum { POCKET_GRID_BRIGHTNESS = 80, POCKET_ARROW_FLASH = 5 };

extern int16_t g_pocket_rule;  // PocketRule
extern int16_t g_setup_row;
extern int16_t g_setup_length;  // 0..2
extern int16_t g_setup_players;  // SetupPlayers
extern int16_t g_setup_difficulty;  // 0..2
extern int16_t g_setup_arrow_flash;  // frames of the pressed arrow's highlight: < 0 left, > 0 right

// The choices a player starts from each time the pocket screens open.
void pocket_reset_choices();
// Builds the pocket screens' sprites into g_title_sprites.
void pocket_setup_sprites();
// The fixed parts every pocket screen draws; `confirm` draws the confirm
// button too.
void pocket_draw_frame(bool confirm);

void menu_pocket_setup();
