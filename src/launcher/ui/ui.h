#pragma once

#include <imgui/imgui.h>
#include <stdint.h>

// The UI layer: Dear ImGui on the platform window's OpenGL context, with the
// program's fonts and colours, the launcher's photograph, and the console's
// picture drawn through one of four filters. Main thread only.

// How the console's picture is drawn (the settings' video_filter).
enum UiVideoFilter {
    UI_VIDEO_SHARP = 0,      // nearest-pixel sampling
    UI_VIDEO_BILINEAR = 1,   // linear sampling
    UI_VIDEO_CRT = 2,        // a tube monitor: curved glass, scanlines, aperture mask
    UI_VIDEO_TV = 3,         // a soft television: a small blur in linear light
};

// A texture for the UI to draw (0 when absent), with its size in pixels.
struct UiImage {
    unsigned int texture;
    int width;
    int height;
};

// Resource numbers of the data built into the program.
enum { UI_RESOURCE_PHOTO = 101 };

// Creates the UI context on the platform window (after platform_init): no
// ini file, keyboard and controller navigation, fonts, style, the samplers
// and the two filter shaders.
void ui_init();
void ui_shutdown();

// Bracket every drawn frame.
void ui_begin_frame();
void ui_end_frame();
// Ends the frame under way without drawing it, before work that draws frames
// of its own (the in-window file browser); ui_begin_frame starts a new one.
void ui_abandon_frame();

// The bold font (18 x DPI scale) and the display font (a condensed face);
// each falls back to the one before it when its file is missing.
ImFont* ui_font_bold();
ImFont* ui_font_display();
// Draws `text` in the display font at `size` pixels, from the rasterisation
// of it that suits that size best.
void ui_display_text(ImDrawList* draw, float size, ImVec2 at, ImU32 colour, const char* text);
// The width and height of `text` in the display font at `size` pixels.
ImVec2 ui_display_text_size(float size, const char* text);

// Decodes the image built into the program as resource `resource_id` into a
// mip-mapped texture. 1 on success; 0 with image->texture 0 otherwise.
int ui_image_from_resource(int resource_id, UiImage* image);
// Decodes an image file's bytes (JPEG, PNG ...) the same way.
int ui_image_from_memory(const uint8_t* data, int size, UiImage* image);
void ui_image_free(UiImage* image);

// The part of an image of image_w x image_h that covers a rectangle of
// rect_w x rect_h when scaled to fill it, cropping what does not fit, centred
// on `focus` (texture coordinates) as far as the image allows: its texture
// coordinates *uv0 (top left) to *uv1. 0 when either size is not positive.
int ui_cover_uv(float image_w, float image_h, float rect_w, float rect_h, ImVec2 focus, ImVec2* uv0, ImVec2* uv1);
// Draws the image to fill p0 .. p1 that way; nothing without an image or
// with an empty rectangle.
void ui_draw_image_cover(ImDrawList* draw, const UiImage* image, ImVec2 p0, ImVec2 p1, ImVec2 focus);

// Uploads the console picture (w x h pixels, bytes R, G, B, A). The texture
// is made once per size and rewritten in place.
void ui_video_update(const uint32_t* rgba, int w, int h);
// Draws the last uploaded picture into p0 .. p1 with `filter`; `width` and
// `lines` are the picture's size in console pixels and lines (320 and 240
// when below 1), which the CRT and TV filters measure in. A filter whose
// shader could not be built draws as bilinear.
void ui_draw_video(ImDrawList* draw, ImVec2 p0, ImVec2 p1, int filter, int width, int lines);
// The picture texture (0 before the first upload).
unsigned int ui_video_texture();
