// The game's sound module on the demo disc's sound pack, and on packs
// whose table and sizes point where they must not.

#include "main/sound.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../support/test_disc.h"
#include "../support/test_log.h"
#include "../support/test_run.h"
#include "demo_executable.h"
#include "demo_files.h"
#include "disc/disc.h"
#include "psx/libetc.h"
#include "psx/libsnd.h"
#include "psx/memory.h"

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

namespace {

enum : uint32_t {
    PACK_SIZE = 307200,
    SEQ_AREA = 0x801F2710u,
    SEQ_AREA_END = 0x801FB24Cu,  // the 22 sequences, each rounded up to 4 bytes
    GUARD_SIZE = 256,
};
constexpr int STARTUP_BLANKS = SOUND_REVERB_SETTLE_BLANKS + SOUND_START_BLANKS;

Bytes demo_pack()
{
    PackFile pack = demo_sound_pack();
    EXPECT_FALSE(pack.failed);
    EXPECT_EQ(pack.bytes.size(), PACK_SIZE);
    return pack.bytes;
}

uint32_t word(const Bytes& pack, int i)
{
    return psx_read32(pack.data() + 4 * i);
}

bool open_sound_disc(const Bytes& pack)
{
    std::vector<IsoFile> files = test_boot_files(demo_executable());
    files.push_back({"DATA/SOUND.PAK", pack});
    return test_open_disc(files);
}

// What a run saw of the bank right after start-up, and whether the bytes
// after the sequence area kept the guard written before it.
struct Startup {
    int vab_id = -2;
    std::vector<int> seq_ids;
    bool guard_kept = false;
};

Startup s_startup;
void (*s_after_init)();

int startup_entry()
{
    memset(psx_ptr(SEQ_AREA_END), 0xAA, GUARD_SIZE);
    sound_init();
    s_startup.vab_id = g_sound_banks[0].vab_id;
    s_startup.seq_ids.assign(g_sound_banks[0].seq_id, g_sound_banks[0].seq_id + SOUND_BANK_SEQS);
    const uint8_t* guard = psx_ptr_as<uint8_t>(SEQ_AREA_END);
    s_startup.guard_kept = true;
    for (uint32_t i = 0; i < GUARD_SIZE; i++)
        s_startup.guard_kept &= guard[i] == 0xAA;
    if (s_after_init)
        s_after_init();
    return 0;
}

struct SoundFixture : testing::Test {
    void SetUp() override
    {
        s_startup = Startup{};
        s_after_init = nullptr;
    }
    void TearDown() override { disc_close(); }
};

bool playing(int seq_index)
{
    return libsnd_seq_playing(g_sound_banks[0].seq_id[seq_index]) == 1;
}

}  // namespace

TEST_F(SoundFixture, StartUpLoadsTheBankAfterItsWaitsAndOpensEverySequence)
{
    ASSERT_TRUE(open_sound_disc(demo_pack()));
    int blanks = test_run_frames(startup_entry, 1000);
    EXPECT_EQ(blanks, STARTUP_BLANKS) << "the reverb's 90 blanks and 6 more before the bank is read";
    EXPECT_EQ(s_startup.vab_id, 0);
    ASSERT_EQ(s_startup.seq_ids.size(), (size_t)SOUND_BANK_SEQS);
    for (int i = 0; i < 22; i++)
        EXPECT_GE(s_startup.seq_ids[i], 0) << i;
    EXPECT_EQ(s_startup.seq_ids[22], -1) << "the bank has 22 sequences";
    EXPECT_TRUE(s_startup.guard_kept);
    EXPECT_EQ(g_current_song, SONG_NONE);
}

TEST_F(SoundFixture, EffectsAndSongsStartAndStopOnTheirCalls)
{
    ASSERT_TRUE(open_sound_disc(demo_pack()));
    s_after_init = [] {
        for (int effect = 0; effect < SOUND_EFFECT_COUNT; effect++) {
            EXPECT_FALSE(playing(effect)) << effect;
            sound_effect_play(effect, 80, 80);
            EXPECT_TRUE(playing(effect)) << "effect n is sequence n: " << effect;
        }
        sound_effect_stop(5);
        EXPECT_FALSE(playing(5));
        EXPECT_TRUE(playing(6)) << "effects stop one at a time";
        // An effect plays once: a tenth of a second later it has ended.
        VSync(20);
        EXPECT_FALSE(playing(6));

        song_play(SONG_TITLE, nullptr, nullptr, nullptr);
        EXPECT_EQ(g_current_song, SONG_TITLE);
        EXPECT_TRUE(playing(18));
        // A song loops: long after its motif it still plays, and asking for
        // it again leaves it playing.
        VSync(600);
        EXPECT_TRUE(playing(18));
        song_play(SONG_TITLE, nullptr, nullptr, nullptr);
        EXPECT_TRUE(playing(18));

        // One song at a time: the next one stops the previous.
        for (int song = SONG_GAME_1; song <= SONG_GAME_3; song++) {
            song_play(song, nullptr, nullptr, nullptr);
            EXPECT_EQ(g_current_song, song);
            for (int s = SONG_TITLE; s <= SONG_GAME_3; s++)
                EXPECT_EQ(playing(18 + s), s == song) << song << " " << s;
        }
        song_stop();
        EXPECT_EQ(g_current_song, SONG_NONE);
        EXPECT_FALSE(playing(21));

        // Numbers beyond the tables are no effect and no song.
        sound_effect_play(-1, 80, 80);
        sound_effect_play(SOUND_EFFECT_COUNT, 80, 80);
        song_play(SONG_COUNT, nullptr, nullptr, nullptr);
        song_play(-1, nullptr, nullptr, nullptr);
        EXPECT_EQ(g_current_song, SONG_NONE);
    };
    test_run_frames(startup_entry, 2000);
    EXPECT_EQ(s_startup.vab_id, 0);
}

// Packs that break the bank's table or sizes: each is logged, never read
// or written outside its buffers, and leaves the game silent or without the
// one sequence that broke.
struct HostilePack {
    const char* what;
    void (*spoil)(Bytes& pack);
    Lines log;         // the last lines of the set-up
    bool bank_loaded;  // the instrument bank is open
    int lost_seq;      // the one sequence left closed, or -1
};

// Printed by its name: the record's padding bytes are never set.
void PrintTo(const HostilePack& pack, std::ostream* os)
{
    *os << pack.what;
}

class SoundHostilePack : public SoundFixture, public testing::WithParamInterface<HostilePack> {};

TEST_P(SoundHostilePack, IsLoggedAndKeptInsideItsBuffers)
{
    const HostilePack& c = GetParam();
    Bytes pack = demo_pack();
    c.spoil(pack);
    ASSERT_TRUE(open_sound_disc(pack));
    s_after_init = [] {
        for (int effect = 0; effect < SOUND_EFFECT_COUNT; effect++)
            sound_effect_play(effect, 80, 80);
        song_play(SONG_TITLE, nullptr, nullptr, nullptr);
    };
    size_t mark = test_log_mark();
    int blanks = test_run_frames(startup_entry, 1000);
    EXPECT_EQ(blanks, STARTUP_BLANKS) << "the run goes on";
    Lines log = test_log_since(mark);
    // The sound library's own lines about the bank are not what is tested.
    std::erase_if(log, [](const std::string& line) { return line.rfind("LIBSND: ", 0) == 0; });
    ASSERT_GE(log.size(), c.log.size());
    bool found = false;
    for (size_t i = 0; i + c.log.size() <= log.size() && !found; i++)
        found = Lines(log.begin() + (long)i, log.begin() + (long)(i + c.log.size())) == c.log;
    EXPECT_TRUE(found) << c.what << ": " << testing::PrintToString(log);
    EXPECT_EQ(s_startup.vab_id >= 0, c.bank_loaded);
    EXPECT_TRUE(s_startup.guard_kept);
    if (c.bank_loaded) {
        for (int i = 0; i < 22; i++)
            EXPECT_EQ(s_startup.seq_ids[i] < 0, i == c.lost_seq) << i;
    } else {
        EXPECT_EQ(g_current_song, SONG_NONE) << "no song without a bank";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Packs, SoundHostilePack,
    testing::Values(
        HostilePack{"header offset past the image", [](Bytes& p) { psx_write32(p.data() + 4, PACK_SIZE); },
                    {"sound: bank image word 1 (0x4B000) lies outside its 307200 bytes"}, false, -1},
        HostilePack{"samples offset wrapping", [](Bytes& p) { psx_write32(p.data() + 8, 0xFFFFFFFCu); },
                    {"sound: bank image word 2 (0xFFFFFFFC) lies outside its 307200 bytes"}, false, -1},
        HostilePack{"samples running past the image", [](Bytes& p) { psx_write32(p.data() + 8, PACK_SIZE - 16); },
                    {"sound: the bank's samples do not lie inside its image"}, false, -1},
        HostilePack{"header unpacking past its room",
                    [](Bytes& p) { psx_write32(p.data() + word(p, 1), 10001); },
                    {"lz_decompress: 10001 bytes do not fit a buffer of 10000",
                     "sound: the bank's header does not unpack"},
                    false, -1},
        HostilePack{"a sequence offset past the image",
                    [](Bytes& p) { psx_write32(p.data() + 4 * (3 + 9), 0x80000000u); },
                    {"sound: bank image word 12 (0x80000000) lies outside its 307200 bytes"}, true, 9},
        HostilePack{"a sequence longer than its room",
                    [](Bytes& p) { psx_write32(p.data() + word(p, 3 + 21), 13431); },
                    {"lz_decompress: 13431 bytes do not fit a buffer of 13430",
                     "sound: sequence 21 does not unpack into 13430 bytes"},
                    true, 21},
        HostilePack{"a short sequence longer than its room",
                    [](Bytes& p) { psx_write32(p.data() + word(p, 3 + 4), 38); },
                    {"lz_decompress: 38 bytes do not fit a buffer of 37",
                     "sound: sequence 4 does not unpack into 37 bytes"},
                    true, 4}),
    [](const testing::TestParamInfo<HostilePack>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum((unsigned char)ch))
                ch = '_';
        return name;
    });
