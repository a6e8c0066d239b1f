#include "psx/spu.h"

#include <string.h>

void spu_render(int16_t* out, int frames)
{
    // No voices exist yet, so the output is silence.
    if (frames > 0)
        memset(out, 0, sizeof(int16_t) * 2 * (size_t)frames);
}
