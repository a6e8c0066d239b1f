#include "psx/libcd.h"

void libcd_reset()
{
    // The drive position arrives with the CD-ROM library's calls.
}
