/*
 * Each contest frame logs that the contest is unbuilt and returns to the contest hub menu.
 */
#include "game/contest.h"

#include "main/globals.h"
#include "psx/log.h"

void contest_update()
{
    psx_log("play: the pool contest is not built yet");
    g_game_quit = 1;
    g_game_mode = GAME_MODE_TITLE;
    g_menu_request = MENU_CONTEST_HUB;
}

void contest_chart_init() {}
