#include <gtest/gtest.h>
#include <stdlib.h>

#include "game/physics.h"
#include "physics_replay.h"

namespace {

// Reference shots run to rest. The goldens were checked for sense when they
// were taken: a ball struck full stops or (with draw) comes back while the
// other leaves with 0.9 of its speed, each cushion returns 0.7 of the speed
// into it, side spin turns the ball off the cushion to opposite sides for
// opposite offsets, and every ball ends on the table or in the pocket it
// was sent to.
struct ReferenceShot {
    const char* name;
    ReplayShot shot;
    const char* golden;
};

const ReferenceShot SHOTS[] = {
    {"straight into a cushion", {{{0, 300000, 0}}, 20, 3072},
     "frames 287\n"
     "ball 0 at 486162 0 flags 0x5\n"
     "first hit 0\n"
     "ball 0 cushions 3 pocketed 0\n"},
    // The object ball comes back off the far rail and stops the cue ball's
    // rest: the cue ball leaves the same way and returns off the near rail.
    {"head-on", {{{0, -200000, 0}, {1, 0, 0}}, 30, 3072},
     "frames 309\n"
     "ball 0 at -187261 0 flags 0x5\n"
     "ball 1 at -653 0 flags 0x5\n"
     "first hit 1\n"
     "ball 0 cushions 1 pocketed 0\n"
     "ball 1 cushions 2 pocketed 0\n"},
    {"head-on with draw", {{{0, -200000, 0}, {1, 0, 0}}, 30, 3072, 0, 16},
     "frames 275\n"
     "ball 0 at -103413 0 flags 0x5\n"
     "ball 1 at 177999 0 flags 0x5\n"
     "first hit 1\n"
     "ball 0 cushions 2 pocketed 0\n"
     "ball 1 cushions 1 pocketed 0\n"},
    {"left far pocket", {{{0, -217029, 110327}, {1, -306172, 155643}}, 25, 1331},
     "frames 13\n"
     "ball 0 at -285110 145011 flags 0x5\n"
     "ball 1 at -505404 256523 flags 0x6\n"
     "first hit 1\n"
     "ball 1 cushions 0 pocketed 1\n"
     "pocket 0 ball 1\n"},
    {"right far pocket", {{{0, 217029, 110327}, {1, 306172, 155643}}, 25, 2765},
     "frames 13\n"
     "ball 0 at 285090 145018 flags 0x5\n"
     "ball 1 at 505068 256343 flags 0x6\n"
     "first hit 1\n"
     "ball 1 cushions 0 pocketed 1\n"
     "pocket 2 ball 1\n"},
    {"left near pocket", {{{0, -217029, -110327}, {1, -306172, -155643}}, 25, 717},
     "frames 13\n"
     "ball 0 at -285107 -145030 flags 0x5\n"
     "ball 1 at -505414 -256563 flags 0x6\n"
     "first hit 1\n"
     "ball 1 cushions 0 pocketed 1\n"
     "pocket 3 ball 1\n"},
    {"right near pocket", {{{0, 217029, -110327}, {1, 306172, -155643}}, 25, 3379},
     "frames 13\n"
     "ball 0 at 285082 -145041 flags 0x5\n"
     "ball 1 at 505223 -256429 flags 0x6\n"
     "first hit 1\n"
     "ball 1 cushions 0 pocketed 1\n"
     "pocket 5 ball 1\n"},
    {"far side pocket", {{{0, 0, -80000}, {1, 0, 20000}}, 25, 2048},
     "frames 13\n"
     "ball 0 at 0 -3592 flags 0x5\n"
     "ball 1 at 0 262146 flags 0x6\n"
     "first hit 1\n"
     "ball 1 cushions 0 pocketed 1\n"
     "pocket 1 ball 1\n"},
    {"near side pocket", {{{0, 0, 80000}, {1, 0, -20000}}, 25, 0},
     "frames 13\n"
     "ball 0 at 0 3593 flags 0x5\n"
     "ball 1 at 0 -262369 flags 0x6\n"
     "first hit 1\n"
     "ball 1 cushions 0 pocketed 1\n"
     "pocket 4 ball 1\n"},
    {"corner jaw, then the pocket", {{{0, 500000, 0}}, 20, 2048},
     "frames 15\n"
     "ball 0 at 503245 263179 flags 0x6\n"
     "first hit 0\n"
     "ball 0 cushions 1 pocketed 1\n"
     "pocket 2 ball 0\n"},
    {"side jaw, then the pocket", {{{0, -30000, 150000}}, 20, 2350},
     "frames 9\n"
     "ball 0 at 18281 260207 flags 0x6\n"
     "first hit 0\n"
     "ball 0 cushions 1 pocketed 1\n"
     "pocket 1 ball 0\n"},
    {"jaw rattle, in", {{{0, 200000, 100000}}, 14, 2756},
     "frames 46\n"
     "ball 0 at 501461 261531 flags 0x6\n"
     "first hit 0\n"
     "ball 0 cushions 3 pocketed 1\n"
     "pocket 2 ball 0\n"},
    {"jaw rattle, out", {{{0, 200000, 100000}}, 14, 2828},
     "frames 155\n"
     "ball 0 at 175761 143788 flags 0x5\n"
     "first hit 0\n"
     "ball 0 cushions 2 pocketed 0\n"},
    {"left side spin off a cushion", {{{0, 300000, 0}}, 20, 3072, -16},
     "frames 242\n"
     "ball 0 at -2375 9281 flags 0x5\n"
     "first hit 0\n"
     "ball 0 cushions 3 pocketed 0\n"},
    {"right side spin off a cushion", {{{0, 300000, 0}}, 20, 3072, 16},
     "frames 242\n"
     "ball 0 at 5765 -13940 flags 0x5\n"
     "first hit 0\n"
     "ball 0 cushions 3 pocketed 0\n"},
    {"break", {replay_full_rack(), 50, 3072, 0, 0, 0, 12345},
     "frames 217\n"
     "ball 0 at -444468 -120238 flags 0x5\n"
     "ball 1 at 71692 -2355 flags 0x5\n"
     "ball 2 at 247189 31090 flags 0x5\n"
     "ball 3 at 295556 26715 flags 0x5\n"
     "ball 4 at 313809 -14281 flags 0x5\n"
     "ball 5 at 2501 127206 flags 0x5\n"
     "ball 6 at 423202 -245431 flags 0x5\n"
     "ball 7 at 213172 238851 flags 0x5\n"
     "ball 8 at 291044 -1048 flags 0x5\n"
     "ball 9 at 236842 -25665 flags 0x5\n"
     "ball 10 at 290349 -159823 flags 0x5\n"
     "ball 11 at 316723 -38422 flags 0x5\n"
     "ball 12 at 315883 13196 flags 0x5\n"
     "ball 13 at -260474 86671 flags 0x5\n"
     "ball 14 at 341576 -6254 flags 0x5\n"
     "ball 15 at -519856 -241929 flags 0x6\n"
     "first hit 1\n"
     "ball 0 cushions 1 pocketed 0\n"
     "ball 1 cushions 1 pocketed 0\n"
     "ball 5 cushions 1 pocketed 0\n"
     "ball 7 cushions 1 pocketed 0\n"
     "ball 13 cushions 2 pocketed 0\n"
     "ball 15 cushions 2 pocketed 1\n"
     "pocket 3 ball 15\n"},
};

// Where a resting ball's centre may be: inside the rails.
enum { REACH_X = 510545, REACH_Z = 249856 };

TEST(PhysicsReplay, ReferenceShotsRunToTheirGoldenRest)
{
    for (const ReferenceShot& r : SHOTS) {
        ReplayResult result = replay_shot(r.shot);
        EXPECT_TRUE(result.at_rest) << r.name;
        EXPECT_EQ(result.text, r.golden) << r.name;
        for (const Ball& b : g_balls) {
            if (b.flags & BALL_ON_TABLE) {
                EXPECT_LE(abs(b.pos.vx), REACH_X) << r.name;
                EXPECT_LE(abs(b.pos.vz), REACH_Z) << r.name;
                EXPECT_EQ(b.pos.vy, PHYSICS_REST_Y) << r.name;
            }
        }
    }
}

TEST(PhysicsReplay, TheBreakRunsTheSameEachTimeAndSoundsOnce)
{
    const ReferenceShot& brk = SHOTS[sizeof SHOTS / sizeof SHOTS[0] - 1];
    ReplayResult first = replay_shot(brk.shot);
    EXPECT_EQ(g_racked, 0);  // four contacts in one frame: the break was heard
    ReplayResult second = replay_shot(brk.shot);
    EXPECT_EQ(first.text, second.text);

    // A single contact is no break.
    replay_shot(SHOTS[1].shot);
    EXPECT_EQ(g_racked, 1);
}

}  // namespace
