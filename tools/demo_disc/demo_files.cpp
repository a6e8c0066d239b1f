#include "demo_files.h"

#include <string.h>

#include "demo_executable.h"
#include "lz_encoder.h"

std::vector<uint8_t> demo_system_cnf()
{
    const char text[] = "BOOT = cdrom:\\SKOR_375.19;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFF00\r\n";
    return std::vector<uint8_t>(text, text + strlen(text));
}

std::vector<uint8_t> demo_overlay(const char* marker)
{
    return lz_compress((const uint8_t*)marker, strlen(marker) + 1);
}

int demo_disc_files(std::vector<IsoFile>* files)
{
    PackFile sound = demo_sound_pack();
    PackFile title = demo_title_data();
    PackFile game = demo_game_data();
    *files = {
        {"SYSTEM.CNF", demo_system_cnf()},
        {"SKOR_375.19", demo_executable()},
        {"DATA/TITLE.PAK", demo_overlay("Corvane Pool demo disc: title overlay")},
        {"DATA/GAME.PAK", demo_overlay("Corvane Pool demo disc: game overlay")},
        {"DATA/SOUND.PAK", sound.bytes},
        {"DATA/TITLE/TITLDATA.PAK", title.bytes},
        {"DATA/GAME/GAMEDATA.PAK", game.bytes},
    };
    return !sound.failed && !title.failed && !game.failed;
}
