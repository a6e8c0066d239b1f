// Every checked-in fuzz input (fuzz/corpus/<target>/) replayed through its
// target's input function, one test each, in every flavour: an input that
// once made a target fail stays a test without libFuzzer or
// AddressSanitizer. A target fails by aborting or crashing, which ends this
// program with the input's test named last.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/test_files.h"
#include "fuzz_targets.h"

namespace {

struct Target {
    const char* name;  // its folder in the corpus
    int (*input)(const uint8_t* data, size_t size);
};

const Target TARGETS[] = {
    {"disc", fuzz_disc_input},
    {"libcd", fuzz_libcd_input},
    {"lz", fuzz_lz_input},
};

std::vector<std::string> corpus_files(const Target& target)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CV_FUZZ_CORPUS_DIR "/") + target.name, error)) {
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class CorpusInput : public testing::Test {
public:
    CorpusInput(const Target& target, std::string path) : m_target(target), m_path(std::move(path)) {}
    void TestBody() override
    {
        std::vector<uint8_t> data = test_read_file(m_path);
        EXPECT_EQ(m_target.input(data.data(), data.size()), 0);
    }

private:
    const Target& m_target;
    std::string m_path;
};

// One test per input, named after its target and file.
const bool s_registered = [] {
    for (const Target& target : TARGETS) {
        for (const std::string& path : corpus_files(target)) {
            std::string name = target.name + ("_" + std::filesystem::path(path).filename().string());
            testing::RegisterTest("FuzzCorpus", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                  [&target, path]() -> testing::Test* { return new CorpusInput(target, path); });
        }
    }
    return true;
}();

}  // namespace

TEST(FuzzCorpus, EveryTargetHasInputs)
{
    for (const Target& target : TARGETS)
        EXPECT_FALSE(corpus_files(target).empty()) << target.name;
}
