// Writes the fuzz targets' first inputs into <folder>/<target>/: inputs of
// the shapes the targets read, for the fuzzer to start from. For the disc
// reader: a small game disc as an ISO image, as raw frames, behind cue
// sheets, and as CHDs of chdman's codecs, each file starting with the byte
// that picks its kind. For the CD-ROM library: game disc trees from their
// volume descriptor on. For the LZ decoder: streams of the project's encoder
// and a few made by hand. scripts/fuzz.sh writes them all into
// build/fuzz/seeds; the small ones (all but the disc reader's ISO, raw, cue
// and cdfl images, of 60 to 100 KiB each) are checked in under fuzz/corpus.
//
// Usage: fuzz_seeds folder

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "iso_writer.h"
#include "lz_encoder.h"

namespace {

enum { KIND_ISO, KIND_BIN, KIND_CUE, KIND_CHD };

std::string s_out;

std::vector<uint8_t> bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool write_file(const std::string& path, const std::vector<uint8_t>& data)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = fwrite(data.data(), 1, data.size(), file) == data.size();
    return fclose(file) == 0 && ok;
}

bool seed(const std::string& target, const char* name, const std::vector<uint8_t>& data)
{
    std::string folder = s_out + "/" + target;
    mkdir(folder.c_str(), 0777);
    return write_file(folder + "/" + name, data);
}

bool disc_seed(const char* name, int kind, const std::vector<uint8_t>& content)
{
    std::vector<uint8_t> data(1, (uint8_t)kind);
    data.insert(data.end(), content.begin(), content.end());
    return seed("disc", name, data);
}

std::vector<uint8_t> read_file(const std::string& path)
{
    std::vector<uint8_t> data;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return data;
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    fclose(file);
    return data;
}

bool disc_seeds()
{
    std::vector<IsoFile> files = {
        {"SYSTEM.CNF", bytes("BOOT = cdrom:\\SKOR_375.19;1\r\nTCB = 4\r\n")},
        {"SKOR_375.19", std::vector<uint8_t>(3000, 0x11)},
        {"DATA/GAME.PAK", std::vector<uint8_t>(2100, 0x22)},
        {"DATA/TITLE/TITLDATA.PAK", std::vector<uint8_t>(100, 0x33)},
    };
    std::vector<uint8_t> iso = iso_build(files, "SEED");
    std::vector<uint8_t> raw = iso_to_raw(iso, RAW_MODE2_FORM1);
    std::string cue = "FILE \"image.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
    std::vector<uint8_t> cue_seed = bytes(cue);
    cue_seed.push_back(0);
    cue_seed.insert(cue_seed.end(), raw.begin(), raw.end());
    bool ok = disc_seed("iso", KIND_ISO, iso) && disc_seed("bin", KIND_BIN, raw) && disc_seed("cue", KIND_CUE, cue_seed);

    // chdman needs 110 frames or more: the disc padded with empty sectors.
    iso.resize(120 * 2048, 0);
    std::vector<uint8_t> long_raw = iso_to_raw(iso, RAW_MODE2_FORM1);
    const char* tmp = getenv("TMPDIR");
    std::string work = std::string(tmp && *tmp ? tmp : "/tmp") + "/cv_seeds_XXXXXX";
    ok = ok && mkdtemp(work.data()) && write_file(work + "/image.bin", long_raw) &&
         write_file(work + "/image.cue", bytes(cue));
    const char* const CODECS[] = {"cdlz", "cdzl", "cdfl"};
    for (const char* codec : CODECS) {
        std::string chd = work + "/" + codec + ".chd";
        std::string command = "chdman createcd -f -c " + std::string(codec) + " -i " + work +
                              "/image.cue -o " + chd + " >/dev/null 2>&1";
        ok = ok && system(command.c_str()) == 0 && disc_seed(codec, KIND_CHD, read_file(chd));
    }
    // A sheet naming a CHD: small, and through the cue to the CHD reader.
    std::vector<uint8_t> chd_cue = bytes("FILE \"image.chd\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    chd_cue.push_back(0);
    std::vector<uint8_t> chd = read_file(work + "/cdlz.chd");
    chd_cue.insert(chd_cue.end(), chd.begin(), chd.end());
    ok = ok && !chd.empty() && disc_seed("cue_chd", KIND_CUE, chd_cue);
    for (const char* codec : CODECS)
        remove((work + "/" + codec + ".chd").c_str());
    remove((work + "/image.bin").c_str());
    remove((work + "/image.cue").c_str());
    rmdir(work.c_str());
    return ok;
}

// The image from its volume descriptor on, without the zeros at its end:
// the target adds both back.
std::vector<uint8_t> libcd_input(const std::vector<IsoFile>& files)
{
    std::vector<uint8_t> iso = iso_build(files, "SEED");
    std::vector<uint8_t> input(iso.begin() + 16 * 2048, iso.end());
    while (!input.empty() && input.back() == 0)
        input.pop_back();
    return input;
}

bool libcd_seeds()
{
    std::vector<IsoFile> game = {
        {"SYSTEM.CNF", bytes("BOOT = cdrom:\\SKOR_375.19;1\r\n")},
        {"SKOR_375.19", std::vector<uint8_t>(100, 0x11)},
        {"DATA/TITLE.PAK", std::vector<uint8_t>(40, 0x22)},
        {"DATA/GAME.PAK", std::vector<uint8_t>(2 * 2048 + 1, 0x33)},
        {"DATA/SOUND/SOUND.PAK", std::vector<uint8_t>(60, 0x44)},
    };
    // Files of whole sectors, the last one ending the disc.
    std::vector<IsoFile> whole = {
        {"DATA/GAME.PAK", std::vector<uint8_t>(2048, 0x55)},
        {"DATA/SOUND/SOUND.PAK", std::vector<uint8_t>(3 * 2048, 0x66)},
    };
    return seed("libcd", "game_tree", libcd_input(game)) && seed("libcd", "whole_sectors", libcd_input(whole));
}

// The first byte sets the decoder's spare capacity (lz_fuzz.cpp).
bool lz_seed(const char* name, uint8_t slack, const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> data(1, slack);
    data.insert(data.end(), stream.begin(), stream.end());
    return seed("lz", name, data);
}

bool lz_seeds()
{
    std::vector<uint8_t> text = bytes("The cue ball rolls on; the cue ball rolls back; the eight ball drops. ");
    std::vector<uint8_t> mixed;
    for (int i = 0; i < 600; i++)
        mixed.push_back((uint8_t)(i % 7 == 0 ? i * 13 : i / 50));
    return lz_seed("text", 0, lz_compress(text)) && lz_seed("mixed", 33, lz_compress(mixed)) &&
           // A reference of 34 bytes past a size of 2: the overrun fits.
           lz_seed("overrun", 39, {2, 0, 0, 0, 0x01, 0x77, 0x3F, 0x00}) &&
           // Bytes before the output's start read as 0; a distance of 0.
           lz_seed("zeros_and_distance_0", 5, {8, 0, 0, 0, 0x02, 0x40, 0x00, 0x41, 0x00, 0x00});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }
    s_out = argv[1];
    mkdir(s_out.c_str(), 0777);
    if (!disc_seeds() || !libcd_seeds() || !lz_seeds()) {
        fprintf(stderr, "cannot write the seeds\n");
        return 1;
    }
    return 0;
}
