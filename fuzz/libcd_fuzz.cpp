// Fuzz target for the CD-ROM library: an ISO image with an arbitrary
// directory tree, its files looked up with CdSearchFile and read from the
// positions found.
//
// The input is the image from its volume descriptor (sector 16) on: the
// sixteen sectors before it are zeros, added here, and a last partial
// sector is padded with zeros, so that inputs stay small and every one opens
// as an image. Reads go to ordinary buffers (libcd_read_native): console
// memory cannot be mapped where AddressSanitizer keeps its shadow, and an
// ordinary buffer of exactly the size read lets it catch any overrun.

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "disc/disc.h"
#include "fuzz_files.h"
#include "fuzz_targets.h"
#include "psx/libcd.h"

namespace {

const size_t MAX_SECTORS = 1024;
const int MAX_SECTORS_READ = 16;

// Reads `sectors` sectors from the position set into a buffer of exactly
// that size; 1 on success.
int read_exactly(int sectors)
{
    std::vector<uint8_t> buffer((size_t)sectors * CD_SECTOR_SIZE);
    return libcd_read_native(sectors, buffer.data(), (uint32_t)buffer.size());
}

// What CdSearchFile promises of a file it finds: its position names its
// first sector, and its sectors lie on the disc and can be read.
void check_found(const CdlFILE& file)
{
    int lba = CdPosToInt(&file.pos);
    uint32_t sectors = disc_sector_count();
    if (lba < 0 || (uint32_t)lba >= sectors || file.size < 0)
        abort();
    int file_sectors = (int)(((uint32_t)file.size + CD_SECTOR_SIZE - 1) / CD_SECTOR_SIZE);
    if ((uint64_t)lba + (uint64_t)file_sectors > sectors)
        abort();
    CdlLOC again;
    CdIntToPos(lba, &again);
    if (memcmp(&again, &file.pos, 3) != 0)
        abort();
    CdControl(CdlSetloc, &file.pos, nullptr);
    int first = file_sectors < MAX_SECTORS_READ ? file_sectors : MAX_SECTORS_READ;
    if (!read_exactly(first))
        abort();
    // On from there, as the game reads a file in pieces; past the disc's
    // end the read fails.
    read_exactly(1);
}

}  // namespace

int fuzz_libcd_input(const uint8_t* data, size_t size)
{
    static const char* const PATHS[] = {
        "\\SYSTEM.CNF;1", "\\SKOR_375.19;1", "\\DATA\\GAME.PAK;1", "\\DATA\\TITLE.PAK;1",
        "\\DATA\\SOUND\\SOUND.PAK;1", "/DATA/SOUND/SOUND.PAK", "\\DATA\\MISSING.PAK;1", "\\DATA", "\\",
    };
    size_t sectors = DISC_PVD_SECTOR + (size + CD_SECTOR_SIZE - 1) / CD_SECTOR_SIZE;
    if (size == 0 || sectors > MAX_SECTORS)
        return 0;
    std::vector<uint8_t> image(sectors * CD_SECTOR_SIZE, 0);
    memcpy(image.data() + (size_t)DISC_PVD_SECTOR * CD_SECTOR_SIZE, data, size);
    std::string path = fuzz_write_file("image.iso", image.data(), image.size());
    if (!disc_open(path.c_str()))
        abort();
    CdInit();
    for (const char* name : PATHS) {
        CdlFILE file;
        if (CdSearchFile(&file, name))
            check_found(file);
    }
    disc_close();
    return 0;
}
