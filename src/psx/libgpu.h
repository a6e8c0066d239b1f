#pragma once

// The GPU library.

// Nonzero while the host skips frames (fast forward): nothing is drawn and
// no sound frame is handed out.
extern int g_psx_skip_frames;
