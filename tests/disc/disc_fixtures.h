#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "iso_writer.h"

// Disc images for the disc tests: a small game disc as an ISO image and as
// raw Mode 1 and Mode 2 Form 1 frames with their check bytes, cue sheets for
// each of the four track layouts, and CHD images of them made by chdman.

struct Track {
    const char* name;        // "mode2_raw", ...
    const char* cue_mode;    // the cue sheet's track mode
    const char* chd_type;    // the CHD metadata's track type
    bool raw;                // 2352-byte frames
};

extern const Track TRACKS[4];

struct Fixtures {
    std::string dir;               // ends in '/'
    std::vector<uint8_t> iso;      // the 2048-byte sectors
    std::vector<uint8_t> mode1;    // raw frames
    std::vector<uint8_t> mode2;
    uint32_t sectors;
};

// The files of the fixture disc: more than 110 sectors (chdman fails on
// smaller images), with runs of equal sectors, a run repeated, and data
// that FLAC packs well.
std::vector<IsoFile> fixture_disc_files();

// Made once per test program.
const Fixtures& fixtures();

// The source image of a track layout ("<name>.bin" or "game.iso") and its
// cue sheet "<name>.cue", in the fixtures' folder.
std::string fixture_cue(const Track& track);
const std::vector<uint8_t>& fixture_source(const Track& track);

// A CHD of the track made by chdman with the given codec ("cdlz", "cdzl",
// "cdfl", "none") and hunk size (0: chdman's default), made on first use.
std::string fixture_chd(const Track& track, const std::string& codec, uint32_t hunk_size = 0);

// Runs chdman with the arguments, quietly; true when it succeeded.
bool run_chdman(const std::vector<std::string>& args);

// The SHA-1 of a file as sha1sum prints it.
std::string sha1sum(const std::string& path);
