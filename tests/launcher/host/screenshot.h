#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

// A 1000 x 600 launcher window with the UI layer on it, opened once for all
// the tests of a suite.
class UiWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
};

// Frames read back from the offscreen window, and their comparison with the
// reference pictures in tests/launcher/host/screenshots/.

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top

    const uint8_t* at(int x, int y) const { return &rgba[((size_t)y * width + x) * 4]; }
};

// The window's back buffer as drawn so far (before presenting).
Frame read_frame();

// Compares `frame` with the reference "<name>.png", allowing `tolerance` in
// each colour channel. On a difference (or a missing reference) it writes
// the frame as "<name>.actual.png" in the working folder and returns a
// message saying where they differ; "" when they match.
std::string compare_with_reference(const Frame& frame, const std::string& name, int tolerance = 8);
