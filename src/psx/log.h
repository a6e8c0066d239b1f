#pragma once

// The runtime's log, "corvane_pool.log" in the player's data folder (beside
// the program when it is portable, see platform/files.h), created anew at each
// start; one line per call, flushed at once.

#define PSX_LOG_NAME "corvane_pool.log"

// Opens the log if it is not open yet; returns 1 when it is open. Called at
// start-up so that no two threads race to create it.
int psx_log_open();

// The open log's file descriptor, or -1; for writers that may not use stdio
// (the crash logger, inside a signal handler).
int psx_log_fd();

// Appends one printf-formatted line. When the log cannot be opened the line
// is dropped and the next call tries again.
void psx_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reports a console library call that is not implemented, once per name.
// `function` must be the caller's own constant string: names are told apart
// by pointer.
void psx_stub(const char* function);
