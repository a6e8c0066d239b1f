#pragma once

#include <stdint.h>

// The CD-ROM library over the disc image reader. Reading is synchronous: a
// read is complete when CdRead returns.

struct CdlLOC {
    uint8_t minute;  // two BCD digits each
    uint8_t second;
    uint8_t sector;
    uint8_t track;  // not used
};
static_assert(sizeof(CdlLOC) == 4);

struct CdlFILE {
    CdlLOC pos;     // the file's first sector
    int32_t size;   // bytes
    char name[16];  // the last part of the path, terminated
};
static_assert(sizeof(CdlFILE) == 24 && __builtin_offsetof(CdlFILE, size) == 4 &&
              __builtin_offsetof(CdlFILE, name) == 8);

struct CdlATV {
    uint8_t val0, val1, val2, val3;
};

enum CdlCommand {
    CdlNop = 1,
    CdlSetloc = 2,
    CdlPlay = 3,
    CdlForward = 4,
    CdlBackward = 5,
    CdlReadN = 6,
    CdlStandby = 7,
    CdlStop = 8,
    CdlPause = 9,
    CdlInit = 10,
    CdlMute = 11,
    CdlDemute = 12,
    CdlSetfilter = 13,
    CdlSetmode = 14,
    CdlGetparam = 15,
    CdlGetlocL = 16,
    CdlGetlocP = 17,
    CdlSetsession = 18,
    CdlGetTN = 19,
    CdlGetTD = 20,
    CdlSeekL = 21,
    CdlSeekP = 22,
    CdlTest = 25,
    CdlGetID = 26,
    CdlReadS = 27,
    CdlReset = 28,
    CdlGetQ = 29,
    CdlReadTOC = 30,
};

enum CdlIntrResult {
    CdlNoIntr = 0,
    CdlDataReady = 1,
    CdlComplete = 2,
    CdlAcknowledge = 3,
    CdlDataEnd = 4,
    CdlDiskError = 5,
};

enum { CdlModeSpeed = 0x80, CD_SECTOR_SIZE = 2048 };

// The last sector a position can name: 99:59:74, two decimal digits a field,
// less the 150 sectors before 00:02:00, where sector 0 lies.
enum { CD_LAST_LBA = 100 * 60 * 75 - 1 - 150 };

// Rewinds the drive to sector 0; called when a run starts.
int CdInit();
// Only CdlSetloc with a position has an effect; every command succeeds.
int CdControl(CdlCommand cmd, const void* param, uint8_t* result);
int CdControlB(CdlCommand cmd, const void* param, uint8_t* result);
void CdFlush();
int CdPosToInt(const CdlLOC* p);
// Writes the position of sector `i`. A sector no position names (before
// 00:00:00 or after CD_LAST_LBA) is written as 00:00:00, before the data
// area, which every read refuses, never as the position of another sector.
CdlLOC* CdIntToPos(int i, CdlLOC* p);
// Reads `sectors` sectors from the current position into `buf`, which must lie
// in console memory with room for them; 1 on success.
int CdRead(int sectors, uint32_t* buf, int mode);
// CdRead into native memory: `out` holds `capacity` bytes. For readers that
// work without console memory (the fuzz target, which runs where console
// memory cannot be mapped).
int libcd_read_native(int sectors, void* out, uint32_t capacity);
int CdReadSync(int mode, uint8_t* result);
CdlIntrResult CdSync(int mode, uint8_t* result);
// Finds a file; null when it is not on the disc, or when its sectors do not
// lie on the disc or its first sector has no position.
CdlFILE* CdSearchFile(CdlFILE* loc, const char* filename);
int CdMix(const CdlATV* vol);
int CdRead2(long mode);

// Streaming: not used by the game.
uint32_t StFreeRing(uint32_t* base);
int StGetBackloc(CdlLOC* loc);
uint32_t StGetNext(uint32_t** addr, uint32_t** header);
int StRingStatus(int16_t* free_sectors, int16_t* over_sectors);
void StSetMask(uint32_t mask, uint32_t start, uint32_t end);
void StSetRing(uint32_t* ring_addr, uint32_t ring_size);
void StSetStream(uint32_t mode, uint32_t start_frame, uint32_t end_frame, void (*func1)(void),
                 void (*func2)(void));
void StUnSetRing();
