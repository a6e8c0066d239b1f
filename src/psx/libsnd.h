#pragma once

// The sound library.

// Clears every bank and sequence; called when a run starts.
void libsnd_reset();
// The sequencer's step, once per vertical blank, under the sound lock.
void libsnd_tick();
// The host's volumes, percentages 0 to 100; taken under the sound lock.
void psx_set_sound_volumes(int master, int music, int effects);
