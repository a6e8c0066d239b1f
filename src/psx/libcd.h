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

// Rewinds the drive to sector 0; called when a run starts.
int CdInit();
// Only CdlSetloc with a position has an effect; every command succeeds.
int CdControl(CdlCommand cmd, const void* param, uint8_t* result);
int CdControlB(CdlCommand cmd, const void* param, uint8_t* result);
void CdFlush();
int CdPosToInt(const CdlLOC* p);
CdlLOC* CdIntToPos(int i, CdlLOC* p);
// Reads `sectors` sectors from the current position into `buf`, which must lie
// in console memory with room for them; 1 on success.
int CdRead(int sectors, uint32_t* buf, int mode);
int CdReadSync(int mode, uint8_t* result);
CdlIntrResult CdSync(int mode, uint8_t* result);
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
