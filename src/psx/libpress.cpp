#include "psx/libpress.h"

#include "psx/log.h"

void DecDCTReset(int)
{
    psx_stub("DecDCTReset");
}

void DecDCTin(uint32_t*, int)
{
    psx_stub("DecDCTin");
}

void DecDCTout(uint32_t*, int)
{
    psx_stub("DecDCTout");
}

int DecDCToutCallback(void (*)(void))
{
    psx_stub("DecDCToutCallback");
    return 0;
}

int DecDCTvlc2(uint32_t*, uint32_t*, uint16_t*)
{
    psx_stub("DecDCTvlc2");
    return 0;
}

void DecDCTvlcBuild(uint16_t*)
{
    psx_stub("DecDCTvlcBuild");
}
