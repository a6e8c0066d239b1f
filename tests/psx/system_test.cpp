#include "psx/system.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "../support/test_disc.h"
#include "../support/test_files.h"
#include "../support/test_log.h"
#include "disc/disc.h"
#include "psx/gpu.h"
#include "psx/libetc.h"
#include "psx/libgpu.h"
#include "psx/libmcrd.h"
#include "psx/libpad.h"
#include "psx/memory.h"
#include "psx/overlays.h"

using Lines = std::vector<std::string>;

PSX_PART_MAIN static int s_run_variable = 42;

namespace {

std::vector<uint8_t> pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = (uint8_t)(i * 7 + 1);
    return bytes;
}

// The game entry of the next run.
PsxGameEntry s_game;

// The frame hook of the tests: counts its calls and stops the run at the
// call numbered s_stop_at.
int s_hook_calls;
int s_stop_at;
int counting_hook()
{
    return ++s_hook_calls != s_stop_at;
}

int s_destroyed;

int s_callbacks;
void count_callback()
{
    s_callbacks++;
}

struct RunFixture : testing::Test {
    void SetUp() override
    {
        s_hook_calls = 0;
        s_stop_at = -1;
        s_callbacks = 0;
        s_game = nullptr;
        g_psx_skip_frames = 0;
        psx_set_sound_realtime(0);
        psx_set_audio_sink(nullptr);
        psx_set_pad_reader(nullptr);
        ASSERT_TRUE(test_open_boot_disc(0x80010000u, 4096, pattern(4096)));
    }
    void TearDown() override { disc_close(); }
};

// Whether the sound lock is free: this thread (the game's) holds it no more,
// and then another thread, the audio thread's stand-in, takes a sound frame.
// The holds are counted first, so that a held lock fails the test instead of
// blocking the other thread for ever.
bool audio_thread_gets_a_frame(int16_t* out)
{
    int holds = libetc_sound_lock_release();
    libetc_sound_lock_restore(holds);
    if (holds != 0)
        return false;
    std::thread audio([out] { psx_sound_frame(out); });
    audio.join();
    return true;
}

}  // namespace

TEST_F(RunFixture, BootsTheExecutableAndRunsFramesToAStop)
{
    static bool s_text_loaded;
    s_game = [] {
        s_text_loaded = memcmp(psx_ptr(0x80010000u), pattern(4096).data(), 4096) == 0;
        for (;;)
            VSync(2);
        return 0;
    };
    s_stop_at = 7;
    size_t mark = test_log_mark();
    psx_run_game(s_game, counting_hook);
    EXPECT_TRUE(s_text_loaded);
    EXPECT_EQ(s_hook_calls, 7);
    EXPECT_EQ(VSync(-1), 6) << "the stopping blank is not counted";
    EXPECT_EQ(test_log_since(mark), (Lines{"game started", "game stopped"}));
}

// However often the game holds the sound lock when it returns.
TEST_F(RunFixture, AGameThatReturnsReleasesTheSoundLock)
{
    s_game = [] {
        psx_sound_lock();
        return 0;
    };
    size_t mark = test_log_mark();
    psx_run_game(s_game, counting_hook);
    EXPECT_EQ(test_log_since(mark), (Lines{"game started", "main() returned", "game stopped"}));
    int16_t frame[PSX_SOUND_FRAME_PAIRS * 2];
    memset(frame, 0x55, sizeof frame);
    ASSERT_TRUE(audio_thread_gets_a_frame(frame));
    for (int16_t sample : frame)
        ASSERT_EQ(sample, 0) << "no game runs: silence";
}

TEST_F(RunFixture, TheHookRunsWithTheSoundLockReleased)
{
    static bool s_free_in_hook;
    s_game = [] {
        VSync(0);
        return 0;
    };
    psx_run_game(s_game, [] {
        int16_t frame[PSX_SOUND_FRAME_PAIRS * 2];
        s_free_in_hook = audio_thread_gets_a_frame(frame);
        return 1;
    });
    EXPECT_TRUE(s_free_in_hook);
}

TEST_F(RunFixture, VSyncModes)
{
    struct Case {
        int mode;
        int hook_calls;
        int result;
    };
    static const Case CASES[] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 0}, {3, 3, 0}, {-5, 0, 6}};
    static int s_failures;
    s_failures = 0;
    s_game = [] {
        for (const Case& c : CASES) {
            int before = s_hook_calls;
            int result = VSync(c.mode);
            s_failures += s_hook_calls - before != c.hook_calls || result != c.result;
        }
        return 0;
    };
    psx_run_game(s_game, counting_hook);
    EXPECT_EQ(s_failures, 0);
}

TEST_F(RunFixture, AStopInTheFirstBlankSkipsTheRestOfIt)
{
    static uint8_t s_pad[36];
    s_game = [] {
        PadInitDirect(s_pad, nullptr);
        PadStartCom();
        VSyncCallback(count_callback);
        VSync(2);  // blanks 1 and 2
        s_pad[2] = 0x12;
        VSync(2);  // the hook stops the run in blank 3
        return 0;
    };
    psx_set_pad_reader([](int) { return 0; });
    s_stop_at = 3;
    size_t mark = test_log_mark();
    psx_run_game(s_game, counting_hook);
    EXPECT_EQ(VSync(-1), 2);
    EXPECT_EQ(s_callbacks, 2);
    EXPECT_EQ(s_pad[2], 0x12) << "the pads are not refreshed after the stop";
    EXPECT_EQ(test_log_since(mark), (Lines{"game started", "game stopped"}));
}

TEST_F(RunFixture, ASecondRunStartsClean)
{
    static uint8_t s_pad[36];
    s_game = [] {
        psx_write32(psx_ptr(0x80100000u), 0xDEADBEEF);
        s_run_variable = 7;
        PadInitDirect(s_pad, nullptr);
        PadStartCom();
        VSyncCallback(count_callback);
        for (;;)
            VSync(2);
        return 0;
    };
    s_stop_at = 5;
    psx_set_pad_reader([](int) { return 0x4000; });
    psx_run_game(s_game, counting_hook);
    ASSERT_EQ(s_pad[2] | s_pad[3] << 8, 0xBFFF);

    static bool s_clean;
    s_game = [] {
        s_clean = psx_read32(psx_ptr(0x80100000u)) == 0 && s_run_variable == 42 &&
                  VSyncCallback(nullptr) == nullptr && VSync(-1) == 0;
        memset(s_pad, 0, sizeof s_pad);
        VSync(0);
        return 0;
    };
    psx_run_game(s_game, counting_hook);
    EXPECT_TRUE(s_clean);
    EXPECT_EQ(s_pad[0], 0) << "the pads stay stopped until the game starts them";
}

TEST_F(RunFixture, PadBuffersFollowTheReader)
{
    static uint8_t s_pads[2][36];
    s_game = [] {
        PadInitDirect(s_pads[0], s_pads[1]);
        PadStartCom();
        VSync(0);
        return 0;
    };
    struct Case {
        int port0;
        int port1;
    } cases[] = {{0, -1}, {0x4000 | 0x0008, 0}};
    for (const Case& c : cases) {
        static Case s_case;
        s_case = c;
        psx_set_pad_reader([](int port) { return port == 0 ? s_case.port0 : s_case.port1; });
        psx_run_game(s_game, counting_hook);
        for (int port = 0; port < 2; port++) {
            int held = port == 0 ? c.port0 : c.port1;
            if (held < 0) {
                EXPECT_EQ(s_pads[port][0], 0xFF);
            } else {
                EXPECT_EQ(s_pads[port][0], 0x00);
                EXPECT_EQ(s_pads[port][1], 0x41);
            }
            EXPECT_EQ(s_pads[port][2] | s_pads[port][3] << 8, held < 0 ? 0xFFFF : (~held & 0xFFFF));
        }
    }
}

TEST_F(RunFixture, SoundFramesReachTheSinkUnlessSkippedOrPulled)
{
    static int s_frames;
    s_game = [] {
        VSync(3);
        g_psx_skip_frames = 1;
        VSync(2);
        g_psx_skip_frames = 0;
        return 0;
    };
    s_frames = 0;
    psx_set_audio_sink([](const int16_t*, int pairs) { s_frames += pairs == PSX_SOUND_FRAME_PAIRS; });
    psx_run_game(s_game, counting_hook);
    EXPECT_EQ(s_frames, 3);

    s_frames = 0;
    psx_set_sound_realtime(1);
    psx_run_game(s_game, counting_hook);
    EXPECT_EQ(s_frames, 0) << "in realtime mode the audio thread pulls the frames";
}

struct BootCase {
    const char* what;
    uint32_t t_addr;
    uint32_t t_size;
    size_t text_size;
    const char* log;
};

struct BootFailure : RunFixture, testing::WithParamInterface<BootCase> {};

TEST_P(BootFailure, EndsTheRunBeforeTheGame)
{
    const BootCase& c = GetParam();
    ASSERT_TRUE(test_open_boot_disc(c.t_addr, c.t_size, pattern(c.text_size)));
    static bool s_game_ran;
    s_game_ran = false;
    s_game = [] {
        s_game_ran = true;
        return 0;
    };
    size_t mark = test_log_mark();
    psx_run_game(s_game, counting_hook);
    EXPECT_FALSE(s_game_ran);
    EXPECT_EQ(test_log_since(mark), (Lines{c.log, "game stopped"}));
}

INSTANTIATE_TEST_SUITE_P(
    Headers, BootFailure,
    testing::Values(BootCase{"past the end of RAM", 0x801FF000u, 0x1001, 0x1001, "/SKOR_375.19;1: unexpected header"},
                    BootCase{"wrapping around", 0xFFFFF000u, 0x2000, 0x2000, "/SKOR_375.19;1: unexpected header"},
                    BootCase{"below RAM", 0x7FFFF000u, 0x800, 0x800, "/SKOR_375.19;1: unexpected header"},
                    BootCase{"longer than the file", 0x80010000u, 0x1001, 0x800, "/SKOR_375.19;1: unexpected header"}));

TEST_F(RunFixture, AMissingExecutableEndsTheRun)
{
    ASSERT_TRUE(test_open_disc({{"SYSTEM.CNF", {'B'}}}));
    size_t mark = test_log_mark();
    psx_run_game(s_game, counting_hook);
    EXPECT_EQ(test_log_since(mark), (Lines{"cannot read /SKOR_375.19;1", "game stopped"}));
}

TEST_F(RunFixture, TextEndingAtTheTopOfRamLoadsWithoutWritingPastIt)
{
    // The last sector is partial: only its first bytes may land.
    std::vector<uint8_t> text = pattern(0x1800);
    ASSERT_TRUE(test_open_boot_disc(0x80200000u - 0x1010, 0x1010, text));
    static bool s_loaded;
    s_game = [] {
        s_loaded = true;
        return 0;
    };
    s_loaded = false;
    psx_run_game(s_game, counting_hook);
    ASSERT_TRUE(s_loaded);
    EXPECT_EQ(memcmp(psx_ptr(0x80200000u - 0x1010), text.data(), 0x1010), 0);

    ASSERT_TRUE(test_open_boot_disc(0x80010000u, 100, text));
    psx_run_game(s_game, counting_hook);
    EXPECT_EQ(memcmp(psx_ptr(0x80010000u), text.data(), 100), 0);
    EXPECT_EQ(*(uint8_t*)psx_ptr(0x80010000u + 100), 0) << "bytes past the text stay clear";
}

// A stop leaves game code by unwinding: every frame it passes through runs
// its destructors, and the sound lock is free afterwards however often the
// game held it.
TEST_F(RunFixture, AStopFromNestedFramesRunsTheirDestructors)
{
    struct Counted {
        ~Counted() { s_destroyed++; }
        static void nest(int depth, void (*stop)())
        {
            Counted here;
            if (depth == 0)
                stop();
            else
                nest(depth - 1, stop);
        }
    };
    struct Case {
        const char* how;
        void (*stop)();
        int stop_at;
    } const CASES[] = {
        {"a 0 from the frame hook", [] { VSync(0); }, 1},
        {"psx_stop_game", [] { psx_stop_game(); }, -1},
    };
    for (const Case& c : CASES) {
        static void (*s_stop)();
        s_stop = c.stop;
        s_destroyed = 0;
        s_hook_calls = 0;
        s_stop_at = c.stop_at;
        s_game = [] {
            psx_sound_lock();  // the game holds the lock twice, its own hold and the run's
            Counted::nest(4, s_stop);
            s_destroyed = -100;  // not reached
            return 0;
        };
        size_t mark = test_log_mark();
        psx_run_game(s_game, counting_hook);
        EXPECT_EQ(s_destroyed, 5) << c.how;
        EXPECT_EQ(test_log_since(mark), (Lines{"game started", "game stopped"})) << c.how;
        int16_t frame[PSX_SOUND_FRAME_PAIRS * 2];
        EXPECT_TRUE(audio_thread_gets_a_frame(frame)) << c.how << ": the sound lock is still held";
        EXPECT_EQ(psx_game_running(), 0) << c.how;
    }
}

// Outside a run neither VSync nor psx_stop_game reaches the last run's hook
// or leaves the caller.
TEST_F(RunFixture, OutsideARunTheHookIsForgottenAndStopsDoNothing)
{
    s_game = [] {
        VSync(0);
        return 0;
    };
    psx_run_game(s_game, counting_hook);
    ASSERT_EQ(s_hook_calls, 1);
    s_stop_at = 2;  // the hook would stop a run now
    VSync(0);
    psx_stop_game();
    EXPECT_EQ(s_hook_calls, 1);
}

// A run that stopped in the middle of a card command and of an image upload
// leaves nothing of either to the next run.
TEST_F(RunFixture, ASecondRunAfterAStopMidTransferStartsClean)
{
    psx_set_memcard_path((test_temp_dir() + "card.mcd").c_str());
    s_game = [] {
        MemCardInit(1);
        MemCardAccept(0);          // pending until synced
        gpu_gp0(0xA0000000u);      // an upload of 2 x 2 pixels at 0, 0 ...
        gpu_gp0(0x00000000u);
        gpu_gp0(0x00020002u);
        gpu_gp0(0x7FFF7FFFu);      // ... of which only the first row arrives
        VSync(0);
        return 0;
    };
    s_stop_at = 1;
    psx_run_game(s_game, counting_hook);
    ASSERT_EQ(g_vram[0][0], 0x7FFF);

    static int32_t s_sync, s_exist, s_command;
    s_game = [] {
        s_sync = MemCardSync(1, &s_command, nullptr);
        s_exist = MemCardExist(0);
        gpu_gp0(0x020000FFu);  // fill 16 x 1 pixels at 0, 0 with red
        gpu_gp0(0x00000000u);
        gpu_gp0(0x00010010u);
        return 0;
    };
    psx_run_game(s_game, counting_hook);
    EXPECT_EQ(s_sync, -1) << "the first run's card command is still pending";
    EXPECT_EQ(s_exist, 1) << "the card library is still busy";
    EXPECT_EQ(g_vram[1][0], 0) << "the rest of the upload landed";
    EXPECT_EQ(g_vram[0][0], 0x001F) << "the fill was taken for upload data";
    psx_set_memcard_path("");
}
