#pragma once

#include <imgui/imgui.h>

// Between the launcher's files: the menu screens (launcher.cpp), the
// settings tabs (launcher_settings.cpp) and the in-window file browser
// (launcher_browser.cpp).

struct FileBrowser;

enum LauncherTab {
    TAB_GRAPHICS = 0,
    TAB_CONTROLS = 1,
    TAB_SOUND = 2,
    TAB_GAMEPLAY = 3,
    TAB_SAVES = 4,
    TAB_COUNT = 5,
};

// The launcher's colours.
inline constexpr ImU32 LAUNCHER_WHITE = IM_COL32(244, 248, 245, 255);
inline constexpr ImU32 LAUNCHER_ACCENT = IM_COL32(96, 230, 140, 255);
inline const ImVec4 ACCENT_V4 = ImVec4(0.38f, 0.9f, 0.55f, 1.0f);
inline constexpr ImU32 LAUNCHER_FAINT = IM_COL32(255, 255, 255, 150);   // hints, notes, inactive glyphs
inline constexpr ImU32 LAUNCHER_FAINTER = IM_COL32(255, 255, 255, 95);  // second lines
inline constexpr ImU32 LAUNCHER_SHADOW = IM_COL32(0, 0, 0, 170);

// The scale of everything drawn: the launcher's own while launcher_frame
// runs, the DPI scale in the in-game settings.
float launcher_draw_scale();
// A game run is under way.
int launcher_in_game();

// The content of one settings tab, at the cursor of the current window.
void settings_tab(int tab);
// Keeps a key or controller capture in step with the frames; call at the
// start of every frame that may show the tabs. Returns 1 while Esc or the
// controller's B must not act (a capture runs, or the input that ended it is
// still held); keyboard and controller navigation are off meanwhile.
int settings_capture_upkeep();
// All settings back to their defaults except the disc path; applies the
// window configuration at once while a game runs.
void settings_reset_all();

// One frame of the in-window file browser (see platform_set_file_browser).
int launcher_browser_frame(FileBrowser* browser, char* path, int size);
