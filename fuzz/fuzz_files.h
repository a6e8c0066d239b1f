#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// Inputs the fuzz targets hand to code that opens files: written into one
// scratch folder (under TMPDIR, else /tmp), made at the first write and
// removed with everything written into it when the process exits.

// Writes `size` bytes as the file `name` in the scratch folder and returns
// its path; aborts when the file cannot be written.
std::string fuzz_write_file(const char* name, const uint8_t* data, size_t size);
