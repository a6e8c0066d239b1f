#pragma once

#include <stdint.h>

#include "title/draw.h"

// The pocket game's rules list and the scrolling explanation of the chosen
// rules.

enum { RULES_TEXT_LINES = 8, RULES_SCROLL_REPEAT_DELAY = 5, SCROLL_FLASH_UP = 5, SCROLL_FLASH_DOWN = -4 };

extern int16_t g_scroll_flash;  // frames of the scroll arrow's highlight: > 0 up, < 0 down
extern TextBox g_text_box;
extern DVECTOR g_rules_text_pos;
// The largest scroll position of each rule's text (its lines less eight).
extern const int16_t g_rules_text_last_line[5];

// Fills g_text_box with the explanation of PocketRule `rule`.
TextBox* rules_text_init(int rule);
// Where the explanation's and the setup's header goes for a rule.
int rules_header_x(int rule);

void menu_pocket_rules();
void menu_pocket_explanation();
