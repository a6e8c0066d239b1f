#include "game/training.h"

#include "main/globals.h"
#include "psx/log.h"

void training_update()
{
    psx_log("play: the training lessons are not built yet");
    g_game_quit = 1;
    g_game_mode = GAME_MODE_TITLE;
    g_menu_request = MENU_TRAINING;
}

void training_draw() {}
