#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

enum { FILE_PATH_MAX = 4096 };

static std::once_flag s_exe_once;
static char s_exe_path[FILE_PATH_MAX];

static void find_exe_path()
{
    ssize_t n = readlink("/proc/self/exe", s_exe_path, sizeof s_exe_path - 1);
    s_exe_path[n > 0 ? n : 0] = 0;
}

const char* file_exe_path()
{
    std::call_once(s_exe_once, find_exe_path);
    return s_exe_path;
}

int file_read(const char* path, void* buffer, int size)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int total = 0;
    while (total < size) {
        ssize_t n = read(fd, (char*)buffer + total, (size_t)(size - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            total = -1;
            break;
        }
        if (n == 0)
            break;
        total += (int)n;
    }
    close(fd);
    return total;
}

// Creates every folder named by the path up to one of its separators; a
// separator at the start or directly after a drive colon names no folder.
static void create_parent_folders(const std::string& path)
{
    for (size_t i = 1; i < path.size(); i++) {
        if ((path[i] == '/' || path[i] == '\\') && path[i - 1] != ':')
            mkdir(path.substr(0, i).c_str(), 0777);
    }
}

static int write_all(int fd, const void* data, int size)
{
    int total = 0;
    while (total < size) {
        ssize_t n = write(fd, (const char*)data + total, (size_t)(size - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        total += (int)n;
    }
    return 1;
}

int file_write(const char* path, const void* data, int size)
{
    std::string target(path);
    std::string temp = target + ".tmp";
    create_parent_folders(target);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return 0;
    int ok = size >= 0 && write_all(fd, data, size);
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        return 0;
    }
    return rename(temp.c_str(), target.c_str()) == 0;
}

// Writes `a_len` bytes of `a` followed by `b` into `out`; 0, with `out`
// empty, when they do not fit: a path cut short would name another file.
static int join(char* out, int size, const char* a, size_t a_len, const char* b)
{
    if (size <= 0)
        return 0;
    size_t b_len = strlen(b);
    if (a_len + b_len >= (size_t)size) {
        out[0] = 0;
        return 0;
    }
    memcpy(out, a, a_len);
    memcpy(out + a_len, b, b_len + 1);
    return 1;
}

static bool is_absolute(const char* path)
{
    return path[0] != 0 && (path[1] == ':' || path[0] == '\\' || path[0] == '/');
}

// `path` itself if absolute, else `folder_len` bytes of `folder` followed by it.
static int resolve_in(const char* folder, size_t folder_len, const char* path, char* out, int size)
{
    if (is_absolute(path))
        return join(out, size, "", 0, path);
    if (!join(out, size, folder, folder_len, path))
        return 0;
    // The settings' default paths separate folders with '\' ("saves\..."),
    // which names the folder here too.
    for (char* c = out + folder_len; *c; c++) {
        if (*c == '\\')
            *c = '/';
    }
    return 1;
}

int file_exe_relative(const char* path, char* out, int size)
{
    const char* exe = file_exe_path();
    const char* slash = strrchr(exe, '/');
    size_t folder = slash ? (size_t)(slash - exe) + 1 : 0;
    return resolve_in(exe, folder, path, out, size);
}
