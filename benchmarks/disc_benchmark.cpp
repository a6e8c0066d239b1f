// Speed of the disc reader: SHA-1 over an image's worth of frames, sector
// reading from a raw image and from a CHD (LZMA), chdman's own extraction of
// the same CHD for comparison, and the whole check of a raw image.
//
// The images (some 33 MB of raw frames, like the game's disc) are written to
// a temporary folder at start; the CHD needs chdman.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "disc/disc.h"
#include "disc/sha1.h"
#include "iso_writer.h"

namespace {

enum { FRAMES = 14000, FRAME = 2352 };

// Game-like contents: packed data that does not compress, and tables and
// padding that do.
std::vector<uint8_t> contents(size_t size)
{
    std::vector<uint8_t> out(size);
    uint32_t x = 1;
    for (size_t i = 0; i < size; i++) {
        x = x * 1103515245u + 12345u;
        bool packed = (i / 65536) % 2 == 0;
        out[i] = packed ? (uint8_t)(x >> 16) : (uint8_t)(i % 64 < 48 ? 0 : i / 64);
    }
    return out;
}

// Runs a shell command quietly; the paths in it are the benchmark's own
// temporary ones, without blanks.
bool run(const std::string& command)
{
    return system((command + " >/dev/null 2>&1").c_str()) == 0;
}

struct Images {
    std::string dir;
    std::string bin, chd;  // chd empty when chdman failed
    std::vector<uint8_t> raw;

    Images()
    {
        char pattern[] = "/tmp/cv_bench_XXXXXX";
        dir = std::string(mkdtemp(pattern)) + "/";
        std::string cnf = "BOOT = cdrom:\\SKOR_375.19;1\r\n";
        std::vector<IsoFile> files = {
            {"SYSTEM.CNF", std::vector<uint8_t>(cnf.begin(), cnf.end())},
            {"DATA/ALL.PAK", contents((size_t)(FRAMES - 30) * 2048)},
        };
        raw = iso_to_raw(iso_build(files, "BENCH"), RAW_MODE2_FORM1);
        bin = dir + "image.bin";
        std::ofstream(bin, std::ios::binary).write((const char*)raw.data(), (std::streamsize)raw.size());
        std::ofstream(dir + "image.cue") << "FILE \"image.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
        if (run("chdman createcd -c cdlz -i " + dir + "image.cue -o " + dir + "image.chd"))
            chd = dir + "image.chd";
    }
    ~Images()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

const Images& images()
{
    static Images made;
    return made;
}

void BM_Sha1(benchmark::State& state)
{
    const std::vector<uint8_t>& data = images().raw;
    uint8_t digest[SHA1_DIGEST_SIZE];
    for (auto _ : state) {
        Sha1 sha;
        sha1_init(&sha);
        sha1_update(&sha, data.data(), data.size());
        sha1_final(&sha, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
}
BENCHMARK(BM_Sha1)->Unit(benchmark::kMillisecond);

using ImagePath = std::string Images::*;

// Reads the whole image one sector at a time, as the CD-ROM library does.
void BM_ReadSectors(benchmark::State& state, ImagePath image)
{
    const std::string& path = images().*image;
    if (path.empty() || !disc_open(path.c_str())) {
        state.SkipWithError("no image");
        return;
    }
    std::vector<uint8_t> sector(2048);
    uint32_t sectors = disc_sector_count();
    for (auto _ : state) {
        for (uint32_t lba = 0; lba < sectors; lba++) {
            if (!disc_read_sectors(lba, 1, sector.data())) {
                state.SkipWithError("read failed");
                return;
            }
        }
        benchmark::DoNotOptimize(sector.data());
    }
    state.SetItemsProcessed((int64_t)state.iterations() * sectors);
    disc_close();
}

BENCHMARK_CAPTURE(BM_ReadSectors, raw, &Images::bin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadSectors, chd, &Images::chd)->Unit(benchmark::kMillisecond);

// chdman's extraction of the same CHD to a .bin, per sector, for comparison.
void BM_ChdmanExtractcd(benchmark::State& state)
{
    const Images& im = images();
    if (im.chd.empty()) {
        state.SkipWithError("no CHD");
        return;
    }
    for (auto _ : state) {
        if (!run("chdman extractcd -f -i " + im.chd + " -o " + im.dir + "out.cue -ob " + im.dir +
                 "out.bin")) {
            state.SkipWithError("chdman failed");
            return;
        }
    }
    state.SetItemsProcessed((int64_t)state.iterations() * FRAMES);
}
BENCHMARK(BM_ChdmanExtractcd)->Unit(benchmark::kMillisecond)->UseRealTime();

// The launcher's whole check of an image: open, find SYSTEM.CNF, hash.
void BM_Check(benchmark::State& state, ImagePath image)
{
    const std::string& path = images().*image;
    if (path.empty()) {
        state.SkipWithError("no image");
        return;
    }
    const DiscCopy copy = {(uint32_t)(images().raw.size() / FRAME), "0"};
    char detail[256];
    for (auto _ : state) {
        if (disc_check_copy(path.c_str(), copy, detail, sizeof detail) != DISC_OTHER_DUMP) {
            state.SkipWithError(detail);
            return;
        }
    }
    disc_close();
}

BENCHMARK_CAPTURE(BM_Check, raw, &Images::bin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Check, chd, &Images::chd)->Unit(benchmark::kMillisecond);

}  // namespace
