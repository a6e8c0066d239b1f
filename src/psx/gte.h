#pragma once

// The geometry coprocessor.

// Puts the coprocessor in its power-on state; called when a run starts.
void gte_reset();
