// The runtime's log for the fuzzers: every line is formatted, so that its
// arguments are read as they would be, and dropped. A log file that grew with
// each of millions of inputs would only slow the fuzzer down.

#include <stdarg.h>
#include <stdio.h>

#include "psx/log.h"

int psx_log_open()
{
    return 0;
}

int psx_log_fd()
{
    return -1;
}

void psx_log(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
}

void psx_stub(const char* function)
{
    psx_log("not implemented yet: %s()", function);
}
