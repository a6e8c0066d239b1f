#include "psx/libsnd.h"

#include "psx/libetc.h"

// Until the sequencer exists there is nothing to reset or advance; the
// host's volumes are kept for it.

static int s_volume_master = 100;
static int s_volume_music = 100;
static int s_volume_effects = 100;

void psx_set_sound_volumes(int master, int music, int effects)
{
    psx_sound_lock();
    s_volume_master = master;
    s_volume_music = music;
    s_volume_effects = effects;
    psx_sound_unlock();
}

void libsnd_tick()
{
}
