#include "test_files.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
struct TempDirs {
    std::vector<std::string> dirs;
    ~TempDirs()
    {
        for (const std::string& dir : dirs) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
};
TempDirs s_temp_dirs;
}  // namespace

std::string test_temp_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "cv_test_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        abort();
    s_temp_dirs.dirs.push_back(pattern);
    return pattern + "/";
}

void test_write_file(const std::string& path, const std::vector<uint8_t>& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char*)data.data(), (std::streamsize)data.size());
}

void test_write_text(const std::string& path, const std::string& text)
{
    test_write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TestEnv::TestEnv(const char* variable, const char* value) : name(variable)
{
    const char* before = getenv(variable);
    was_set = before != nullptr;
    old = before ? before : "";
    if (value)
        setenv(variable, value, 1);
    else
        unsetenv(variable);
}

TestEnv::~TestEnv()
{
    if (was_set)
        setenv(name.c_str(), old.c_str(), 1);
    else
        unsetenv(name.c_str());
}

std::vector<uint8_t> test_read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int test_with_file_size_limit(uint64_t limit, const std::function<int()>& body)
{
    fflush(nullptr);
    pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        struct rlimit files = {(rlim_t)limit, (rlim_t)limit};
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &files) != 0)
            _exit(255);
        // _exit: the parent's scratch folders and open streams are its own.
        _exit(body());
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
