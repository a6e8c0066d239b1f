#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// Scratch files for tests.

// A new empty folder (ending in '/') that lives until the process ends.
std::string test_temp_dir();
void test_write_file(const std::string& path, const std::vector<uint8_t>& data);
void test_write_text(const std::string& path, const std::string& text);
std::vector<uint8_t> test_read_file(const std::string& path);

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
