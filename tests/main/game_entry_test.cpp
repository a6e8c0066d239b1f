#include <gtest/gtest.h>

#include <string>

#include "../support/test_disc.h"
#include "../support/test_log.h"
#include "../support/test_run.h"
#include "disc/disc.h"
#include "main/globals.h"
#include "main/main.h"
#include "main/sound.h"
#include "psx/libetc.h"
#include "psx/memory.h"
#include "psx/overlays.h"
#include "psx/system.h"

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

namespace {

// The game's LZ format with literals only: enough to carry any bytes.
Bytes lz_literals(const Bytes& data)
{
    Bytes out(4);
    psx_write32(out.data(), (uint32_t)data.size());
    for (size_t i = 0; i < data.size(); i += 8) {
        out.push_back(0xFF);
        for (size_t j = i; j < i + 8 && j < data.size(); j++)
            out.push_back(data[j]);
    }
    return out;
}

Bytes overlay_image(uint8_t seed, size_t size)
{
    Bytes image(size);
    for (size_t i = 0; i < size; i++)
        image[i] = (uint8_t)(seed + i * 3);
    return image;
}

std::vector<IsoFile> game_disc()
{
    std::vector<IsoFile> files = test_boot_files(test_executable(0x80010000u, 2048, Bytes(2048)));
    files.push_back({"DATA/TITLE.PAK", lz_literals(overlay_image(1, 5000))});
    files.push_back({"DATA/GAME.PAK", lz_literals(overlay_image(2, 7000))});
    // A bank image of zeros: found and read, refused, and the game runs silent.
    files.push_back({"DATA/SOUND.PAK", Bytes(307200)});
    return files;
}

std::vector<IsoFile> replace(std::vector<IsoFile> files, const std::string& path, const Bytes& data)
{
    for (IsoFile& file : files)
        if (file.path == path)
            file.data = data;
    return files;
}

std::vector<IsoFile> without(std::vector<IsoFile> files, const std::string& path)
{
    std::erase_if(files, [&](const IsoFile& f) { return f.path == path; });
    return files;
}

// What the vertical blanks saw: for each stretch of blanks in one overlay,
// which overlay, how many blanks, and whether the overlay area held its
// image.
struct Stretch {
    int part;
    int blanks;
    bool image_in_place;
};
std::vector<Stretch> s_stretches;

// The blanks the sound set-up waits before the first overlay is loaded.
constexpr int STARTUP_BLANKS = SOUND_REVERB_SETTLE_BLANKS + SOUND_START_BLANKS;

bool overlay_in_place(int part)
{
    Bytes expected = part == PART_TITLE ? overlay_image(1, 5000) : overlay_image(2, 7000);
    return memcmp(psx_ptr(OVERLAY_AREA), expected.data(), expected.size()) == 0;
}

// Stand-ins for the two overlay programs: each runs a few game frames,
// counted in a variable of its own overlay, and hands over to the other.
enum { TITLE_FRAMES = 30, PLAY_FRAMES = 20 };
PSX_PART_TITLE static int s_title_frames;
PSX_PART_GAME static int s_play_frames;

void title_stand_in()
{
    while (s_title_frames < TITLE_FRAMES) {
        s_title_frames++;
        VSync(2);
    }
    g_game_mode = GAME_MODE_GAME;
}

void play_stand_in()
{
    while (s_play_frames < PLAY_FRAMES) {
        s_play_frames++;
        VSync(2);
    }
    g_game_mode = GAME_MODE_TITLE;
}

int stand_in_entry()
{
    static const OverlayProgram PROGRAMS[GAME_MODE_COUNT] = {play_stand_in, title_stand_in};
    return main_run(PROGRAMS);
}

void record(int frame)
{
    if (frame <= STARTUP_BLANKS)
        return;
    int part = pc_overlay_loaded();
    if (s_stretches.empty() || s_stretches.back().part != part)
        s_stretches.push_back({part, 0, overlay_in_place(part)});
    s_stretches.back().blanks++;
}

struct GameEntryFixture : testing::Test {
    void SetUp() override { s_stretches.clear(); }
    void TearDown() override { disc_close(); }
};

}  // namespace

TEST_F(GameEntryFixture, OverlaysTakeTurnsEachFreshlyLoaded)
{
    ASSERT_TRUE(test_open_disc(game_disc()));
    // Title, play, title, play, then into the title.
    size_t mark = test_log_mark();
    test_run_frames(stand_in_entry, STARTUP_BLANKS + 2 * (TITLE_FRAMES + PLAY_FRAMES + TITLE_FRAMES + PLAY_FRAMES) + 3,
                    record);

    ASSERT_EQ(s_stretches.size(), 5u);
    const int parts[] = {PART_TITLE, PART_GAME, PART_TITLE, PART_GAME, PART_TITLE};
    const int blanks[] = {2 * TITLE_FRAMES, 2 * PLAY_FRAMES, 2 * TITLE_FRAMES, 2 * PLAY_FRAMES, 3};
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(s_stretches[i].part, parts[i]) << i;
        EXPECT_EQ(s_stretches[i].blanks, blanks[i]) << "the overlay's variables start anew: " << i;
        EXPECT_TRUE(s_stretches[i].image_in_place) << i;
    }
    Lines log = test_log_since(mark);
    Lines loads;
    for (const std::string& line : log)
        if (line.rfind("overlay: ", 0) == 0)
            loads.push_back(line);
    const std::string title = "overlay: \\DATA\\TITLE.PAK;1 loaded (5000 bytes)";
    const std::string game = "overlay: \\DATA\\GAME.PAK;1 loaded (7000 bytes)";
    EXPECT_EQ(loads, (Lines{title, game, title, game, title}));
    EXPECT_EQ(log.back(), "game stopped");
}

TEST_F(GameEntryFixture, ResidentVariablesCarryAcrossSwitchesAndResetPerRun)
{
    ASSERT_TRUE(test_open_disc(game_disc()));
    test_run_frames(stand_in_entry, STARTUP_BLANKS + 149);
    EXPECT_EQ(g_vsync_count, 149) << "the game's callback counted every blank after start-up but the stopping one";
    EXPECT_EQ(g_options.music, 1);
    EXPECT_EQ(g_options.guide[1], 1);
    EXPECT_EQ(g_identity_rows[2][2], 4096);

    g_options.music = 0;
    pc_overlay_reset(PART_MAIN);
    EXPECT_EQ(g_vsync_count, 0);
    EXPECT_EQ(g_options.music, 0);
    EXPECT_EQ(g_overlay_address, 0x800544ECu);
}

struct BrokenDisc {
    const char* what;
    std::vector<IsoFile> files;
    Lines tail;
};

struct GameEntryFailure : GameEntryFixture, testing::WithParamInterface<BrokenDisc> {};

TEST_P(GameEntryFailure, EndsTheRunWithALogLine)
{
    ASSERT_TRUE(test_open_disc(GetParam().files));
    size_t mark = test_log_mark();
    int blanks = test_run_frames(stand_in_entry, 1000, record);
    Lines log = test_log_since(mark);
    const Lines& tail = GetParam().tail;
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(Lines(log.end() - (long)tail.size(), log.end()), tail);
    EXPECT_LT(blanks, STARTUP_BLANKS + 100);
}

static const std::string NOT_FOUND = "CdSearchFile: \\DATA\\GAME.PAK;1 not found";

INSTANTIATE_TEST_SUITE_P(
    Discs, GameEntryFailure,
    testing::Values(
        BrokenDisc{"missing play overlay", without(game_disc(), "DATA/GAME.PAK"),
                   {NOT_FOUND, NOT_FOUND, NOT_FOUND, "cannot load \\DATA\\GAME.PAK;1", "game stopped"}},
        BrokenDisc{"unpacked size beyond the overlay area",
                   replace(game_disc(), "DATA/TITLE.PAK", {0x00, 0x00, 0x20, 0x00, 0xFF, 1, 2, 3}),
                   {"lz_decompress: 2097152 bytes do not fit a buffer of 1358612",
                    "cannot load \\DATA\\TITLE.PAK;1", "game stopped"}},
        // The zeros padding the file's sector decode as short references, up
        // to the end of the sector.
        BrokenDisc{"truncated stream",
                   replace(game_disc(), "DATA/TITLE.PAK", {0x00, 0x10, 0x00, 0x00, 0xFF, 1, 2, 3}),
                   {"lz_decompress: the stream ends after 2879 of 4096 bytes",
                    "cannot load \\DATA\\TITLE.PAK;1", "game stopped"}},
        BrokenDisc{"overlay file larger than its buffer",
                   replace(game_disc(), "DATA/TITLE.PAK", Bytes(0x50001, 0)),
                   {"cannot load TITLE.PAK;1", "game stopped"}}));
