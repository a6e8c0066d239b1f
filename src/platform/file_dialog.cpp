#include "platform/file_dialog.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

enum {
    CHOOSER_ARGS = 12,
    CHOOSER_POLL_MS = 20,
    // The chooser prints the path and a newline; one byte more tells a path
    // that is too long from one that just fits.
    CHOOSER_OUTPUT = FILE_DIALOG_PATH_MAX + 2,
};

// Desktop choosers match patterns case-sensitively; disc images come named
// in either case.
#define DISC_PATTERNS "*.bin *.cue *.chd *.iso *.BIN *.CUE *.CHD *.ISO"

static int is_regular_file(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// Reads the chooser's output until it closes, calling `idle` while it waits.
// Returns the length read, or -1 if the output did not fit in `size` bytes.
static int read_output(int fd, void (*idle)(), char* out, int size)
{
    int length = 0;
    int overflow = 0;
    for (;;) {
        struct pollfd wait_for = {fd, POLLIN, 0};
        int ready = poll(&wait_for, 1, CHOOSER_POLL_MS);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0) {
            if (idle)
                idle();
            continue;
        }
        char chunk[512];
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (length + got > size) {
            overflow = 1;
            continue;
        }
        memcpy(out + length, chunk, (size_t)got);
        length += (int)got;
    }
    return overflow ? -1 : length;
}

// The chooser's output is the path and a newline.
static int take_chosen_path(char* output, int length, char* path, int size)
{
    if (length > 0 && output[length - 1] == '\n')
        length--;
    if (length <= 0 || length >= size || memchr(output, 0, (size_t)length))
        return 0;
    output[length] = 0;
    if (!is_regular_file(output))
        return 0;
    memcpy(path, output, (size_t)length + 1);
    return 1;
}

static int wait_for_exit(pid_t child)
{
    int status;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs one chooser program with its output on a pipe. 1 chosen, 0 cancelled
// or unusable, -1 when the program is missing or failed.
static int run_chooser(const char* const* argv, void (*idle)(), char* path, int size)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child;
    int failed = posix_spawnp(&child, argv[0], &actions, nullptr, (char* const*)argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed) {
        close(out[0]);
        return -1;
    }
    char output[CHOOSER_OUTPUT];
    int length = read_output(out[0], idle, output, (int)sizeof output - 1);
    close(out[0]);
    int code = wait_for_exit(child);
    if (code == 1)
        return 0;  // cancelled
    if (code != 0)
        return -1;
    return take_chosen_path(output, length, path, size);
}

// The user's home folder with a trailing '/', or "/".
static void start_folder(char* out, int size)
{
    const char* home = getenv("HOME");
    if (!home || home[0] != '/' || snprintf(out, (size_t)size, "%s/", home) >= size)
        snprintf(out, (size_t)size, "/");
}

static int run_zenity(const char* parent, void (*idle)(), char* path, int size)
{
    char folder[FILE_DIALOG_PATH_MAX];
    start_folder(folder, (int)sizeof folder);
    char filename[FILE_DIALOG_PATH_MAX + 16];
    snprintf(filename, sizeof filename, "--filename=%s", folder);
    char attach[64];
    const char* argv[CHOOSER_ARGS] = {
        "zenity",
        "--file-selection",
        "--title=" FILE_DIALOG_TITLE,
        "--file-filter=" FILE_DIALOG_DISC_IMAGES " | " DISC_PATTERNS,
        "--file-filter=" FILE_DIALOG_ALL_FILES " | *",
        filename,
    };
    int count = 6;
    if (parent) {
        snprintf(attach, sizeof attach, "--attach=%s", parent);
        argv[count++] = attach;
        argv[count++] = "--modal";
    }
    return run_chooser(argv, idle, path, size);
}

static int run_kdialog(const char* parent, void (*idle)(), char* path, int size)
{
    char folder[FILE_DIALOG_PATH_MAX];
    start_folder(folder, (int)sizeof folder);
    const char* argv[CHOOSER_ARGS] = {"kdialog", "--title", FILE_DIALOG_TITLE};
    int count = 3;
    if (parent) {
        argv[count++] = "--attach";
        argv[count++] = parent;
    }
    argv[count++] = "--getopenfilename";
    argv[count++] = folder;
    argv[count++] = DISC_PATTERNS "|" FILE_DIALOG_DISC_IMAGES "\n*|" FILE_DIALOG_ALL_FILES;
    return run_chooser(argv, idle, path, size);
}

int file_dialog_desktop(const char* parent, void (*idle)(), char* path, int size)
{
    const char* desktop = getenv("XDG_CURRENT_DESKTOP");
    int kde_first = desktop && strstr(desktop, "KDE");
    int result = kde_first ? run_kdialog(parent, idle, path, size) : run_zenity(parent, idle, path, size);
    if (result >= 0)
        return result;
    return kde_first ? run_zenity(parent, idle, path, size) : run_kdialog(parent, idle, path, size);
}

static int is_disc_image_name(const char* name)
{
    static const char* const EXTENSIONS[] = {".bin", ".cue", ".chd", ".iso"};
    const char* dot = strrchr(name, '.');
    if (!dot)
        return 0;
    for (const char* extension : EXTENSIONS) {
        if (strcasecmp(dot, extension) == 0)
            return 1;
    }
    return 0;
}

static int entry_order(const void* a, const void* b)
{
    const FileBrowserEntry* left = (const FileBrowserEntry*)a;
    const FileBrowserEntry* right = (const FileBrowserEntry*)b;
    if (left->is_folder != right->is_folder)
        return right->is_folder - left->is_folder;
    int order = strcasecmp(left->name, right->name);
    return order ? order : strcmp(left->name, right->name);
}

// Joins `folder` (ending in '/') and `name`; 0 if it does not fit.
static int join_path(const char* folder, const char* name, char* out, int size)
{
    return snprintf(out, (size_t)size, "%s%s", folder, name) < size;
}

// Whether the entry `name` of `folder` is listed, and as what.
static int classify_entry(const char* folder, const char* name, int filter, int* is_folder)
{
    char full[FILE_DIALOG_PATH_MAX];
    struct stat info;
    if (name[0] == '.' || strlen(name) >= FILE_BROWSER_NAME || !join_path(folder, name, full, (int)sizeof full) ||
        stat(full, &info) != 0)
        return 0;
    *is_folder = S_ISDIR(info.st_mode);
    if (*is_folder)
        return 1;
    return S_ISREG(info.st_mode) && (filter == FILE_BROWSER_ALL_FILES || is_disc_image_name(name));
}

int file_browser_open(FileBrowser* browser, const char* folder)
{
    char target[FILE_DIALOG_PATH_MAX];
    size_t length = strlen(folder);
    if (folder[0] != '/' || length + 2 > sizeof target)
        return 0;
    memcpy(target, folder, length + 1);
    if (target[length - 1] != '/')
        memcpy(target + length, "/", 2);
    DIR* dir = opendir(target);
    if (!dir)
        return 0;
    memcpy(browser->folder, target, strlen(target) + 1);
    browser->count = 0;
    browser->truncated = 0;
    while (const dirent* entry = readdir(dir)) {
        int is_folder;
        if (!classify_entry(browser->folder, entry->d_name, browser->filter, &is_folder))
            continue;
        if (browser->count == FILE_BROWSER_ENTRIES) {
            browser->truncated = 1;
            break;
        }
        FileBrowserEntry* slot = &browser->entries[browser->count++];
        snprintf(slot->name, sizeof slot->name, "%s", entry->d_name);
        slot->is_folder = is_folder;
    }
    closedir(dir);
    qsort(browser->entries, (size_t)browser->count, sizeof browser->entries[0], entry_order);
    return 1;
}

int file_browser_up(FileBrowser* browser)
{
    char parent[FILE_DIALOG_PATH_MAX];
    memcpy(parent, browser->folder, sizeof parent);
    size_t length = strlen(parent);
    if (length <= 1)
        return 0;
    parent[length - 1] = 0;
    *(strrchr(parent, '/') + 1) = 0;
    return file_browser_open(browser, parent);
}

void file_browser_set_filter(FileBrowser* browser, int filter)
{
    browser->filter = filter;
    file_browser_open(browser, browser->folder);
}

int file_browser_choose(FileBrowser* browser, int index, char* path, int size)
{
    char full[FILE_DIALOG_PATH_MAX];
    if (index < 0 || index >= browser->count ||
        !join_path(browser->folder, browser->entries[index].name, full, (int)sizeof full))
        return -1;
    if (browser->entries[index].is_folder)
        return file_browser_open(browser, full) ? 0 : -1;
    size_t length = strlen(full);
    if (length >= (size_t)size)
        return -1;
    memcpy(path, full, length + 1);
    return 1;
}
