#pragma once

#include <stdint.h>

// The cue's stroke before a shot: two swings, a short one and a longer one,
// drawn back and pushed forward through the current aim's `stroke`, ending
// when the tip reaches the ball. Each swing takes about eight frames
// whatever the power.

enum StrokeMode { STROKE_SHOOT = 0 };

class CueStroke {
public:
    // Also leaves the current aim's cue at the ball, when there is one.
    CueStroke();
    ~CueStroke() = default;
    // Starts a stroke from the current aim's cue at the ball.
    void set(int new_mode);
    // One frame of the stroke; 1 on the frame the tip reaches the ball.
    int update();

    int16_t mode;   // StrokeMode
    int16_t phase;  // 0, 1: the short swing; 2, 3: the shot; above 3: idle
};
static_assert(sizeof(CueStroke) == 4 && __builtin_offsetof(CueStroke, phase) == 2);

extern CueStroke g_cue_stroke;
