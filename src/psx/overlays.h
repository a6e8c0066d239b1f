#pragma once

// The game's three parts (the two overlays and the resident part) keep their
// variables, initialised and zero-initialised alike, in one data section
// each. A copy of each section is taken at start-up and copied back whenever
// the part is (re)loaded, so every run and every overlay load starts from the
// variables' start values.
//
// A variable joins a part by carrying the part's attribute:
//     PSX_PART_GAME static int s_shot_count;
//     PSX_PART_MAIN GameSettings g_settings = {...};
// Only writable variables go there (a const one would clash with the
// section's flags); constant tables stay ordinary constants.

#define PSX_PART_GAME __attribute__((section("cv_part_game"), used))
#define PSX_PART_TITLE __attribute__((section("cv_part_title"), used))
#define PSX_PART_MAIN __attribute__((section("cv_part_main"), used))

enum GamePart { PART_GAME = 0, PART_TITLE = 1, PART_MAIN = 2, PART_COUNT = 3 };

// Saves each part's start values; 1 on success.
int pc_overlays_init();
// Restores a part's variables; GAME and TITLE also become the loaded overlay.
void pc_overlay_reset(int part);
// The overlay reset last (PART_GAME or PART_TITLE).
int pc_overlay_loaded();

// The bytes a part's variables occupy, for checks.
const unsigned char* pc_overlay_start(int part);
const unsigned char* pc_overlay_end(int part);
