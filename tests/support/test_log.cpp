#include "test_log.h"

#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "psx/log.h"

static std::string read_log()
{
    char path[4096];
    file_exe_relative(PSX_LOG_NAME, path, sizeof path);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t test_log_mark()
{
    return read_log().size();
}

std::vector<std::string> test_log_since(size_t mark)
{
    std::string text = read_log();
    std::vector<std::string> lines;
    std::istringstream in(text.size() > mark ? text.substr(mark) : "");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
