#include "game/layouts.h"

#include "game/game_data.h"
#include "main/random.h"

namespace {

// The numbers of spots 1..15 of the full rack.
const int8_t ORDER_14_1[15] = {15, 11, 13, 14, 12, 10, 8, 9, 2, 7, 1, 3, 6, 4, 5};
const int8_t ORDER_ROTATION[15] = {1, 7, 8, 11, 13, 12, 9, 14, 15, 10, 2, 4, 5, 6, 3};

void rack_order_fixed(RackSpot (&spots)[RACK_MAX_SPOTS], const int8_t (&order)[15])
{
    for (int i = 1; i <= 15; i++)
        spots[i].ball = order[i - 1];
}

// Each spot draws a ball; a ball already placed gives way to the next
// number up, wrapping from 15 to 1.
void rack_order_random(RackSpot (&spots)[RACK_MAX_SPOTS])
{
    bool placed[16] = {};
    for (int i = 1; i <= 15; i++) {
        int n = random_next() % 15 + 1;
        while (placed[n])
            n = n % 15 + 1;
        placed[n] = true;
        spots[i].ball = n;
    }
}

}  // namespace

void rack_order(RackSpot (&spots)[RACK_MAX_SPOTS], int rule)
{
    if (rule == GAME_RULE_14_1)
        rack_order_fixed(spots, ORDER_14_1);
    else if (rule == GAME_RULE_ROTATION)
        rack_order_fixed(spots, ORDER_ROTATION);
    else if (rule == GAME_RULE_BASIC)
        rack_order_random(spots);
}
