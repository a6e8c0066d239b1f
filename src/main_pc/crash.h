#pragma once

// The crash logger: on a fatal signal it writes the fault, the registers and
// the chain of callers to the runtime's log, then lets the signal take its
// usual course.

// Installs the logger for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT.
void crash_install();
