#include "psx/memory.h"

#include <gtest/gtest.h>

TEST(Memory, RegionsSitAtTheirConsoleAddresses)
{
    // A console address is zero-extended: 0x80000000 is not a negative number.
    EXPECT_EQ((uintptr_t)psx_ptr(0x80000000u), (uintptr_t)0x80000000u);
    const uint32_t probes[] = {PSX_RAM_BASE, PSX_RAM_END - 4, PSX_SCRATCH_BASE,
                               PSX_SCRATCH_BASE + PSX_SCRATCH_SIZE - 4, PSX_LIB_BASE,
                               PSX_LIB_BASE + PSX_LIB_SIZE - 4};
    for (uint32_t address : probes) {
        psx_write32(psx_ptr(address), 0xC0DE0000u | (address & 0xFFFF));
        EXPECT_EQ(psx_read32(psx_ptr(address)), 0xC0DE0000u | (address & 0xFFFF));
        EXPECT_EQ(psx_addr(psx_ptr(address)), address);
    }
    psx_memory_clear();
    for (uint32_t address : probes)
        EXPECT_EQ(psx_read32(psx_ptr(address)), 0u) << std::hex << address;
}

TEST(Memory, AddressesOfNativeVariablesAreRefused)
{
    int local = 0;
    EXPECT_EQ(psx_addr(&local), 0u);
    EXPECT_EQ(psx_addr(psx_ptr(PSX_RAM_END)), 0u);
    EXPECT_EQ(psx_link(&local), (uint32_t)PSX_LINK_MASK);
}

TEST(Memory, RamRangesAreCheckedWithoutWrapAround)
{
    struct Case {
        uint32_t address;
        uint64_t size;
        bool inside;
    } cases[] = {
        {0x80000000u, 0x200000u, true},  {0x801FF000u, 0x1000u, true},
        {0x801FF000u, 0x1001u, false},   {0x7FFFFFFFu, 1, false},
        {0xFFFFF000u, 0x2000u, false},   {0x80100000u, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(psx_ram_contains(c.address, c.size), c.inside) << std::hex << c.address << " " << c.size;
}

TEST(Memory, LinksReachConsoleRamAndTheLibraryRegionOnly)
{
    void* ram = psx_ptr(0x80123450u);
    void* lib = psx_ptr(PSX_LIB_BASE + 0x100);
    EXPECT_EQ(psx_link(ram), 0x123450u);
    EXPECT_EQ(psx_link_target(psx_link(ram), 4), ram);
    EXPECT_EQ(psx_link(lib), PSX_LIB_BASE + 0x100);
    EXPECT_EQ(psx_link_target(psx_link(lib), 4), lib);
    // A console-style address with its top byte is reduced to the link.
    EXPECT_EQ(psx_link_target(0x80123450u, 4), ram);
    EXPECT_EQ(psx_link_target(PSX_LINK_MASK, 1), nullptr);
    EXPECT_EQ(psx_link_target(0x300000u, 4), nullptr);
    EXPECT_EQ(psx_link_target(0x1FFFFEu, 4), nullptr) << "a packet may not run past the end of RAM";
    EXPECT_NE(psx_link_target(0x1FFFFCu, 4), nullptr);
}
