#pragma once

// The GPU library.

// Nonzero while the host skips frames (fast forward): nothing is drawn and
// no sound frame is handed out.
extern int g_psx_skip_frames;

// Display and drawing state. The GPU library's calls arrive with it; until
// then they report themselves once as not implemented.
int ResetGraph(int mode);
int SetGraphDebug(int level);
void SetDispMask(int mask);
