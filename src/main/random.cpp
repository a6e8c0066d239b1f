#include "main/random.h"

void random_init(int)
{
    // The generator arrives with the game's math module.
}
