#pragma once

// The sound library.

// Clears every bank and sequence; called when a run starts.
void libsnd_reset();
// The sequencer's step, once per vertical blank, under the sound lock.
void libsnd_tick();
