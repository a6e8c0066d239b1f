#include "psx/libsnd.h"

// Until the sequencer exists there is nothing to reset or advance.

void libsnd_reset()
{
}

void libsnd_tick()
{
}
