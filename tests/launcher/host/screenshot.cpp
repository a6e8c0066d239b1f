#include "screenshot.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <stdio.h>
#include <stdlib.h>

#include "launcher/ui/ui.h"
#include "platform/sdl/platform_sdl.h"

void UiWindowTest::SetUpTestSuite()
{
    const PlatformConfig LAUNCHER = {1000, 600, WINDOW_MODE_SPLASH, 0};
    ASSERT_EQ(platform_init(&LAUNCHER), 1);
    ui_init();
}

void UiWindowTest::TearDownTestSuite()
{
    ui_shutdown();
    platform_shutdown();
}

Frame read_frame()
{
    Frame frame;
    int width, height;
    platform_client_size(&width, &height);
    frame.rgba.resize((size_t)width * height * 4);
    if (!platform_read_pixels(frame.rgba.data(), (int)frame.rgba.size(), &frame.width, &frame.height))
        frame = Frame{};
    return frame;
}

// Written without alpha and compressed hard: the frames become references.
static std::string write_actual(const Frame& frame, const std::string& name)
{
    std::string path = name + ".actual.png";
    std::vector<uint8_t> rgb((size_t)frame.width * frame.height * 3);
    for (size_t i = 0; i < (size_t)frame.width * frame.height; i++)
        for (int c = 0; c < 3; c++)
            rgb[i * 3 + c] = frame.rgba[i * 4 + c];
    stbi_write_png_compression_level = 9;
    stbi_write_png(path.c_str(), frame.width, frame.height, 3, rgb.data(), frame.width * 3);
    return path;
}

std::string compare_with_reference(const Frame& frame, const std::string& name, int tolerance)
{
    std::string reference = std::string(CV_SCREENSHOT_DIR) + "/" + name + ".png";
    int width, height, channels;
    stbi_uc* expected = stbi_load(reference.c_str(), &width, &height, &channels, 4);
    if (!expected)
        return "no reference " + reference + "; this run's frame is " + write_actual(frame, name);
    std::string message;
    if (width != frame.width || height != frame.height) {
        message = "size " + std::to_string(frame.width) + "x" + std::to_string(frame.height) + " instead of " +
                  std::to_string(width) + "x" + std::to_string(height);
    } else {
        int differing = 0, first_x = 0, first_y = 0, worst = 0;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                for (int c = 0; c < 3; c++) {
                    int difference = abs((int)frame.at(x, y)[c] - (int)expected[((size_t)y * width + x) * 4 + c]);
                    if (difference > tolerance) {
                        if (differing++ == 0) {
                            first_x = x;
                            first_y = y;
                        }
                        worst = difference > worst ? difference : worst;
                        break;
                    }
                }
            }
        }
        if (differing)
            message = std::to_string(differing) + " pixels differ by up to " + std::to_string(worst) +
                      ", the first at (" + std::to_string(first_x) + ", " + std::to_string(first_y) + ")";
    }
    stbi_image_free(expected);
    if (!message.empty())
        message += "; this run's frame is " + write_actual(frame, name) + ", the reference " + reference;
    return message;
}
