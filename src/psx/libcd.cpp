#include "psx/libcd.h"

#include <string.h>

#include "disc/disc.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/system.h"

enum { PREGAP_SECTORS = 150, SECTORS_PER_SECOND = 75, SECONDS_PER_MINUTE = 60 };

static int s_position;

static int from_bcd(uint8_t value)
{
    return value - 6 * (value >> 4);
}

static uint8_t to_bcd(int value)
{
    return (uint8_t)((value / 10) * 16 + value % 10);
}

static void libcd_reset()
{
    s_position = 0;
}
PSX_RUN_RESET(libcd_reset);

int CdInit()
{
    s_position = 0;
    return 1;
}

int CdControl(CdlCommand cmd, const void* param, uint8_t*)
{
    if (cmd == CdlSetloc && param)
        s_position = CdPosToInt((const CdlLOC*)param);
    return 1;
}

int CdControlB(CdlCommand cmd, const void* param, uint8_t* result)
{
    return CdControl(cmd, param, result);
}

void CdFlush()
{
}

int CdPosToInt(const CdlLOC* p)
{
    int seconds = from_bcd(p->minute) * SECONDS_PER_MINUTE + from_bcd(p->second);
    return seconds * SECTORS_PER_SECOND + from_bcd(p->sector) - PREGAP_SECTORS;
}

CdlLOC* CdIntToPos(int i, CdlLOC* p)
{
    int j = i + PREGAP_SECTORS;
    p->minute = to_bcd(j / (SECTORS_PER_SECOND * SECONDS_PER_MINUTE));
    p->second = to_bcd(j / SECTORS_PER_SECOND % SECONDS_PER_MINUTE);
    p->sector = to_bcd(j % SECTORS_PER_SECOND);
    return p;
}

// A read needs a position on the disc (a position before 00:02:00 is not)
// and a destination in console memory with room for every sector.
static bool read_fits(int sectors, const uint32_t* buf)
{
    if (sectors < 0 || s_position < 0)
        return false;
    uint32_t address = psx_addr(buf);
    return address != 0 && psx_mapped_contains(address, (uint64_t)sectors * CD_SECTOR_SIZE);
}

int CdRead(int sectors, uint32_t* buf, int)
{
    if (!read_fits(sectors, buf) || !disc_read_sectors((uint32_t)s_position, (uint32_t)sectors, buf)) {
        psx_log("CdRead: cannot read %d sectors at %d", sectors, s_position);
        return 0;
    }
    s_position += sectors;
    return 1;
}

int CdReadSync(int, uint8_t*)
{
    return 0;
}

CdlIntrResult CdSync(int, uint8_t*)
{
    return CdlComplete;
}

CdlFILE* CdSearchFile(CdlFILE* loc, const char* filename)
{
    uint32_t lba = 0, size = 0;
    if (!disc_find_file(filename, &lba, &size) || lba > INT32_MAX) {
        psx_log("CdSearchFile: %s not found", filename);
        return nullptr;
    }
    CdIntToPos((int)lba, &loc->pos);
    loc->size = (int32_t)size;
    const char* name = filename;
    for (const char* p = filename; *p; p++) {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    size_t length = strnlen(name, sizeof loc->name - 1);
    memcpy(loc->name, name, length);
    loc->name[length] = 0;
    return loc;
}

int CdMix(const CdlATV*)
{
    psx_stub("CdMix");
    return 1;
}

int CdRead2(long)
{
    psx_stub("CdRead2");
    return 1;
}

uint32_t StFreeRing(uint32_t*)
{
    psx_stub("StFreeRing");
    return 0;
}

int StGetBackloc(CdlLOC*)
{
    psx_stub("StGetBackloc");
    return 0;
}

uint32_t StGetNext(uint32_t**, uint32_t**)
{
    psx_stub("StGetNext");
    return 0;
}

int StRingStatus(int16_t*, int16_t*)
{
    psx_stub("StRingStatus");
    return 0;
}

void StSetMask(uint32_t, uint32_t, uint32_t)
{
    psx_stub("StSetMask");
}

void StSetRing(uint32_t*, uint32_t)
{
    psx_stub("StSetRing");
}

void StSetStream(uint32_t, uint32_t, uint32_t, void (*)(void), void (*)(void))
{
    psx_stub("StSetStream");
}

void StUnSetRing()
{
    psx_stub("StUnSetRing");
}
