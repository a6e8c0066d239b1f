// Writes the disc fuzzer's first corpus into the folder given: a small game
// disc as an ISO image, as raw frames, behind cue sheets, and as CHDs of
// chdman's codecs. Each file starts with the byte that picks its kind.

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "iso_writer.h"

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

bool seed(const char* name, int kind, const std::vector<uint8_t>& content)
{
    std::vector<uint8_t> data(1, (uint8_t)kind);
    data.insert(data.end(), content.begin(), content.end());
    return write_file(s_out + "/" + name, data);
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }
    s_out = argv[1];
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
    bool ok = seed("iso", KIND_ISO, iso) && seed("bin", KIND_BIN, raw) && seed("cue", KIND_CUE, cue_seed);

    // chdman needs 110 frames or more: the disc padded with empty sectors.
    iso.resize(120 * 2048, 0);
    std::vector<uint8_t> long_raw = iso_to_raw(iso, RAW_MODE2_FORM1);
    std::string work = s_out + "/../seed_work";
    std::string make = "mkdir -p " + work;
    ok = ok && system(make.c_str()) == 0 && write_file(work + "/image.bin", long_raw) &&
         write_file(work + "/image.cue", bytes(cue));
    for (const char* codec : {"cdlz", "cdzl", "cdfl"}) {
        std::string chd = work + "/" + codec + ".chd";
        std::string command = "chdman createcd -f -c " + std::string(codec) + " -i " + work +
                              "/image.cue -o " + chd + " >/dev/null 2>&1";
        ok = ok && system(command.c_str()) == 0 && seed(codec, KIND_CHD, read_file(chd));
    }
    if (!ok) {
        fprintf(stderr, "cannot write the seeds\n");
        return 1;
    }
    return 0;
}
