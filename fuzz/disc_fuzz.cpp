// Fuzz target for the disc reader: arbitrary bytes as a .iso, .bin, .cue or
// .chd file, opened, searched, read and checked.
//
// The first byte picks the kind of file; the rest is its content. A cue
// sheet is the content up to the first NUL byte, and what follows it is
// written as image.iso, image.bin and image.chd beside it, for the sheet to
// name.

#include <string.h>

#include <string>

#include "disc/disc.h"
#include "fuzz_files.h"
#include "fuzz_targets.h"

namespace {

const uint32_t MAX_SECTORS_READ = 64, MAX_SECTORS_HASHED = 4096;

const char* const NAMES[4] = {"image.iso", "image.bin", "image.cue", "image.chd"};

void read_some(uint32_t lba, uint32_t count)
{
    static uint8_t buffer[MAX_SECTORS_READ * DISC_SECTOR_SIZE];
    if (count > MAX_SECTORS_READ)
        count = MAX_SECTORS_READ;
    disc_read_sectors(lba, count, buffer);
}

void exercise_open_image()
{
    static const char* const PATHS[] = {"SYSTEM.CNF;1", "/SKOR_375.19", "\\DATA\\GAME.PAK;1",
                                        "DATA/TITLE/TITLDATA.PAK", "/", ""};
    uint32_t sectors = disc_sector_count();
    for (const char* path : PATHS) {
        uint32_t lba = 0, size = 0;
        disc_find_file(path, &lba, &size);
        read_some(lba, size / DISC_SECTOR_SIZE + 1);
    }
    read_some(0, 1);
    read_some(DISC_PVD_SECTOR, 2);
    if (sectors > 0)
        read_some(sectors - 1, 1);
    read_some(sectors, 1);
    read_some(0xFFFFFFFFu, 2);
}

}  // namespace

int fuzz_disc_input(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    int kind = data[0] % 4;
    data++;
    size--;
    std::string path;
    if (kind == 2) {
        const uint8_t* end = (const uint8_t*)memchr(data, 0, size);
        size_t text = end ? (size_t)(end - data) : size;
        path = fuzz_write_file(NAMES[2], data, text);
        size_t rest = end ? size - text - 1 : 0;
        for (int i : {0, 1, 3})
            fuzz_write_file(NAMES[i], data + text + (end ? 1 : 0), rest);
    } else {
        path = fuzz_write_file(NAMES[kind], data, size);
    }
    if (disc_open(path.c_str()))
        exercise_open_image();
    // The check hashes every frame when the count matches the known copy's;
    // the game's disc has some 14,000, so larger counts are left out here.
    uint32_t sectors = disc_sector_count();
    const DiscCopy copy = {sectors <= MAX_SECTORS_HASHED ? sectors : 1, "0"};
    char detail[128];
    disc_check_copy(path.c_str(), copy, detail, sizeof detail);
    disc_close();
    return 0;
}
