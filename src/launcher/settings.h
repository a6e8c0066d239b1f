#pragma once

#include "platform/files.h"
#include "platform/input.h"

// Every user setting, kept in "settings.ini" in the player's config folder,
// or beside the program, which it then makes portable (see platform/files.h).

// The console controller's buttons, in the order the settings file lists
// their bindings.
enum PsxButton {
    PSX_UP = 0,
    PSX_DOWN = 1,
    PSX_LEFT = 2,
    PSX_RIGHT = 3,
    PSX_CROSS = 4,
    PSX_CIRCLE = 5,
    PSX_SQUARE = 6,
    PSX_TRIANGLE = 7,
    PSX_L1 = 8,
    PSX_R1 = 9,
    PSX_L2 = 10,
    PSX_R2 = 11,
    PSX_START = 12,
    PSX_SELECT = 13,
    PSX_BUTTON_COUNT = 14,
};

// One player's device and bindings.
struct ControllerConfig {
    int device;                  // InputDevice
    int keys[PSX_BUTTON_COUNT];  // virtual-key code per button; 0 = none
    int pad[PSX_BUTTON_COUNT];   // PadInput per button; -1 = none
    int stick_as_dpad;           // the left stick also drives the D-pad
};

enum AspectMode { ASPECT_4_3 = 0, ASPECT_STRETCH = 1 };

enum { SETTINGS_PATH_SIZE = 1024, SETTINGS_MAX_SCALE = 4 };

struct Settings {
    char disc_path[SETTINGS_PATH_SIZE];
    int launcher_width;  // at 96 DPI
    int launcher_height;
    int window_width;
    int window_height;
    int window_mode;  // WindowMode: windowed or borderless
    int vsync;
    int internal_scale;  // 1 .. SETTINGS_MAX_SCALE
    int aspect;          // AspectMode
    int video_filter;    // UiVideoFilter
    int precise_vertices;
    int texture_filtering;
    int smooth_balls;
    int volume_master;  // 0 .. 100
    int volume_music;
    int volume_effects;
    ControllerConfig players[2];
    char memcard_path[SETTINGS_PATH_SIZE];  // relative to the data folder unless absolute
    int cpu_fast_forward;
    int skip_intro;
};

extern Settings g_settings_pc;

#define SETTINGS_FILE_NAME FILE_SETTINGS_NAME

void settings_defaults(Settings* s);
void settings_default_keys(ControllerConfig* c, int player);
void settings_default_pad(ControllerConfig* c);
// The defaults, then the file over them.
void settings_load();
// Writes the whole file; 1 on success. Refused (0) after a load that found
// the file but could not read it, so that the user's file is never replaced
// by defaults.
int settings_save();

// The same, on a file of the caller's choosing.
void settings_load_from(const char* path);
int settings_save_to(const char* path);
