#pragma once

#include <stdint.h>

// The memory card library over one emulated card in port 1 (channel 0),
// kept in a file of the console's raw 128 KiB card image. The image is held
// in memory, loaded when the game accepts the card and written back whole
// after every change. Any other channel has no card.

enum {
    MC_CARD_SIZE = 131072,
    MC_BLOCK_SIZE = 8192,
    MC_FRAME_SIZE = 128,
    MC_ENTRIES = 15,
    MC_NAME_LENGTH = 20,
};

enum McFunc { MC_FUNC_NONE = 0, MC_FUNC_EXIST = 1, MC_FUNC_ACCEPT = 2, MC_FUNC_READ_FILE = 3, MC_FUNC_WRITE_FILE = 4 };

enum McErr {
    McErrNone = 0,
    McErrCardNotExist = 1,
    McErrCardInvalid = 2,
    McErrNewCard = 3,
    McErrNotFormat = 4,
    McErrFileNotExist = 5,
    McErrAlreadyExist = 6,
    McErrBlockFull = 7,
};

// A listed file. `name` holds 20 bytes and need not be terminated.
struct DIRENTRY {
    char name[20];
    int32_t attr;
    int32_t size;
    uint32_t next;  // console address; always 0 here
    int32_t head;   // the entry number of the file's first block
    char system[4];
};
static_assert(sizeof(DIRENTRY) == 40 && __builtin_offsetof(DIRENTRY, head) == 32);

// The card file's path, relative to the player's data folder (the program's
// folder when it is portable, see platform/files.h) unless absolute.
// An empty path, or one that does not fit once resolved, leaves no path: the
// card reads as blank and every write fails.
void psx_set_memcard_path(const char* path);

void MemCardInit(int shared_with_pad);
void MemCardStart();
void MemCardStop();
void MemCardEnd();
void MemCardClose();
// Asynchronous starts: 1 when accepted, 0 when a command is still pending.
int MemCardExist(int chan);
int MemCardAccept(int chan);
int MemCardReadFile(int chan, const char* name, uint32_t* adrs, int ofs, int bytes);
int MemCardWriteFile(int chan, const char* name, uint32_t* adrs, int ofs, int bytes);
// -1 with nothing pending; otherwise 1 with the command and its result.
int MemCardSync(int mode, int32_t* cmds, int32_t* result);
int MemCardGetDirentry(int chan, const char* name, DIRENTRY* dir, int32_t* files, int ofs, int max);
int MemCardCreateFile(int chan, const char* name, int blocks);
int MemCardFormat(int chan);

// The card image in memory, for checks.
const uint8_t* psx_memcard_image();
