#include "main_pc/frame_logic.h"

#include <stdio.h>

#include "game/game_state.h"
#include "launcher/settings.h"
#include "platform/window_layout.h"
#include "psx/overlays.h"

int host_skip_kind(int cpu_fast_forward, int loaded_part, int game_state, int current_player, const int16_t lag[2])
{
    if (!cpu_fast_forward || loaded_part != PART_GAME)
        return SKIP_NOTHING;
    bool computer_turn = game_state >= GAME_STATE_SET_START && game_state <= GAME_STATE_SCORE &&
                         current_player == PLAYER_COMPUTER;
    if (game_state == TRAINING_DEMO || computer_turn)
        return SKIP_COMPUTER;
    if (game_state == GAME_STATE_6 || game_state == GAME_STATE_7 || game_state == TRAINING_ROLL ||
        game_state == TRAINING_STROKE)
        return SKIP_SHOT;
    if (game_state == GAME_STATE_PLAY && lag[0] >= 2 && lag[1] >= 2)
        return SKIP_LAG;
    return SKIP_NOTHING;
}

int fast_forward_step(FastForward* ff, int triangle_held, int kind)
{
    bool pressed = triangle_held && !ff->triangle_down;
    ff->triangle_down = triangle_held;
    ff->hold = triangle_held && (ff->hold || kind != SKIP_NOTHING);
    int on;
    if (kind == SKIP_NOTHING)
        on = 0;
    else if (pressed)
        on = !ff->on;
    else
        on = ff->on && kind == ff->kind;
    int changed = on != ff->on;
    ff->on = on;
    ff->kind = on ? (changed ? kind : ff->kind) : SKIP_NOTHING;
    return changed;
}

PictureRect host_picture_rect(int w, int h, int aspect)
{
    float fw = (float)w, fh = (float)h;
    if (aspect == ASPECT_STRETCH)
        return {0, 0, fw, fh};
    if (fw > fh * 4 / 3) {
        float width = fh * 4 / 3;
        float x = (fw - width) / 2;
        return {x, 0, x + width, fh};
    }
    float height = fw * 3 / 4;
    float y = (fh - height) / 2;
    return {0, y, fw, y + height};
}

void host_launcher_size(int client_w, int client_h, float dpi_scale, int* w, int* h)
{
    *w = (int)((float)client_w / dpi_scale + 0.5f);
    *h = (int)((float)client_h / dpi_scale + 0.5f);
}

int host_launcher_size_fits(int width, int height, float dpi_scale, int area_w, int area_h)
{
    if (width < LAUNCHER_MIN_WIDTH || height < LAUNCHER_MIN_HEIGHT || width > LAUNCHER_MAX_SIZE ||
        height > LAUNCHER_MAX_SIZE)
        return 0;
    if (area_w <= 0 || area_h <= 0)
        return 1;
    // The stored size is in 96-DPI units; the window opens at it times the
    // scale, as the window layout places a launcher window.
    const PlatformConfig config = {width, height, WINDOW_MODE_SPLASH, 1};
    const PlatformRect area = {0, 0, area_w, area_h};
    WindowPlacement placement = window_place(&config, dpi_scale, area, area, PlatformFrame{});
    return placement.client.w <= area_w && placement.client.h <= area_h;
}

void host_stats_line(char* out, int size, int frames, uint32_t elapsed_ms, uint32_t paused_ms, int scale,
                     int precise)
{
    uint32_t played = elapsed_ms > paused_ms ? elapsed_ms - paused_ms : 0;
    double seconds = played / 1000.0;
    double rate = seconds > 0 ? frames / seconds : 0;
    snprintf(out, (size_t)size, "%d frames in %.1f s (%.1f fps), internal resolution %dx%s", frames, seconds, rate,
             scale, precise ? ", precise" : "");
}
