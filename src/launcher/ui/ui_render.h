#pragma once

#include <imgui/imgui.h>

// Between the UI layer's files: the samplers and filter shaders that
// ui_video.cpp owns, which the image drawing of ui.cpp uses too.

// Makes the two samplers and builds the two filter shaders; a shader that
// does not build is left out (its filter then draws as bilinear).
void ui_render_init();
// 1 once ui_render_init has run on a context with every function the UI
// layer needs.
int ui_render_ready();
// Releases the samplers, the shaders and the picture texture.
void ui_render_shutdown();
// Adds a draw command that makes what follows sample linearly with mips.
void ui_render_linear_sampling(ImDrawList* draw);
// Adds a draw command that gives the UI library its own render state back.
void ui_render_restore(ImDrawList* draw);
