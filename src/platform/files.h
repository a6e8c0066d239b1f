#pragma once

// Whole-file reading and writing, paths relative to the program's folder,
// and the folders where the player's own files go. Paths are UTF-8.
//
// The player's files follow the XDG base directories: the settings in
// $XDG_CONFIG_HOME/corvane-pool/ (by default ~/.config/corvane-pool/), the
// memory cards and the log in $XDG_DATA_HOME/corvane-pool/ (by default
// ~/.local/share/corvane-pool/), so that they outlive the build folder the
// program may run from. A settings file beside the program makes it portable:
// everything then stays beside the program.

// The settings file's name; beside the program it makes the program portable.
#define FILE_SETTINGS_NAME "settings.ini"
// The folder named after the program inside each XDG base folder.
#define FILE_APP_FOLDER "corvane-pool"

enum FileFolder {
    FILE_FOLDER_CONFIG = 0,  // the settings
    FILE_FOLDER_DATA = 1,    // memory cards and the log
};

// What the choice of the folders depends on. Unset variables are null.
struct FileFolderInputs {
    const char* home;             // $HOME
    const char* xdg_config_home;  // $XDG_CONFIG_HOME
    const char* xdg_data_home;    // $XDG_DATA_HOME
    const char* exe_folder;       // the program's folder, ending in '/' ("" if unknown)
    int portable;                 // a settings file lies beside the program
};

// Reads at most `size` bytes from the start of the file; returns the number
// read (less than `size` for a shorter file), or -1 if the file cannot be
// opened or a read fails, so that callers never take a damaged read for a
// short file.
int file_read(const char* path, void* buffer, int size);

// Writes the whole file through a temporary "<path>.tmp" that is then renamed
// over it, creating missing folders first (as file_create_folders does).
// Returns 1 on success, 0 on failure; on failure the old file keeps its
// content.
int file_write(const char* path, const void* data, int size);

// Writes `path` itself into `out` if it is absolute, else the program's folder
// followed by `path` with each '\' made a '/'. Returns 1, or 0 with `out`
// empty when the result does not fit in `size` bytes.
int file_exe_relative(const char* path, char* out, int size);

// The program's own full path ("" if it cannot be found).
const char* file_exe_path();

// Writes the folder for `which`, ending in '/', into `out`, from `in` alone:
// the program's folder when portable; else the XDG variable's folder followed
// by "corvane-pool/"; an XDG variable that is empty or not an absolute path
// counts as unset and gives $HOME/.config or $HOME/.local/share instead;
// without an absolute $HOME, the program's folder. Returns 1, or 0 with `out`
// empty when the folder does not fit in `size` bytes.
int file_choose_folder(FileFolder which, const FileFolderInputs* in, char* out, int size);

// The same choice from this process's environment; portable when a settings
// file lies beside the program. Asked afresh at each call.
int file_folder(FileFolder which, char* out, int size);

// Writes `path` itself into `out` if it is absolute, else the folder for
// `which` followed by `path` with each '\' made a '/'. Returns 1, or 0 with
// `out` empty when the result does not fit in `size` bytes. Nothing is
// created: file_write and file_create_folders make the folders when a file is
// written.
int file_folder_path(FileFolder which, const char* path, char* out, int size);

// Creates every missing folder above the file `path`, readable by the user
// alone (0700), as the XDG base directories ask of the folders they hold.
void file_create_folders(const char* path);
