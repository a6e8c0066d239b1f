#pragma once

#include <stdint.h>

#include <vector>

#include "iso_writer.h"
#include "models.h"
#include "pack_file.h"
#include "picture.h"

// The files of the demo disc: everything the game reads from its disc, in
// the formats and at the places it expects, with placeholder pictures,
// models and sounds. Each data file is assembled at the fixed offsets of the
// game's layout (main/disc_layout.h); what is not there yet is left for the
// code that fills it to add in the same way.

std::vector<uint8_t> demo_system_cnf();
// An overlay file: one LZ block whose image is a short marker text (the
// game never reads inside an overlay image).
std::vector<uint8_t> demo_overlay(const char* marker);

// The title data pack and the pictures at its fixed places (logo 1, the
// title picture, logo 2, in pack order).
PackFile demo_title_data();
std::vector<Picture> demo_intro_pictures();
// The picture behind the title's sprite definition `index` (logo 1 for the
// intro's definition).
Picture demo_title_picture(int index);

// The game data file and its pictures: the HUD image, the three mode images
// and the three cloth images.
PackFile demo_game_data();
Picture demo_hud_picture();
std::vector<Picture> demo_mode_pictures();
std::vector<Picture> demo_cloth_pictures();

// Where the game data puts the cloth and mode pictures, as model textures.
ModelTexture demo_cloth_texture();
ModelTexture demo_mode_texture();

// The sound pack: exactly the bytes the game reads.
PackFile demo_sound_pack();

// Every file of the disc in disc order. Returns 0 when a file broke a limit
// of the layout (reported on standard error).
int demo_disc_files(std::vector<IsoFile>* files);
