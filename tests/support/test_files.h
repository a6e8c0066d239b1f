#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

// Scratch files for tests.

// A new empty folder (ending in '/') that lives until the process ends.
std::string test_temp_dir();
void test_write_file(const std::string& path, const std::vector<uint8_t>& data);
void test_write_text(const std::string& path, const std::string& text);
std::vector<uint8_t> test_read_file(const std::string& path);

// Runs `body` in a child process in which no file may grow past `limit`
// bytes: a write beyond fails (EFBIG, SIGXFSZ ignored) as on a full disk.
// The limit ends with the child. Returns what `body` returned (0 to 255), or
// -1 when the child did not end normally.
int test_with_file_size_limit(uint64_t limit, const std::function<int()>& body);

// Sets an environment variable (unsets it for null) until the end of the
// scope, then puts its old value back, so that the tests after it in the same
// program see the environment they started with.
struct TestEnv {
    TestEnv(const char* name, const char* value);
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    std::string name;
    std::string old;
    bool was_set;
};
