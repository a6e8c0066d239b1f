#include "disc_fixtures.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>

#include <map>

#include "../support/test_files.h"

extern char** environ;

const Track TRACKS[4] = {
    {"mode1_raw", "MODE1/2352", "MODE1_RAW", true},
    {"mode2_raw", "MODE2/2352", "MODE2_RAW", true},
    {"mode1", "MODE1/2048", "MODE1", false},
    {"mode2_form1", "MODE2/2048", "MODE2_FORM1", false},
};

namespace {

std::vector<uint8_t> pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> out(size);
    uint32_t x = seed;
    for (uint8_t& byte : out) {
        x = x * 1103515245u + 12345u;
        byte = (uint8_t)(x >> 16);
    }
    return out;
}

// A slow wave as big-endian 16-bit stereo samples, which FLAC packs well.
std::vector<uint8_t> wave(size_t size)
{
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i + 4 <= size; i += 4) {
        int sample = (int)((i / 4) % 200) * 50 - 5000;
        out[i] = out[i + 2] = (uint8_t)((unsigned)sample >> 8);
        out[i + 1] = out[i + 3] = (uint8_t)sample;
    }
    return out;
}

std::vector<uint8_t> repeated_sector(size_t sectors)
{
    std::vector<uint8_t> one = pattern(2048, 99), out;
    for (size_t i = 0; i < sectors; i++)
        out.insert(out.end(), one.begin(), one.end());
    return out;
}

// A run of data, then the same run again.
std::vector<uint8_t> twice(size_t size)
{
    std::vector<uint8_t> out = pattern(size, 7);
    out.insert(out.end(), out.begin(), out.end());
    return out;
}

std::vector<uint8_t> text(const char* s)
{
    return std::vector<uint8_t>(s, s + strlen(s));
}

}  // namespace

std::vector<IsoFile> fixture_disc_files()
{
    return {
        {"SYSTEM.CNF", text("BOOT = cdrom:\\SKOR_375.19;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFFF0\r\n")},
        {"SKOR_375.19", pattern(5000, 2)},
        {"DATA/GAME.PAK", pattern(40 * 2048 + 100, 3)},
        {"DATA/SOUND.PAK", wave(40 * 2048)},
        {"DATA/TITLE/TITLDATA.PAK", repeated_sector(30)},
        {"DATA/MOVIE.STR", twice(24 * 2048)},
    };
}

const Fixtures& fixtures()
{
    static Fixtures made = [] {
        Fixtures f;
        f.dir = test_temp_dir();
        f.iso = iso_build(fixture_disc_files(), "CORVANE");
        f.sectors = (uint32_t)(f.iso.size() / 2048);
        f.mode1 = iso_to_raw(f.iso, RAW_MODE1);
        f.mode2 = iso_to_raw(f.iso, RAW_MODE2_FORM1);
        test_write_file(f.dir + "game.iso", f.iso);
        test_write_file(f.dir + "mode1_raw.bin", f.mode1);
        test_write_file(f.dir + "mode2_raw.bin", f.mode2);
        for (const Track& t : TRACKS) {
            std::string file = t.raw ? std::string(t.name) + ".bin" : "game.iso";
            test_write_text(f.dir + t.name + ".cue", "FILE \"" + file + "\" BINARY\n  TRACK 01 " +
                                                         t.cue_mode + "\n    INDEX 01 00:00:00\n");
        }
        return f;
    }();
    return made;
}

std::string fixture_cue(const Track& track)
{
    return fixtures().dir + track.name + ".cue";
}

const std::vector<uint8_t>& fixture_source(const Track& track)
{
    const Fixtures& f = fixtures();
    if (!track.raw)
        return f.iso;
    return track.chd_type == std::string("MODE1_RAW") ? f.mode1 : f.mode2;
}

std::string fixture_chd(const Track& track, const std::string& codec, uint32_t hunk_size)
{
    static std::map<std::string, std::string> made;
    std::string name = std::string(track.name) + "_" + codec + "_" + std::to_string(hunk_size) + ".chd";
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    std::string path = fixtures().dir + name;
    std::vector<std::string> args = {"createcd", "-i", fixture_cue(track), "-o", path, "-c", codec};
    if (hunk_size) {
        args.push_back("-hs");
        args.push_back(std::to_string(hunk_size));
    }
    if (!run_chdman(args))
        return "";
    made[name] = path;
    return path;
}

bool run_chdman(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    std::string program = "chdman";
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int spawned = posix_spawnp(&pid, "chdman", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::string sha1sum(const std::string& path)
{
    FILE* pipe = popen(("sha1sum '" + path + "'").c_str(), "r");
    if (!pipe)
        return "";
    char digest[41] = {};
    size_t n = fread(digest, 1, 40, pipe);
    pclose(pipe);
    return std::string(digest, n);
}
