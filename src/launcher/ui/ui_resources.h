#pragma once

#include <stdint.h>

// Files built into the program (generated at build time from
// src/launcher/ui/resources/).

// The launcher's photograph, a JPEG.
extern const uint8_t g_ui_photo_jpg[];
extern const int g_ui_photo_jpg_size;
