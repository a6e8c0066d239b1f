#pragma once

#include <stddef.h>
#include <stdint.h>

// The fuzz targets' input functions. Each takes one input of any bytes and
// returns 0; a fault aborts or crashes. The fuzz build makes one of them
// libFuzzer's entry (libfuzzer_entry.cpp); the corpus test runs every
// checked-in input (fuzz/corpus/<target>/) through them in every flavour.

// The disc reader: the input as a .iso, .bin, .cue or .chd file.
int fuzz_disc_input(const uint8_t* data, size_t size);
// The CD-ROM library's file lookup and reads over an ISO directory tree.
int fuzz_libcd_input(const uint8_t* data, size_t size);
// The game's LZ decoder.
int fuzz_lz_input(const uint8_t* data, size_t size);
