#include "main_pc/dev_aids.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "psx/libpad.h"
#include "psx/memory.h"

static const struct {
    const char* name;
    uint16_t bit;
} BUTTONS[] = {
    {"select", PSX_BIT_SELECT}, {"start", PSX_BIT_START},   {"up", PSX_BIT_UP},
    {"right", PSX_BIT_RIGHT},   {"down", PSX_BIT_DOWN},     {"left", PSX_BIT_LEFT},
    {"l2", PSX_BIT_L2},         {"r2", PSX_BIT_R2},         {"l1", PSX_BIT_L1},
    {"r1", PSX_BIT_R1},         {"triangle", PSX_BIT_TRIANGLE}, {"circle", PSX_BIT_CIRCLE},
    {"cross", PSX_BIT_CROSS},   {"square", PSX_BIT_SQUARE},
};

enum { FRAME_LIMIT = 0x7FFFFFFF };

static FILE* s_wav;
static uint32_t s_wav_bytes;

// ---------------------------------------------------------------- script

// The decimal number at `text` (0 when it starts with none), saturating at
// the largest frame number.
static int parse_frame(const char* text, const char* end)
{
    int64_t value = 0;
    for (; text < end && *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > FRAME_LIMIT)
            value = FRAME_LIMIT;
    }
    return (int)value;
}

static int button_bit(const char* name, size_t length)
{
    for (const auto& button : BUTTONS) {
        if (strlen(button.name) == length && strncasecmp(button.name, name, length) == 0)
            return button.bit;
    }
    return 0;
}

static const char* find(const char* from, const char* end, char c)
{
    const char* at = (const char*)memchr(from, c, (size_t)(end - from));
    return at ? at : end;
}

int dev_script_buttons(const char* script, int frame)
{
    int bits = 0;
    const char* end = script + strlen(script);
    for (const char* entry = script; entry < end;) {
        const char* colon = find(entry, end, ':');
        const char* comma = find(entry, end, ',');
        if (colon == end || comma < colon)
            break;
        int from = parse_frame(entry, colon);
        const char* dash = find(entry, colon, '-');
        int64_t to = dash < colon ? parse_frame(dash + 1, colon) : (int64_t)from + DEV_SCRIPT_HOLD - 1;
        const char* name = colon + 1;
        const char* name_end = find(name, end, ',');
        if (from <= frame && frame <= to)
            bits |= button_bit(name, (size_t)(name_end - name));
        entry = name_end == end ? end : name_end + 1;
    }
    return bits;
}

int dev_script_word(int real_word, int scripted_bits)
{
    if (!scripted_bits)
        return real_word;
    return scripted_bits | (real_word > 0 ? real_word : 0);
}

const char* dev_env(const char* name, int max)
{
    const char* value = getenv(name);
    if (!value || !value[0] || strlen(value) > (size_t)max)
        return nullptr;
    return value;
}

// ---------------------------------------------------------------- WAV

static void put16(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

void dev_wav_header(FILE* file, uint32_t data_bytes)
{
    uint8_t h[DEV_WAV_HEADER_SIZE];
    memcpy(h, "RIFF", 4);
    psx_write32(h + 4, data_bytes + 36);
    memcpy(h + 8, "WAVEfmt ", 8);
    psx_write32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 2);  // channels
    psx_write32(h + 24, 44100);
    psx_write32(h + 28, 44100 * 4);
    put16(h + 32, 4);  // bytes per sample pair
    put16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    psx_write32(h + 40, data_bytes);
    fseek(file, 0, SEEK_SET);
    fwrite(h, 1, sizeof h, file);
}

int dev_wav_open(const char* path)
{
    dev_wav_close();
    s_wav = fopen(path, "wb");
    s_wav_bytes = 0;
    if (s_wav)
        dev_wav_header(s_wav, 0);
    return s_wav != nullptr;
}

int dev_wav_recording()
{
    return s_wav != nullptr;
}

// The samples are little-endian in the file whatever the machine.
void dev_wav_append(const int16_t* samples, int frames)
{
    if (!s_wav || frames <= 0)
        return;
    uint8_t bytes[4];
    for (int i = 0; i < frames * 2; i++) {
        put16(bytes, (uint16_t)samples[i]);
        fwrite(bytes, 1, 2, s_wav);
    }
    s_wav_bytes += (uint32_t)frames * 4;
}

void dev_wav_close()
{
    if (!s_wav)
        return;
    dev_wav_header(s_wav, s_wav_bytes);
    fclose(s_wav);
    s_wav = nullptr;
}

// ---------------------------------------------------------------- frames

int dev_frame_listed(const char* list, int frame)
{
    const char* end = list + strlen(list);
    for (const char* item = list; item < end;) {
        const char* comma = find(item, end, ',');
        if (item < comma && *item >= '0' && *item <= '9' && parse_frame(item, comma) == frame)
            return 1;
        item = comma == end ? end : comma + 1;
    }
    return 0;
}

int dev_write_bmp(const char* path, const uint32_t* rgba, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    FILE* file = fopen(path, "wb");
    if (!file)
        return 0;
    uint8_t h[DEV_BMP_HEADER_SIZE] = {};
    h[0] = 'B';
    h[1] = 'M';
    psx_write32(h + 2, (uint32_t)width * (uint32_t)height * 3 + DEV_BMP_HEADER_SIZE);
    psx_write32(h + 10, DEV_BMP_HEADER_SIZE);
    psx_write32(h + 14, 40);
    psx_write32(h + 18, (uint32_t)width);
    psx_write32(h + 22, (uint32_t)-height);  // rows top down
    put16(h + 26, 1);
    put16(h + 28, 24);
    bool ok = fwrite(h, 1, sizeof h, file) == sizeof h;
    uint8_t* row = (uint8_t*)malloc((size_t)width * 3);
    ok = ok && row;
    for (int y = 0; ok && y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t p = rgba[(size_t)y * (size_t)width + (size_t)x];
            row[x * 3] = (uint8_t)(p >> 16);
            row[x * 3 + 1] = (uint8_t)(p >> 8);
            row[x * 3 + 2] = (uint8_t)p;
        }
        ok = fwrite(row, 1, (size_t)width * 3, file) == (size_t)width * 3;
    }
    free(row);
    return fclose(file) == 0 && ok;
}
