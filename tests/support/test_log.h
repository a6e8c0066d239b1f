#pragma once

#include <stddef.h>

#include <string>
#include <vector>

// Reading back the runtime's log (in the test program's data folder).

// The log's current length; pass it to test_log_since.
size_t test_log_mark();
// The lines written since the mark.
std::vector<std::string> test_log_since(size_t mark);
