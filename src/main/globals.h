#pragma once

#include <stdint.h>

#include "psx/libcd.h"
#include "psx/libgte.h"

// The resident variables the two overlays share. They keep their values
// across overlay switches and return to their start values at each run.

enum GameMode { GAME_MODE_GAME = 0, GAME_MODE_TITLE = 1, GAME_MODE_COUNT = 2 };

// The title program's screens, in g_menu_screen and g_menu_request; the
// play program names the one to come back to.
enum MenuScreen {
    MENU_TITLE = 0,
    MENU_MAIN = 1,
    MENU_POCKET_RULES = 2,
    MENU_POCKET_EXPLANATION = 3,
    MENU_POCKET_SETUP = 4,
    MENU_CONTEST_START = 5,
    MENU_CONTEST_PROFILE = 6,
    MENU_CONTEST_HUB = 7,
    MENU_CONTEST_PLAYER_DATA = 8,
    MENU_TRAINING = 9,
    MENU_SAVE = 10,
    MENU_LOAD = 11,
    MENU_UNUSED = 12,
};

enum GameType { GAME_TYPE_TRAINING = 0, GAME_TYPE_POCKET_GAME = 1, GAME_TYPE_POOL_CONTEST = 2 };

// The pause menu's switches.
struct Options {
    uint8_t music;
    uint8_t ball_icons;
    uint8_t guide[2];
};
static_assert(sizeof(Options) == 4);

// The game chosen in the menus.
struct GameSettings {
    int32_t mode;  // GameType
    int32_t rule;
    int32_t players;
    int16_t sets;
    int16_t set_number;
    int16_t difficulty;
    int16_t round;
    int32_t points;
};
static_assert(sizeof(GameSettings) == 24 && __builtin_offsetof(GameSettings, points) == 20);

struct ContestTech {
    int16_t learned;
    int16_t equipped;
};

// A pool contest player; the memory card save stores it unchanged.
struct ContestSave {
    uint16_t name[10];  // glyph codes
    int16_t gender;
    uint16_t age[3];    // glyph codes of its digits
    int16_t face;
    int16_t win_sets;
    int16_t wins;
    int16_t unk22;
    uint32_t exp;
    uint16_t level;
    ContestTech techs[9];
    int16_t entries;
    int16_t set_award;
    int16_t win_award;
    uint32_t checksum;  // XOR of the record's first ten 32-bit words
    uint8_t unk58[40];
};
static_assert(sizeof(ContestSave) == 128);
static_assert(__builtin_offsetof(ContestSave, gender) == 20 && __builtin_offsetof(ContestSave, age) == 22 &&
              __builtin_offsetof(ContestSave, face) == 28 && __builtin_offsetof(ContestSave, unk22) == 34 &&
              __builtin_offsetof(ContestSave, exp) == 36 && __builtin_offsetof(ContestSave, level) == 40 &&
              __builtin_offsetof(ContestSave, techs) == 42 && __builtin_offsetof(ContestSave, entries) == 78 &&
              __builtin_offsetof(ContestSave, checksum) == 84 && __builtin_offsetof(ContestSave, unk58) == 88);

enum : uint32_t {
    OVERLAY_AREA = 0x800544EC,    // where an overlay's image is unpacked
    OVERLAY_BUFFER = 0x801A0000,  // where its compressed file is read
    OVERLAY_FILE_CAPACITY = 0x50000,
    OVERLAY_AREA_CAPACITY = OVERLAY_BUFFER - OVERLAY_AREA,
};

extern int g_game_mode;
extern int g_vsync_count;
extern Options g_options;
extern GameSettings g_settings;
extern ContestSave g_save_data;
extern ContestSave g_contest_player;
extern int g_current_player;
extern int g_keep_game_data;
extern int g_menu_screen;
extern int g_menu_request;
extern int g_game_quit;
extern uint8_t* g_packet_area[2];
extern int g_active_buffer;
extern Vector g_table_centre;
extern int32_t g_identity_rows[3][4];
extern uint32_t g_overlay_address;
extern const char* const g_overlay_file_names[2];
extern CdlFILE g_overlay_files[2];
