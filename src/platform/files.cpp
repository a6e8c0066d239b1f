#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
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
// The folders hold the player's settings, cards and log, so they are the
// user's alone, as the XDG base directories ask; folders that exist keep
// their mode.
void file_create_folders(const char* path)
{
    std::string text(path);
    for (size_t i = 1; i < text.size(); i++) {
        if ((text[i] == '/' || text[i] == '\\') && text[i - 1] != ':')
            mkdir(text.substr(0, i).c_str(), 0700);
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
    file_create_folders(path);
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

// --- The player's folders --------------------------------------------------

// The XDG base directories count a relative value as invalid, to be ignored
// like an unset one; so is a relative $HOME, which would make the folders
// depend on the current folder.
static bool is_absolute_folder(const char* folder)
{
    return folder && folder[0] == '/';
}

// `folder` without its trailing slashes, followed by `tail`.
static std::string folder_under(const char* folder, const char* tail)
{
    std::string text(folder);
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text + tail;
}

int file_choose_folder(FileFolder which, const FileFolderInputs* in, char* out, int size)
{
    bool config = which == FILE_FOLDER_CONFIG;
    const char* xdg = config ? in->xdg_config_home : in->xdg_data_home;
    const char* in_home = config ? "/.config/" FILE_APP_FOLDER "/" : "/.local/share/" FILE_APP_FOLDER "/";
    std::string folder;
    if (in->portable)
        folder = in->exe_folder;
    else if (is_absolute_folder(xdg))
        folder = folder_under(xdg, "/" FILE_APP_FOLDER "/");
    else if (is_absolute_folder(in->home))
        folder = folder_under(in->home, in_home);
    else  // no home to speak of: the files stay where they always were
        folder = in->exe_folder;
    return join(out, size, folder.data(), folder.size(), "");
}

static std::string exe_folder()
{
    std::string exe = file_exe_path();
    return exe.substr(0, exe.rfind('/') + 1);
}

// A settings file beside a program whose folder is known.
static int settings_beside_program()
{
    std::string folder = exe_folder();
    struct stat info;
    return !folder.empty() && stat((folder + FILE_SETTINGS_NAME).c_str(), &info) == 0;
}

int file_folder(FileFolder which, char* out, int size)
{
    std::string exe = exe_folder();
    FileFolderInputs in = {getenv("HOME"), getenv("XDG_CONFIG_HOME"), getenv("XDG_DATA_HOME"), exe.c_str(),
                           settings_beside_program()};
    return file_choose_folder(which, &in, out, size);
}

int file_folder_path(FileFolder which, const char* path, char* out, int size)
{
    if (is_absolute(path))
        return join(out, size, "", 0, path);
    char folder[FILE_PATH_MAX];
    if (!file_folder(which, folder, sizeof folder)) {
        if (size > 0)
            out[0] = 0;
        return 0;
    }
    return resolve_in(folder, strlen(folder), path, out, size);
}
