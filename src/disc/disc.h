#pragma once

#include <stdint.h>

// The user's disc image (.cue/.bin, .iso) as a run of 2048-byte data sectors
// with an ISO 9660 file system. One image is open at a time.

enum ImageKind { KIND_NONE = 0, KIND_RAW = 1, KIND_ISO = 2, KIND_CHD = 3 };

enum {
    DISC_SECTOR_SIZE = 2048,
    DISC_FRAME_SIZE = 2352,
    DISC_PVD_SECTOR = 16,  // the primary volume descriptor
};

// Closes any open image and opens `path` (UTF-8); 1 if an image is open.
int disc_open(const char* path);
void disc_close();
uint32_t disc_sector_count();
ImageKind disc_kind();
// Copies `count` data sectors from `lba` to `out`; 1 on success.
int disc_read_sectors(uint32_t lba, uint32_t count, void* out);
// Looks a path ("/DATA/GAME.PAK;1", any case, version optional) up in the
// file system: 1 with the file's first sector and byte size when it names a
// file, 0 otherwise (a directory gives 0 with its extent and size).
int disc_find_file(const char* path, uint32_t* lba, uint32_t* size);
