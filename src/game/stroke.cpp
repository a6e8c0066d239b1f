#include "game/stroke.h"

#include "game/game_data.h"
#include "psx/overlays.h"

PSX_PART_GAME CueStroke g_cue_stroke;

// Draw-back per frame and per unit of power, and how far each swing goes.
enum {
    STROKE_SHORT_STEP = 500,
    STROKE_SHORT_REACH = 4096,
    STROKE_SHOT_STEP = 750,
    STROKE_SHOT_REACH = 6144,
};

// The one object is built before any aim exists.
CueStroke::CueStroke() : mode(0), phase(0)
{
    if (g_player)
        g_player->stroke = 0;
}

void CueStroke::set(int new_mode)
{
    mode = (int16_t)new_mode;
    phase = 0;
    g_player->stroke = 0;
}

int CueStroke::update()
{
    int power = g_player->power;
    int32_t& stroke = g_player->stroke;
    switch (phase) {
    case 0:
        stroke += STROKE_SHORT_STEP * power;
        if (stroke >= STROKE_SHORT_REACH * power)
            phase = 1;
        return 0;
    case 1:
        stroke -= STROKE_SHORT_STEP * power;
        if (stroke <= 0)
            phase = 2;
        return 0;
    case 2:
        stroke += STROKE_SHOT_STEP * power;
        if (stroke >= STROKE_SHOT_REACH * power)
            phase = 3;
        return 0;
    case 3:
        stroke -= STROKE_SHOT_STEP * power;
        if (stroke > 0)
            return 0;
        phase = 0;
        return 1;
    default:
        return 0;
    }
}
