#include <gtest/gtest.h>
#include <string.h>

#include "../support/test_files.h"
#include "disc/disc.h"
#include "disc_fixtures.h"

namespace {

const char* const OTHER_DUMP_TEXT =
    "Corvane Pool (USA), but a different copy than the known one (the SHA1 differs). It should work.";

struct Result {
    DiscStatus status;
    std::string detail;
};

Result check(const char* path, const DiscCopy* known = nullptr)
{
    char detail[256];
    memset(detail, 'x', sizeof detail);
    DiscStatus status = known ? disc_check_copy(path, *known, detail, sizeof detail)
                              : disc_check(path, detail, sizeof detail);
    return {status, detail};
}

// A raw Mode 2 image of a disc with the given files.
std::string raw_disc(const std::vector<IsoFile>& files, const char* name)
{
    std::vector<uint8_t> raw = iso_to_raw(iso_build(files, "OTHER"), RAW_MODE2_FORM1);
    std::string path = test_temp_dir() + name;
    test_write_file(path, raw);
    return path;
}

}  // namespace

// One fixture for each row of the check's table, in its order.
TEST(DiscCheck, EachStatusWithItsText)
{
    const Fixtures& f = fixtures();
    std::string bin = f.dir + "mode2_raw.bin";
    std::string digest = sha1sum(bin);
    ASSERT_EQ(digest.size(), 40u);
    const DiscCopy bin_copy = {f.sectors, digest.c_str()};

    std::vector<IsoFile> other_game = fixture_disc_files();
    other_game[0].data.assign({'B', 'O', 'O', 'T', '=', 'S', 'L', 'U', 'S', '_', '0', '0', '0', '.', '0', '1'});
    std::vector<IsoFile> no_cnf = fixture_disc_files();
    no_cnf.erase(no_cnf.begin());
    std::string chd_raw = fixture_chd(TRACKS[1], "cdlz");
    std::string chd_cooked = fixture_chd(TRACKS[3], "cdlz");
    ASSERT_FALSE(chd_raw.empty());
    ASSERT_FALSE(chd_cooked.empty());
    std::string wrong_copy(40, '0');
    const DiscCopy other_digest = {f.sectors, wrong_copy.c_str()};
    const DiscCopy other_count = {f.sectors + 1, digest.c_str()};

    struct Case {
        const char* what;
        std::string path;
        const DiscCopy* copy;
        DiscStatus status;
        const char* detail;
    } cases[] = {
        {"no path", "", &bin_copy, DISC_NONE, "No disc chosen."},
        {"missing file", f.dir + "missing.bin", &bin_copy, DISC_UNREADABLE,
         "The file cannot be read as a PS1 disc."},
        {"no SYSTEM.CNF", raw_disc(no_cnf, "nocnf.bin"), &bin_copy, DISC_WRONG_GAME,
         "Not a PS1 disc (SYSTEM.CNF is missing)."},
        {"another game", raw_disc(other_game, "other.bin"), &bin_copy, DISC_WRONG_GAME,
         "This is not Corvane Pool (USA)."},
        {"the known copy", bin, &bin_copy, DISC_OK, "Corvane Pool (USA) – verified."},
        {"the known copy as CHD", chd_raw, &bin_copy, DISC_OK, "Corvane Pool (USA) – verified (CHD)."},
        {"through its cue sheet", fixture_cue(TRACKS[1]), &bin_copy, DISC_OK,
         "Corvane Pool (USA) – verified."},
        {"ISO image", f.dir + "game.iso", &bin_copy, DISC_OTHER_DUMP, OTHER_DUMP_TEXT},
        {"cooked CHD", chd_cooked, &bin_copy, DISC_OTHER_DUMP, OTHER_DUMP_TEXT},
        {"another digest", bin, &other_digest, DISC_OTHER_DUMP, OTHER_DUMP_TEXT},
        {"another sector count", bin, &other_count, DISC_OTHER_DUMP, OTHER_DUMP_TEXT},
        {"Mode 1 frames", f.dir + "mode1_raw.bin", &bin_copy, DISC_OTHER_DUMP, OTHER_DUMP_TEXT},
        {"the built-in known copy", bin, nullptr, DISC_OTHER_DUMP, OTHER_DUMP_TEXT},
    };
    for (const Case& c : cases) {
        Result r = check(c.path.c_str(), c.copy);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.detail, c.detail) << c.what;
        if (c.status != DISC_NONE) {
            EXPECT_EQ(disc_kind() != KIND_NONE, c.status >= DISC_WRONG_GAME) << "stays open: " << c.what;
        }
    }
    EXPECT_EQ(check(nullptr).status, DISC_NONE);
}

// A read error while hashing: the SYSTEM.CNF check passes, the last hunk
// cannot be read.
TEST(DiscCheck, ReadErrorWhileHashing)
{
    std::string digest = sha1sum(fixtures().dir + "mode2_raw.bin");
    const DiscCopy copy = {fixtures().sectors, digest.c_str()};
    std::vector<uint8_t> data = test_read_file(fixture_chd(TRACKS[1], "none"));
    data.resize(data.size() - 100);
    std::string path = test_temp_dir() + "cut.chd";
    test_write_file(path, data);
    Result r = check(path.c_str(), &copy);
    EXPECT_EQ(r.status, DISC_OTHER_DUMP);
    EXPECT_EQ(r.detail, OTHER_DUMP_TEXT);
}

TEST(DiscCheck, DetailIsCutToItsSize)
{
    char detail[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(disc_check("", detail, sizeof detail), DISC_NONE);
    EXPECT_STREQ(detail, "No d");
    EXPECT_EQ(disc_check("", nullptr, 0), DISC_NONE);
    EXPECT_EQ(disc_check("", detail, 0), DISC_NONE);
    EXPECT_EQ(detail[0], 'N') << "nothing written with size 0";
}
