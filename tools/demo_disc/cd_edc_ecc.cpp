#include "cd_edc_ecc.h"

#include <string.h>

#include "disc/frame_checks.h"

namespace {

const size_t MODE2_SUBHEADER = 16, MODE1_ZERO_SIZE = 8;

void put32_le(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

}  // namespace

uint32_t cd_edc(const uint8_t* data, size_t size)
{
    return disc_edc(data, size);
}

int cd_edc_ecc_fill(uint8_t* frame)
{
    if (frame[CD_MODE_BYTE] == 1) {
        put32_le(frame + CD_MODE1_EDC, disc_edc(frame, CD_MODE1_EDC));
        memset(frame + CD_MODE1_EDC + 4, 0, MODE1_ZERO_SIZE);
    } else if (frame[CD_MODE_BYTE] == 2) {
        put32_le(frame + CD_MODE2_EDC,
                 disc_edc(frame + MODE2_SUBHEADER, CD_MODE2_EDC - MODE2_SUBHEADER));
    } else {
        return 0;
    }
    disc_ecc(frame);
    return 1;
}
