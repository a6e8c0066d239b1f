#pragma once

// Whole-file reading and writing, and paths relative to the program's folder.
// Paths are UTF-8.

// Reads at most `size` bytes from the start of the file; returns the number
// read (less than `size` for a shorter file), or -1 if the file cannot be
// opened or a read fails, so that callers never take a damaged read for a
// short file.
int file_read(const char* path, void* buffer, int size);

// Writes the whole file through a temporary "<path>.tmp" that is then renamed
// over it, creating missing folders first. Returns 1 on success, 0 on failure;
// on failure the old file keeps its content.
int file_write(const char* path, const void* data, int size);

// Writes `path` itself into `out` if it is absolute, else the program's folder
// followed by `path` with each '\' made a '/'. Returns 1, or 0 with `out`
// empty when the result does not fit in `size` bytes.
int file_exe_relative(const char* path, char* out, int size);

// The program's own full path ("" if it cannot be found).
const char* file_exe_path();
