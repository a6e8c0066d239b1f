#include "demo_disc.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>

#include "demo_files.h"
#include "iso_writer.h"
#include "platform/files.h"

extern char** environ;

namespace {

const char VOLUME_ID[] = "CORVANE_POOL_DEMO";

int write_file(const std::string& path, const void* data, size_t size)
{
    if (size > INT32_MAX || !file_write(path.c_str(), data, (int)size)) {
        fprintf(stderr, "demo_disc: cannot write %s\n", path.c_str());
        return 0;
    }
    return 1;
}

int write_file(const std::string& path, const std::vector<uint8_t>& data)
{
    return write_file(path, data.data(), data.size());
}

}  // namespace

std::string demo_cue_sheet(const std::string& bin_name)
{
    return "FILE \"" + bin_name + "\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n";
}

int demo_run_tool(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return 255;
    return WEXITSTATUS(status);
}

int demo_disc_make_chd(const std::string& cue_path, const std::string& chd_path)
{
    int status = demo_run_tool({"chdman", "createcd", "-i", cue_path, "-o", chd_path, "-f"});
    if (status < 0)
        return -1;
    return status == 0;
}

int demo_disc_write(const std::string& folder, const std::string& name, bool chd)
{
    std::vector<IsoFile> files;
    if (!demo_disc_files(&files)) {
        fprintf(stderr, "demo_disc: the files do not fit the game's layout\n");
        return 0;
    }
    std::string base = folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
    std::vector<uint8_t> iso = iso_build(files, VOLUME_ID);
    std::string cue = demo_cue_sheet(name + ".bin");
    if (!write_file(base + ".iso", iso) || !write_file(base + ".bin", iso_to_raw(iso, RAW_MODE2_FORM1)) ||
        !write_file(base + ".cue", cue.data(), cue.size()))
        return 0;
    if (!chd)
        return 1;
    int made = demo_disc_make_chd(base + ".cue", base + ".chd");
    if (made < 0)
        fprintf(stderr, "demo_disc: chdman is not installed; no .chd written\n");
    else if (made == 0)
        fprintf(stderr, "demo_disc: chdman could not make %s.chd\n", base.c_str());
    return made != 0;
}
