#include "psx/libgpu.h"

int g_psx_skip_frames;
