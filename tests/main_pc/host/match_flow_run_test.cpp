// The play program through the built program on the demo disc: the menus
// start a 9-ball game against the computer, the match runs its lag, breaks,
// turns and fouls to its end, and the program goes back to the title. The
// player only ever taps Cross, so every shot of theirs is a feeble foul and
// the set ends by the rules, whoever wins it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../support/program_run.h"
#include "demo_files.h"
#include "psx/memory.h"

namespace {

enum {
    VRAM_W = 1024,
    VRAM_H = 512,
    BMP_HEADER = 54,
    PLAYING_FRAME = 2000,  // the break is over; the HUD picture is loaded
};

// Video memory's 15-bit words from a dump (the mask bit is not kept).
std::vector<uint16_t> vram_words(const std::vector<uint8_t>& bmp)
{
    std::vector<uint16_t> words;
    if (bmp.size() < BMP_HEADER + (size_t)VRAM_W * VRAM_H * 3)
        return words;
    for (size_t i = 0; i < (size_t)VRAM_W * VRAM_H; i++) {
        const uint8_t* p = &bmp[BMP_HEADER + 3 * i];
        words.push_back((uint16_t)(p[2] >> 3 | (p[1] >> 3) << 5 | (p[0] >> 3) << 10));
    }
    return words;
}

// How many words of the picture's texel rectangle differ from video memory.
int texel_differences(const std::vector<uint16_t>& vram, const Picture& picture)
{
    int units = picture.width * picture.depth / 16, differ = 0;
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < units; x++) {
            uint16_t word = 0;
            for (int t = 0; t < 4; t++)
                word |= (uint16_t)((picture.texels[(size_t)y * picture.width + 4 * x + t] & 0xF) << (4 * t));
            differ += (vram[(size_t)(picture.vram_y + y) * VRAM_W + picture.vram_x + x] & 0x7FFF) != (word & 0x7FFF);
        }
    return differ;
}

size_t line_index(const ProgramRun& run, const std::string& start, size_t from = 0)
{
    for (size_t i = from; i < run.log.size(); i++)
        if (run.log[i].rfind(start, 0) == 0)
            return i;
    return run.log.size();
}

}  // namespace

TEST(MatchFlowRun, AGameAgainstTheComputerRunsToItsEndAndBackToTheTitle)
{
    ProgramScript script;
    script.leave = 11000;
    // The console's own resolution: a long run, and nothing here is about
    // the picture's detail.
    script.settings += "[graphics]\ninternal_scale = 1\n";
    // Start, the pocket game, 9-ball, the setup's start row and start; then
    // Cross every 8 frames: a place confirmed, a gauge started, a shot.
    script.input = "600:start,700:cross,780:cross,860:cross,870:cross";
    for (int frame = 1100; frame < script.leave; frame += 8)
        script.input += "," + std::to_string(frame) + ":cross";
    script.dumps = std::to_string(PLAYING_FRAME);
    ProgramRun run = program_run(script);
    ASSERT_EQ(run.exit_code, 0);

    size_t start = line_index(run, "play: mode 1, rule 0, players 2, sets 1, points 0, difficulty 1");
    size_t breaks = line_index(run, "play: slot ", start);
    size_t set = line_index(run, "play: set 1 won by slot ", breaks);
    size_t over = line_index(run, "play: match over", set);
    size_t title = line_index(run, "overlay: \\DATA\\TITLE.PAK;1 loaded", over);
    ASSERT_LT(start, run.log.size()) << "the menus started the game";
    EXPECT_LT(breaks, run.log.size()) << "the lag decided who breaks";
    EXPECT_LT(set, run.log.size()) << "the set was decided";
    EXPECT_LT(over, run.log.size()) << "the match ended";
    EXPECT_LT(title, run.log.size()) << "the title came back";
    EXPECT_EQ(line_index(run, "play: the "), run.log.size()) << "every part of the game data loads";

    std::vector<uint16_t> vram = vram_words(run.file("vram_" + std::to_string(PLAYING_FRAME) + ".bmp"));
    ASSERT_FALSE(vram.empty());
    EXPECT_EQ(texel_differences(vram, demo_hud_picture()), 0) << "the HUD picture in video memory";
    int cloths = 0;
    for (const Picture& cloth : demo_cloth_pictures())
        cloths += texel_differences(vram, cloth) == 0;
    EXPECT_EQ(cloths, 1) << "one of the cloths";
}
