#include <GL/glcorearb.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "launcher/ui/ui.h"
#include "platform/sdl/platform_sdl.h"
#include "screenshot.h"

namespace {

// The console picture the filters are tried on: colour bars, a grey ramp,
// single-pixel lines and a checkerboard, 320 x 240.
std::vector<uint32_t> test_picture()
{
    static const uint32_t BARS[8] = {0xFFFFFFFF, 0xFF00FFFF, 0xFFFFFF00, 0xFF00FF00,
                                     0xFFFF00FF, 0xFF0000FF, 0xFFFF0000, 0xFF000000};
    std::vector<uint32_t> picture(320 * 240);
    for (int y = 0; y < 240; y++) {
        for (int x = 0; x < 320; x++) {
            uint32_t pixel;
            if (y < 100) {
                pixel = BARS[x / 40];
            } else if (y < 140) {
                uint32_t grey = (uint32_t)(x * 255 / 319);
                pixel = 0xFF000000 | grey << 16 | grey << 8 | grey;
            } else if (y < 190) {
                pixel = (x % 4 == 0 || y % 4 == 0) ? 0xFFFFFFFF : 0xFF402010;
            } else {
                pixel = ((x / 8 + y / 8) % 2) ? 0xFF30C0F0 : 0xFF101010;
            }
            picture[(size_t)y * 320 + x] = pixel;
        }
    }
    return picture;
}

// The picture's place in the 1000 x 600 window: 4:3, centred.
const ImVec2 PICTURE_P0 = {100, 0};
const ImVec2 PICTURE_P1 = {900, 600};

Frame draw_picture(int filter, int width, int lines, ImVec2 p0 = PICTURE_P0, ImVec2 p1 = PICTURE_P1)
{
    platform_clear(0x204060);
    ui_begin_frame();
    ui_draw_video(ImGui::GetBackgroundDrawList(), p0, p1, filter, width, lines);
    ui_end_frame();
    Frame frame = read_frame();
    platform_present();
    return frame;
}

// The brightest channel value in the block of 6 x 6 pixels at (x, y): the
// CRT's scanlines and mask make single pixels uneven.
int block_peak(const Frame& frame, int x, int y)
{
    int peak = 0;
    for (int dy = 0; dy < 6; dy++)
        for (int dx = 0; dx < 6; dx++)
            for (int c = 0; c < 3; c++)
                peak = std::max(peak, (int)frame.at(x + dx, y + dy)[c]);
    return peak;
}

template <typename Function>
Function gl_function(const char* name)
{
    return (Function)SDL_GL_GetProcAddress(name);
}

}  // namespace

TEST(UiCover, TheImageCoversTheRectangleAroundTheFocus)
{
    const struct {
        float image_w, image_h, rect_w, rect_h;
        ImVec2 focus, uv0, uv1;
    } CASES[] = {
        // A 4:3 photograph in a 5:3 rectangle loses a band at the top and bottom.
        {4000, 3000, 1000, 600, {0.5f, 0.5f}, {0, 0.1f}, {1, 0.9f}},
        {4000, 3000, 1000, 600, {0.5f, 0.0f}, {0, 0.0f}, {1, 0.8f}},
        {4000, 3000, 1000, 600, {0.5f, 1.0f}, {0, 0.2f}, {1, 1.0f}},
        // A wide picture in a tall rectangle is cropped at the sides, as far
        // as the focus asks and the picture allows.
        {1000, 600, 300, 600, {0.62f, 0.5f}, {0.47f, 0}, {0.77f, 1}},
        {1000, 600, 300, 600, {0.95f, 0.5f}, {0.7f, 0}, {1.0f, 1}},
        {1000, 600, 300, 600, {0.0f, 0.5f}, {0.0f, 0}, {0.3f, 1}},
        // The same shape shows everything.
        {1600, 960, 1000, 600, {0.62f, 0.5f}, {0, 0}, {1, 1}},
    };
    for (const auto& c : CASES) {
        ImVec2 uv0, uv1;
        ASSERT_EQ(ui_cover_uv(c.image_w, c.image_h, c.rect_w, c.rect_h, c.focus, &uv0, &uv1), 1);
        EXPECT_NEAR(uv0.x, c.uv0.x, 1e-5) << c.image_w << "x" << c.image_h << " focus " << c.focus.x;
        EXPECT_NEAR(uv0.y, c.uv0.y, 1e-5) << c.image_w << "x" << c.image_h << " focus " << c.focus.y;
        EXPECT_NEAR(uv1.x, c.uv1.x, 1e-5) << c.image_w << "x" << c.image_h << " focus " << c.focus.x;
        EXPECT_NEAR(uv1.y, c.uv1.y, 1e-5) << c.image_w << "x" << c.image_h << " focus " << c.focus.y;
    }
    ImVec2 uv0, uv1;
    EXPECT_EQ(ui_cover_uv(4000, 3000, 0, 600, {0.5f, 0.5f}, &uv0, &uv1), 0);
    EXPECT_EQ(ui_cover_uv(4000, 3000, 1000, -1, {0.5f, 0.5f}, &uv0, &uv1), 0);
    EXPECT_EQ(ui_cover_uv(0, 3000, 1000, 600, {0.5f, 0.5f}, &uv0, &uv1), 0);
}

class UiTest : public UiWindowTest {};

TEST_F(UiTest, ThePhotographIsBuiltIn)
{
    UiImage photo;
    ASSERT_EQ(ui_image_from_resource(UI_RESOURCE_PHOTO, &photo), 1);
    EXPECT_NE(photo.texture, 0u);
    EXPECT_EQ(photo.width, 1600);
    EXPECT_EQ(photo.height, 960);
    ui_image_free(&photo);
    EXPECT_EQ(photo.texture, 0u);

    UiImage missing = {7, 1, 1};
    EXPECT_EQ(ui_image_from_resource(102, &missing), 0);
    EXPECT_EQ(missing.texture, 0u);
    const uint8_t NOT_AN_IMAGE[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F'};
    EXPECT_EQ(ui_image_from_memory(NOT_AN_IMAGE, (int)sizeof NOT_AN_IMAGE, &missing), 0);
    EXPECT_EQ(missing.texture, 0u);
}

TEST_F(UiTest, TheFontsComeFromTheInstalledPackage)
{
    ImGuiIO& io = ImGui::GetIO();
    ui_begin_frame();  // builds the fonts
    ui_end_frame();
    ASSERT_EQ(io.Fonts->Fonts.Size, 4) << "regular, bold and the display font at two sizes";
    EXPECT_NE(ui_font_bold(), io.FontDefault);
    EXPECT_NE(ui_font_display(), ui_font_bold());
    EXPECT_EQ(io.FontDefault->FontSize, 18.0f);
    EXPECT_EQ(ui_font_bold()->FontSize, 18.0f);
    EXPECT_TRUE(io.FontDefault->FindGlyphNoFallback(0x2013)) << "the en dash of the texts";
    EXPECT_TRUE(io.FontDefault->FindGlyphNoFallback(0x2026)) << "the ellipsis";
    EXPECT_EQ(io.IniFilename, nullptr);
}

TEST_F(UiTest, ThePictureTextureIsMadeOncePerSize)
{
    auto get_integer = gl_function<PFNGLGETINTEGERVPROC>("glGetIntegerv");
    auto bind = gl_function<PFNGLBINDTEXTUREPROC>("glBindTexture");
    auto set_parameter = gl_function<PFNGLTEXPARAMETERFVPROC>("glTexParameterfv");
    auto get_parameter = gl_function<PFNGLGETTEXPARAMETERFVPROC>("glGetTexParameterfv");
    auto get_level = gl_function<PFNGLGETTEXLEVELPARAMETERIVPROC>("glGetTexLevelParameteriv");
    const float MARK[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // A texture made anew would not carry the mark (its border colour).
    auto marked = [&]() {
        float colour[4];
        bind(GL_TEXTURE_2D, ui_video_texture());
        get_parameter(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, colour);
        return std::equal(colour, colour + 4, MARK);
    };
    auto width = [&]() {
        GLint w = 0;
        bind(GL_TEXTURE_2D, ui_video_texture());
        get_level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        return w;
    };
    GLint bound;
    get_integer(GL_TEXTURE_BINDING_2D, &bound);

    std::vector<uint32_t> small(320 * 240, 0xFF0000FF), large(640 * 480, 0xFF00FF00);
    ui_video_update(small.data(), 320, 240);
    unsigned first = ui_video_texture();
    ASSERT_NE(first, 0u);
    bind(GL_TEXTURE_2D, first);
    set_parameter(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, MARK);

    ui_video_update(small.data(), 320, 240);
    EXPECT_EQ(ui_video_texture(), first);
    EXPECT_TRUE(marked()) << "the same size rewrites the texture in place";

    ui_video_update(large.data(), 640, 480);
    EXPECT_FALSE(marked()) << "another size makes a new texture";
    EXPECT_EQ(width(), 640);
    bind(GL_TEXTURE_2D, ui_video_texture());
    set_parameter(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, MARK);
    ui_video_update(large.data(), 640, 480);
    EXPECT_TRUE(marked());
    bind(GL_TEXTURE_2D, (GLuint)bound);

    ui_video_update(nullptr, 640, 480);
    ui_video_update(large.data(), 0, 480);
    EXPECT_EQ(width(), 640) << "an empty picture changes nothing";
}

TEST_F(UiTest, EachFilterDrawsTheTestPictureAsItsReference)
{
    const struct {
        int filter;
        const char* name;
    } FILTERS[] = {
        {UI_VIDEO_SHARP, "filter_sharp"},
        {UI_VIDEO_BILINEAR, "filter_bilinear"},
        {UI_VIDEO_CRT, "filter_crt"},
        {UI_VIDEO_TV, "filter_tv"},
    };
    std::vector<uint32_t> picture = test_picture();
    ui_video_update(picture.data(), 320, 240);
    for (const auto& f : FILTERS) {
        Frame frame = draw_picture(f.filter, 320, 240);
        EXPECT_EQ(compare_with_reference(frame, f.name), "") << f.name;
    }
}

TEST_F(UiTest, TheCrtFilterDarkensTheCornersAndBlacksOutTheCurvedBorder)
{
    // Mid grey, so that the filter's brightening does not saturate.
    std::vector<uint32_t> grey(320 * 240, 0xFF808080);
    ui_video_update(grey.data(), 320, 240);
    Frame frame = draw_picture(UI_VIDEO_CRT, 320, 240);
    int centre = block_peak(frame, 497, 297);
    EXPECT_GT(centre, 140);
    // Just inside each corner of the picture: inside the bulged glass, but
    // in the vignette.
    const int CORNERS[4][2] = {{140, 30}, {854, 30}, {140, 564}, {854, 564}};
    for (const auto& corner : CORNERS)
        EXPECT_LT(block_peak(frame, corner[0], corner[1]), centre * 85 / 100) << corner[0] << ", " << corner[1];
    // The bulge pulls the picture's edges in: its outermost pixels are
    // black, on every side, while the background outside stays.
    const int EDGES[4][2] = {{100, 300}, {899, 300}, {500, 0}, {500, 599}};
    for (const auto& edge : EDGES) {
        const uint8_t* pixel = frame.at(edge[0], edge[1]);
        EXPECT_EQ(pixel[0] | pixel[1] | pixel[2], 0) << edge[0] << ", " << edge[1];
    }
    EXPECT_EQ(frame.at(50, 300)[2], 0x60);
}

TEST_F(UiTest, NoLinesOrWidthMeanTheConsolesOwn)
{
    std::vector<uint32_t> picture = test_picture();
    ui_video_update(picture.data(), 320, 240);
    const ImVec2 P0 = {0, 0}, P1 = {320, 240};  // small: only equality matters
    for (int filter : {UI_VIDEO_CRT, UI_VIDEO_TV}) {
        Frame given = draw_picture(filter, 320, 240, P0, P1);
        Frame defaulted = draw_picture(filter, 0, 0, P0, P1);
        EXPECT_TRUE(given.rgba == defaulted.rgba) << filter;
        Frame other = draw_picture(filter, 256, 224, P0, P1);
        EXPECT_FALSE(given.rgba == other.rgba) << filter;
    }
}
