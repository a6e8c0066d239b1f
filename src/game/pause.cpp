/*
 * Every update reports the menu closed; init and draw do nothing.
 */
#include "game/pause.h"

void pause_init() {}

int pause_update()
{
    return 1;
}

void pause_draw() {}
