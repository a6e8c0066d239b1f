#include "fuzz_files.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <set>

static std::string s_dir;
static std::set<std::string> s_written;

static void remove_scratch()
{
    for (const std::string& path : s_written)
        remove(path.c_str());
    rmdir(s_dir.c_str());
}

static void make_scratch()
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cv_fuzz_XXXXXX";
    if (!mkdtemp(pattern.data()))
        abort();
    s_dir = pattern + "/";
    atexit(remove_scratch);
}

std::string fuzz_write_file(const char* name, const uint8_t* data, size_t size)
{
    if (s_dir.empty())
        make_scratch();
    std::string path = s_dir + name;
    s_written.insert(path);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        abort();
    bool ok = size == 0 || fwrite(data, 1, size, file) == size;
    if (fclose(file) != 0 || !ok)
        abort();
    return path;
}
