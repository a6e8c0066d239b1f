#pragma once

// The training lessons: each a fixed layout and one shot, shown by the
// computer and then tried by the player.
//
// The lessons come with their own issue; until then a lesson goes back to
// the training menu at once, saying so in the log.

void training_update();
void training_draw();
