#pragma once

#include <stdint.h>

// What the host knows of the game: how to start it, and what it is showing.

// The game's entry for psx_run_game: the resident loop with the title and
// play programs.
int game_entry();

// The few facts the host's frame hook decides by. They are hints, read at
// the vertical blank while the game waits in VSync: a blank inside a loader
// can show a state that is not yet on screen. The host never writes game
// state.
struct GameView {
    int32_t overlay;         // GamePart of the loaded overlay: PART_GAME or PART_TITLE
    int32_t menu_screen;     // MenuScreen
    int32_t intro_timer;     // title frames of the intro; -1 once the title picture is up
    int32_t cheat_progress;  // presses of the hidden button sequence matched so far
    int32_t game_state;      // GameState of the play program
    int32_t player;          // the player whose turn it is (PLAYER_COMPUTER for the computer)
    int16_t lag_state[2];    // the play program's lag steps
};

// Fills `view` from the game's variables.
void game_view_read(GameView* view);
// The title program's intro is playing.
bool game_view_intro(const GameView& view);
// On the title screen, past the intro.
bool game_view_title_screen(const GameView& view);
// The console button (its bit in the button word) the hidden sequence
// expects next; 0 when it expects none.
int game_view_cheat_next_button(const GameView& view);
