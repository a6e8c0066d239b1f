#pragma once

#include <stdint.h>

#include "psx/libcd.h"

// The game's disc-file helpers. Each retries a failed library call a few
// times; when the disc cannot give the data the failure is logged
// ("cannot load ...") and the run ends, since the game cannot go on without
// it. They return 1 when the data is in place and 0 after such a failure
// (which only returns when no run is under way).

enum { CD_ATTEMPTS = 3, CD_READ_MODE = CdlModeSpeed };

// Finds `name` and reads it whole, rounded up to whole sectors, to `buffer`,
// which holds `capacity` bytes.
int cd_load_file(const char* name, uint8_t* buffer, uint32_t capacity);
// Reads a file found before whole to `buffer`, which holds `capacity` bytes.
int cd_read_file(const CdlFILE* file, uint8_t* buffer, uint32_t capacity);
// Reads `size` bytes rounded up to whole sectors from sector `lba` to
// `buffer`, which holds `capacity` bytes.
int cd_read_sectors(int lba, int size, uint8_t* buffer, uint32_t capacity);
// Finds `name`; its first sector, or -1 after a failure.
int cd_find_file_lba(const char* name);
// Finds `name` into `file`; 1 when found.
int cd_find_file(const char* name, CdlFILE* file);

// Sectors holding `size` bytes.
inline uint32_t cd_sectors_for(uint32_t size)
{
    return (uint32_t)(((uint64_t)size + CD_SECTOR_SIZE - 1) / CD_SECTOR_SIZE);
}
