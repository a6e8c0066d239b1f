#include "main/pad.h"

void pad_init()
{
    // The pad records and their buffers arrive with the game's pad module.
}
