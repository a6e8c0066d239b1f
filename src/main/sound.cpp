#include "main/sound.h"

// The sound bank, songs and effects arrive with the sound library; until
// then the game plays nothing.

void sound_init()
{
}

void song_play(int, uint8_t*, uint8_t*, uint8_t*)
{
}

void song_stop()
{
}

void xa_update()
{
    // No streamed track is ever started in this game.
}
