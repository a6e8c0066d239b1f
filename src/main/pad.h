#pragma once

// The game's per-frame pad records.

void pad_init();
