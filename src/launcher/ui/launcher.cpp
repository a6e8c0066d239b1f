#include "launcher/ui/launcher.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "disc/disc.h"
#include "launcher/settings.h"
#include "launcher/ui/launcher_parts.h"
#include "launcher/ui/ui.h"
#include "platform/sdl/platform_sdl.h"

// The launcher's window: the photograph under the menu page or the settings
// page, the window's own minimise and close buttons, and dragging by any
// empty spot. Sizes are given for a 1000 x 600 window and scaled with it.

enum LauncherPage { PAGE_MENU = 0, PAGE_SETTINGS = 1 };

enum TextFont { FONT_REGULAR, FONT_BOLD, FONT_DISPLAY };

enum { DETAIL_SIZE = 256 };

// The settings page's left column: the tabs, then these.
enum { COLUMN_BACK = TAB_COUNT, COLUMN_RESET = TAB_COUNT + 1, COLUMN_ITEMS = TAB_COUNT + 2 };

static const char* const PHOTO_CREDIT = "Picture: a path-traced rendering made for this port";
static const char* const NO_DISC_HINT = "Drop a .bin, .cue or .chd on the window.";
static const char* const TABS[TAB_COUNT] = {"GRAPHICS", "CONTROLS", "SOUND", "GAMEPLAY", "SAVES"};
static const ImVec2 PHOTO_FOCUS = {0.62f, 0.5f};

static const ImU32 PANEL_DARK = IM_COL32(3, 8, 6, 235);
static const ImU32 STATUS_RED = IM_COL32(255, 115, 102, 255);
static const ImU32 STATUS_YELLOW = IM_COL32(242, 214, 90, 255);

static UiImage s_background;
static int s_disc_status;
static char s_disc_detail[DETAIL_SIZE] = "No disc chosen.";
static float s_scale = 1.0f;
static int s_in_launcher;
static int s_in_game;
static int s_page;
static int s_tab;
static int s_focus;          // the page's first focus has been placed
static int s_mouse_focus;    // the last focus change came from the mouse
static int s_choose_disc;    // CHOOSE DISC was chosen: the chooser runs next frame
static int s_column_focus = -1;  // the settings page's column item with the focus, or -1
static int s_esc_in_use;         // at the end of the last frame a list was open or a field edited

float launcher_scale_factor(int width, int height, float dpi_scale)
{
    float k = std::min(width / (1000.0f * dpi_scale), height / (600.0f * dpi_scale));
    return std::clamp(k, 0.6f, 4.0f);
}

float launcher_draw_scale()
{
    return s_in_launcher ? s_scale : platform_dpi_scale();
}

int launcher_in_game()
{
    return s_in_game;
}

void launcher_set_in_game(int in_game)
{
    s_in_game = in_game;
}

static void enter_page(int page)
{
    s_page = page;
    s_focus = 0;
}

static int playable(int status)
{
    return status == DISC_OTHER_DUMP || status == DISC_OK;
}

// Checks a disc image; a playable one becomes the settings' disc. A path
// too long for the settings is refused unopened, like a file that is no disc:
// found playable but not kept, it would have PLAY start the disc the settings
// still name.
static void check_disc(const char* path, int remember)
{
    if (strlen(path) >= sizeof g_settings_pc.disc_path) {
        s_disc_status = DISC_UNREADABLE;
        snprintf(s_disc_detail, sizeof s_disc_detail, "The file's path is too long (over %d characters).",
                 (int)sizeof g_settings_pc.disc_path - 1);
        return;
    }
    s_disc_status = disc_check(path, s_disc_detail, (int)sizeof s_disc_detail);
    if (remember && playable(s_disc_status)) {
        snprintf(g_settings_pc.disc_path, sizeof g_settings_pc.disc_path, "%s", path);
        settings_save();
    }
}

// Starts on the menu page with the first settings tab, and with the disc the
// settings name checked. The photograph is loaded once.
void launcher_init()
{
    if (!s_background.texture)
        ui_image_from_resource(UI_RESOURCE_PHOTO, &s_background);
    platform_set_file_browser(launcher_browser_frame);
    enter_page(PAGE_MENU);
    s_tab = TAB_GRAPHICS;
    s_mouse_focus = 0;
    s_choose_disc = 0;
    s_disc_status = DISC_NONE;
    snprintf(s_disc_detail, sizeof s_disc_detail, "No disc chosen.");
    if (g_settings_pc.disc_path[0])
        check_disc(g_settings_pc.disc_path, 0);
}

void launcher_shutdown()
{
    ui_image_free(&s_background);
    platform_set_file_browser(nullptr);
}

// --- Text ------------------------------------------------------------------

static ImFont* font_of(int font)
{
    return font == FONT_BOLD ? ui_font_bold() : ImGui::GetIO().FontDefault;
}

static ImVec2 text_size(int font, float size, const char* text)
{
    if (font == FONT_DISPLAY)
        return ui_display_text_size(size, text);
    return font_of(font)->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
}

static void text(ImDrawList* draw, int font, float size, ImVec2 at, ImU32 colour, const char* text)
{
    if (font == FONT_DISPLAY)
        ui_display_text(draw, size, at, colour, text);
    else
        draw->AddText(font_of(font), size, at, colour, text);
}

static void text_with_shadow(ImDrawList* draw, int font, float size, ImVec2 at, ImU32 colour, const char* label)
{
    float offset = std::max(1.0f, size / 20);
    text(draw, font, size, ImVec2(at.x + offset, at.y + offset), LAUNCHER_SHADOW, label);
    text(draw, font, size, at, colour, label);
}

// --- Items -----------------------------------------------------------------

// Gives the last item the keyboard focus, with the navigation cursor shown.
static void focus_last_item()
{
    ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
    GImGui->NavDisableHighlight = false;
    GImGui->NavDisableMouseHover = true;
}

// A line of the launcher's menus: an invisible button that the keyboard and
// controller navigate, drawn as a label in the display font with a green
// bar and glow while it is hot (hovered or focused). Returns 1 when chosen.
static int menu_item(const char* label, float size, float width, int enabled, int current)
{
    float s = s_scale;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::BeginDisabled(!enabled);
    int chosen = ImGui::InvisibleButton(label, ImVec2(width, 1.55f * size));
    ImGui::EndDisabled();
    int hovered = enabled && ImGui::IsItemHovered();
    if (hovered && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0) && !ImGui::IsItemFocused()) {
        ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
        s_mouse_focus = 1;
    }
    int hot = enabled && (hovered || ImGui::IsItemFocused());
    ImVec2 p0 = ImGui::GetItemRectMin();
    ImVec2 p1 = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    float inset = 0.22f * (p1.y - p0.y);
    if (hot) {
        draw->AddRectFilledMultiColor(p0, p1, IM_COL32(96, 230, 140, 52), IM_COL32(96, 230, 140, 0),
                                      IM_COL32(96, 230, 140, 0), IM_COL32(96, 230, 140, 52));
        draw->AddRectFilled(ImVec2(p0.x, p0.y + inset), ImVec2(p0.x + 4 * s, p1.y - inset), LAUNCHER_ACCENT);
    } else if (current) {
        draw->AddRectFilled(ImVec2(p0.x, p0.y + inset), ImVec2(p0.x + 4 * s, p1.y - inset), LAUNCHER_FAINTER);
    }
    ImU32 colour = !enabled ? IM_COL32(255, 255, 255, 60) : hot || current ? IM_COL32(255, 255, 255, 255) : LAUNCHER_FAINT;
    float height = text_size(FONT_DISPLAY, size, label).y;
    ImVec2 at(p0.x + (hot ? 24 : 18) * s, p0.y + (p1.y - p0.y - height) / 2);
    text_with_shadow(draw, FONT_DISPLAY, size, at, colour, label);
    return chosen;
}

// Key hints right-aligned so that they end at `right`: for each pair a key
// label in an outlined box, then what it does.
static void hints(ImDrawList* draw, float right, float y, const char* const (*pairs)[2], int count)
{
    float s = s_scale;
    float size = 14 * s;
    float x = right;
    for (int i = count - 1; i >= 0; i--) {
        const char* key = pairs[i][0];
        const char* action = pairs[i][1];
        ImVec2 action_size = text_size(FONT_REGULAR, size, action);
        text_with_shadow(draw, FONT_REGULAR, size, ImVec2(x - action_size.x, y), LAUNCHER_FAINT, action);
        ImVec2 key_size = text_size(FONT_BOLD, size, key);
        float box_right = x - action_size.x - 8 * s;
        float box_left = box_right - key_size.x - 14 * s;
        draw->AddRect(ImVec2(box_left, y - 3 * s), ImVec2(box_right, y + key_size.y + 3 * s),
                      IM_COL32(255, 255, 255, 120), 5 * s, 0, 1.2f * s);
        text(draw, FONT_BOLD, size, ImVec2(box_left + 7 * s, y), IM_COL32(255, 255, 255, 255), key);
        x = box_left - 22 * s;
    }
}

static int cancel_pressed()
{
    return ImGui::IsNavInputTest(ImGuiNavInput_Cancel, ImGuiInputReadMode_Pressed);
}

// --- Background ------------------------------------------------------------

static void draw_background(ImVec2 size)
{
    float s = s_scale;
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    ui_draw_image_cover(draw, &s_background, ImVec2(0, 0), size, PHOTO_FOCUS);
    if (s_page == PAGE_SETTINGS) {
        draw->AddRectFilled(ImVec2(0, 0), size, IM_COL32(3, 8, 6, 205));
        return;
    }
    float panel = 0.34f * size.x;
    float fade_end = 0.80f * size.x;
    draw->AddRectFilled(ImVec2(0, 0), ImVec2(panel, size.y), PANEL_DARK);
    draw->AddRectFilledMultiColor(ImVec2(panel, 0), ImVec2(fade_end, size.y), PANEL_DARK, IM_COL32(3, 8, 6, 0),
                                  IM_COL32(3, 8, 6, 0), PANEL_DARK);
    draw->AddRectFilledMultiColor(ImVec2(0, 0.62f * size.y), size, IM_COL32(0, 0, 0, 0), IM_COL32(0, 0, 0, 0),
                                  IM_COL32(0, 0, 0, 170), IM_COL32(0, 0, 0, 170));
    ImVec2 credit = text_size(FONT_REGULAR, 11 * s, PHOTO_CREDIT);
    text(draw, FONT_REGULAR, 11 * s, ImVec2(size.x - 14 * s - credit.x, size.y - 8 * s - credit.y), LAUNCHER_FAINTER,
         PHOTO_CREDIT);
}

// --- Menu page -------------------------------------------------------------

// The part of a path after its last "/" or "\".
static const char* file_name(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; p++) {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return name;
}

static ImU32 status_colour(int status)
{
    switch (status) {
    case DISC_UNREADABLE:
    case DISC_WRONG_GAME: return STATUS_RED;
    case DISC_OTHER_DUMP: return STATUS_YELLOW;
    case DISC_OK: return LAUNCHER_ACCENT;
    default: return LAUNCHER_FAINTER;
    }
}

static void draw_title(ImDrawList* draw, float m)
{
    float s = s_scale;
    text_with_shadow(draw, FONT_BOLD, 15 * s, ImVec2(m + 2 * s, 0.9f * m), LAUNCHER_ACCENT, "PC PORT");
    float y = 0.9f * m + 1.6f * 15 * s;
    text_with_shadow(draw, FONT_DISPLAY, 66 * s, ImVec2(m, y), LAUNCHER_WHITE, "CORVANE");
    text_with_shadow(draw, FONT_DISPLAY, 66 * s, ImVec2(m, y + 0.88f * 66 * s), LAUNCHER_ACCENT, "POOL");
}

static void draw_disc_status(ImDrawList* draw, ImVec2 size, float m)
{
    float s = s_scale;
    float line = size.y - m - 1.6f * 14 * s;
    draw->AddCircleFilled(ImVec2(m + 4 * s, line + 0.55f * 14 * s), 4 * s, status_colour(s_disc_status));
    text(draw, FONT_REGULAR, 14 * s, ImVec2(m + 16 * s, line), LAUNCHER_WHITE, s_disc_detail);
    const char* second = g_settings_pc.disc_path[0] ? file_name(g_settings_pc.disc_path) : NO_DISC_HINT;
    text(draw, FONT_REGULAR, 0.9f * 14 * s, ImVec2(m + 16 * s, line + 1.45f * 14 * s), LAUNCHER_FAINTER, second);
}

static int menu_page(ImVec2 size)
{
    float s = s_scale;
    float m = 52 * s;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw_title(draw, m);

    int can_play = playable(s_disc_status);
    int action = LAUNCHER_STAY;
    ImGui::SetCursorPosY(0.47f * size.y);
    ImGui::Indent(m - 18 * s);
    if (menu_item("PLAY", 30 * s, 360 * s, can_play, 0))
        action = LAUNCHER_PLAY;
    if (!s_focus && can_play)
        focus_last_item();
    if (menu_item("CHOOSE DISC", 30 * s, 360 * s, 1, 0))
        s_choose_disc = 1;
    if (!s_focus && !can_play)
        focus_last_item();
    if (menu_item("SETTINGS", 30 * s, 360 * s, 1, 0))
        enter_page(PAGE_SETTINGS);
    if (menu_item("QUIT", 30 * s, 360 * s, 1, 0))
        action = LAUNCHER_QUIT;
    ImGui::Unindent(m - 18 * s);

    draw_disc_status(draw, size, m);
    static const char* const HINTS[][2] = {{"Enter / A", "Select"}, {"Esc / B", "Quit"}};
    hints(draw, size.x - 0.6f * m, size.y - 0.75f * m, HINTS, 2);
    if (cancel_pressed())
        action = LAUNCHER_QUIT;
    return action;
}

// --- Settings page ---------------------------------------------------------

static int navigation_moved_vertically()
{
    ImGuiIO& io = ImGui::GetIO();
    static const int KEYS[] = {ImGuiKey_UpArrow, ImGuiKey_DownArrow, ImGuiKey_Tab};
    for (int key : KEYS) {
        if (ImGui::IsKeyPressed(io.KeyMap[key]))
            return 1;
    }
    static const ImGuiNavInput INPUTS[] = {ImGuiNavInput_DpadUp, ImGuiNavInput_DpadDown, ImGuiNavInput_LStickUp,
                                           ImGuiNavInput_LStickDown};
    for (ImGuiNavInput input : INPUTS) {
        if (ImGui::IsNavInputTest(input, ImGuiInputReadMode_Pressed))
            return 1;
    }
    return 0;
}

static void leave_settings()
{
    settings_save();
    enter_page(PAGE_MENU);
}

static void settings_panel(ImVec2 size, float m)
{
    float s = s_scale;
    ImGui::SetCursorPos(ImVec2(280 * s, 0.8f * m));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(6, 14, 10, 200));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 10 * s);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(22 * s, 16 * s));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(10 * s, 8 * s));
    ImVec2 panel(size.x - 280 * s - 0.6f * m, size.y - 0.8f * m - 1.45f * m);
    if (ImGui::BeginChild("panel", panel, false,
                          ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NavFlattened))
        settings_tab(s_tab);
    ImGui::EndChild();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
}

// The column of tabs, BACK and "Reset all" is walked up and down as a list:
// the library's own vertical move would often cut across into the panel.
// Returns the column item to focus this frame, or -1.
static int column_move()
{
    ImGuiContext& g = *GImGui;
    if (s_column_focus < 0 || !g.NavMoveSubmitted || (g.NavMoveDir != ImGuiDir_Up && g.NavMoveDir != ImGuiDir_Down))
        return -1;
    ImGui::NavMoveRequestCancel();
    int step = g.NavMoveDir == ImGuiDir_Down ? 1 : -1;
    return std::clamp(s_column_focus + step, 0, COLUMN_ITEMS - 1);
}

// Focus placed on a column item when the page starts or the column is walked.
static void column_focus(int item, int target)
{
    if (item == target)
        focus_last_item();
    if (ImGui::IsItemFocused())
        s_column_focus = item;
}

static void settings_page(ImVec2 size, int cancel_blocked)
{
    float s = s_scale;
    float m = 52 * s;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    text_with_shadow(draw, FONT_DISPLAY, 40 * s, ImVec2(m, 0.8f * m), LAUNCHER_WHITE, "SETTINGS");
    if (navigation_moved_vertically())
        s_mouse_focus = 0;

    int target = s_focus ? column_move() : s_tab;
    s_column_focus = -1;
    ImGui::SetCursorPosY(0.8f * m + 1.7f * 40 * s);
    ImGui::Indent(m - 18 * s);
    for (int tab = 0; tab < TAB_COUNT; tab++) {
        if (menu_item(TABS[tab], 22 * s, 200 * s, 1, tab == s_tab))
            s_tab = tab;
        column_focus(tab, target);
        if (ImGui::IsItemFocused() && !s_mouse_focus)
            s_tab = tab;
    }
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 16 * s);
    int back = menu_item("BACK", 22 * s, 200 * s, 1, 0);
    column_focus(COLUMN_BACK, target);
    ImGui::SetCursorPosY(size.y - 1.45f * m - 1.55f * 15.4f * s);
    if (menu_item("Reset all", 15.4f * s, 200 * s, 1, 0))
        settings_reset_all();
    column_focus(COLUMN_RESET, target);
    ImGui::Unindent(m - 18 * s);

    settings_panel(size, m);

    static const char* const HINTS[][2] = {{"Enter / A", "Select"}, {"Esc / B", "Back"}};
    hints(draw, size.x - 0.6f * m, size.y - 0.75f * m, HINTS, 2);
    // Esc closing an open list or ending an edit does only that.
    if (back || (!cancel_blocked && !s_esc_in_use && cancel_pressed()))
        leave_settings();
}

// --- Window ----------------------------------------------------------------

// The minimise and close buttons at the top right; 1 when close was clicked.
static int window_buttons(ImVec2 size)
{
    float s = s_scale;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    static const struct {
        const char* id;
        const char* glyph;
        float from_right;
        ImU32 hover;
    } BUTTONS[2] = {
        {"##minimise", "\xE2\x80\x93", 80, IM_COL32(255, 255, 255, 40)},
        {"##close", "\xC3\x97", 40, IM_COL32(196, 43, 28, 230)},
    };
    int close = 0;
    ImGui::PushItemFlag(ImGuiItemFlags_NoNav, true);
    for (int i = 0; i < 2; i++) {
        ImVec2 p0(size.x - BUTTONS[i].from_right * s, 0);
        ImGui::SetCursorPos(p0);
        int clicked = ImGui::InvisibleButton(BUTTONS[i].id, ImVec2(40 * s, 32 * s));
        int hovered = ImGui::IsItemHovered();
        if (hovered)
            draw->AddRectFilled(p0, ImVec2(p0.x + 40 * s, 32 * s), BUTTONS[i].hover);
        ImVec2 glyph = text_size(FONT_REGULAR, 20 * s, BUTTONS[i].glyph);
        text(draw, FONT_REGULAR, 20 * s, ImVec2(p0.x + (40 * s - glyph.x) / 2, (32 * s - glyph.y) / 2),
             hovered ? IM_COL32(255, 255, 255, 255) : LAUNCHER_FAINT, BUTTONS[i].glyph);
        if (clicked && i == 0)
            platform_minimize();
        if (clicked && i == 1)
            close = 1;
    }
    ImGui::PopItemFlag();
    return close;
}

// A click on no item moves the window.
static void drag_window()
{
    if (ImGui::IsMouseClicked(0) && !ImGui::IsAnyItemHovered() && !ImGui::IsAnyItemActive() &&
        ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
        platform_begin_window_drag();
}

// The open-file dialog runs between frames: the in-window browser draws
// frames of its own.
static void choose_disc()
{
    s_choose_disc = 0;
    char path[SETTINGS_PATH_SIZE];
    ui_abandon_frame();
    int chosen = platform_open_file_dialog(path, (int)sizeof path);
    ui_begin_frame();
    if (chosen)
        check_disc(path, 1);
    s_focus = 0;
}

void launcher_choose_disc(const char* path)
{
    check_disc(path, 1);
}

int launcher_disc_playable()
{
    return playable(s_disc_status);
}

static void take_dropped_file()
{
    char path[SETTINGS_PATH_SIZE];
    if (platform_take_dropped_file(path, (int)sizeof path))
        check_disc(path, 1);
}

int launcher_frame()
{
    if (s_choose_disc)
        choose_disc();
    int cancel_blocked = settings_capture_upkeep();
    // The UI's own units, which are pixels unless the desktop scales windows.
    ImVec2 size = ImGui::GetIO().DisplaySize;
    float dpi = platform_dpi_scale();
    float k = launcher_scale_factor((int)size.x, (int)size.y, dpi);
    s_scale = k * dpi;
    s_in_launcher = 1;
    ImGuiStyle style = ImGui::GetStyle();
    ImGui::GetStyle().ScaleAllSizes(k);
    ImFont* font = ImGui::GetIO().FontDefault;
    float font_scale = font->Scale;
    font->Scale = font_scale * k;
    ImGui::PushFont(font);

    take_dropped_file();
    draw_background(size);

    float s = s_scale;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 2 * s));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("launcher", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleVar(3);
    if (!s_focus)
        ImGui::SetWindowFocus();
    int page = s_page;
    int action = LAUNCHER_STAY;
    if (page == PAGE_MENU)
        action = menu_page(size);
    else
        settings_page(size, cancel_blocked);
    if (s_page == page)
        s_focus = 1;
    if (window_buttons(size))
        action = LAUNCHER_QUIT;
    drag_window();
    s_esc_in_use = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel) ||
                   ImGui::IsAnyItemActive();
    ImGui::End();

    ImGui::PopFont();
    font->Scale = font_scale;
    ImGui::GetStyle() = style;
    s_in_launcher = 0;
    return action;
}
