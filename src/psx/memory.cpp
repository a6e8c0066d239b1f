#include "psx/memory.h"

#include <errno.h>
#include <sys/mman.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

struct Region {
    uint32_t base;
    uint32_t size;
};

static const Region REGIONS[] = {
    {PSX_RAM_BASE, PSX_RAM_SIZE},
    {PSX_SCRATCH_BASE, PSX_SCRATCH_PAGE},
    {PSX_LIB_BASE, PSX_LIB_SIZE},
};

static bool s_mapped[3];

// Maps one region at exactly its address. Kernels that do not know
// MAP_FIXED_NOREPLACE take the address as a hint, so the result is checked
// and a mapping elsewhere is given back.
static bool map_region(const Region& region)
{
    void* want = psx_ptr(region.base);
    void* got = mmap(want, region.size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == MAP_FAILED)
        return false;
    if (got != want) {
        munmap(got, region.size);
        return false;
    }
    return true;
}

int psx_memory_init()
{
    int ok = 1;
    for (int i = 0; i < 3; i++) {
        if (!s_mapped[i])
            s_mapped[i] = map_region(REGIONS[i]);
        ok &= s_mapped[i] ? 1 : 0;
    }
    return ok;
}

void psx_memory_clear()
{
    memset(psx_ptr(PSX_RAM_BASE), 0, PSX_RAM_SIZE);
    memset(psx_ptr(PSX_SCRATCH_BASE), 0, PSX_SCRATCH_SIZE);
    memset(psx_ptr(PSX_LIB_BASE), 0, PSX_LIB_SIZE);
}

bool psx_mapped_contains(uint32_t address, uint64_t size)
{
    for (const Region& region : REGIONS) {
        if (address >= region.base && (uint64_t)address + size <= (uint64_t)region.base + region.size)
            return true;
    }
    return false;
}

uint32_t psx_addr(const void* pointer)
{
    uintptr_t p = (uintptr_t)pointer;
    for (const Region& region : REGIONS) {
        if (p >= region.base && p - region.base < region.size)
            return (uint32_t)p;
    }
    return 0;
}

uint32_t psx_link(const void* pointer)
{
    uint32_t address = psx_addr(pointer);
    if (address >= PSX_RAM_BASE)
        return address & (PSX_RAM_SIZE - 1);
    if (address >= PSX_LIB_BASE && address < PSX_LIB_BASE + PSX_LIB_SIZE)
        return address;
    return PSX_LINK_MASK;
}

void* psx_link_target(uint32_t link, uint32_t size)
{
    link &= PSX_LINK_MASK;
    uint32_t address;
    if (link == PSX_LINK_MASK)
        return nullptr;
    if (link < PSX_LINK_RAM_LIMIT)
        address = PSX_RAM_BASE + link;
    else if (link >= PSX_LIB_BASE && link < PSX_LIB_BASE + PSX_LIB_SIZE)
        address = link;
    else
        return nullptr;
    if (!psx_mapped_contains(address, size))
        return nullptr;
    return psx_ptr(address);
}
