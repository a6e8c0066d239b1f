#pragma once

#include <stdint.h>

#include <vector>

// The demo disc's boot executable: a console executable header and a text
// image that holds no code, only the tables the console libraries read from
// console memory, computed from what they mean.

inline constexpr uint32_t DEMO_EXE_HEADER_SIZE = 2048;
// The text starts above the console's reserved low memory and ends above the
// last table, below the overlay area.
inline constexpr uint32_t DEMO_EXE_LOAD_ADDRESS = 0x80010000u;
inline constexpr uint32_t DEMO_EXE_TEXT_SIZE = 0x3A000u;

std::vector<uint8_t> demo_executable();
