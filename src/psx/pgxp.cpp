#include "psx/pgxp.h"

// One slot per word address, direct-mapped: a store overwrites whatever its
// slot held, and a lookup recognises a stale slot by its address and value.

enum { SLOTS = 65536 };

struct PgxpSlot {
    uint32_t address;
    uint32_t value;
    PgxpVertex v;
};

static PgxpSlot s_slots[SLOTS];

int g_pgxp_enabled;

static PgxpSlot& slot_of(uint32_t address)
{
    return s_slots[(address >> 2) & (SLOTS - 1)];
}

void pgxp_store(uint32_t address, uint32_t value, const PgxpVertex& v)
{
    slot_of(address) = PgxpSlot{address, value, v};
}

int pgxp_lookup(uint32_t address, uint32_t value, PgxpVertex* v)
{
    const PgxpSlot& slot = slot_of(address);
    if (slot.address != address || slot.value != value)
        return 0;
    *v = slot.v;
    return 1;
}
