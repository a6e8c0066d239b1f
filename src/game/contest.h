#pragma once

// The pool contest's states around its matches, and its chart.
//
// The contest (the draw, the chart, awards) comes with its own screens;
// until then a contest game goes back to the contest hub at once, saying so
// in the log.

void contest_update();
void contest_chart_init();
