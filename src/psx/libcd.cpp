/*
 * Serves the CD library's calls at once from the disc image. A single sector index, s_position, is
 * set by CdControl with CdlSetloc, zeroed by CdInit and at each run's reset, and read from and
 * advanced by each successful read. Positions convert between BCD minute:second:sector and sector
 * numbers counted from 00:02:00. CdSearchFile fills a CdlFILE only when the file's extent lies on
 * the disc. Mixing and streaming calls only report a stub and return a fixed value.
 */
#include "psx/libcd.h"

#include <string.h>

#include "disc/disc.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/system.h"

enum { PREGAP_SECTORS = 150, SECTORS_PER_SECOND = 75, SECONDS_PER_MINUTE = 60 };

// The next sector to read, counted from 00:02:00; a Setloc before that point makes it negative.
static int s_position;

static int from_bcd(uint8_t value)
{
    // A BCD high digit counts 16 where decimal counts 10, so 6 is taken off per high digit: 0x59
    // gives 89 - 30 = 59.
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
    // For example, 00:02:00 gives 120 * 75 + 0 - 150 = 0, and 00:00:00 gives -150.
    return seconds * SECTORS_PER_SECOND + from_bcd(p->sector) - PREGAP_SECTORS;
}

CdlLOC* CdIntToPos(int i, CdlLOC* p)
{
    // Tested before the pregap is added, which could overflow otherwise.
    int j = i >= -PREGAP_SECTORS && i <= CD_LAST_LBA ? i + PREGAP_SECTORS : 0;
    // For example, i = 0 gives j = 150, written as minute 0, second 2, sector 0.
    p->minute = to_bcd(j / (SECTORS_PER_SECOND * SECONDS_PER_MINUTE));
    p->second = to_bcd(j / SECTORS_PER_SECOND % SECONDS_PER_MINUTE);
    p->sector = to_bcd(j % SECTORS_PER_SECOND);
    return p;
}

// A read needs a position on the disc (a position before 00:02:00 is not).
static bool position_readable(int sectors)
{
    // A count of zero passes this test.
    return sectors >= 0 && s_position >= 0;
}

static int read_here(int sectors, void* out)
{
    if (!disc_read_sectors((uint32_t)s_position, (uint32_t)sectors, out))
        return 0;
    // The position moves only after a successful read, so a failed read leaves it unchanged.
    s_position += sectors;
    return 1;
}

static int refuse_read(int sectors)
{
    psx_log("CdRead: cannot read %d sectors at %d", sectors, s_position);
    return 0;
}

// The destination must lie in console memory with room for every sector.
int CdRead(int sectors, uint32_t* buf, int)
{
    // The byte count is formed in 64 bits, so a large sector count cannot wrap past the range
    // check.
    uint32_t address = psx_addr(buf);
    if (!position_readable(sectors) || address == 0 ||
        !psx_mapped_contains(address, (uint64_t)sectors * CD_SECTOR_SIZE) || !read_here(sectors, buf))
        return refuse_read(sectors);
    return 1;
}

int libcd_read_native(int sectors, void* out, uint32_t capacity)
{
    if (!position_readable(sectors) || (uint64_t)sectors * CD_SECTOR_SIZE > capacity || !read_here(sectors, out))
        return refuse_read(sectors);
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
    if (!disc_find_file(filename, &lba, &size)) {
        psx_log("CdSearchFile: %s not found", filename);
        return nullptr;
    }
    // The extent comes from the image's directory: it must lie on the disc,
    // start where a position can name it and have a size CdlFILE can hold.
    uint64_t end = (uint64_t)lba + ((uint64_t)size + CD_SECTOR_SIZE - 1) / CD_SECTOR_SIZE;
    // The size is rounded up to whole sectors: 5000 bytes at sector 10 gives end 13, which must
    // not exceed the sector count. The CD_LAST_LBA test keeps the position CdIntToPos writes that
    // of this sector.
    if (lba >= disc_sector_count() || end > disc_sector_count() || lba > CD_LAST_LBA || size > INT32_MAX) {
        psx_log("CdSearchFile: %s lies outside the disc (sector %u, %u bytes)", filename, lba, size);
        return nullptr;
    }
    CdIntToPos((int)lba, &loc->pos);
    loc->size = (int32_t)size;
    const char* name = filename;
    for (const char* p = filename; *p; p++) {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    // At most 15 characters are copied, so the terminator always fits and longer names are cut
    // short.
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
