// The program's entry. The launcher and the game window arrive with the host
// program; until then the program sets the console runtime up, boots the
// disc it is given and runs the game headless for a few seconds.

#include <stdio.h>
#include <string.h>

#include "disc/disc.h"
#include "psx/system.h"

enum { HEADLESS_BLANKS = 180 };

static int s_blanks;

static int headless_frame()
{
    return ++s_blanks < HEADLESS_BLANKS;
}

static void print_usage()
{
    printf("usage: corvane_pool [--disc PATH]\n"
           "  --disc PATH  the disc image to play (.cue, .bin, .iso)\n");
}

int main(int argc, char** argv)
{
    const char* disc = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--disc") == 0 && i + 1 < argc) {
            disc = argv[++i];
        } else {
            print_usage();
            return strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    if (!psx_system_init()) {
        fprintf(stderr, "corvane_pool: cannot map the console memory at 0x80000000\n");
        return 1;
    }
    printf("corvane_pool: console runtime ready; the launcher and the game window are not part of "
           "this build yet.\n");
    if (!disc)
        return 0;
    if (!disc_open(disc)) {
        printf("corvane_pool: %s cannot be read as a disc image.\n", disc);
        return 1;
    }
    printf("corvane_pool: %s: %u sectors; running the game headless for %d vertical blanks "
           "(see corvane_pool.log).\n",
           disc, disc_sector_count(), HEADLESS_BLANKS);
    psx_run_game(headless_frame);
    return 0;
}
