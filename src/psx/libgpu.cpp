#include "psx/libgpu.h"

#include "psx/log.h"

int ResetGraph(int)
{
    psx_stub("ResetGraph");
    return 0;
}

int SetGraphDebug(int)
{
    psx_stub("SetGraphDebug");
    return 0;
}

void SetDispMask(int)
{
    psx_stub("SetDispMask");
}
