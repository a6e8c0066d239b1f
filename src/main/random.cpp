#include "main/random.h"

#include "psx/overlays.h"

PSX_PART_MAIN int32_t g_random_table[RANDOM_TABLE_SIZE];
PSX_PART_MAIN uint16_t g_random_index;

// Each word less the word 24 places before it, cyclically, in place and in
// this order. The subtractions wrap; no modulus is taken.
static void random_refill()
{
    uint32_t* t = (uint32_t*)g_random_table;
    for (int i = 0; i < 24; i++)
        t[i] -= t[i + 31];
    for (int i = 24; i < RANDOM_TABLE_SIZE; i++)
        t[i] -= t[i - 24];
}

void random_init(int seed)
{
    uint32_t* t = (uint32_t*)g_random_table;
    uint32_t prev = (uint32_t)seed, k = 1;
    t[54] = (uint32_t)seed;
    // 21 * i mod 55 visits 1..54 once each: t[54] is overwritten on the way
    // and t[0] keeps whatever it held.
    for (int i = 1; i < RANDOM_TABLE_SIZE; i++) {
        t[(21 * i) % RANDOM_TABLE_SIZE] = k;
        uint32_t next = prev - k;
        prev = k;
        k = next;
    }
    random_refill();
    random_refill();
    random_refill();
    g_random_index = RANDOM_TABLE_SIZE - 1;
}

int random_next()
{
    g_random_index++;
    if (g_random_index >= RANDOM_TABLE_SIZE) {
        random_refill();
        g_random_index = 0;
    }
    return g_random_table[g_random_index] & 0x7FFF;
}

int random_chance_percent(int percent)
{
    return percent > random_next() % 100 ? 1 : 0;
}

int random_chance_permille(int permille)
{
    return permille > random_next() % 1000 ? 1 : 0;
}
