#pragma once

// The graphics processor.

// Puts the GPU in its power-on state; called when a run starts.
void gpu_reset();
