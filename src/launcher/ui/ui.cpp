/*
 * Runs Dear ImGui on the platform's SDL window and OpenGL context, and gives the launcher its
 * fonts, colours, images and cropped image drawing. ui_init needs the platform window: it creates
 * the context, bakes fonts and style at the platform DPI scale, forwards SDL events through the
 * platform hook and builds the render objects of ui_video.cpp, and ui_shutdown undoes this in
 * reverse. Each frame runs ui_begin_frame, then either ui_end_frame or ui_abandon_frame. Images
 * are decoded by stb_image into mip-mapped textures and drawn cropped by ui_cover_uv under the
 * trilinear sampler.
 */
#include "launcher/ui/ui.h"

#include <SDL2/SDL.h>
#include <imgui/backends/imgui_impl_opengl3.h>
#include <imgui/backends/imgui_impl_sdl.h>
#include <stb_image.h>
#include <float.h>
#include <sys/stat.h>

#include <algorithm>

#include "launcher/ui/ui_render.h"
#include "launcher/ui/ui_resources.h"
#include "platform/sdl/gl.h"
#include "platform/sdl/platform_sdl.h"


// The fonts come from Debian's fonts-open-sans, at its fixed place: a font
// file is parsed without range checks, so only installed files are read.
#define FONT_FOLDER "/usr/share/fonts/truetype/open-sans/"
static const char* const FONT_REGULAR = FONT_FOLDER "OpenSans-Regular.ttf";
static const char* const FONT_BOLD = FONT_FOLDER "OpenSans-Bold.ttf";
static const char* const FONT_DISPLAY = FONT_FOLDER "OpenSans-CondBold.ttf";

static const float FONT_SIZE = 18.0f;
static const float FALLBACK_FONT_SIZE = 13.0f;
// The display font also serves the launcher's titles, up to some 66 pixels
// at a scale of 1: a second, larger rasterisation keeps them crisp.
static const float DISPLAY_LARGE_SIZE = 54.0f;

// Latin-1, the dashes and the ellipsis the texts use.
static const ImWchar GLYPH_RANGES[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2026, 0x2026, 0};

static ImFont* s_font_bold;
static ImFont* s_font_display;
static ImFont* s_font_display_large;
// Read once per ui_init, and font and style sizes are baked from it, so a changed scale only takes
// effect after ui_shutdown and ui_init.
static float s_dpi_scale = 1.0f;
static int s_started;

static int file_exists(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

static ImFont* load_font(const char* path, float size)
{
    if (!file_exists(path))
        return nullptr;
    return ImGui::GetIO().Fonts->AddFontFromFileTTF(path, size, nullptr, GLYPH_RANGES);
}

// The fallback chain runs regular to the built-in font, bold to regular, and display to bold. The
// large display face is loaded only when the normal one was, so otherwise it stays null. At scale
// 2 the faces are 36 pixels and the large one 108.
static void load_fonts(float scale)
{
    ImGuiIO& io = ImGui::GetIO();
    ImFont* regular = load_font(FONT_REGULAR, FONT_SIZE * scale);
    if (!regular) {
        ImFontConfig config;
        config.SizePixels = FALLBACK_FONT_SIZE * scale;
        regular = io.Fonts->AddFontDefault(&config);
    }
    s_font_bold = load_font(FONT_BOLD, FONT_SIZE * scale);
    if (!s_font_bold)
        s_font_bold = regular;
    s_font_display = load_font(FONT_DISPLAY, FONT_SIZE * scale);
    s_font_display_large = s_font_display ? load_font(FONT_DISPLAY, DISPLAY_LARGE_SIZE * scale) : nullptr;
    if (!s_font_display)
        s_font_display = s_font_bold;
    io.FontDefault = regular;
}

// StyleColorsDark resets every colour first, then each line overrides one slot. Sizes are written
// for a scale of 1 and ScaleAllSizes multiplies them, so FramePadding 10 x 6 becomes 15 x 9 at
// 1.5.
static void apply_style(float scale)
{
    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 6;
    style.FrameRounding = 4;
    style.GrabRounding = 4;
    style.FramePadding = ImVec2(10, 6);
    style.ItemSpacing = ImVec2(10, 8);
    ImVec4* c = style.Colors;
    c[ImGuiCol_WindowBg] = ImVec4(0.05f, 0.09f, 0.07f, 1.0f);
    c[ImGuiCol_PopupBg] = ImVec4(0.06f, 0.10f, 0.08f, 0.97f);
    c[ImGuiCol_FrameBg] = ImVec4(0.16f, 0.20f, 0.18f, 1.0f);
    c[ImGuiCol_FrameBgHovered] = ImVec4(0.19f, 0.26f, 0.22f, 1.0f);
    c[ImGuiCol_FrameBgActive] = ImVec4(0.14f, 0.38f, 0.24f, 1.0f);
    c[ImGuiCol_CheckMark] = ImVec4(0.40f, 0.90f, 0.55f, 1.0f);
    c[ImGuiCol_SliderGrab] = ImVec4(0.30f, 0.75f, 0.45f, 1.0f);
    c[ImGuiCol_SliderGrabActive] = ImVec4(0.45f, 0.95f, 0.60f, 1.0f);
    c[ImGuiCol_Button] = ImVec4(0.15f, 0.20f, 0.17f, 1.0f);
    c[ImGuiCol_ButtonHovered] = ImVec4(0.13f, 0.46f, 0.27f, 1.0f);
    c[ImGuiCol_ButtonActive] = ImVec4(0.10f, 0.36f, 0.21f, 1.0f);
    c[ImGuiCol_Header] = ImVec4(0.10f, 0.42f, 0.24f, 0.7f);
    c[ImGuiCol_HeaderHovered] = ImVec4(0.14f, 0.55f, 0.31f, 0.8f);
    c[ImGuiCol_Separator] = ImVec4(1.0f, 1.0f, 1.0f, 0.1f);
    c[ImGuiCol_TabHovered] = ImVec4(0.14f, 0.55f, 0.31f, 1.0f);
    c[ImGuiCol_Tab] = ImVec4(0.08f, 0.30f, 0.18f, 1.0f);
    c[ImGuiCol_TabActive] = ImVec4(0.12f, 0.48f, 0.27f, 1.0f);
    c[ImGuiCol_TableHeaderBg] = ImVec4(0.10f, 0.14f, 0.12f, 1.0f);
    c[ImGuiCol_TableRowBgAlt] = ImVec4(1.0f, 1.0f, 1.0f, 0.03f);
    c[ImGuiCol_NavHighlight] = ImVec4(0.38f, 0.90f, 0.55f, 0.9f);
    style.ScaleAllSizes(scale);
}

static void forward_event(const SDL_Event* event)
{
    ImGui_ImplSDL2_ProcessEvent(event);
}

void ui_init()
{
    if (s_started || !platform_window())
        return;
    s_dpi_scale = platform_dpi_scale();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No ini file, so window positions and sizes are neither read nor saved.
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    load_fonts(s_dpi_scale);
    apply_style(s_dpi_scale);
    // The library's controller navigation reads SDL's game controllers.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    ImGui_ImplSDL2_InitForOpenGL(platform_window(), platform_gl_context());
    ImGui_ImplOpenGL3_Init("#version 330 core");
    platform_set_message_hook(forward_event);
    ui_render_init();
    s_started = 1;
}

void ui_shutdown()
{
    if (!s_started)
        return;
    // The reverse of ui_init: the hook goes first so no event reaches a backend being shut down,
    // and the render objects are freed before the backends go.
    platform_set_message_hook(nullptr);
    ui_render_shutdown();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The fonts belonged to the destroyed context's atlas, so their pointers are cleared rather
    // than left dangling.
    s_font_bold = s_font_display = s_font_display_large = nullptr;
    s_started = 0;
}

// Enter selects the focused item as Space does; the library keeps Enter for
// starting text input, which it still does. Not while text is being typed.
static void enter_selects()
{
    ImGuiIO& io = ImGui::GetIO();
    if (!(io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard) || io.WantTextInput)
        return;
    // KeysDown is indexed by SDL scancode here. NavInputs must be written before ImGui::NewFrame,
    // which reads it, so ui_begin_frame calls this between the backend's NewFrame and the
    // library's.
    if (io.KeysDown[SDL_SCANCODE_RETURN] || io.KeysDown[SDL_SCANCODE_KP_ENTER])
        io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
}

void ui_begin_frame()
{
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    enter_selects();
    ImGui::NewFrame();
}

// Closes the frame with EndFrame and no Render, so its widgets are never drawn, and no more may be
// submitted until ui_begin_frame.
void ui_abandon_frame()
{
    ImGui::EndFrame();
}

void ui_end_frame()
{
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

ImFont* ui_font_bold()
{
    return s_font_bold;
}

ImFont* ui_font_display()
{
    return s_font_display;
}

// Picks by geometric mean. With 18 and 54 pixel faces the cut is about 31.2: 32 squared is 1024,
// above 18 x 54 = 972, so it takes the large face, while 30 squared, 900, keeps the regular one.
static ImFont* display_font_for(float size)
{
    // The larger rasterisation once the size is nearer to it than to the
    // regular one.
    if (s_font_display_large && size * size > s_font_display->FontSize * s_font_display_large->FontSize)
        return s_font_display_large;
    return s_font_display;
}

void ui_display_text(ImDrawList* draw, float size, ImVec2 at, ImU32 colour, const char* text)
{
    draw->AddText(display_font_for(size), size, at, colour, text);
}

ImVec2 ui_display_text_size(float size, const char* text)
{
    return display_font_for(size)->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
}

static const uint8_t* find_resource(int resource_id, int* size)
{
    if (resource_id == UI_RESOURCE_PHOTO) {
        *size = g_ui_photo_jpg_size;
        return g_ui_photo_jpg;
    }
    return nullptr;
}

int ui_image_from_resource(int resource_id, UiImage* image)
{
    int size = 0;
    const uint8_t* data = find_resource(resource_id, &size);
    if (!data) {
        *image = UiImage{};
        return 0;
    }
    return ui_image_from_memory(data, size, image);
}

int ui_image_from_memory(const uint8_t* data, int size, UiImage* image)
{
    *image = UiImage{};
    if (!ui_render_ready() || !data || size <= 0)
        return 0;
    int w, h, channels;
    // Four channels are forced, so each row is 4 x w bytes and the unpack alignment of 4 below
    // always fits.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!pixels)
        return 0;
    // Earlier errors are dropped so the single GetError at the end judges only this upload.
    platform_gl_clear_errors();
    GLint bound = 0;
    g_gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint texture = 0;
    g_gl.GenTextures(1, &texture);
    g_gl.BindTexture(GL_TEXTURE_2D, texture);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g_gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    // Needed because the minifying filter samples mips; without them the texture would be
    // incomplete.
    g_gl.GenerateMipmap(GL_TEXTURE_2D);
    g_gl.BindTexture(GL_TEXTURE_2D, (GLuint)bound);
    if (g_gl.GetError() != GL_NO_ERROR) {
        g_gl.DeleteTextures(1, &texture);
        return 0;
    }
    *image = UiImage{texture, w, h};
    return 1;
}

void ui_image_free(UiImage* image)
{
    // GL calls are made only while started; after ui_shutdown the handle is just dropped. texture
    // is zeroed either way, so a second call does nothing.
    if (image->texture && s_started)
        g_gl.DeleteTextures(1, &image->texture);
    image->texture = 0;
}

int ui_cover_uv(float image_w, float image_h, float rect_w, float rect_h, ImVec2 focus, ImVec2* uv0, ImVec2* uv1)
{
    // Example: a 400 x 300 image in a 200 x 200 rectangle with focus (0.5, 0.5) gives scale 0.667
    // and visible (0.75, 1), so uv0 = (0.125, 0) and uv1 = (0.875, 1). A focus x of 0.9 is clamped
    // to uv0.x 0.25, the right edge.
    if (image_w <= 0 || image_h <= 0 || rect_w <= 0 || rect_h <= 0)
        return 0;
    float scale = std::max(rect_w / image_w, rect_h / image_h);
    ImVec2 visible(rect_w / (scale * image_w), rect_h / (scale * image_h));
    uv0->x = std::max(0.0f, std::min(focus.x - visible.x / 2, 1.0f - visible.x));
    uv0->y = std::max(0.0f, std::min(focus.y - visible.y / 2, 1.0f - visible.y));
    *uv1 = ImVec2(uv0->x + visible.x, uv0->y + visible.y);
    return 1;
}

void ui_draw_image_cover(ImDrawList* draw, const UiImage* image, ImVec2 p0, ImVec2 p1, ImVec2 focus)
{
    ImVec2 uv0, uv1;
    if (!image->texture ||
        !ui_cover_uv((float)image->width, (float)image->height, p1.x - p0.x, p1.y - p0.y, focus, &uv0, &uv1))
        return;
    ui_render_linear_sampling(draw);
    draw->AddImage((ImTextureID)(uintptr_t)image->texture, p0, p1, uv0, uv1);
    ui_render_restore(draw);
}
