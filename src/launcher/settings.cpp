#include "launcher/settings.h"

#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "platform/files.h"

Settings g_settings_pc;

enum { LINE_SIZE = 2048, SECTION_SIZE = 64, FILE_PATH_SIZE = 4096 };

static const char* const BUTTON_KEYS[PSX_BUTTON_COUNT] = {
    "up", "down", "left", "right", "cross", "circle", "square", "triangle", "l1", "r1", "l2", "r2", "start", "select",
};

static const char* const PAD_TOKENS[PAD_INPUT_COUNT] = {
    "DPAD_UP", "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT", "A",  "B",  "X",     "Y",    "LB",       "RB",
    "LT",      "RT",        "START",     "BACK",       "L3", "R3", "LSTICK_UP", "LSTICK_DOWN", "LSTICK_LEFT", "LSTICK_RIGHT",
};

// Player 1 on the arrows and the letters around X; player 2 on I J K L and
// the number pad.
static const int P1_KEYS[PSX_BUTTON_COUNT] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'X', 'C', 'Z',
                                              'S', 'Q', 'E', '1', '3', VK_RETURN, VK_BACK};
static const int P2_KEYS[PSX_BUTTON_COUNT] = {'I', 'K', 'J', 'L', VK_NUMPAD0 + 2, VK_NUMPAD0 + 6, VK_NUMPAD0 + 4,
                                              VK_NUMPAD0 + 8, VK_NUMPAD0 + 7, VK_NUMPAD0 + 9, VK_NUMPAD0 + 1,
                                              VK_NUMPAD0 + 3, VK_NUMPAD0 + 5, VK_NUMPAD0};
static const int PAD_DEFAULTS[PSX_BUTTON_COUNT] = {
    PAD_DPAD_UP, PAD_DPAD_DOWN, PAD_DPAD_LEFT, PAD_DPAD_RIGHT, PAD_A,  PAD_B,     PAD_X,
    PAD_Y,       PAD_LB,        PAD_RB,        PAD_LT,         PAD_RT, PAD_START, PAD_BACK,
};

// Set when the file was there but could not be read.
static bool s_load_failed;

void settings_default_keys(ControllerConfig* c, int player)
{
    memcpy(c->keys, player == 0 ? P1_KEYS : P2_KEYS, sizeof c->keys);
}

void settings_default_pad(ControllerConfig* c)
{
    memcpy(c->pad, PAD_DEFAULTS, sizeof c->pad);
    c->stick_as_dpad = 1;
}

void settings_defaults(Settings* s)
{
    memset(s, 0, sizeof *s);
    s->launcher_width = 1000;
    s->launcher_height = 600;
    s->window_width = 1280;
    s->window_height = 960;
    s->window_mode = 0;
    s->vsync = 1;
    s->internal_scale = 4;
    s->aspect = ASPECT_4_3;
    s->video_filter = 0;
    s->precise_vertices = 1;
    s->texture_filtering = 1;
    s->smooth_balls = 1;
    s->volume_master = s->volume_music = s->volume_effects = 100;
    for (int p = 0; p < 2; p++) {
        s->players[p].device = p == 0 ? DEVICE_AUTO : DEVICE_NONE;
        settings_default_keys(&s->players[p], p);
        settings_default_pad(&s->players[p]);
    }
    strcpy(s->memcard_path, "saves\\memcard1.mcd");
    s->cpu_fast_forward = 1;
    s->skip_intro = 1;
}

static bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

static char* trim(char* text)
{
    while (is_blank(*text))
        text++;
    size_t n = strlen(text);
    while (n > 0 && (is_blank(text[n - 1]) || text[n - 1] == '\r' || text[n - 1] == '\n'))
        text[--n] = 0;
    return text;
}

// The value's leading decimal integer (0 if none), saturated to int.
static int leading_number(const char* value)
{
    long long n = strtoll(value, nullptr, 10);
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return (int)n;
}

static int clamp(int v, int low, int high)
{
    return v < low ? low : (v > high ? high : v);
}

// A path longer than the field is ignored: cut short it would name another file.
static void set_path(char* field, const char* value)
{
    if (strlen(value) < SETTINGS_PATH_SIZE)
        strcpy(field, value);
}

static int pad_token(const char* value)
{
    for (int i = 0; i < PAD_INPUT_COUNT; i++) {
        if (strcasecmp(value, PAD_TOKENS[i]) == 0)
            return i;
    }
    return PAD_NONE;
}

static void apply_graphics(Settings* s, const char* key, int n)
{
    if (!strcmp(key, "window_width"))
        s->window_width = clamp(n, 320, 16384);
    else if (!strcmp(key, "window_height"))
        s->window_height = clamp(n, 240, 16384);
    else if (!strcmp(key, "window_mode"))
        s->window_mode = n > 0;
    else if (!strcmp(key, "vsync"))
        s->vsync = n != 0;
    else if (!strcmp(key, "internal_scale"))
        s->internal_scale = clamp(n, 1, SETTINGS_MAX_SCALE);
    else if (!strcmp(key, "aspect"))
        s->aspect = n > 0;
    else if (!strcmp(key, "smooth_filtering"))
        s->video_filter = n != 0;
    else if (!strcmp(key, "video_filter"))
        s->video_filter = clamp(n, 0, 3);
    else if (!strcmp(key, "precise_vertices"))
        s->precise_vertices = n != 0;
    else if (!strcmp(key, "texture_filtering"))
        s->texture_filtering = n != 0;
    else if (!strcmp(key, "smooth_balls"))
        s->smooth_balls = n != 0;
}

static void apply_player(ControllerConfig* c, const char* key, const char* value, int n)
{
    if (!strcmp(key, "device")) {
        c->device = clamp(n, DEVICE_NONE, DEVICE_AUTO);
        return;
    }
    if (!strcmp(key, "stick_as_dpad")) {
        c->stick_as_dpad = n != 0;
        return;
    }
    for (int b = 0; b < PSX_BUTTON_COUNT; b++) {
        if (!strncmp(key, "key_", 4) && !strcmp(key + 4, BUTTON_KEYS[b]))
            c->keys[b] = clamp(n, 0, 255);
        if (!strncmp(key, "pad_", 4) && !strcmp(key + 4, BUTTON_KEYS[b]))
            c->pad[b] = pad_token(value);
    }
}

// The player a section is for (0 or 1), or -1.
static int player_section(const char* section)
{
    if (strncmp(section, "player", 6) != 0)
        return -1;
    int number = leading_number(section + 6);
    return number == 1 || number == 2 ? number - 1 : -1;
}

static void apply(Settings* s, const char* section, const char* key, const char* value)
{
    int n = leading_number(value);
    int player = player_section(section);
    if (player >= 0)
        apply_player(&s->players[player], key, value, n);
    else if (!strcmp(section, "disc") && !strcmp(key, "path"))
        set_path(s->disc_path, value);
    else if (!strcmp(section, "graphics"))
        apply_graphics(s, key, n);
    else if (!strcmp(section, "sound") && !strcmp(key, "master"))
        s->volume_master = clamp(n, 0, 100);
    else if (!strcmp(section, "sound") && !strcmp(key, "music"))
        s->volume_music = clamp(n, 0, 100);
    else if (!strcmp(section, "sound") && !strcmp(key, "effects"))
        s->volume_effects = clamp(n, 0, 100);
    else if (!strcmp(section, "launcher") && !strcmp(key, "width"))
        s->launcher_width = n;
    else if (!strcmp(section, "launcher") && !strcmp(key, "height"))
        s->launcher_height = n;
    else if (!strcmp(section, "game") && !strcmp(key, "cpu_fast_forward"))
        s->cpu_fast_forward = n != 0;
    else if (!strcmp(section, "game") && !strcmp(key, "skip_intro"))
        s->skip_intro = n != 0;
    else if (!strcmp(section, "memcard") && !strcmp(key, "path"))
        set_path(s->memcard_path, value);
}

static void read_line(Settings* s, char* line, char* section)
{
    if ((unsigned char)line[0] == 0xEF && (unsigned char)line[1] == 0xBB && (unsigned char)line[2] == 0xBF)
        line += 3;
    line = trim(line);
    if (!line[0] || line[0] == '#' || line[0] == ';')
        return;
    if (line[0] == '[') {
        char* end = strchr(line, ']');
        if (end)
            snprintf(section, SECTION_SIZE, "%.*s", (int)(end - line - 1), line + 1);
        return;
    }
    char* equals = strchr(line, '=');
    if (!equals)
        return;
    *equals = 0;
    apply(s, section, trim(line), trim(equals + 1));
}

// Reads one line into `line` (`size` bytes), terminated; false at the end of
// the file. A line longer than the buffer is cut: the rest, up to the line's
// end, is dropped rather than read as a line of its own. The line's end is
// found by the bytes read, never by the text's length, so that a NUL byte
// inside a line ends only that line's value.
static bool next_line(FILE* file, char* line, size_t size)
{
    size_t n = 0;
    int c = EOF;
    while ((c = getc(file)) != EOF) {
        if (n + 1 < size)
            line[n++] = (char)c;
        if (c == '\n')
            break;
    }
    line[n] = 0;
    return n > 0 || c != EOF;
}

void settings_load_from(const char* path)
{
    settings_defaults(&g_settings_pc);
    s_load_failed = false;
    FILE* file = fopen(path, "rbe");
    if (!file) {
        s_load_failed = errno != ENOENT && errno != ENOTDIR;
        return;
    }
    char line[LINE_SIZE];
    char section[SECTION_SIZE] = "";
    while (next_line(file, line, sizeof line))
        read_line(&g_settings_pc, line, section);
    if (ferror(file))
        s_load_failed = true;
    fclose(file);
}

static void append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

static void append(std::string& out, const char* format, ...)
{
    char piece[LINE_SIZE + 64];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    if (n > 0)
        out.append(piece, (size_t)n < sizeof piece ? (size_t)n : sizeof piece - 1);
}

static std::string settings_text(const Settings* s)
{
    std::string out;
    append(out, "; Corvane Pool PC - settings (written by the launcher)\n\n");
    append(out, "[disc]\npath = %s\n\n", s->disc_path);
    append(out, "[graphics]\nwindow_width = %d\nwindow_height = %d\n", s->window_width, s->window_height);
    append(out, "; 0 = window, 1 = borderless full screen\nwindow_mode = %d\n", s->window_mode);
    append(out, "vsync = %d\n; 1..%d times 320x240\ninternal_scale = %d\n", s->vsync, SETTINGS_MAX_SCALE,
           s->internal_scale);
    append(out, "; 0 = 4:3, 1 = stretch\naspect = %d\n", s->aspect);
    append(out,
           "; 0 = sharp, 1 = bilinear, 2 = CRT, 3 = soft TV\nvideo_filter = %d\nprecise_vertices = %d\n"
           "texture_filtering = %d\nsmooth_balls = %d\n\n",
           s->video_filter, s->precise_vertices, s->texture_filtering, s->smooth_balls);
    append(out, "[sound]\nmaster = %d\nmusic = %d\neffects = %d\n\n", s->volume_master, s->volume_music,
           s->volume_effects);
    for (int p = 0; p < 2; p++) {
        const ControllerConfig* c = &s->players[p];
        append(out, "[player%d]\n; -1 none, 0 keyboard, 1-4 controller slot, 5 automatic\n", p + 1);
        append(out, "device = %d\nstick_as_dpad = %d\n; keys: Windows virtual key codes\n", c->device,
               c->stick_as_dpad);
        for (int b = 0; b < PSX_BUTTON_COUNT; b++)
            append(out, "key_%s = %d\n", BUTTON_KEYS[b], c->keys[b]);
        for (int b = 0; b < PSX_BUTTON_COUNT; b++) {
            int input = c->pad[b];
            append(out, "pad_%s = %s\n", BUTTON_KEYS[b],
                   input >= 0 && input < PAD_INPUT_COUNT ? PAD_TOKENS[input] : "NONE");
        }
        append(out, "\n");
    }
    append(out, "[launcher]\n; its window as it was left (at 96 DPI)\nwidth = %d\nheight = %d\n\n", s->launcher_width,
           s->launcher_height);
    append(out, "[game]\ncpu_fast_forward = %d\nskip_intro = %d\n\n", s->cpu_fast_forward, s->skip_intro);
    append(out, "[memcard]\npath = %s\n", s->memcard_path);
    return out;
}

int settings_save_to(const char* path)
{
    if (s_load_failed)
        return 0;
    std::string text = settings_text(&g_settings_pc);
    return file_write(path, text.data(), (int)text.size());
}

// 0 when the path does not fit: the settings are then neither read nor saved.
static int settings_path(char* out, int size)
{
    return file_folder_path(FILE_FOLDER_CONFIG, SETTINGS_FILE_NAME, out, size);
}

void settings_load()
{
    char path[FILE_PATH_SIZE];
    if (settings_path(path, sizeof path)) {
        settings_load_from(path);
    } else {
        settings_defaults(&g_settings_pc);
        s_load_failed = false;
    }
}

int settings_save()
{
    char path[FILE_PATH_SIZE];
    return settings_path(path, sizeof path) && settings_save_to(path);
}
