#include "main/spritefx.h"

#include "psx/log.h"
#include "psx/overlays.h"

PSX_PART_MAIN int16_t g_slices_frame;
PSX_PART_MAIN int16_t g_slices_distance;
PSX_PART_MAIN int16_t g_slices_x;
PSX_PART_MAIN int16_t g_slices_height;

PSX_PART_MAIN int32_t g_bounce_active;
PSX_PART_MAIN int32_t g_bounce_rising;
PSX_PART_MAIN int32_t g_bounce_speed;
PSX_PART_MAIN int32_t g_bounce_y;
PSX_PART_MAIN int32_t g_bounce_last_speed;

PSX_PART_MAIN int32_t g_slide_active;
PSX_PART_MAIN int32_t g_slide_speed;

PSX_PART_MAIN int32_t g_wipe_active;
PSX_PART_MAIN int32_t g_wipe_size;

PSX_PART_MAIN int32_t g_wave_active;
PSX_PART_MAIN int32_t g_wave_timers[SPRITEFX_WAVE_LETTERS];

// ------------------------------------------------------------ definitions

// Both definition records name their fields alike; `pos` stands in for the
// definition's position when given, and `pages_on` is the page step of the
// right sprite (0: one page, two in 8-bit colour).
template <typename Def>
static int convert(GsSPRITE* sprite, const Def* def, int x, int y, int pages_on, int split_w)
{
    sprite->attribute = def->attribute;
    sprite->h = (uint16_t)def->h;
    sprite->v = def->v;
    sprite->cx = def->cx;
    sprite->cy = def->cy;
    sprite->r = sprite->g = sprite->b = 128;
    sprite->rotate = 0;
    sprite->mx = sprite->my = 0;
    sprite->scalex = sprite->scaley = 4096;
    if (split_w != 0) {
        if (pages_on == 0)
            pages_on = def->attribute == SPRITE_ATTR_8BIT ? 2 : 1;
        sprite->x = (int16_t)(x + SPRITE_PAGE_WIDTH);
        sprite->y = (int16_t)y;
        sprite->w = (uint16_t)split_w;
        sprite->u = 0;
        sprite->tpage = (uint16_t)(def->tpage + pages_on);
        return 0;
    }
    sprite->x = (int16_t)x;
    sprite->y = (int16_t)y;
    sprite->tpage = def->tpage;
    sprite->u = def->u;
    if (def->w > SPRITE_PAGE_WIDTH) {
        sprite->w = SPRITE_PAGE_WIDTH;
        return def->w - SPRITE_PAGE_WIDTH;
    }
    sprite->w = (uint16_t)def->w;
    return 0;
}

int sprite_from_def(GsSPRITE* sprite, const SpriteDef* def, int split_w)
{
    return convert(sprite, def, def->x, def->y, 0, split_w);
}

int chart_sprite_from_def(GsSPRITE* sprite, const ChartSpriteDef* def, int split_w)
{
    return convert(sprite, def, def->x, def->y, 0, split_w);
}

int sprite_from_def_at(GsSPRITE* sprite, const SpriteDef* def, DVECTOR pos, int split_w)
{
    return convert(sprite, def, pos.vx, pos.vy, 2, split_w);
}

template <typename Def>
static int set_add(GsSPRITE* set, int capacity, int* used, const Def* def, int (*from_def)(GsSPRITE*, const Def*, int))
{
    int first = *used;
    int needed = def->w > SPRITE_PAGE_WIDTH ? 2 : 1;
    if (first < 0 || capacity - first < needed) {
        psx_log("sprites: no room for a %d-pixel sprite at entry %d of %d", def->w, first, capacity);
        return -1;
    }
    int rest = from_def(&set[first], def, 0);
    if (rest != 0)
        from_def(&set[first + 1], def, rest);
    *used = first + needed;
    return first;
}

int sprite_set_add(GsSPRITE* set, int capacity, int* used, const SpriteDef* def)
{
    return set_add(set, capacity, used, def, sprite_from_def);
}

int chart_sprite_set_add(GsSPRITE* set, int capacity, int* used, const ChartSpriteDef* def)
{
    return set_add(set, capacity, used, def, chart_sprite_from_def);
}

// ---------------------------------------------------------------- effects

int spritefx_slices(GsOT* ot, GsSPRITE* sprite, int count)
{
    if (count < 1)
        count = 1;
    if (g_slices_frame == 0) {
        g_slices_distance = (int16_t)(sprite->x + sprite->w + 160);
        g_slices_x = sprite->x;
        g_slices_height = (int16_t)(sprite->h / count);
    }
    int d = g_slices_distance, f = g_slices_frame;
    int offset = d - d * f / SPRITEFX_SLICES_FRAMES;
    for (int i = 0; i < count; i++) {
        sprite->h = (uint16_t)g_slices_height;
        sprite->x = (int16_t)(i % 2 == 0 ? g_slices_x - offset : g_slices_x + offset);
        GsSortFastSprite(sprite, ot, 0);
        sprite->y = (int16_t)(sprite->y + g_slices_height);
        sprite->v = (uint8_t)(sprite->v + g_slices_height);
    }
    if (f < SPRITEFX_SLICES_FRAMES) {
        g_slices_frame = (int16_t)(f + 1);
        return 0;
    }
    g_slices_frame = 0;
    return 1;
}

int spritefx_bounce(GsOT* ot, GsSPRITE* sprite, int floor_y, int gravity, int elasticity)
{
    int floor = floor_y - 120;
    if (!g_bounce_active) {
        g_bounce_active = 1;
        g_bounce_rising = 0;
        g_bounce_last_speed = 1000;
        g_bounce_speed = 0;
        g_bounce_y = -150;
    }
    if (g_bounce_rising) {
        g_bounce_speed -= gravity;
        g_bounce_y -= g_bounce_speed;
        if (g_bounce_speed <= 0)
            g_bounce_rising = 0;
    } else {
        g_bounce_speed += gravity;
        g_bounce_y += g_bounce_speed;
        if (g_bounce_y >= floor) {
            g_bounce_rising = 1;
            g_bounce_speed = g_bounce_speed * elasticity / 100;
            g_bounce_last_speed = g_bounce_speed;
            g_bounce_y = floor;
        }
    }
    sprite->y = (int16_t)g_bounce_y;
    GsSortFastSprite(sprite, ot, 0);
    if (g_bounce_y >= floor && g_bounce_last_speed <= 1) {
        g_bounce_active = 0;
        return 1;
    }
    return 0;
}

int spritefx_slide_out(GsOT* ot, GsSPRITE* sprite, int limit, int direction)
{
    int a = g_slide_active ? g_slide_speed + 1 : 1;
    g_slide_active = 1;
    g_slide_speed = a;
    // Sizes are worked as signed 16-bit numbers: a clip past the sprite's
    // far edge turns them negative, which ends the slide.
    int x = sprite->x, y = sprite->y, w = (int16_t)sprite->w, h = (int16_t)sprite->h;
    switch (direction) {
    case SPRITEFX_RIGHT:
        x += a;
        if (x + w > limit)
            w = limit - x;
        break;
    case SPRITEFX_LEFT:
        x -= a;
        if (x < limit) {
            w += x - limit;
            sprite->u = (uint8_t)(sprite->u + (limit - x));
            x = limit;
        }
        break;
    case SPRITEFX_DOWN:
        y += a;
        if (y + h > limit)
            h = limit - y;
        break;
    case SPRITEFX_UP:
        y -= a;
        if (y < limit) {
            h += y - limit;
            sprite->v = (uint8_t)(sprite->v + (limit - y));
            y = limit;
        }
        break;
    default:
        break;
    }
    sprite->x = (int16_t)x;
    sprite->y = (int16_t)y;
    sprite->w = (uint16_t)w;
    sprite->h = (uint16_t)h;
    if ((int16_t)sprite->w < 0 || (int16_t)sprite->h < 0) {
        g_slide_active = 0;
        return 1;
    }
    GsSortFastSprite(sprite, ot, 0);
    return 0;
}

int spritefx_wipe_in(GsOT* ot, GsSPRITE* sprite, int edge, int direction)
{
    int a = g_wipe_active ? g_wipe_size + 1 : 1;
    g_wipe_active = 1;
    g_wipe_size = a;
    int full_w = sprite->w, full_h = sprite->h;
    switch (direction) {
    case SPRITEFX_RIGHT:
        sprite->u = (uint8_t)(sprite->u + full_w - a);
        sprite->w = (uint16_t)a;
        sprite->x = (int16_t)edge;
        break;
    case SPRITEFX_LEFT:
        sprite->x = (int16_t)(edge - a);
        sprite->w = (uint16_t)a;
        break;
    case SPRITEFX_DOWN:
        sprite->v = (uint8_t)(sprite->v + full_h - a);
        sprite->h = (uint16_t)a;
        sprite->y = (int16_t)edge;
        break;
    case SPRITEFX_UP:
        sprite->y = (int16_t)(edge - a);
        sprite->h = (uint16_t)a;
        break;
    default:
        break;
    }
    GsSortFastSprite(sprite, ot, 0);
    // The wipe is over once the revealed part reaches the full size; past
    // it (a sprite that shrank between calls) it ends as well.
    if (sprite->w >= full_w && sprite->h >= full_h) {
        g_wipe_active = 0;
        return 1;
    }
    return 0;
}

static const int16_t WAVE_LETTER_X[SPRITEFX_WAVE_LETTERS] = {-60, -42, -24, -6, 12, 30, 48, 66};
static const int16_t WAVE_AMPLITUDE[5] = {60, 50, 40, 30, 20};
// A sine in 10-degree steps, scaled to 100.
static const int16_t WAVE_SINE[36] = {0,    17,   34,   50,   64,   77,  86,  93,  98,  100, 98,  93,
                                      86,   77,   64,   50,   34,   17,  0,   -17, -34, -50, -64, -77,
                                      -86,  -93,  -98,  -100, -98,  -93, -86, -77, -64, -50, -34, -17};
enum { WAVE_FRAMES = 90, WAVE_START_GAP = 2, WAVE_END = 110 };

int spritefx_wave(GsOT* ot, GsSPRITE* sprite)
{
    if (!g_wave_active) {
        g_wave_timers[0] = 0;
        for (int i = 1; i < SPRITEFX_WAVE_LETTERS; i++)
            g_wave_timers[i] = -1;
        g_wave_active = 1;
    }
    // Each letter is drawn from a copy: the caller's sprite stays as passed.
    GsSPRITE letter = *sprite;
    letter.w = 16;
    for (int i = 0; i < SPRITEFX_WAVE_LETTERS; i++) {
        letter.u = (uint8_t)(sprite->u + 16 * i);
        letter.x = WAVE_LETTER_X[i];
        int t = g_wave_timers[i];
        if (t < 0) {
            if (i > 0 && g_wave_timers[i - 1] >= WAVE_START_GAP)
                g_wave_timers[i] = 0;
        } else if (t >= WAVE_FRAMES) {
            letter.y = 0;
            GsSortFastSprite(&letter, ot, 0);
        } else {
            letter.y = (int16_t)(WAVE_SINE[t % 36] * WAVE_AMPLITUDE[t / 18] / 100);
            GsSortFastSprite(&letter, ot, 0);
            g_wave_timers[i] = t + 1;
        }
    }
    int32_t& last = g_wave_timers[SPRITEFX_WAVE_LETTERS - 1];
    if (last >= WAVE_FRAMES) {
        last++;
        if (last >= WAVE_END) {
            g_wave_active = 0;
            return 1;
        }
    }
    return 0;
}
