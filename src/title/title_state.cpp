#include "title/title_state.h"

#include "psx/libpad.h"
#include "psx/overlays.h"

PSX_PART_TITLE int16_t g_intro_timer;
PSX_PART_TITLE uint16_t g_cheat_progress;

// The hidden sequence: 24 presses of the ten buttons it is made of.
static const uint16_t CHEAT_SEQUENCE[CHEAT_LENGTH] = {
    PSX_BIT_UP,     PSX_BIT_UP,       PSX_BIT_DOWN,   PSX_BIT_DOWN,  PSX_BIT_LEFT,     PSX_BIT_RIGHT,
    PSX_BIT_LEFT,   PSX_BIT_RIGHT,    PSX_BIT_SQUARE, PSX_BIT_CROSS, PSX_BIT_TRIANGLE, PSX_BIT_CIRCLE,
    PSX_BIT_R1,     PSX_BIT_R2,       PSX_BIT_R1,     PSX_BIT_R2,    PSX_BIT_CIRCLE,   PSX_BIT_TRIANGLE,
    PSX_BIT_CROSS,  PSX_BIT_SQUARE,   PSX_BIT_UP,     PSX_BIT_RIGHT, PSX_BIT_DOWN,     PSX_BIT_LEFT,
};

int title_cheat_next_button(int progress)
{
    return progress >= 0 && progress < CHEAT_LENGTH ? CHEAT_SEQUENCE[progress] : 0;
}
