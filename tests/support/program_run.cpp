#include "program_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "demo_disc.h"
#include "test_files.h"
#include "test_golden.h"

namespace {

// Generous for a loaded machine; a program that takes longer has hung.
const auto RUN_LIMIT = std::chrono::seconds(300);
const auto POLL = std::chrono::milliseconds(20);

const std::string& demo_disc_cue()
{
    static const std::string cue = [] {
        std::string folder = test_temp_dir();
        if (demo_disc_write(folder, "demo", false) != 1)
            abort();
        return folder + "demo.cue";
    }();
    return cue;
}

std::vector<std::string> read_lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool run_ended(const std::string& log_path)
{
    for (const std::string& line : read_lines(log_path))
        if (line.find(" frames in ") != std::string::npos)
            return true;
    return false;
}

void set_environment(const ProgramScript& script, const std::string& folder)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "data").c_str(), 1);
    setenv("CV_AUTOSTART", "1", 1);
    setenv("CV_LEAVE", std::to_string(script.leave).c_str(), 1);
    for (const char* name : {"CV_INPUT", "CV_VRAM_DUMP", "CV_WAV_DUMP", "CV_NATIVE", "CV_MUTE"})
        unsetenv(name);
    if (!script.input.empty())
        setenv("CV_INPUT", script.input.c_str(), 1);
    if (!script.dumps.empty())
        setenv("CV_VRAM_DUMP", script.dumps.c_str(), 1);
    if (script.record)
        setenv("CV_WAV_DUMP", "sound.wav", 1);
    for (const auto& [name, value] : script.env)
        setenv(name.c_str(), value.c_str(), 1);
}

// Waits for the child to end by itself for up to `limit`; its exit code,
// or -2 when it is still running.
int wait_for(pid_t pid, std::chrono::milliseconds limit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (std::chrono::steady_clock::now() >= until)
            return -2;
        std::this_thread::sleep_for(POLL);
    }
}

}  // namespace

std::vector<uint8_t> ProgramRun::file(const std::string& name) const
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(folder + name, error))
        return {};
    return test_read_file(folder + name);
}

ProgramRun program_run(const ProgramScript& script)
{
    ProgramRun run;
    run.folder = test_temp_dir();
    const std::string& cue = demo_disc_cue();
    std::string program = run.folder + "corvane_pool";
    std::filesystem::copy_file(CV_TEST_PROGRAM, program);
    test_write_text(run.folder + "settings.ini", script.settings);
    std::string log_path = run.folder + "corvane_pool.log";

    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(run.folder.c_str()) != 0)
            _exit(126);
        set_environment(script, run.folder);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(program.c_str(), program.c_str(), "--disc", cue.c_str(), (char*)nullptr);
        _exit(127);
    }
    if (pid < 0)
        return run;
    // The run ends at its frame; the program then waits in the launcher
    // until it is asked to quit.
    auto until = std::chrono::steady_clock::now() + RUN_LIMIT;
    int code = -2;
    while (code == -2 && !run_ended(log_path) && std::chrono::steady_clock::now() < until)
        code = wait_for(pid, POLL);
    if (code == -2) {
        kill(pid, SIGTERM);
        code = wait_for(pid, std::chrono::seconds(30));
    }
    if (code == -2) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        code = -1;
    }
    run.exit_code = code;
    run.log = read_lines(log_path);
    return run;
}

bool ProgramRun::logged(const std::string& line) const
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

bool ProgramRun::logged_starting(const std::string& start) const
{
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

void program_dump_screens(ProgramScript* script, const std::vector<ProgramScreen>& screens)
{
    for (const ProgramScreen& screen : screens)
        script->dumps += (script->dumps.empty() ? "" : ",") + std::to_string(screen.frame);
}

void program_expect_screens(const ProgramRun& run, const std::vector<ProgramScreen>& screens)
{
    for (const ProgramScreen& screen : screens) {
        TestPicture shot;
        EXPECT_TRUE(test_bmp_decode(run.file("shot_" + std::to_string(screen.frame) + ".bmp"), &shot)) << screen.name;
        EXPECT_TRUE(matches_golden(std::string("main_pc/host/") + screen.name, shot));
    }
}
