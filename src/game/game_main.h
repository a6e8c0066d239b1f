#pragma once

// The play overlay's program. Returns once it has set g_game_mode to the
// overlay that comes next.
void game_main();
