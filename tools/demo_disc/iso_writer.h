#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// Writes ISO 9660 images (2048-byte sectors) and turns them into raw CD
// frames, for the demo disc and for tests that need a disc of their own.

struct IsoFile {
    std::string path;  // "SYSTEM.CNF", "DATA/GAME.PAK": folders are made as needed
    std::vector<uint8_t> data;
};

// Builds an image holding the files, with the volume descriptor at sector 16.
// Files are laid out in the given order after the directories; every name
// gets the version suffix ";1".
std::vector<uint8_t> iso_build(const std::vector<IsoFile>& files, const std::string& volume_id);

enum RawMode { RAW_MODE1 = 1, RAW_MODE2_FORM1 = 2 };

// Turns 2048-byte sectors into 2352-byte frames: sync, header (position and
// mode), the Form 1 subheader for Mode 2, the data, and its EDC and ECC.
std::vector<uint8_t> iso_to_raw(const std::vector<uint8_t>& iso, RawMode mode);
