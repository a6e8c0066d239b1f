#pragma once

// The title overlay's program. Returns once it has set g_game_mode to the
// overlay that comes next.
void title_main();

// Builds the sprites of the screens g_title_setup names (TitleSetup), then
// clears it.
void title_setup_screen();

// The two screens of the title program itself: the intro with the title
// picture, and the main menu.
void menu_title_screen();
void menu_main();
