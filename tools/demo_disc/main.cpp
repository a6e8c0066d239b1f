// demo_disc: writes the demo disc, a complete synthetic disc of the game
// with placeholder pictures and sounds, as .iso, .bin/.cue and .chd.

#include <stdio.h>
#include <string.h>

#include <string>

#include "demo_disc.h"

static void print_usage()
{
    printf("usage: demo_disc [--out FOLDER] [--name NAME] [--no-chd]\n"
           "  --out FOLDER  where to write the images (default: the current folder)\n"
           "  --name NAME   file name of the images without extension (default: corvane_demo)\n"
           "  --no-chd      do not make the .chd (made only when chdman is installed)\n");
}

int main(int argc, char** argv)
{
    std::string folder = ".";
    std::string name = "corvane_demo";
    bool chd = true;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            folder = argv[++i];
        } else if (strcmp(argv[i], "--name") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else if (strcmp(argv[i], "--no-chd") == 0) {
            chd = false;
        } else {
            print_usage();
            return strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    return demo_disc_write(folder, name, chd) ? 0 : 1;
}
