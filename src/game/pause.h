#pragma once

// The in-game pause menu, opened with Start while aiming.
//
// The menu itself (music, ball icons, guide level, techniques, quit) comes
// with its own screens; until then the pause closes on its next frame and
// play resumes.

void pause_init();
// One frame of the menu; 1 on the frame it has closed.
int pause_update();
void pause_draw();
