#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>
#include <stdio.h>
#include <string.h>

#include "launcher/ui/launcher_parts.h"
#include "launcher/ui/ui.h"
#include "platform/file_dialog.h"
#include "platform/sdl/platform_sdl.h"

// The in-window file browser, for desktops where no file chooser of their
// own can be started: the folder's entries in a list, a filter, Up, Open and
// Cancel. A click selects, a double click, Enter or the controller's A
// opens a folder or chooses a file.

static int s_selected = -1;
static int s_focus;                         // the list's focus has been placed
static char s_folder[FILE_DIALOG_PATH_MAX];  // the folder s_selected belongs to
static int s_last_frame = -1;               // the UI frame the browser last drew, -1 when closed

static void folder_changed(const FileBrowser* browser)
{
    snprintf(s_folder, sizeof s_folder, "%s", browser->folder);
    s_selected = browser->count > 0 ? 0 : -1;
    s_focus = 0;
}

// 1 with the path when a file was chosen; a folder is opened instead.
static int open_entry(FileBrowser* browser, int index, char* path, int size)
{
    int result = file_browser_choose(browser, index, path, size);
    if (result == 0)
        folder_changed(browser);
    return result == 1;
}

static int entry_list(FileBrowser* browser, char* path, int size, float height)
{
    int chosen = 0;
    ImGui::BeginChild("entries", ImVec2(0, height), true, ImGuiWindowFlags_NavFlattened);
    for (int i = 0; i < browser->count && !chosen; i++) {
        const FileBrowserEntry& entry = browser->entries[i];
        char label[FILE_BROWSER_NAME + 16];
        snprintf(label, sizeof label, "%s%s##%d", entry.name, entry.is_folder ? "/" : "", i);
        int pressed = ImGui::Selectable(label, i == s_selected, ImGuiSelectableFlags_AllowDoubleClick);
        if (!s_focus && i == s_selected) {
            // The window's own first focus too, when it has just appeared.
            ImGui::SetItemDefaultFocus();
            ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
            GImGui->NavDisableHighlight = false;
            s_focus = 1;
        }
        if (!pressed)
            continue;
        s_selected = i;
        if (ImGui::IsMouseDoubleClicked(0) || GImGui->NavActivateId == ImGui::GetItemID())
            chosen = open_entry(browser, i, path, size);
    }
    if (browser->truncated)
        ImGui::TextDisabled("(more entries not shown)");
    ImGui::EndChild();
    return chosen;
}

static int draw_browser(FileBrowser* browser, char* path, int size)
{
    float s = platform_dpi_scale();
    ImGuiStyle& style = ImGui::GetStyle();
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(24 * s, 20 * s));
    ImGui::Begin("browser", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    // A new folder, or the browser opened again, starts at its first entry.
    if (strcmp(s_folder, browser->folder) != 0 || ImGui::GetFrameCount() != s_last_frame + 1)
        folder_changed(browser);
    s_last_frame = ImGui::GetFrameCount();

    float title = 28 * s;
    ui_display_text(ImGui::GetWindowDrawList(), title, ImGui::GetCursorScreenPos(), LAUNCHER_WHITE,
                    FILE_DIALOG_TITLE);
    ImGui::Dummy(ImVec2(0, title * 1.3f));
    ImGui::PushStyleColor(ImGuiCol_Text, LAUNCHER_FAINT);
    ImGui::TextUnformatted(browser->folder);
    ImGui::PopStyleColor();

    if (ImGui::Button("Up") && file_browser_up(browser))
        folder_changed(browser);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    int filter = browser->filter;
    if (ImGui::Combo("##filter", &filter, FILE_DIALOG_DISC_IMAGES "\0" FILE_DIALOG_ALL_FILES "\0")) {
        file_browser_set_filter(browser, filter);
        folder_changed(browser);
    }

    float footer = ImGui::GetFrameHeight() + style.ItemSpacing.y;
    int result = entry_list(browser, path, size, ImGui::GetContentRegionAvail().y - footer);
    ImGui::BeginDisabled(s_selected < 0 || s_selected >= browser->count);
    if (ImGui::Button("Open", ImVec2(120 * s, 0)) && !result)
        result = open_entry(browser, s_selected, path, size);
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(120 * s, 0)) ||
        ImGui::IsNavInputTest(ImGuiNavInput_Cancel, ImGuiInputReadMode_Pressed))
        result = -1;
    ImGui::End();
    return result;
}

int launcher_browser_frame(FileBrowser* browser, char* path, int size)
{
    platform_clear(0x0D1712);
    ui_begin_frame();
    int result = draw_browser(browser, path, size);
    ui_end_frame();
    if (result)
        s_last_frame = -1;  // the next browsing starts afresh
    return result;
}
