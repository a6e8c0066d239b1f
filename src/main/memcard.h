#pragma once

// The game's memory card saves.

void memcard_init(int shared_with_pad);
