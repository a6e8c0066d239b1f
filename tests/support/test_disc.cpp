#include "test_disc.h"

#include <string.h>

#include "disc/disc.h"
#include "psx/memory.h"
#include "test_files.h"

std::vector<uint8_t> test_executable(uint32_t load_address, uint32_t text_size, const std::vector<uint8_t>& text)
{
    std::vector<uint8_t> exe(2048 + text.size(), 0);
    memcpy(exe.data(), "PS-X EXE", 8);
    psx_write32(exe.data() + 24, load_address);
    psx_write32(exe.data() + 28, text_size);
    if (!text.empty())
        memcpy(exe.data() + 2048, text.data(), text.size());
    return exe;
}

std::vector<IsoFile> test_boot_files(const std::vector<uint8_t>& executable)
{
    std::string cnf = "BOOT = cdrom:\\" TEST_BOOT_FILE ";1\r\nTCB = 4\r\n";
    return {{"SYSTEM.CNF", std::vector<uint8_t>(cnf.begin(), cnf.end())}, {TEST_BOOT_FILE, executable}};
}

std::string test_write_disc(const std::vector<IsoFile>& files, const std::string& name, const std::string& volume_id)
{
    std::string path = test_temp_dir() + name;
    test_write_file(path, iso_build(files, volume_id));
    return path;
}

bool test_open_disc(const std::vector<IsoFile>& files, const std::string& volume_id)
{
    return disc_open(test_write_disc(files, "test.iso", volume_id).c_str()) == 1;
}

bool test_open_boot_disc(uint32_t load_address, uint32_t text_size, const std::vector<uint8_t>& text)
{
    return test_open_disc(test_boot_files(test_executable(load_address, text_size, text)));
}
