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
