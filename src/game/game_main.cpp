#include "game/game_main.h"

#include "main/globals.h"
#include "psx/libetc.h"
#include "psx/log.h"
#include "psx/overlays.h"

// Until the match flow exists, the play program shows nothing for a few game
// frames and then returns to the title. Its frame counter is a play
// variable, so it starts from 0 each time the overlay is loaded.
enum { GAME_PLACEHOLDER_FRAMES = 20 };

PSX_PART_GAME static int s_game_frames;

void game_main()
{
    if (s_game_frames == 0)
        psx_log("play: mode %d, rule %d, players %d, sets %d, points %d, difficulty %d", g_settings.mode,
                g_settings.rule, g_settings.players, g_settings.sets, g_settings.points, g_settings.difficulty);
    while (s_game_frames < GAME_PLACEHOLDER_FRAMES) {
        s_game_frames++;
        VSync(2);
    }
    g_game_mode = GAME_MODE_TITLE;
}
