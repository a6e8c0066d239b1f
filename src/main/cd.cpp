#include "main/cd.h"

#include "psx/log.h"
#include "psx/system.h"

static int give_up(const char* what)
{
    psx_log("cannot load %s", what);
    psx_stop_game();
    return 0;
}

int cd_find_file(const char* name, CdlFILE* file)
{
    for (int attempt = 0; attempt < CD_ATTEMPTS; attempt++) {
        if (CdSearchFile(file, name))
            return 1;
    }
    return give_up(name);
}

// Seeks to `pos` and reads `sectors` sectors, retrying as the drive would.
static bool read_at(const CdlLOC* pos, uint32_t sectors, uint8_t* buffer)
{
    for (int attempt = 0; attempt < CD_ATTEMPTS; attempt++) {
        CdControlB(CdlSetloc, pos, nullptr);
        if (CdRead((int)sectors, (uint32_t*)buffer, CD_READ_MODE) && CdReadSync(0, nullptr) != -1)
            return true;
    }
    return false;
}

// Reads a whole file, whose sectors must fit the destination.
static int read_whole(const CdlFILE* file, uint8_t* buffer, uint32_t capacity, const char* what)
{
    uint32_t sectors = cd_sectors_for((uint32_t)file->size);
    if (file->size < 0 || (uint64_t)sectors * CD_SECTOR_SIZE > capacity || !read_at(&file->pos, sectors, buffer))
        return give_up(what);
    return 1;
}

int cd_read_file(const CdlFILE* file, uint8_t* buffer, uint32_t capacity)
{
    return read_whole(file, buffer, capacity, file->name);
}

int cd_load_file(const char* name, uint8_t* buffer, uint32_t capacity)
{
    CdlFILE file;
    return cd_find_file(name, &file) && read_whole(&file, buffer, capacity, name);
}

int cd_read_sectors(int lba, int size, uint8_t* buffer, uint32_t capacity)
{
    // Checked before any read is tried: a destination too small is never
    // written to, and a sector no position names never becomes one.
    uint32_t sectors = size < 0 ? 0 : cd_sectors_for((uint32_t)size);
    bool fits = size >= 0 && lba >= 0 && lba <= CD_LAST_LBA && (uint64_t)sectors * CD_SECTOR_SIZE <= capacity;
    CdlLOC pos;
    if (!fits || !read_at(CdIntToPos(lba, &pos), sectors, buffer)) {
        psx_log("cannot load %d bytes from sector %d", size, lba);
        psx_stop_game();
        return 0;
    }
    return 1;
}

int cd_find_file_lba(const char* name)
{
    CdlFILE file;
    if (!cd_find_file(name, &file))
        return -1;
    return CdPosToInt(&file.pos);
}
