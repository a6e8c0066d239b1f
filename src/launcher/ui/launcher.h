#pragma once

#include "launcher/settings.h"

// The launcher: the borderless window the player sees before and between
// games, with the photograph, the title, PLAY / CHOOSE DISC / SETTINGS /
// QUIT, the disc's status and a settings page of five tabs; the same tabs
// make the in-game settings window. Driven by mouse, keyboard and
// controller through the UI layer's navigation. Main thread only.

// What launcher_frame asks the host to do.
enum LauncherAction {
    LAUNCHER_STAY = 0,
    LAUNCHER_PLAY = 1,
    LAUNCHER_QUIT = 2,
};

// After ui_init: loads the photograph and checks the disc the settings name.
void launcher_init();
void launcher_shutdown();

// Draws one launcher frame, between ui_begin_frame and ui_end_frame, and
// returns a LauncherAction.
int launcher_frame();

// Checks a disc image given outside the window (the command line) as if it
// had been dropped on it: the status shows, a playable disc is kept.
void launcher_choose_disc(const char* path);
// Whether the disc last checked can be played.
int launcher_disc_playable();

// Whether a game run is under way (set by the host around each run).
void launcher_set_in_game(int in_game);

// The in-game settings window's content: the five tabs, "Close" and
// "Reset all". 0 once "Close" was pressed, else 1.
int settings_screen();
// 1 while a key or a controller input is being captured for a binding.
int settings_capturing();

// The launcher's UI scale factor for a client area of width x height pixels
// at `dpi_scale`: the fit of a 1000 x 600 layout, limited to 0.6 .. 4.
float launcher_scale_factor(int width, int height, float dpi_scale);

// Binds `value` to `button` in a table of PSX_BUTTON_COUNT bindings; any
// other button that had `value` takes the button's old binding instead, so
// that no two buttons share one.
void launcher_assign_binding(int table[PSX_BUTTON_COUNT], int button, int value);
