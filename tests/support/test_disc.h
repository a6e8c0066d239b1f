#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "iso_writer.h"

// Small disc images for tests: an ISO 9660 image with the given files,
// written to a scratch folder and, where a test needs it, opened as the
// runtime's disc.

// The boot file the runtime loads, as SYSTEM.CNF names it on the game's disc.
#define TEST_BOOT_FILE "SKOR_375.19"

// A console executable: the 2048-byte header ("PS-X EXE", the text's load
// address at byte 24 and its size at byte 28), then `text`.
std::vector<uint8_t> test_executable(uint32_t load_address, uint32_t text_size, const std::vector<uint8_t>& text);

// SYSTEM.CNF and the boot executable, the two files a run boots from.
std::vector<IsoFile> test_boot_files(const std::vector<uint8_t>& executable);

// Writes an image of `files` named `name` into a new scratch folder; its path.
std::string test_write_disc(const std::vector<IsoFile>& files, const std::string& name = "test.iso",
                            const std::string& volume_id = "TEST");

// Writes the image and opens it as the runtime's disc; false when it does not
// open. Close it with disc_close.
[[nodiscard]] bool test_open_disc(const std::vector<IsoFile>& files, const std::string& volume_id = "TEST");

// A disc that boots an executable with this header and text.
[[nodiscard]] bool test_open_boot_disc(uint32_t load_address, uint32_t text_size, const std::vector<uint8_t>& text);
