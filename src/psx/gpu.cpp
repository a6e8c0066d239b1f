#include "psx/gpu.h"

void gpu_reset()
{
    // The GPU has no state yet: video memory and the command processor
    // arrive with the GPU itself.
}
