#include "title/title_data.h"

const SpriteDef* const g_sprite_defs = TITLE_LAYOUT.defs;
const uint32_t* const g_title_images = TITLE_IMAGE_SLOTS.address;
const uint32_t* const g_title_bg_files = TITLE_BG_FILES;

// The title picture and the main menu: the picture (two sprites), the
// Start prompt, the three items plain and lit, the menu's backdrop (two).
const uint8_t g_title_screen_sprite_defs[TITLE_SCREEN_DEF_COUNT] = {62, 45, 76, 75, 78, 77, 80, 79, 12};

// The pocket game screens, in the order of their sprites (the grid takes
// two). Definition 0, the backgrounds' cells, fills the places of sprites
// the screens never draw.
const uint8_t g_pocket_sprite_defs[POCKET_SPRITE_DEF_COUNT] = {
    4,   5,   14,  15,  0,   0,   21,  22,  23,  26,  28,  34,  39,  40,  16,  41,  42,  13,  58,  46,  0,   43,
    44,  49,  50,  52,  55,  56,  57,  60,  63,  64,  65,  66,  0,   67,  68,  69,  0,   70,  71,  72,  73,  83,
    84,  85,  0,   86,  87,  93,  94,  95,  96,  97,  98,  115, 116, 117, 118, 119, 120, 121, 122, 123, 124,
};
