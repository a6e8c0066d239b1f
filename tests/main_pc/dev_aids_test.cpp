#include "main_pc/dev_aids.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "../support/test_files.h"
#include "psx/libpad.h"
#include "psx/memory.h"

namespace {

uint32_t read32(const std::vector<uint8_t>& bytes, size_t at)
{
    return psx_read32(bytes.data() + at);
}

uint16_t read16(const std::vector<uint8_t>& bytes, size_t at)
{
    return (uint16_t)(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

TEST(DevAids, ScriptedButtonsByFrame)
{
    const char* const TWO = "120:start,300-310:cross";
    const struct {
        const char* script;
        int frame;
        int buttons;
    } CASES[] = {
        {TWO, 119, 0},
        {TWO, 120, PSX_BIT_START},
        {TWO, 125, PSX_BIT_START},
        {TWO, 126, 0},
        {TWO, 300, PSX_BIT_CROSS},
        {TWO, 310, PSX_BIT_CROSS},
        {TWO, 311, 0},
        {"5:START", 5, PSX_BIT_START},           // any case
        {"5:star", 5, 0},                         // the whole name or nothing
        {"5:startx", 5, 0},
        {"5:cross,5:square", 7, PSX_BIT_CROSS | PSX_BIT_SQUARE},
        {"50,60:cross", 60, 0},                   // an entry without ':' ends the script
        {"1:cross,50,2:circle", 1, PSX_BIT_CROSS},  // ... after the entries before it
        {"1:cross,50,2:circle", 2, PSX_BIT_CROSS},
        {"10,:cross", 10, 0},                     // a ',' before the ':'
        {"0-4:l1:r1", 2, 0},                      // the name runs to the next ','
        {"3:up-down", 3, 0},                      // a '-' after the ':' is part of the name
        {"99999999999999999999:up", 2147483647, PSX_BIT_UP},  // saturates, never wraps
        {"2147483647:r2", 2147483647, PSX_BIT_R2},
        {"", 0, 0},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(dev_script_buttons(c.script, c.frame), c.buttons) << c.script << " at " << c.frame;
}

TEST(DevAids, ScriptedBitsJoinTheRealWord)
{
    EXPECT_EQ(dev_script_word(PSX_BIT_UP, PSX_BIT_CROSS), PSX_BIT_UP | PSX_BIT_CROSS);
    EXPECT_EQ(dev_script_word(-1, PSX_BIT_CROSS), PSX_BIT_CROSS) << "a controller appears for the scripted frames";
    EXPECT_EQ(dev_script_word(-1, 0), -1);
    EXPECT_EQ(dev_script_word(0, 0), 0);
}

TEST(DevAids, EnvironmentValuesOverTheirLimitCountAsUnset)
{
    setenv("CV_TEST_AID", "12345", 1);
    EXPECT_STREQ(dev_env("CV_TEST_AID", 5), "12345");
    EXPECT_EQ(dev_env("CV_TEST_AID", 4), nullptr);
    setenv("CV_TEST_AID", "", 1);
    EXPECT_EQ(dev_env("CV_TEST_AID", 5), nullptr);
    unsetenv("CV_TEST_AID");
    EXPECT_EQ(dev_env("CV_TEST_AID", 5), nullptr);
}

TEST(DevAids, FrameLists)
{
    EXPECT_TRUE(dev_frame_listed("10,20", 10));
    EXPECT_TRUE(dev_frame_listed("10,20", 20));
    EXPECT_FALSE(dev_frame_listed("10,20", 2));
    EXPECT_FALSE(dev_frame_listed("10,,x,-3", 0));
    EXPECT_TRUE(dev_frame_listed("0", 0));
    EXPECT_FALSE(dev_frame_listed("", 0));
}

// 600 vertical blanks of sound: 600 x 735 pairs of 4 bytes.
TEST(DevAids, TheRecordingsHeaderCountsEverySample)
{
    std::string path = test_temp_dir() + "sound.wav";
    ASSERT_EQ(dev_wav_open(path.c_str()), 1);
    std::vector<int16_t> frame(735 * 2);
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = (int16_t)(i % 2 ? -2 : 0x1234);
    for (int i = 0; i < 600; i++)
        dev_wav_append(frame.data(), 735);
    dev_wav_close();
    EXPECT_EQ(dev_wav_recording(), 0);

    std::vector<uint8_t> wav = test_read_file(path);
    ASSERT_EQ(wav.size(), 44u + 1764000u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(read32(wav, 4), 1764036u);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(read32(wav, 16), 16u);
    EXPECT_EQ(read16(wav, 20), 1);
    EXPECT_EQ(read16(wav, 22), 2);
    EXPECT_EQ(read32(wav, 24), 44100u);
    EXPECT_EQ(read32(wav, 28), 176400u);
    EXPECT_EQ(read16(wav, 32), 4);
    EXPECT_EQ(read16(wav, 34), 16);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(read32(wav, 40), 1764000u);
    EXPECT_EQ(read16(wav, 44), 0x1234);
    EXPECT_EQ(read16(wav, 46), 0xFFFE);
}

TEST(DevAids, ARecordingThatCannotBeCreatedIsNone)
{
    EXPECT_EQ(dev_wav_open((test_temp_dir() + "missing/folder/sound.wav").c_str()), 0);
    EXPECT_EQ(dev_wav_recording(), 0);
    int16_t frame[4] = {};
    dev_wav_append(frame, 2);
    dev_wav_close();
}

// A 640 x 480 picture: 54 header bytes and three per pixel, rows top down,
// each pixel blue, green, red.
TEST(DevAids, PictureDumpsAreTopDown24BitBmps)
{
    const int W = 640, H = 480;
    std::vector<uint32_t> rgba((size_t)W * H, 0xFF000000u);
    rgba[0] = 0xFF030201u;                     // top left: R 1, G 2, B 3
    rgba[(size_t)(H - 1) * W + W - 1] = 0xFF0A0B0Cu;  // bottom right
    std::string path = test_temp_dir() + "shot_10.bmp";
    ASSERT_EQ(dev_write_bmp(path.c_str(), rgba.data(), W, H), 1);
    std::vector<uint8_t> bmp = test_read_file(path);
    ASSERT_EQ(bmp.size(), 921654u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(read32(bmp, 2), 921654u);
    EXPECT_EQ(read32(bmp, 6), 0u);
    EXPECT_EQ(read32(bmp, 10), 54u);
    EXPECT_EQ(read32(bmp, 14), 40u);
    EXPECT_EQ(read32(bmp, 18), (uint32_t)W);
    EXPECT_EQ((int32_t)read32(bmp, 22), -H);
    EXPECT_EQ(read16(bmp, 26), 1);
    EXPECT_EQ(read16(bmp, 28), 24);
    for (size_t at = 30; at < 54; at += 4)
        EXPECT_EQ(read32(bmp, at), 0u) << at;
    EXPECT_EQ(bmp[54], 3);
    EXPECT_EQ(bmp[55], 2);
    EXPECT_EQ(bmp[56], 1);
    EXPECT_EQ(bmp[bmp.size() - 3], 0x0A);
    EXPECT_EQ(bmp[bmp.size() - 1], 0x0C);
    EXPECT_EQ(dev_write_bmp((test_temp_dir() + "no/such/shot.bmp").c_str(), rgba.data(), W, H), 0);
}
