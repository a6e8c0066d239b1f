#pragma once

#include <stdint.h>

// The user's disc image (.cue/.bin, .iso, .chd) as a run of 2048-byte data
// sectors with an ISO 9660 file system, and the check that it is the game's
// disc. One image is open at a time.

enum ImageKind { KIND_NONE = 0, KIND_RAW = 1, KIND_ISO = 2, KIND_CHD = 3 };

enum DiscStatus {
    DISC_NONE = 0,
    DISC_UNREADABLE = 1,
    DISC_WRONG_GAME = 2,
    DISC_OTHER_DUMP = 3,  // the game, but not the known copy
    DISC_OK = 4,
};

// A copy of the game's disc known frame by frame: its sector count and the
// SHA-1 of all its 2352-byte frames, as 40 lowercase hexadecimal digits.
struct DiscCopy {
    uint32_t sectors;
    const char* sha1;
};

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

// Opens `path` and tells whether it is the game's disc and the known copy of
// it, with a one-line description in `detail` (at most `detail_size` bytes,
// always terminated). The image stays open when it could be opened.
DiscStatus disc_check(const char* path, char* detail, int detail_size);
// The same check against another known copy.
DiscStatus disc_check_copy(const char* path, const DiscCopy& known, char* detail, int detail_size);
