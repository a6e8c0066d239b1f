#pragma once

#include <stdint.h>
#include <string.h>

// Console memory at its console addresses.
//
// Console RAM (2 MiB at 0x80000000) and the scratchpad page (0x1F800000) are
// mapped at exactly those addresses, so a console address zero-extended to
// the native width is a native pointer. Records that live in console memory
// keep the console's layout: their address fields are 32-bit console
// addresses (uint32_t), never native pointers.
//
// Library region. Packets and ordering tables are chained through 24-bit
// links: a link below 0x200000 is an offset into console RAM, any other
// link is the address itself. The few packets the libraries own (the clear
// packets) and the ordering-table tag arrays that are native variables of
// the game must therefore sit at addresses below 16 MiB. They all live in
// one more fixed region, PSX_LIB_BASE .. PSX_LIB_BASE + PSX_LIB_SIZE, mapped
// together with the other two and cleared at each run. Its addresses fit in
// 32 bits, so console records can point into it too. Each user takes a fixed
// slice of it at a constant offset defined next to PSX_LIB_SIZE, so that the
// whole layout stays in this one place.

enum : uint32_t {
    PSX_RAM_BASE = 0x80000000u,
    PSX_RAM_SIZE = 0x00200000u,
    PSX_RAM_END = PSX_RAM_BASE + PSX_RAM_SIZE,
    PSX_SCRATCH_BASE = 0x1F800000u,
    PSX_SCRATCH_SIZE = 0x400u,   // the console's scratchpad
    PSX_SCRATCH_PAGE = 0x1000u,  // what is mapped
    PSX_LIB_BASE = 0x00FF0000u,
    PSX_LIB_SIZE = 0x00010000u,
    PSX_LINK_RAM_LIMIT = 0x00200000u,  // links below this index console RAM
    PSX_LINK_MASK = 0x00FFFFFFu,
};

// The slices of the library region.
enum : uint32_t {
    PSX_LIB_GS_CLEAR = PSX_LIB_BASE,  // libgs: the two 16-byte clear packets
    PSX_LIB_GS_CLEAR_SIZE = 0x20u,
    PSX_LIB_TITLE_OT_TAGS = PSX_LIB_BASE + 0x20u,  // the title program's ordering tables
    PSX_LIB_TITLE_OT_TAGS_SIZE = 0x60u,
    PSX_LIB_TITLE_BG_MAPS = PSX_LIB_BASE + 0x80u,  // and its backgrounds' maps
    PSX_LIB_TITLE_BG_MAPS_SIZE = 0x80u,
    // main/hmd: one root coordinate record (80 bytes) per model slot, the
    // parent that a model's file names through a 32-bit console address
    PSX_LIB_HMD_ROOTS = PSX_LIB_BASE + 0x100u,
    PSX_LIB_HMD_ROOTS_SIZE = 32u * 80u,
    PSX_LIB_GAME_OT_TAGS = PSX_LIB_HMD_ROOTS + PSX_LIB_HMD_ROOTS_SIZE,  // the play program's small tables
    PSX_LIB_GAME_OT_TAGS_SIZE = 0x60u,
    PSX_LIB_FREE = PSX_LIB_GAME_OT_TAGS + PSX_LIB_GAME_OT_TAGS_SIZE,  // unused from here on
};
static_assert(PSX_LIB_GS_CLEAR + PSX_LIB_GS_CLEAR_SIZE <= PSX_LIB_TITLE_OT_TAGS);
static_assert(PSX_LIB_TITLE_OT_TAGS + PSX_LIB_TITLE_OT_TAGS_SIZE <= PSX_LIB_TITLE_BG_MAPS);
static_assert(PSX_LIB_TITLE_BG_MAPS + PSX_LIB_TITLE_BG_MAPS_SIZE <= PSX_LIB_HMD_ROOTS);
static_assert(PSX_LIB_HMD_ROOTS + PSX_LIB_HMD_ROOTS_SIZE <= PSX_LIB_GAME_OT_TAGS);
static_assert(PSX_LIB_FREE <= PSX_LIB_BASE + PSX_LIB_SIZE);

// The slices of the scratchpad's 1 KiB, one per user, none overlapping: the
// HMD library's driver argument record and the matrices it computes for the
// unit being drawn (local to world, local to screen).
enum : uint32_t {
    PSX_SCRATCH_HMD_ARG = PSX_SCRATCH_BASE + 0x000u,
    PSX_SCRATCH_HMD_ARG_SIZE = 0x100u,
    PSX_SCRATCH_HMD_MATRICES = PSX_SCRATCH_BASE + 0x100u,
    PSX_SCRATCH_HMD_MATRICES_SIZE = 0x100u,
    PSX_SCRATCH_FREE = PSX_SCRATCH_BASE + 0x200u,  // unused from here on
};
static_assert(PSX_SCRATCH_HMD_ARG + PSX_SCRATCH_HMD_ARG_SIZE <= PSX_SCRATCH_HMD_MATRICES);
static_assert(PSX_SCRATCH_HMD_MATRICES + PSX_SCRATCH_HMD_MATRICES_SIZE <= PSX_SCRATCH_FREE);
static_assert(PSX_SCRATCH_FREE <= PSX_SCRATCH_BASE + PSX_SCRATCH_SIZE);

// Maps the three regions at their addresses; 1 only if all were placed there.
int psx_memory_init();
// Zeroes console RAM, the first 1 KiB of the scratchpad and the library region.
void psx_memory_clear();

// A console address as a native pointer (zero-extended, never sign-extended).
inline void* psx_ptr(uint32_t address)
{
    return (void*)(uintptr_t)address;
}

template <typename T>
inline T* psx_ptr_as(uint32_t address)
{
    return (T*)psx_ptr(address);
}

// Whether [address, address + size) lies inside console RAM.
inline bool psx_ram_contains(uint32_t address, uint64_t size)
{
    return address >= PSX_RAM_BASE && (uint64_t)address + size <= PSX_RAM_END;
}

// Whether [address, address + size) lies inside one of the mapped regions.
bool psx_mapped_contains(uint32_t address, uint64_t size);

// The console address of a pointer into a mapped region, or 0 when the
// pointer lies outside every region.
uint32_t psx_addr(const void* pointer);

// The 24-bit link of a pointer into console RAM or the library region
// (0xFFFFFF, the end marker, for any other pointer).
uint32_t psx_link(const void* pointer);
// The pointer a 24-bit link stands for, or null when it points nowhere
// mapped (the end marker 0xFFFFFF included). `size` bytes must fit there.
void* psx_link_target(uint32_t link, uint32_t size);

// Reads and writes of little-endian words at any alignment, for console
// records read from the disc or from console memory.
inline uint32_t psx_read32(const void* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
inline uint16_t psx_read16(const void* p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}
inline void psx_write32(void* p, uint32_t v)
{
    memcpy(p, &v, 4);
}
inline void psx_write16(void* p, uint16_t v)
{
    memcpy(p, &v, 2);
}
