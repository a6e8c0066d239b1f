/*
 * Draws the five settings tabs straight into g_settings_pc, for the launcher's settings page and
 * for the in-game settings window, and captures keys and controller inputs for the button
 * bindings. Window mode, size and vsync are pushed to the game window through apply_window_config
 * while a game runs; outside a game they are only stored. A binding button starts a capture,
 * poll_capture (run by the controls tab each frame) ends it, and settings_capture_upkeep must run
 * at the start of every frame. That upkeep drops a capture whose tab was not drawn in the previous
 * frame, waits until the ending input is released, and turns keyboard and controller navigation
 * off meanwhile. settings_screen puts the tabs in a scrolling area above Close and Reset all.
 */
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "launcher/settings.h"
#include "launcher/ui/controls.h"
#include "launcher/ui/launcher.h"
#include "launcher/ui/launcher_parts.h"
#include "launcher/ui/ui.h"
#include "platform/sdl/platform_sdl.h"

// The five settings tabs, shared by the launcher's settings page and the
// in-game settings window, and the capture of keys and controller inputs
// for the button bindings.

enum { PLAYERS = 2 };

// One entry of the window-size combo, in pixels.
struct WindowSize {
    int width, height;
};

// Labelled 4:3 when width * 3 == height * 4 (1440 x 1080: 4320 == 4320), otherwise 16:9; the order
// here is the order shown.
static const WindowSize WINDOW_SIZES[] = {
    {960, 720}, {1280, 960}, {1440, 1080}, {1920, 1440}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440},
};

static const char* const TAB_TITLES[TAB_COUNT] = {"Graphics", "Controls", "Sound", "Gameplay", "Saves"};

static int s_capture_player = -1;  // the player whose binding is being captured, -1 when none
static int s_capture_button;       // PsxButton
static int s_capture_pad;          // 1: a controller input is awaited, 0: a key
// Restamped by poll_capture on every frame the controls tab is drawn; settings_capture_upkeep
// compares it with the current frame to find an abandoned capture.
static int s_capture_frame;        // the UI frame in which the controls tab last ran
static int s_capture_release;      // a capture ended: navigation waits until its input is let go

// Every pixel size in the tabs is multiplied by this, so the layout follows the launcher scale or
// the DPI scale.
static float scale()
{
    return launcher_draw_scale();
}

// --- Rows ------------------------------------------------------------------

static void section(const char* title)
{
    // A little space above the heading before it is drawn at the cursor.
    ImGui::Dummy(ImVec2(0, 4 * scale()));
    float size = 0.9f * ImGui::GetFontSize();
    ImVec2 at = ImGui::GetCursorScreenPos();
    ui_display_text(ImGui::GetWindowDrawList(), size, at, LAUNCHER_ACCENT, title);
    // The heading is drawn on the draw list at the cursor and does not move it; this Dummy of the
    // measured size moves the cursor past it.
    ImGui::Dummy(ui_display_text_size(size, title));
    ImGui::Separator();
}

// A row's label; the control follows at the control column.
static void row(const char* label)
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    // Every control starts at the same column, 190 scaled pixels in, and stretches to the right
    // edge.
    ImGui::SameLine(190 * scale());
    ImGui::SetNextItemWidth(-FLT_MIN);
}

static void faint_text(const char* text)
{
    ImGui::PushStyleColor(ImGuiCol_Text, LAUNCHER_FAINT);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

static void paragraph(const char* text)
{
    ImGui::Spacing();
    ImGui::PushStyleColor(ImGuiCol_Text, LAUNCHER_FAINT);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

// A compact check box (three quarters of a frame high, centred in a row of
// the normal height) storing 0 or 1, with an optional faint note after it.
// Returns 1 when it changed.
static int check(const char* label, int* value, const char* note = nullptr)
{
    ImGuiStyle& style = ImGui::GetStyle();
    float frame = ImGui::GetFrameHeight();
    // Padding that makes the box three quarters of a frame high: with a 16 px font and a 22 px
    // frame, pad = (16.5 - 16) / 2 = 0.25 and the box is 16.5 px; it is clamped to 0 when the font
    // is already taller than that.
    float pad = std::max(0.0f, (0.75f * frame - ImGui::GetFontSize()) / 2);
    float top = ImGui::GetCursorPosY();
    // Moves the smaller box down by FramePadding.y - pad, which leaves the same gap above and
    // below it within a normal row.
    ImGui::SetCursorPosY(top + style.FramePadding.y - pad);
    bool on = *value != 0;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(pad, pad));
    int changed = ImGui::Checkbox(label, &on);
    ImGui::PopStyleVar();
    if (changed)
        *value = on ? 1 : 0;
    if (note) {
        // On the row's text line (the row's label set its baseline).
        ImGui::SameLine();
        ImGui::SetCursorPosY(top);
        faint_text(note);
    }
    // Puts the cursor one full row below the start, whatever the note's SameLine or the shrunk box
    // left, so the rows that follow keep the normal height.
    ImGui::SetCursorPosY(top + frame + style.ItemSpacing.y);
    return changed;
}

// The game window follows its settings at once while a game runs.
static void apply_window_config()
{
    if (!launcher_in_game())
        return;
    PlatformConfig config = {g_settings_pc.window_width, g_settings_pc.window_height, g_settings_pc.window_mode,
                             g_settings_pc.vsync};
    platform_apply_config(&config);
}

void settings_reset_all()
{
    // The disc path is copied from the current settings into the defaults before they replace
    // everything, so the chosen disc survives a reset.
    Settings defaults;
    settings_defaults(&defaults);
    memcpy(defaults.disc_path, g_settings_pc.disc_path, sizeof defaults.disc_path);
    g_settings_pc = defaults;
    apply_window_config();
}

// --- Graphics --------------------------------------------------------------

static void window_size_row()
{
    Settings& s = g_settings_pc;
    row("Window size");
    // In borderless mode the size combo is greyed out; the stored size is kept.
    ImGui::BeginDisabled(s.window_mode == WINDOW_MODE_BORDERLESS);
    char preview[48];
    snprintf(preview, sizeof preview, "%d \xC3\x97 %d", s.window_width, s.window_height);
    if (ImGui::BeginCombo("##window_size", preview)) {
        for (const WindowSize& size : WINDOW_SIZES) {
            char label[48];
            snprintf(label, sizeof label, "%d \xC3\x97 %d%s", size.width, size.height,
                     size.width * 3 == size.height * 4 ? "  (4:3)" : "  (16:9)");
            bool selected = size.width == s.window_width && size.height == s.window_height;
            if (ImGui::Selectable(label, selected)) {
                s.window_width = size.width;
                s.window_height = size.height;
                apply_window_config();
            }
            // Keyboard or controller navigation opens the list on the current size.
            if (selected)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
}

static void graphics_tab()
{
    Settings& s = g_settings_pc;
    section("DISPLAY");
    row("Display mode");
    // The chosen item's index is stored as window_mode, with the first item as 0.
    if (ImGui::Combo("##display_mode", &s.window_mode, "Window\0Fullscreen (borderless)\0"))
        apply_window_config();
    window_size_row();
    row("Vsync");
    if (check("##vsync", &s.vsync))
        apply_window_config();

    section("PICTURE");
    row("Internal resolution");
    char format[64];
    // The doubled %% leaves a %d for the slider's value; the pixel size comes from the scale
    // before this frame's slider, e.g. scale 3 gives 960 x 720, so a change shows on the next
    // frame.
    snprintf(format, sizeof format, "%%d\xC3\x97    (%d \xC3\x97 %d)", 320 * s.internal_scale, 240 * s.internal_scale);
    ImGui::SliderInt("##internal_scale", &s.internal_scale, 1, SETTINGS_MAX_SCALE, format,
                     ImGuiSliderFlags_AlwaysClamp);
    row("Aspect ratio");
    ImGui::Combo("##aspect", &s.aspect, "4:3 (original)\0Stretched\0");
    row("Picture filter");
    ImGui::Combo("##video_filter", &s.video_filter,
                 "Sharp pixels\0Bilinear (smooth scaling)\0CRT (tube TV)\0Soft TV (GTU-like)\0");

    section("3D");
    row("Precise vertices");
    check("##precise_vertices", &s.precise_vertices, "no PS1 \"wobble\", perspective-correct textures");
    row("Smooth 3D textures");
    // Smooth 3D textures can be changed only while precise vertices are on.
    ImGui::BeginDisabled(!s.precise_vertices);
    check("##texture_filtering", &s.texture_filtering, "balls, table, cue");
    ImGui::EndDisabled();
    row("Round balls");
    // Round balls can be changed while precise vertices are on or the internal scale is at least
    // 2.
    ImGui::BeginDisabled(!s.precise_vertices && s.internal_scale < 2);
    check("##smooth_balls", &s.smooth_balls, "redrawn as sharp spheres");
    ImGui::EndDisabled();
    paragraph("The internal resolution is drawn in software on all cores; high values need a fast processor. "
              "Everything here can be changed during the game with F1.");
}

// --- Controls --------------------------------------------------------------

// The controller slot the player plays with, when one is connected; else -1.
static int player_controller(int player)
{
    // -1 both when the player has no controller slot and when that slot is disconnected.
    int slot = controls_player_pad(player);
    return slot >= 0 && input_pad_connected(slot) ? slot : -1;
}

static int input_held()
{
    // True while any key or any input on any controller slot is down, so a capture's release is
    // awaited on every device.
    for (int vk = 1; vk < INPUT_KEY_COUNT; vk++) {
        if (input_key_down(vk))
            return 1;
    }
    for (int slot = 0; slot < INPUT_PAD_SLOTS; slot++) {
        for (int input = 0; input < PAD_INPUT_COUNT; input++) {
            if (input_pad_down(slot, input))
                return 1;
        }
    }
    return 0;
}

int settings_capturing()
{
    return s_capture_player >= 0;
}

// Keys and controller buttons steer the UI only while no capture needs them.
static void update_navigation()
{
    ImGuiIO& io = ImGui::GetIO();
    const ImGuiConfigFlags NAVIGATION = ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    // While a capture runs or its input is still held, navigation is off, so the key or button
    // being bound does not also move the focus, activate an item or cancel.
    if (s_capture_player >= 0 || s_capture_release) {
        io.ConfigFlags &= ~NAVIGATION;
    } else if ((io.ConfigFlags & NAVIGATION) != NAVIGATION) {
        // The library hid the focus while navigation was off: show it again
        // on the binding, so that Enter or A works there at once.
        io.ConfigFlags |= NAVIGATION;
        GImGui->NavDisableHighlight = false;
    }
}

static void start_capture(int player, int button, int pad)
{
    s_capture_player = player;
    s_capture_button = button;
    s_capture_pad = pad;
    // Stamped now so that settings_capture_upkeep on the next frame does not see the capture as
    // abandoned; navigation is turned off in this same frame.
    s_capture_frame = ImGui::GetFrameCount();
    update_navigation();
}

static void end_capture()
{
    s_capture_player = -1;
    // Navigation stays off until input_held reports nothing down.
    s_capture_release = 1;
}

int settings_capture_upkeep()
{
    // A capture whose tab is no longer shown is dropped.
    if (s_capture_player >= 0 && s_capture_frame < ImGui::GetFrameCount() - 1)
        end_capture();
    if (s_capture_release && !input_held())
        s_capture_release = 0;
    update_navigation();
    return s_capture_player >= 0 || s_capture_release;
}

void launcher_assign_binding(int table[PSX_BUTTON_COUNT], int button, int value)
{
    if (button < 0 || button >= PSX_BUTTON_COUNT)
        return;
    // Swap rule: with A bound to 1 and B to 2, binding 2 to A gives B the old 1 and A the 2; every
    // other button holding the value gets the old binding, and rebinding the same value changes
    // nothing.
    int old = table[button];
    for (int b = 0; b < PSX_BUTTON_COUNT; b++) {
        if (b != button && table[b] == value)
            table[b] = old;
    }
    table[button] = value;
}

// Ends a capture on the next new key, or the next new input of the player's
// controller; Esc cancels either.
static void poll_capture()
{
    // Stamped even without a capture, so the stamp reflects the last frame the controls tab ran.
    s_capture_frame = ImGui::GetFrameCount();
    if (s_capture_player < 0)
        return;
    ControllerConfig* c = &g_settings_pc.players[s_capture_player];
    int key = input_new_key();
    // Esc is checked first, so it can never be bound as a key, and it cancels a controller capture
    // too.
    if (key == VK_ESCAPE) {
        end_capture();
    } else if (!s_capture_pad) {
        if (key) {
            launcher_assign_binding(c->keys, s_capture_button, key);
            end_capture();
        }
    } else {
        int slot = player_controller(s_capture_player);
        // Without a connected controller the capture stays open, showing its message, until Esc or
        // until the tab stops being drawn.
        int input = slot >= 0 ? input_new_pad_input(slot) : PAD_NONE;
        if (input != PAD_NONE) {
            launcher_assign_binding(c->pad, s_capture_button, input);
            end_capture();
        }
    }
}

static const char* device_name(int device, char* text, int size)
{
    switch (device) {
    case DEVICE_NONE: return "None";
    case DEVICE_KEYBOARD: return "Keyboard";
    case DEVICE_AUTO: return "Automatic";
    default:
        // Any other device value is shown as a numbered controller whose connection is checked at
        // slot device - 1.
        snprintf(text, (size_t)size, "Controller %d%s", device,
                 input_pad_connected(device - 1) ? "  (connected)" : "");
        return text;
    }
}

static void device_row(int player)
{
    ControllerConfig& c = g_settings_pc.players[player];
    row("Device");
    char preview[48];
    if (ImGui::BeginCombo("##device", device_name(c.device, preview, (int)sizeof preview))) {
        // Offers every value from DEVICE_NONE to DEVICE_AUTO inclusive, the numbered controllers
        // included.
        for (int device = DEVICE_NONE; device <= DEVICE_AUTO; device++) {
            char label[48];
            bool selected = device == c.device;
            if (ImGui::Selectable(device_name(device, label, (int)sizeof label), selected))
                c.device = device;
            if (selected)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
}

static void controller_status(int player)
{
    int device = g_settings_pc.players[player].device;
    int slot = player_controller(player);
    char text[96];
    if (slot >= 0) {
        snprintf(text, sizeof text, "Controller %d connected \xE2\x80\x93 the mapping below is used.", slot + 1);
        ImGui::PushStyleColor(ImGuiCol_Text, ACCENT_V4);
        ImGui::TextUnformatted(text);
        ImGui::PopStyleColor();
    } else if (device >= DEVICE_PAD_1) {
        // Only player 1 on Automatic falls back to the keyboard.
        snprintf(text, sizeof text, "No controller connected%s.",
                 player == 0 && device == DEVICE_AUTO ? " \xE2\x80\x93 the keyboard is used" : "");
        faint_text(text);
    }
}

static void binding_button(int player, int button, int pad, const char* label)
{
    // The pad flag tells the keyboard and controller buttons of one row apart.
    ImGui::PushID(pad);
    if (ImGui::Button(label, ImVec2(-FLT_MIN, 0)))
        start_capture(player, button, pad);
    ImGui::PopID();
}

static void bindings_table(int player)
{
    ControllerConfig& c = g_settings_pc.players[player];
    if (!ImGui::BeginTable("map", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchSame))
        return;
    ImGui::TableSetupColumn("PS1 button", ImGuiTableColumnFlags_WidthFixed, 110 * scale());
    ImGui::TableSetupColumn("Keyboard");
    ImGui::TableSetupColumn("Controller");
    ImGui::TableHeadersRow();
    int has_controller = player_controller(player) >= 0;
    for (int b = 0; b < PSX_BUTTON_COUNT; b++) {
        ImGui::PushID(b);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(controls_psx_button_name(b));
        int capturing = s_capture_player == player && s_capture_button == b;
        ImGui::TableNextColumn();
        char label[96];
        // The ### part keeps the button's ID the same while its text switches to the prompt.
        snprintf(label, sizeof label, "%s###key",
                 capturing && !s_capture_pad ? "Press a key\xE2\x80\xA6 (Esc cancels)" : input_key_name(c.keys[b]));
        binding_button(player, b, 0, label);
        ImGui::TableNextColumn();
        const char* pad_label = input_pad_input_name(c.pad[b]);
        if (capturing && s_capture_pad)
            pad_label = has_controller ? "Press a controller button\xE2\x80\xA6" : "No controller connected";
        snprintf(label, sizeof label, "%s###pad", pad_label);
        binding_button(player, b, 1, label);
        ImGui::PopID();
    }
    ImGui::EndTable();
}

static void player_controls(int player)
{
    ControllerConfig& c = g_settings_pc.players[player];
    device_row(player);
    controller_status(player);
    bindings_table(player);
    // Placed without a row label, so it starts at the left edge.
    check("The left stick also moves the directions", &c.stick_as_dpad);
    if (ImGui::Button("Auto-map controller"))
        settings_default_pad(&c);
    ImGui::SameLine();
    if (ImGui::Button("Keyboard defaults"))
        settings_default_keys(&c, player);
}

static void controls_tab()
{
    // Polled before drawing so a binding made this frame already shows in the table; it runs
    // whichever player's tab is open.
    poll_capture();
    if (!ImGui::BeginTabBar("players"))
        return;
    for (int player = 0; player < PLAYERS; player++) {
        char label[16];
        snprintf(label, sizeof label, "Player %d", player + 1);
        if (ImGui::BeginTabItem(label)) {
            ImGui::PushID(player);
            player_controls(player);
            ImGui::PopID();
            ImGui::EndTabItem();
        }
    }
    ImGui::EndTabBar();
}

// --- Sound, gameplay, saves ------------------------------------------------

static void sound_tab()
{
    Settings& s = g_settings_pc;
    section("VOLUME");
    const struct {
        const char* label;
        const char* id;
        int* value;
    } VOLUMES[] = {
        {"Master", "##master", &s.volume_master},
        {"Music", "##music", &s.volume_music},
        {"Sound effects", "##effects", &s.volume_effects},
    };
    for (const auto& volume : VOLUMES) {
        row(volume.label);
        ImGui::SliderInt(volume.id, volume.value, 0, 100, "%d %%", ImGuiSliderFlags_AlwaysClamp);
    }
    paragraph("Heard at once in the game (F1). Music = sequences played endlessly (the tunes), effects = "
              "everything else.");
}

static void gameplay_tab()
{
    Settings& s = g_settings_pc;
    section("GAME");
    row("Skip the intro");
    check("##skip_intro", &s.skip_intro, "the Tessaly and Brackwater logos");
    row("Fast forward");
    check("##cpu_fast_forward", &s.cpu_fast_forward, "press Triangle / Y");
    paragraph("One press while the computer is at the table, after your shot while the balls roll, or in the lag "
              "(banking) once both balls are shot: the game runs as fast as it can (without sound) until your "
              "turn or until the balls stop. Another press stops it.");
}

static void saves_tab()
{
    section("MEMORY CARD");
    row("File");
    ImGui::InputText("##memcard_path", g_settings_pc.memcard_path, sizeof g_settings_pc.memcard_path);
    paragraph("A relative path starts from ~/.local/share/corvane-pool ($XDG_DATA_HOME/corvane-pool when it is "
              "set), or from the program's folder when settings.ini lies beside the program.");
}

void settings_tab(int tab)
{
    switch (tab) {
    case TAB_GRAPHICS: graphics_tab(); break;
    case TAB_CONTROLS: controls_tab(); break;
    case TAB_SOUND: sound_tab(); break;
    case TAB_GAMEPLAY: gameplay_tab(); break;
    case TAB_SAVES: saves_tab(); break;
    }
}

// --- In-game settings ------------------------------------------------------

int settings_screen()
{
    // Its result is not needed here: Close checks settings_capturing itself.
    settings_capture_upkeep();
    float s = scale();
    ImGuiStyle& style = ImGui::GetStyle();
    // The tabs scroll; the buttons below them stay in view.
    float footer = ImGui::GetFrameHeight() + 2 * style.ItemSpacing.y + 1;
    if (ImGui::BeginTabBar("settings")) {
        for (int tab = 0; tab < TAB_COUNT; tab++) {
            if (ImGui::BeginTabItem(TAB_TITLES[tab])) {
                if (ImGui::BeginChild("tab", ImVec2(0, -footer), false, ImGuiWindowFlags_NavFlattened))
                    settings_tab(tab);
                // EndChild is called whether or not BeginChild returned true.
                ImGui::EndChild();
                ImGui::EndTabItem();
            }
        }
        ImGui::EndTabBar();
    }
    ImGui::Separator();
    int open = 1;
    // Close is ignored while a capture runs; otherwise the settings are saved before the window
    // reports itself closed.
    if (ImGui::Button("Close", ImVec2(160 * s, 0)) && !settings_capturing()) {
        settings_save();
        open = 0;
    }
    ImGui::SameLine();
    // Applies at once and is saved only when Close is pressed.
    if (ImGui::Button("Reset all"))
        settings_reset_all();
    return open;
}
