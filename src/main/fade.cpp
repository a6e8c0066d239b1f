#include "main/fade.h"

#include "psx/overlays.h"

const uint8_t FADE_LEVELS[FADE_LEVEL_COUNT] = {0,   15,  31,  47,  63,  79,  95,  111, 127,
                                               143, 159, 175, 191, 207, 223, 239, 255};

PSX_PART_MAIN uint32_t g_fade_level;
PSX_PART_MAIN int32_t g_fade_step;
PSX_PART_MAIN int32_t g_fade_timer;
PSX_PART_MAIN int32_t g_fade_speed;
PSX_PART_MAIN GsBOXF g_fade_box = {GS_ATTR_SEMI, -160, -120, 320, 240, 0, 0, 0};

// Semi-transparency modes of the box: 2 subtracts it from the picture, 1
// adds it.
static const uint32_t FADE_BLACK_ATTRIBUTE = GS_ATTR_SEMI | 2u << GS_ATTR_SEMI_MODE_SHIFT;
static const uint32_t FADE_WHITE_ATTRIBUTE = GS_ATTR_SEMI | 1u << GS_ATTR_SEMI_MODE_SHIFT;

void fade_start(int type, int speed)
{
    bool to_white = type == FADE_IN_FROM_WHITE || type == FADE_OUT_TO_WHITE;
    bool fade_in = type == FADE_IN_FROM_BLACK || type == FADE_IN_FROM_WHITE;
    g_fade_box.attribute = to_white ? FADE_WHITE_ATTRIBUTE : FADE_BLACK_ATTRIBUTE;
    g_fade_level = fade_in ? FADE_LAST_LEVEL : 0;
    g_fade_step = fade_in ? -1 : 1;
    // A speed of 0 would never reach the next level.
    g_fade_speed = speed < 1 ? 1 : speed;
    g_fade_timer = g_fade_speed;
}

int fade_draw(GsOT* ot, uint16_t priority, int at_origin)
{
    if (g_fade_level > FADE_LAST_LEVEL)
        g_fade_level = FADE_LAST_LEVEL;
    g_fade_box.x = at_origin ? 0 : -160;
    g_fade_box.y = at_origin ? 0 : -120;
    uint8_t grey = FADE_LEVELS[g_fade_level];
    g_fade_box.r = g_fade_box.g = g_fade_box.b = grey;
    GsSortBoxFill(&g_fade_box, ot, priority);

    g_fade_timer--;
    if (g_fade_timer > 0)
        return 1;
    g_fade_timer = g_fade_speed < 1 ? 1 : g_fade_speed;
    // Stepping past either end leaves the level at 16: a finished fade-in
    // has its box fully on, which the caller no longer draws.
    uint32_t next = g_fade_level + (uint32_t)g_fade_step;
    int running = next <= FADE_LAST_LEVEL ? 1 : 0;
    g_fade_level = next < FADE_LAST_LEVEL ? next : (uint32_t)FADE_LAST_LEVEL;
    return running;
}
