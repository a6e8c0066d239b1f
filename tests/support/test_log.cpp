#include "test_log.h"

#include <fstream>
#include <sstream>
#include <string>

#include "psx/log.h"

// The file the log has open, wherever its folder was when it was opened: a
// test may change the folders afterwards.
static std::string read_log()
{
    psx_log_open();
    std::ifstream in("/proc/self/fd/" + std::to_string(psx_log_fd()), std::ios::binary);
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
