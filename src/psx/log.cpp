#include "psx/log.h"

#include <stdarg.h>
#include <stdio.h>

#include <atomic>
#include <mutex>

#include "platform/files.h"

enum { STUBS_MAX = 256, LOG_PATH_MAX = 4096 };

static std::recursive_mutex s_log_lock;
static FILE* s_log;
static std::atomic<int> s_log_fd{-1};
static const char* s_stubs_seen[STUBS_MAX];
static int s_stub_count;

int psx_log_open()
{
    std::lock_guard<std::recursive_mutex> held(s_log_lock);
    if (!s_log) {
        // A path that does not fit means no log file at all.
        char path[LOG_PATH_MAX];
        if (!file_folder_path(FILE_FOLDER_DATA, PSX_LOG_NAME, path, sizeof path))
            return 0;
        file_create_folders(path);
        s_log = fopen(path, "we");
        if (s_log)
            s_log_fd = fileno(s_log);
    }
    return s_log != nullptr;
}

int psx_log_fd()
{
    return s_log_fd;
}

void psx_log(const char* format, ...)
{
    std::lock_guard<std::recursive_mutex> held(s_log_lock);
    if (!psx_log_open())
        return;
    va_list args;
    va_start(args, format);
    vfprintf(s_log, format, args);
    va_end(args);
    fputc('\n', s_log);
    fflush(s_log);
}

void psx_stub(const char* function)
{
    std::lock_guard<std::recursive_mutex> held(s_log_lock);
    for (int i = 0; i < s_stub_count; i++) {
        if (s_stubs_seen[i] == function)
            return;
    }
    if (s_stub_count < STUBS_MAX)
        s_stubs_seen[s_stub_count++] = function;
    psx_log("not implemented yet: %s()", function);
}
