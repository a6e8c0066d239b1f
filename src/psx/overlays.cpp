#include "psx/overlays.h"

#include <stdlib.h>
#include <string.h>

#include "psx/log.h"

// The linker marks the bounds of each named section with these symbols. They
// are weak so that a part without variables simply has an empty range.
extern "C" {
extern unsigned char __start_cv_part_game[] __attribute__((weak));
extern unsigned char __stop_cv_part_game[] __attribute__((weak));
extern unsigned char __start_cv_part_title[] __attribute__((weak));
extern unsigned char __stop_cv_part_title[] __attribute__((weak));
extern unsigned char __start_cv_part_main[] __attribute__((weak));
extern unsigned char __stop_cv_part_main[] __attribute__((weak));
}

struct Part {
    const char* name;
    unsigned char* data_start;
    unsigned char* data_end;
    unsigned char* initial;
};

static Part s_parts[PART_COUNT] = {
    {"GAME", __start_cv_part_game, __stop_cv_part_game, nullptr},
    {"TITLE", __start_cv_part_title, __stop_cv_part_title, nullptr},
    {"main", __start_cv_part_main, __stop_cv_part_main, nullptr},
};

static int s_loaded = PART_TITLE;

static size_t part_size(const Part& part)
{
    return (size_t)(part.data_end - part.data_start);
}

int pc_overlays_init()
{
    for (Part& part : s_parts) {
        if (part.data_end < part.data_start) {
            psx_log("overlays: the sections of %s are out of order", part.name);
            return 0;
        }
        size_t size = part_size(part);
        // The start values are taken once; a second call keeps them.
        if (!part.initial) {
            part.initial = (unsigned char*)malloc(size ? size : 1);
            if (!part.initial)
                return 0;
            if (size)
                memcpy(part.initial, part.data_start, size);
        }
        psx_log("overlays: %s has %u bytes of variables", part.name, (unsigned)size);
    }
    return 1;
}

void pc_overlay_reset(int part)
{
    if (part < 0 || part >= PART_COUNT)
        return;
    Part& p = s_parts[part];
    size_t size = part_size(p);
    if (p.initial && size)
        memcpy(p.data_start, p.initial, size);
    if (part != PART_MAIN)
        s_loaded = part;
}

int pc_overlay_loaded()
{
    return s_loaded;
}

const unsigned char* pc_overlay_start(int part)
{
    return s_parts[part].data_start;
}

const unsigned char* pc_overlay_end(int part)
{
    return s_parts[part].data_end;
}
