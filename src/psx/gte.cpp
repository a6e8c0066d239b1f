#include "psx/gte.h"

void gte_reset()
{
    // The coprocessor has no state yet: its registers arrive with the
    // geometry engine.
}
