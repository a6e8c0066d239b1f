#pragma once

// The GPU library.

// Display and drawing state. The GPU library's calls arrive with it; until
// then they report themselves once as not implemented.
int ResetGraph(int mode);
int SetGraphDebug(int level);
void SetDispMask(int mask);
