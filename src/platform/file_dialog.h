#pragma once

// Choosing a disc image: the desktop's own file chooser, run as a separate
// program, and the folder listing behind the in-window browser that the UI
// layer draws where no desktop chooser can be started.

#define FILE_DIALOG_TITLE "Choose your Corvane Pool (USA) disc"
#define FILE_DIALOG_DISC_IMAGES "PS1 disc image (*.bin, *.cue, *.chd, *.iso)"
#define FILE_DIALOG_ALL_FILES "All files"

enum { FILE_DIALOG_PATH_MAX = 4096 };

// Runs the desktop's file chooser ("zenity" or "kdialog", the KDE one first
// on KDE desktops) with fixed arguments, without a shell. `parent` is the
// window the chooser belongs to (an X11 window number as text) or null;
// `idle` is called about every 20 ms while the chooser is open so that the
// caller's window stays responsive. Returns 1 with the chosen path (an
// existing file) in `path`; 0 if the user cancelled or the path is not a
// usable file or does not fit in `size` bytes; -1 if no chooser could be run.
int file_dialog_desktop(const char* parent, void (*idle)(), char* path, int size);

enum FileBrowserFilter {
    FILE_BROWSER_DISC_IMAGES = 0,  // .bin, .cue, .chd, .iso in any case
    FILE_BROWSER_ALL_FILES = 1,
};

enum {
    FILE_BROWSER_ENTRIES = 1024,  // further entries of a folder are left out
    FILE_BROWSER_NAME = 256,
};

struct FileBrowserEntry {
    char name[FILE_BROWSER_NAME];
    int is_folder;
};

// One folder's entries: sub-folders first, then the files the filter lets
// through, each group sorted by name ignoring case; hidden entries (names
// starting with '.') are left out.
struct FileBrowser {
    char folder[FILE_DIALOG_PATH_MAX];  // absolute, ending in '/'
    int filter;                         // FileBrowserFilter
    int count;
    int truncated;  // the folder had more than FILE_BROWSER_ENTRIES entries
    FileBrowserEntry entries[FILE_BROWSER_ENTRIES];
};

// Lists `folder` (absolute) with the current filter. 1 on success; 0 if it
// cannot be read or its path is too long, leaving the browser as it was.
int file_browser_open(FileBrowser* browser, const char* folder);

// Lists the parent folder; 0 at the root or when it cannot be read.
int file_browser_up(FileBrowser* browser);

// Changes the filter and lists the folder again.
void file_browser_set_filter(FileBrowser* browser, int filter);

// Acts on entry `index`: a folder is opened (result 0), a file's full path is
// written to `path` (result 1). -1 when that is not possible: no such entry,
// a folder that cannot be read, or a path that does not fit in `size` bytes.
int file_browser_choose(FileBrowser* browser, int index, char* path, int size);
