// The game's music through the built program on the demo disc: a recorded
// run is silent through the intro, holds the title song, at its own pitch,
// from the title picture on, and then the play program's song once the
// menus have started a game.

#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../support/program_run.h"
#include "psx/memory.h"

namespace {

enum {
    PAIRS_PER_BLANK = 735,
    WAV_HEADER = 44,
    STARTUP_BLANKS = 96,  // the sound set-up before the title is loaded
    INTRO_BLANKS = 360,   // the logos: 180 title frames
    PLAY_BLANK = 920,     // the game started by the script below is playing
};

// The left channel of a recording.
std::vector<int16_t> left_channel(const std::vector<uint8_t>& wav)
{
    std::vector<int16_t> left;
    for (size_t at = WAV_HEADER; at + 4 <= wav.size(); at += 4)
        left.push_back((int16_t)psx_read16(wav.data() + at));
    return left;
}

size_t blank_start(int blank)
{
    return (size_t)(blank - 1) * PAIRS_PER_BLANK;
}

int peak(const std::vector<int16_t>& s, size_t from, size_t to)
{
    int p = 0;
    for (size_t i = from; i < to && i < s.size(); i++)
        p = std::max(p, abs(s[i]));
    return p;
}

// The first sample from `from` on louder than a whisper, or -1.
long onset(const std::vector<int16_t>& s, size_t from)
{
    for (size_t i = from; i < s.size(); i++)
        if (abs(s[i]) > 200)
            return (long)i;
    return -1;
}

// The frequency from the rising zero crossings in [from, to).
double frequency(const std::vector<int16_t>& s, size_t from, size_t to)
{
    long first = -1, last = -1, count = 0;
    for (size_t i = from + 1; i < to && i < s.size(); i++) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (first < 0)
                first = (long)i;
            last = (long)i;
            count++;
        }
    }
    return count > 1 ? (double)(count - 1) * 44100.0 / (double)(last - first) : 0.0;
}

}  // namespace

TEST(MusicRun, TheTitleSongPlaysWithTheTitlePictureAndASongWithPlay)
{
    ProgramScript script;
    script.leave = 1000;
    script.record = true;
    // Start on the title picture, then the pocket game, its setup, the
    // start row and the start.
    script.input = "600:start,700:cross,780:cross,860:cross,870:cross";
    ProgramRun run = program_run(script);
    ASSERT_EQ(run.exit_code, 0);
    std::vector<int16_t> s = left_channel(run.file("sound.wav"));
    ASSERT_EQ(s.size(), blank_start(script.leave));

    long title = onset(s, 0);
    ASSERT_GE(title, 0) << "the title is not silent";
    EXPECT_GT(title, (long)blank_start(STARTUP_BLANKS + INTRO_BLANKS)) << "the intro is silent";
    EXPECT_LT(title, (long)blank_start(600)) << "the song starts with the title picture";
    // The title song's first note is the centre note of the songs'
    // instrument, 393.75 Hz; the other songs start lower.
    EXPECT_NEAR(frequency(s, (size_t)title + 200, (size_t)title + 3000), 393.75, 4.0);
    EXPECT_GT(peak(s, (size_t)title + blank_start(20), blank_start(590)), 1000) << "the title song goes on";
    EXPECT_GT(peak(s, blank_start(PLAY_BLANK), s.size()), 1000) << "music in play";
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), "overlay: \\DATA\\GAME.PAK;1 loaded (37 bytes)"),
              run.log.end())
        << "the menus started a game";
}
