#pragma once

// The whole program: start-up, the launcher, runs of the game, shutdown.
// Takes the command line; 0 after a normal end, 1 when start-up fails and
// 2 for an unknown option. Main thread; it may start again once it has
// returned.
int host_main(int argc, char** argv);
