// The developer aids through the built program on the demo disc: the
// recording and the dumps a scripted run writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../support/program_run.h"
#include "psx/memory.h"

namespace {

uint32_t read32(const std::vector<uint8_t>& bytes, size_t at)
{
    return psx_read32(bytes.data() + at);
}

}  // namespace

// A run of 120 frames records the sound of every blank but the one that ends
// it, and writes the video memory and the picture at the frames asked for.
TEST(DevAidsRun, ARecordedRunWritesItsSoundAndDumps)
{
    ProgramScript script;
    script.leave = 120;
    script.input = "20-40:cross";
    script.dumps = "30,90";
    script.record = true;
    ProgramRun run = program_run(script);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.logged("game started"));
    EXPECT_NE(std::find_if(run.log.begin(), run.log.end(),
                           [](const std::string& line) { return line.rfind("120 frames in ", 0) == 0; }),
              run.log.end());

    std::vector<uint8_t> wav = run.file("sound.wav");
    const uint32_t data = 119 * 735 * 4;
    ASSERT_EQ(wav.size(), 44 + data);
    EXPECT_EQ(read32(wav, 4), data + 36);
    EXPECT_EQ(read32(wav, 40), data);

    for (int frame : {30, 90}) {
        std::string n = std::to_string(frame);
        std::vector<uint8_t> vram = run.file("vram_" + n + ".bmp");
        EXPECT_EQ(vram.size(), 54u + 1024 * 512 * 3) << frame;
        // The picture exists once the game displays one.
        std::vector<uint8_t> shot = run.file("shot_" + n + ".bmp");
        if (shot.empty())
            continue;
        ASSERT_GE(shot.size(), 54u) << frame;
        uint32_t w = read32(shot, 18), h = (uint32_t)-(int32_t)read32(shot, 22);
        EXPECT_EQ(shot.size(), 54 + w * h * 3) << frame;
        EXPECT_EQ(read32(shot, 2), shot.size()) << frame;
    }
    EXPECT_TRUE(run.file("vram_31.bmp").empty());
}
