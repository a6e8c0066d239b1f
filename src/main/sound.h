#pragma once

#include <stdint.h>

// The game's music and sound effects.

enum SongId { SONG_TITLE = 0, SONG_GAME_1 = 1, SONG_GAME_2 = 2, SONG_GAME_3 = 3 };

void sound_init();
void song_play(int song, uint8_t* read_buffer, uint8_t* vab_buffer, uint8_t* seq_buffer);
void song_stop();
// The streamed-audio step of the vertical-blank callback.
void xa_update();
