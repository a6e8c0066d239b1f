#pragma once

// The sound library.

// The sequencer's step, once per vertical blank, under the sound lock.
void libsnd_tick();
// The host's volumes, percentages 0 to 100; taken under the sound lock.
void psx_set_sound_volumes(int master, int music, int effects);
