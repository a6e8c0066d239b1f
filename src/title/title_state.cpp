#include "title/title_state.h"

#include "psx/overlays.h"

PSX_PART_TITLE int16_t g_intro_timer;
PSX_PART_TITLE uint16_t g_cheat_progress;

enum : uint16_t {
    BUTTON_UP = 0x0010,
    BUTTON_RIGHT = 0x0020,
    BUTTON_DOWN = 0x0040,
    BUTTON_LEFT = 0x0080,
    BUTTON_R2 = 0x0200,
    BUTTON_R1 = 0x0800,
    BUTTON_TRIANGLE = 0x1000,
    BUTTON_CIRCLE = 0x2000,
    BUTTON_CROSS = 0x4000,
    BUTTON_SQUARE = 0x8000,
};

// The hidden sequence: 24 presses of the ten buttons it is made of.
static const uint16_t CHEAT_SEQUENCE[CHEAT_LENGTH] = {
    BUTTON_UP,     BUTTON_UP,       BUTTON_DOWN,   BUTTON_DOWN,  BUTTON_LEFT,     BUTTON_RIGHT,
    BUTTON_LEFT,   BUTTON_RIGHT,    BUTTON_SQUARE, BUTTON_CROSS, BUTTON_TRIANGLE, BUTTON_CIRCLE,
    BUTTON_R1,     BUTTON_R2,       BUTTON_R1,     BUTTON_R2,    BUTTON_CIRCLE,   BUTTON_TRIANGLE,
    BUTTON_CROSS,  BUTTON_SQUARE,   BUTTON_UP,     BUTTON_RIGHT, BUTTON_DOWN,     BUTTON_LEFT,
};

int title_cheat_next_button(int progress)
{
    return progress >= 0 && progress < CHEAT_LENGTH ? CHEAT_SEQUENCE[progress] : 0;
}
