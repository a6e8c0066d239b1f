#include "main_pc/game_entry.h"

#include "game/game_main.h"
#include "game/game_state.h"
#include "main/globals.h"
#include "main/main.h"
#include "psx/overlays.h"
#include "title/title.h"
#include "title/menu.h"

int game_entry()
{
    static const OverlayProgram PROGRAMS[GAME_MODE_COUNT] = {game_main, title_main};
    return main_run(PROGRAMS);
}

void game_view_read(GameView* view)
{
    view->overlay = pc_overlay_loaded();
    view->menu_screen = g_menu_screen;
    view->intro_timer = g_intro_timer;
    view->cheat_progress = g_cheat_progress;
    view->game_state = g_game_state;
    view->player = g_current_player;
    view->lag_state[0] = g_lag_state[0];
    view->lag_state[1] = g_lag_state[1];
}

static bool title_menu(const GameView& view)
{
    return view.overlay == PART_TITLE && view.menu_screen == MENU_TITLE;
}

bool game_view_intro(const GameView& view)
{
    return title_menu(view) && view.intro_timer >= 0;
}

bool game_view_title_screen(const GameView& view)
{
    return title_menu(view) && view.intro_timer < 0;
}

int game_view_cheat_next_button(const GameView& view)
{
    return title_cheat_next_button(view.cheat_progress);
}
