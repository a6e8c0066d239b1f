#pragma once

#include <string.h>

#include <vector>

#include "demo_executable.h"
#include "psx/memory.h"

// Clears console memory and puts the demo disc's executable text at its load
// address, as a boot does: the geometry library's tables and the game's
// other executable data are then where the game reads them. For test
// programs that link the demo disc generator.
inline void test_load_demo_executable()
{
    psx_memory_clear();
    std::vector<uint8_t> exe = demo_executable();
    memcpy(psx_ptr(DEMO_EXE_LOAD_ADDRESS), exe.data() + DEMO_EXE_HEADER_SIZE, exe.size() - DEMO_EXE_HEADER_SIZE);
}
