#pragma once

// The game entry the runtime calls during tests: each test installs its own.
extern int (*g_test_main)();
