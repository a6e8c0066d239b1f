#pragma once

#include <stdint.h>

// The host's decisions that depend only on numbers: what fast forward may
// skip, where the picture goes, the launcher size to remember and whether a
// remembered one still fits the screen, and the run's statistics line.

enum SkipKind { SKIP_NOTHING = 0, SKIP_COMPUTER = 1, SKIP_SHOT = 2, SKIP_LAG = 3 };

// What fast forward would skip in the play program's present state.
int host_skip_kind(int cpu_fast_forward, int loaded_part, int game_state, int current_player, const int16_t lag[2]);

struct FastForward {
    int on;
    int kind;           // what it was switched on for; SKIP_NOTHING when off
    int hold;           // the press that toggled it is still held: Triangle is hidden
    int triangle_down;  // Triangle was held at the previous step
};

// One frame of fast forward: Triangle toggles it while something can be
// skipped; it goes off by itself when that is over. Returns 1 when it was
// switched on or off.
int fast_forward_step(FastForward* ff, int triangle_held, int kind);

struct PictureRect {
    float x0, y0, x1, y1;
};

// The picture's place in a client area of w x h: all of it when stretched,
// else the largest centred 4:3 rectangle.
PictureRect host_picture_rect(int w, int h, int aspect);

// The launcher size to remember (at 96 DPI) from the client size.
void host_launcher_size(int client_w, int client_h, float dpi_scale, int* w, int* h);

enum { LAUNCHER_MIN_WIDTH = 720, LAUNCHER_MIN_HEIGHT = 432, LAUNCHER_MAX_SIZE = 16384 };

// Whether a stored launcher size (at 96 DPI) lets the launcher open usefully
// on a screen whose work area is area_w x area_h pixels (0 x 0: not known)
// and whose UI scale is `dpi_scale`: not below the launcher's smallest size,
// not beyond any window, and the window it opens, scaled, within the area.
int host_launcher_size_fits(int width, int height, float dpi_scale, int area_w, int area_h);

// "%d frames in %.1f s (%.1f fps), internal resolution %dx%s" for a run.
void host_stats_line(char* out, int size, int frames, uint32_t elapsed_ms, uint32_t paused_ms, int scale,
                     int precise);
