#pragma once

#include <stdint.h>

// The window's geometry and the frame schedule, as plain arithmetic apart
// from the windowing system, so that they can be checked without a display.

enum WindowMode {
    WINDOW_MODE_WINDOWED = 0,    // framed window, client area exactly width x height
    WINDOW_MODE_BORDERLESS = 1,  // the whole monitor, no frame
    WINDOW_MODE_SPLASH = 2,      // the launcher: frameless, DPI-scaled, resizable by its edges
};

struct PlatformConfig {
    int width;        // client width (windowed) or logical width (splash), in pixels
    int height;       // client height, likewise
    int window_mode;  // WindowMode
    int vsync;        // nonzero: present in step with the display's refresh
};

struct PlatformRect {
    int x, y, w, h;
};

// The widths of the frame the desktop puts around a framed window.
struct PlatformFrame {
    int left, top, right, bottom;
};

// Where a window goes and how it looks.
struct WindowPlacement {
    PlatformRect client;  // the client area in screen coordinates
    int min_width;        // smallest size the user can drag it to (0: no limit)
    int min_height;
    int bordered;         // framed by the desktop
    int fullscreen;       // covers the monitor (borderless mode)
};

enum {
    SPLASH_MIN_WIDTH = 720,
    SPLASH_MIN_HEIGHT = 432,
    SPLASH_RESIZE_BORDER = 7,
};

// Nonzero when going from `current` to `wanted` moves or resizes the window:
// not when the mode stays borderless (the monitor decides its size), nor
// when mode, width and height are all unchanged (vsync alone changes nothing).
int window_needs_placing(const PlatformConfig* current, const PlatformConfig* wanted);

// Places a window for `config` on a monitor whose full rectangle is `display`
// and whose work area (without panels) is `work`. Windowed and splash windows
// are centred in the work area; `frame` is added around a windowed client
// area before centring. Splash sizes and the splash minimum are multiplied by
// `scale` (truncated); a splash window never starts below its minimum.
WindowPlacement window_place(const PlatformConfig* config, float scale, PlatformRect display,
                             PlatformRect work, PlatformFrame frame);

enum WindowHit {
    WINDOW_HIT_CLIENT,
    WINDOW_HIT_DRAG,  // moves the window, like a caption
    WINDOW_HIT_TOP_LEFT,
    WINDOW_HIT_TOP_RIGHT,
    WINDOW_HIT_BOTTOM_LEFT,
    WINDOW_HIT_BOTTOM_RIGHT,
    WINDOW_HIT_LEFT,
    WINDOW_HIT_RIGHT,
    WINDOW_HIT_TOP,
    WINDOW_HIT_BOTTOM,
};

// What the point (x, y) of a splash window's client area of width x height
// does: the resize border (SPLASH_RESIZE_BORDER x scale, truncated, inside the
// client area; corners first, then left and right, then top and bottom), then
// the drag area `drag`, else the client.
WindowHit window_splash_hit(int width, int height, int x, int y, float scale, PlatformRect drag);

// The UI scale for a display of `dpi` dots per inch: dpi / 96 rounded down to
// a quarter, at least 1 (1 also when the DPI is unknown or absurd).
float window_scale_from_dpi(float dpi);

// Frames at 60 per second on a counter of `freq` ticks per second.
struct FramePacer {
    int64_t freq;
    int64_t next;  // counter value at which the next frame is due
};

void frame_pacer_start(FramePacer* pacer, int64_t freq, int64_t now);

// Schedules the frame just presented at `now` and returns when the next one
// is due. A frame more than one period late restarts the schedule from `now`
// (the result is then `now`: no wait) instead of hurrying to catch up.
int64_t frame_pacer_advance(FramePacer* pacer, int64_t now);

// How long to sleep, in ticks, before spinning up to `due`: all but the last
// millisecond, or 0 when no more than a millisecond is left.
int64_t frame_pacer_sleep_ticks(const FramePacer* pacer, int64_t due, int64_t now);
