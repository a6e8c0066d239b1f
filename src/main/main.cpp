#include "psx/libetc.h"
#include "psx/system.h"

// The game's entry. The title and play overlays are not loaded yet, so the
// game waits for vertical blanks, one game frame (two blanks) at a time,
// until the host stops the run.
int psx_main()
{
    for (;;)
        VSync(2);
}
