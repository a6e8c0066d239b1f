#pragma once

#include <stdint.h>

// The console's movie decoder. The game shows no movies; the calls exist to
// complete the library and report themselves once when used.

void DecDCTReset(int mode);
void DecDCTin(uint32_t* buf, int mode);
void DecDCTout(uint32_t* buf, int size);
int DecDCToutCallback(void (*func)(void));
int DecDCTvlc2(uint32_t* bs, uint32_t* buf, uint16_t* table);
void DecDCTvlcBuild(uint16_t* table);
