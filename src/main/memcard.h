#pragma once

#include <stdint.h>

#include "psx/libmcrd.h"

// The game's one save, the pool contest player record, on the memory card.
//
// The save file holds one block: a 512-byte save header (magic, icon kind,
// title, icon palette and three icon frames), then the 128-byte record.
// Saving and loading pass through a staging area in console memory, laid
// out as the file, so that a byte's offset in the file is the low 16 bits
// of its staging address. Each direction is a state machine advanced once
// per frame by the save and load screens; each names the message the
// screen draws in g_mc_message. A loaded record is taken only when the XOR
// of its first ten words equals its checksum field; otherwise the game's
// record is left as it was.

enum : uint32_t {
    MC_STAGING = 0x80160000u,
    MC_STAGING_RECORD = MC_STAGING + 512,
    MC_HEADER_SIZE = 512,
    MC_RECORD_SIZE = 128,
    MC_TITLE_SIZE = 64,
    MC_PROGRESS_MAX = 30,
    MC_FORMAT_DELAY = 3,
    MC_CHECKED_SIZE = 40,  // bytes of the record the checksum covers
};

// The console's save header.
struct MemcardHeader {
    char magic[2];
    uint8_t type;
    uint8_t blocks;
    char title[MC_TITLE_SIZE];
    char reserved[28];
    uint16_t clut[16];
    uint8_t icon[3][128];
};
static_assert(sizeof(MemcardHeader) == MC_HEADER_SIZE && __builtin_offsetof(MemcardHeader, title) == 4 &&
              __builtin_offsetof(MemcardHeader, reserved) == 68 && __builtin_offsetof(MemcardHeader, clut) == 96 &&
              __builtin_offsetof(MemcardHeader, icon) == 128);

enum MemcardMessage {
    MC_MSG_NONE = -1,
    MC_MSG_LOAD_FAILED = 0,
    MC_MSG_LOAD_OK = 1,
    MC_MSG_LOADING = 2,
    MC_MSG_SAVING = 3,
    MC_MSG_ERROR = 4,
    MC_MSG_SAVE_OK = 5,
    MC_MSG_NO_CARD_1 = 6,
    MC_MSG_ASK_FORMAT = 7,
    MC_MSG_FORMATTING = 8,
    MC_MSG_CARD_FULL_1 = 10,
    MC_MSG_ASK_OVERWRITE = 11,
    MC_MSG_NO_FILE_1 = 12,
    MC_MSG_CHECKING = 13,
    MC_MSG_NO_CARD_2 = 14,
    MC_MSG_NOT_FORMATTED = 15,
    MC_MSG_CARD_INVALID = 16,
    MC_MSG_CARD_CHANGED = 17,
    MC_MSG_SELECT_PORT = 18,
    MC_MSG_NO_FILE_2 = 19,
    MC_MSG_CARD_FULL_2 = 20,
    MC_MSG_FORMATTED = 21,  // a format that ended without a usable card
};

enum MemcardSaveState {
    SAVE_START = 0,
    SAVE_SELECT_PORT = 5,
    SAVE_CHECK_CARD = 10,
    SAVE_WAIT_CHECK = 15,
    SAVE_ACCEPT_CARD = 20,
    SAVE_WAIT_ACCEPT = 25,
    SAVE_ASK_OVERWRITE = 40,
    SAVE_CREATE_FILE = 50,
    SAVE_WAIT_WRITE = 60,
    SAVE_WRITE = 65,
    SAVE_FORMAT = 70,
    SAVE_FIND_FILE = 80,
    SAVE_DONE = 90,
    SAVE_NO_CARD = 100,
    SAVE_CARD_CHANGED = 110,
    SAVE_CARD_INVALID = 200,
    SAVE_ASK_FORMAT = 300,
    SAVE_ERROR = 400,
    SAVE_CARD_FULL = 500,
    SAVE_CANCEL = 1000,
    SAVE_EXIT = 1020,
};

enum MemcardLoadState {
    LOAD_START = 0,
    LOAD_SELECT_PORT = 10,
    LOAD_CHECK_CARD = 20,
    LOAD_WAIT_CHECK = 25,
    LOAD_ACCEPT_CARD = 30,
    LOAD_WAIT_ACCEPT = 35,
    LOAD_FIND_FILE = 40,
    LOAD_READ = 50,
    LOAD_WAIT_READ = 55,
    LOAD_DONE = 60,
    LOAD_NO_FILE = 70,
    LOAD_NO_CARD = 80,
    LOAD_NOT_FORMATTED = 90,
    LOAD_CANCEL = 100,
    LOAD_ERROR = 120,
    LOAD_CARD_INVALID = 130,
    LOAD_EXIT = 140,
};

extern const char g_mc_file_name[];
extern int g_mc_port;  // channel: 0 port 1, 16 port 2
extern int g_mc_choice;  // 1 yes, 0 no
extern int g_mc_save_state;
extern int g_mc_load_state;
extern int g_mc_format_delay;
extern int g_mc_write_header;
extern int g_mc_message;  // MemcardMessage
extern int g_mc_progress;
extern uint8_t g_mc_saved;
extern uint8_t g_mc_loaded;
extern uint8_t g_mc_formatted;
extern int32_t g_mc_file_count;
extern int g_mc_sound_played;
extern DIRENTRY g_mc_direntry;
extern int g_mc_unused;

void memcard_init(int shared_with_pad);
void memcard_shutdown();
// Both machines back to their start; called when the card screen is set up.
void memcard_reset();
// One frame of saving `size` bytes of `data` (at most MC_RECORD_SIZE); 1
// while running, 0 once finished.
int memcard_save(int unused, const void* data, int size);
// One frame of loading into `data`, `size` bytes (at most MC_RECORD_SIZE);
// 1 while running, 0 once finished.
int memcard_load(int unused, void* data, int size);
// XOR of the first size / 4 words of `data`.
uint32_t memcard_checksum(const void* data, int size);
