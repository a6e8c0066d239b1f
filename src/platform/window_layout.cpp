#include "platform/window_layout.h"

enum { FRAMES_PER_SECOND = 60 };

int window_needs_placing(const PlatformConfig* current, const PlatformConfig* wanted)
{
    if (current->window_mode != wanted->window_mode)
        return 1;
    if (wanted->window_mode == WINDOW_MODE_BORDERLESS)
        return 0;
    return current->width != wanted->width || current->height != wanted->height;
}

static int scaled(int size, float scale)
{
    return (int)((float)size * scale);
}

static int centred(int start, int room, int size)
{
    return start + (room - size) / 2;
}

WindowPlacement window_place(const PlatformConfig* config, float scale, PlatformRect display,
                             PlatformRect work, PlatformFrame frame)
{
    WindowPlacement placement = {};
    if (config->window_mode == WINDOW_MODE_BORDERLESS) {
        placement.client = display;
        placement.fullscreen = 1;
        return placement;
    }
    if (config->window_mode == WINDOW_MODE_SPLASH) {
        placement.min_width = scaled(SPLASH_MIN_WIDTH, scale);
        placement.min_height = scaled(SPLASH_MIN_HEIGHT, scale);
        int w = scaled(config->width, scale);
        int h = scaled(config->height, scale);
        placement.client.w = w > placement.min_width ? w : placement.min_width;
        placement.client.h = h > placement.min_height ? h : placement.min_height;
        placement.client.x = centred(work.x, work.w, placement.client.w);
        placement.client.y = centred(work.y, work.h, placement.client.h);
        return placement;
    }
    // Windowed, and any unknown mode: the frame is centred with the client.
    placement.bordered = 1;
    placement.client.w = config->width;
    placement.client.h = config->height;
    int outer_w = config->width + frame.left + frame.right;
    int outer_h = config->height + frame.top + frame.bottom;
    placement.client.x = centred(work.x, work.w, outer_w) + frame.left;
    placement.client.y = centred(work.y, work.h, outer_h) + frame.top;
    return placement;
}

static int inside(PlatformRect rect, int x, int y)
{
    return x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
}

WindowHit window_splash_hit(int width, int height, int x, int y, float scale, PlatformRect drag)
{
    int border = scaled(SPLASH_RESIZE_BORDER, scale);
    int left = x < border;
    int right = x >= width - border;
    int top = y < border;
    int bottom = y >= height - border;
    if (top && left)
        return WINDOW_HIT_TOP_LEFT;
    if (top && right)
        return WINDOW_HIT_TOP_RIGHT;
    if (bottom && left)
        return WINDOW_HIT_BOTTOM_LEFT;
    if (bottom && right)
        return WINDOW_HIT_BOTTOM_RIGHT;
    if (left)
        return WINDOW_HIT_LEFT;
    if (right)
        return WINDOW_HIT_RIGHT;
    if (top)
        return WINDOW_HIT_TOP;
    if (bottom)
        return WINDOW_HIT_BOTTOM;
    return inside(drag, x, y) ? WINDOW_HIT_DRAG : WINDOW_HIT_CLIENT;
}

float window_scale_from_dpi(float dpi)
{
    // Also catches NaN and values no display has.
    if (!(dpi > 96.0f && dpi < 96.0f * 16))
        return 1.0f;
    return (float)(int)(dpi * 4.0f / 96.0f) / 4.0f;
}

void frame_pacer_start(FramePacer* pacer, int64_t freq, int64_t now)
{
    pacer->freq = freq;
    pacer->next = now;
}

int64_t frame_pacer_advance(FramePacer* pacer, int64_t now)
{
    int64_t period = pacer->freq / FRAMES_PER_SECOND;
    pacer->next += period;
    if (pacer->next + period < now)
        pacer->next = now;
    return pacer->next;
}

int64_t frame_pacer_sleep_ticks(const FramePacer* pacer, int64_t due, int64_t now)
{
    int64_t millisecond = pacer->freq / 1000;
    int64_t remaining = due - now;
    return remaining > millisecond ? remaining - millisecond : 0;
}
