#pragma once

#include <stdint.h>

#include "game/game_data.h"
#include "game/physics.h"
#include "psx/libgte.h"

// The computer opponent: its lag, its break, every shot and where it puts
// the cue ball. It plays on the records a human uses: each choice goes into
// the current aim (g_player), and the match flow runs the gauge up to the
// chosen power and strokes. Nothing is simulated: every decision is
// straight-line geometry on the ball positions, two balls touching when
// their centres are PHYSICS_CONTACT apart, in the game's 20.12 arithmetic
// (fixmath.h) so that a seed gives the same game every time.
//
// A ball counts as on the table for the computer unless it is pocketed or
// out of this game; ball 0 (the cue ball, the one that moves) never blocks
// a path.

// One pocket seen from a ball: the unit direction (4096 = 1.0) from the
// ball to the pocket's aiming point and the distance to it (20.12 cm).
struct Direction {
    int32_t x;
    int32_t z;
    int32_t length;
};

// The rails a kick shot may come off, in the order they are tried.
enum BankCushion { BANK_FAR = 0, BANK_NEAR = 1, BANK_RIGHT = 2, BANK_LEFT = 3, BANK_CUSHIONS = 4 };

// cpu_try_ball's mode: 1 looks for pots only, 2 and 3 fall back to a
// contact or kick shot.
enum { CPU_POTS_ONLY = 1, CPU_ANY_SHOT = 2, CPU_LAST_RESORT = 3 };
// cpu_try_ball's result.
enum { CPU_FOUND_NOTHING = 0, CPU_FOUND_CONTACT = 1, CPU_FOUND_POT = 2 };

enum {
    CPU_MIN_POWER = 20,
    CPU_MAX_POWER = 48,
    // A path is clear when every ball in the way is at least this far from
    // its line; a pot's path may pass one unit nearer.
    CPU_CLEAR = PHYSICS_CONTACT + 1,
    CPU_TABLE_X = 508457,  // the rails a ball's centre meets
    CPU_TABLE_Z = 248361,
};

// The lag shot, into the current aim.
void cpu_choose_lag();
// The next shot, into the current aim: dir, power, elevation 0 and no tip
// offset, with the difficulty's error already in dir.
void cpu_choose_shot();
// Looks for a shot at `ball`: a pot, or in modes 2 and 3 a contact or kick
// shot; writes it into the current aim.
int cpu_try_ball(int ball, int mode);
// A contact shot at `ball`, or a kick off a rail; 1 when one was written
// into the current aim.
int cpu_try_bank(int ball);
// The contact shot at the (mirrored) target in `balls`, positions of the
// layout seen through a rail: 1 when one of the three aiming lines is clear,
// with that line and its power in `aim` and its clearance (the nearest
// ball's distance from the line, 40960 when none comes near).
int cpu_aim_mirrored(int ball, const Vector (&balls)[BALL_COUNT], int* clearance, Aim* aim);
// The balls the computer may play, ascending: in 8-ball its group (the 8
// once the group is down, 1..15 without the 8 on an open table), else every
// numbered ball in play. Returns their count.
int cpu_candidates(int (&balls)[BALL_COUNT]);
// The error turned into a shot's direction, in 4096ths of a turn, from three
// random draws: rare large errors and more frequent small ones, both wider
// the easier the difficulty.
int cpu_aim_error(int r1, int r2, int r3, int difficulty);
// The six pockets seen from `ball`.
void cpu_pocket_directions(int ball, Direction (&pockets)[POCKET_COUNT]);

// Chooses a spot for the cue ball in hand, written into pos (x and z); 1
// when one was found.
int cpu_place_cue_ball(Vector* pos);
// Which pockets `ball` could be played into from a placed cue ball; 1 when
// any is open.
int cpu_pocket_check(int ball, const Direction (&pockets)[POCKET_COUNT], bool (&open)[POCKET_COUNT]);
// A spot behind `ball` for a pot into `pocket`; 1 with it in pos.
int cpu_place_for_pocket(int ball, int pocket, const Direction (&pockets)[POCKET_COUNT], Vector* pos);
// A free spot touching `ball`, else on the table's long axis; 1 with it in
// pos.
int cpu_place_anywhere(Vector* pos, int ball);

// ------------------------------------------------------------ shared geometry

// Whether ball i is in the game and not pocketed.
bool cpu_ball_in_play(int i);
// `to` - `from` in the table plane.
Vector cpu_flat_delta(const Vector& from, const Vector& to);
// The nearest ball's distance from the line from `from` along the unit u,
// among the balls 1..16 other than `skip` that are in play, no farther than
// `length` from `from` and not behind it; 40960 when none is. Positions come
// from `balls`.
int cpu_path_clearance(const Vector& from, const Vector& u, int length, int skip, const Vector (&balls)[BALL_COUNT]);
// The positions of all balls, as the path test reads them.
void cpu_ball_positions(Vector (&balls)[BALL_COUNT]);
// Whether ball j lies more than a ball's width behind `e`'s origin with
// respect to the signs of the direction d (e = ball j - the ball).
bool cpu_behind(const Vector& e, const Direction& d);
// The pockets in order of distance, nearest first (ties keep pocket order).
void cpu_pockets_by_length(const Direction (&pockets)[POCKET_COUNT], int (&order)[POCKET_COUNT]);
