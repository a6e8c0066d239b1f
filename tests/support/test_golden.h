#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "psx/gpu.h"

// Golden pictures: video memory (or any RGB picture) compared with a
// reference PNG checked in beside the test, where a picture states the rule
// better than pixel asserts:
//     EXPECT_TRUE(vram_matches_golden("psx/raster_primitives", {0, 0, 64, 48}));
// compares the rectangle with tests/psx/golden/raster_primitives.png.
//
// On a difference the picture of this run is written beside the test
// program as "raster_primitives.actual.png" and the failure says where the
// pictures differ. A new or changed picture becomes the reference when the
// test runs with CV_ACCEPT_GOLDEN=1 (look at it first); a missing reference
// fails otherwise.
//
// The PNGs are 8-bit RGB, written with fixed settings: the same picture gives
// the same bytes in every build, 64-bit and 32-bit.

struct TestPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows from the top, 3 bytes a pixel

    bool operator==(const TestPicture&) const = default;
};

struct VramRect {
    int x = 0;
    int y = 0;
    int w = GPU_VRAM_WIDTH;
    int h = GPU_VRAM_HEIGHT;
};

// A rectangle of video memory (wrapping at its edges), each 15-bit colour
// widened to 8 bits a channel by repeating its top bits; the mask bit is
// not shown.
TestPicture vram_picture(VramRect rect = {});

// The picture as a PNG file's bytes.
std::vector<uint8_t> test_png_encode(const TestPicture& picture);
// Reads an 8-bit RGB or RGBA PNG (alpha dropped), not interlaced; false for
// anything else or a damaged file.
bool test_png_decode(const std::vector<uint8_t>& png, TestPicture* picture);

// Reads the 24-bit BMP the program's picture dumps write (rows top down or
// bottom up); false for anything else.
bool test_bmp_decode(const std::vector<uint8_t>& bmp, TestPicture* picture);

// `name` is "<folder under tests>/<picture>": the reference is
// tests/<folder>/golden/<picture>.png.
testing::AssertionResult matches_golden(const std::string& name, const TestPicture& picture);
testing::AssertionResult vram_matches_golden(const std::string& name, VramRect rect = {});

// Where the reference of `name` is, and where a differing picture is written.
std::string golden_reference_path(const std::string& name);
std::string golden_actual_path(const std::string& name);
