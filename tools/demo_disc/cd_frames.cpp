#include "cd_frames.h"

#include <string.h>

#include "disc/frame_checks.h"

namespace {

enum {
    FRAME = 2352,
    MODE_BYTE = 15,
    MODE1_EDC = 2064,       // after sync, header and data
    MODE2_SUBHEADER = 16,
    MODE2_FORM1_EDC = 2072,  // after the subheader and the data
};

void put32_le(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

}  // namespace

void cd_frame_set_checks(uint8_t* frame)
{
    if (frame[MODE_BYTE] == 2) {
        put32_le(frame + MODE2_FORM1_EDC,
                 disc_edc(frame + MODE2_SUBHEADER, MODE2_FORM1_EDC - MODE2_SUBHEADER));
    } else {
        put32_le(frame + MODE1_EDC, disc_edc(frame, MODE1_EDC));
        memset(frame + MODE1_EDC + 4, 0, 8);  // eight zero bytes before the parity
    }
    disc_ecc(frame);
}

void cd_frames_set_checks(std::vector<uint8_t>& raw)
{
    for (size_t offset = 0; offset + FRAME <= raw.size(); offset += FRAME)
        cd_frame_set_checks(raw.data() + offset);
}
