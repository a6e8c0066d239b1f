#include "title/title.h"

#include "main/globals.h"
#include "main/sound.h"
#include "psx/libetc.h"
#include "psx/overlays.h"

// Until the title screen and menus exist, the title program shows nothing
// for a few game frames, with the title song when music is on, and then
// starts play. Its frame counter is a title variable, so it starts from 0
// each time the overlay is loaded.
enum { TITLE_PLACEHOLDER_FRAMES = 30 };

PSX_PART_TITLE static int s_title_frames;

void title_main()
{
    if (g_options.music)
        song_play(SONG_TITLE, nullptr, nullptr, nullptr);
    while (s_title_frames < TITLE_PLACEHOLDER_FRAMES) {
        s_title_frames++;
        VSync(2);
    }
    g_game_mode = GAME_MODE_GAME;
}
