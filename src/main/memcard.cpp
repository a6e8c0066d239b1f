#include "main/memcard.h"

void memcard_init(int)
{
    // The memory card library arrives with the host program.
}
