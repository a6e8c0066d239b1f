#pragma once

#include <stddef.h>
#include <stdint.h>

#include "main/disc_layout.h"
#include "main/spritefx.h"

// The title program's sprite definitions and the pictures behind them.
//
// Every sprite of the menus is one of TITLE_SPRITE_DEF_COUNT definitions:
// where it is drawn, its size, and where its texels and colour tables lie in
// video memory. Each definition's texels come from the picture of the same
// index in the title data pack, so the table below is the one description
// of both: the program converts the definitions into sprites, and the demo
// disc is built from the same table, picture by picture.
//
// Video memory while the title runs: the display buffers at (0, 0) and
// (0, 240), the intro pictures on pages 26-27, the two font sheets on pages
// 5 and 6, the wide pictures at the start of page pairs, and everything else
// shelf-packed into the free pages. Colour tables sit below the display
// buffers, in rows 480..511: two rows per definition, the plain colours and,
// one row down, the highlighted ones a selected item is drawn with.

enum {
    TITLE_SPRITE_DEF_COUNT = 168,
    TITLE_IMAGE_COUNT = TITLE_SPRITE_DEF_COUNT,
    TITLE_SCREEN_DEF_COUNT = 9,
    POCKET_SPRITE_DEF_COUNT = 65,
    TITLE_FONT_DEF = 38,       // the low font sheet (glyph codes 0..255)
    TITLE_FONT_HIGH_DEF = 7,   // the high font sheet (codes 256..543)
    TITLE_INTRO_DEF = 62,      // the logos and the title picture
    TITLE_MAIN_MENU_DEF = 12,  // the main menu's backdrop
    TITLE_CELLS_DEF = 0,       // the backgrounds' cell sheet
    TITLE_TABLE_DEF = 24,      // the training preview's table, 8-bit
    POCKET_GRID_DEF = 39,      // the pocket screens' backdrop
    TITLE_DIGITS_DEF = 35,     // ten 16 x 16 digits, 0-4 over 5-9
    TITLE_BALL_DEFS = 99,      // sixteen 8 x 8 balls, 99..114
    TITLE_BALL_DEF_COUNT = 16,
};

// How the demo disc paints a definition's picture.
enum TitleArt : uint8_t {
    ART_LABEL,      // a framed box with its label
    ART_LABEL_LIT,  // the same in bright colours: an item's lit form
    ART_LINE,       // a thin decorative bar
    ART_ARROW_UP,   // a triangle pointing up
    ART_ARROW_RIGHT,
    ART_BULLET,     // a small disc
    ART_BACKDROP,   // a faint grid over the whole picture
    ART_TABLE,      // a pool table seen from above
    ART_INTRO,      // the intro pictures, painted on their own
    ART_FONT_LOW,   // glyph sheets
    ART_FONT_HIGH,
    ART_CELLS,      // the backgrounds' cells
    ART_DIGITS,
    ART_BALL,
    ART_SEGMENT,    // a progress segment: its first colour row is the lit one
    ART_FRAME,      // an outline, clear inside: a cursor
};

// Where a definition's texels go: packed by the layout, or at the start of
// a given page.
enum : int8_t { TITLE_PACKED = -1 };

struct TitleSpriteSpec {
    const char* label;
    int16_t x, y;  // on the screen
    int16_t w, h;
    TitleArt art;
    int8_t page;   // TITLE_PACKED or the page at whose top-left it sits
    uint8_t depth; // 4 or 8 bits per texel
};

// clang-format off
inline constexpr TitleSpriteSpec TITLE_SPRITE_SPECS[TITLE_SPRITE_DEF_COUNT] = {
    /*   0 */ {"CELLS", 0, 0, 48, 48, ART_CELLS, 28, 4},
    /*   1 */ {"OK!", 216, 111, 48, 14, ART_LABEL, TITLE_PACKED, 4},
    /*   2 */ {"END", 240, 186, 24, 14, ART_LABEL, TITLE_PACKED, 4},
    /*   3 */ {"", 0, 0, 16, 16, ART_FRAME, TITLE_PACKED, 4},
    /*   4 */ {"X CONFIRM", 176, 226, 72, 12, ART_LABEL, TITLE_PACKED, 4},
    /*   5 */ {"O RETURN", 250, 226, 64, 12, ART_LABEL, TITLE_PACKED, 4},
    /*   6 */ {"LESSON", 150, 50, 64, 12, ART_LABEL, TITLE_PACKED, 4},
    /*   7 */ {"FONT HIGH", 0, 0, 216, 256, ART_FONT_HIGH, 6, 4},
    /*   8 */ {"", 200, 45, 96, 20, ART_LABEL, TITLE_PACKED, 4},
    /*   9 */ {"FACE 3", 220, 60, 48, 48, ART_LABEL, TITLE_PACKED, 4},
    /*  10 */ {"FACE 6", 220, 60, 48, 48, ART_LABEL, TITLE_PACKED, 4},
    /*  11 */ {"OK?", 136, 150, 48, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  12 */ {"MAIN MENU", 0, 0, 320, 240, ART_BACKDROP, 7, 4},
    /*  13 */ {"", 0, 0, 16, 10, ART_ARROW_UP, TITLE_PACKED, 4},
    /*  14 */ {"", 30, 190, 256, 4, ART_LINE, TITLE_PACKED, 4},
    /*  15 */ {"TRIANGLE RULES", 30, 200, 112, 12, ART_LABEL, TITLE_PACKED, 4},
    /*  16 */ {"", 0, 0, 16, 10, ART_ARROW_UP, TITLE_PACKED, 4},
    /*  17 */ {"", 70, 65, 180, 24, ART_LABEL, TITLE_PACKED, 4},
    /*  18 */ {"", 70, 65, 180, 24, ART_LABEL, TITLE_PACKED, 4},
    /*  19 */ {"", 130, 44, 64, 20, ART_LABEL, TITLE_PACKED, 4},
    /*  20 */ {"WIN SETS", 176, 60, 76, 14, ART_LABEL, TITLE_PACKED, 4},
    /*  21 */ {"9-BALL", 50, 52, 96, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  22 */ {"8-BALL", 50, 78, 96, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  23 */ {"BASIC", 50, 104, 96, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  24 */ {"TABLE", 148, 56, 144, 80, ART_TABLE, 30, 8},
    /*  25 */ {"ENTRIES", 176, 40, 76, 14, ART_LABEL, TITLE_PACKED, 4},
    /*  26 */ {"ROTATION", 50, 130, 96, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  27 */ {"MAN              WOMAN   ", 135, 64, 104, 10, ART_LABEL, TITLE_PACKED, 4},
    /*  28 */ {"14-1", 50, 156, 96, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  29 */ {"WINS", 176, 80, 76, 14, ART_LABEL, TITLE_PACKED, 4},
    /*  30 */ {"NAME", 150, 48, 48, 14, ART_LABEL, TITLE_PACKED, 4},
    /*  31 */ {"FACE 1", 220, 60, 48, 48, ART_LABEL, TITLE_PACKED, 4},
    /*  32 */ {"FACE 2", 220, 60, 48, 48, ART_LABEL, TITLE_PACKED, 4},
    /*  33 */ {"AGE", 150, 88, 48, 14, ART_LABEL, TITLE_PACKED, 4},
    /*  34 */ {"POCKET GAME", 80, 2, 160, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  35 */ {"DIGITS", 0, 0, 80, 32, ART_DIGITS, TITLE_PACKED, 4},
    /*  36 */ {"FACE 4", 220, 60, 48, 48, ART_LABEL, TITLE_PACKED, 4},
    /*  37 */ {"FACE 5", 220, 60, 48, 48, ART_LABEL, TITLE_PACKED, 4},
    /*  38 */ {"FONT", 35, 150, 216, 240, ART_FONT_LOW, 5, 4},
    /*  39 */ {"GRID", 10, 30, 300, 184, ART_BACKDROP, 21, 4},
    /*  40 */ {"LEVEL", 250, 4, 60, 12, ART_LABEL, TITLE_PACKED, 4},
    /*  41 */ {"", 0, 0, 12, 14, ART_ARROW_RIGHT, TITLE_PACKED, 4},
    /*  42 */ {"", 0, 0, 12, 14, ART_ARROW_RIGHT, TITLE_PACKED, 4},
    /*  43 */ {"SETUP", 0, 26, 60, 12, ART_LABEL, TITLE_PACKED, 4},
    /*  44 */ {"RULES", 0, 26, 60, 12, ART_LABEL, TITLE_PACKED, 4},
    /*  45 */ {"PRESS START", 96, 204, 128, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  46 */ {"", 40, 20, 200, 4, ART_LINE, TITLE_PACKED, 4},
    /*  47 */ {"POOL CONTEST", 80, 2, 160, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  48 */ {"TRAINING", 80, 2, 160, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  49 */ {"SETS", 30, 51, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  50 */ {"", 32, 54, 12, 12, ART_BULLET, TITLE_PACKED, 4},
    /*  51 */ {"", 112, 19, 96, 2, ART_LINE, TITLE_PACKED, 4},
    /*  52 */ {"POINTS", 30, 51, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  53 */ {"TECHNIQUES", 30, 150, 100, 14, ART_LABEL, TITLE_PACKED, 4},
    /*  54 */ {"LEVEL", 20, 99, 48, 14, ART_LABEL, TITLE_PACKED, 4},
    /*  55 */ {"", 32, 80, 12, 12, ART_BULLET, TITLE_PACKED, 4},
    /*  56 */ {"PLAYER 1", 30, 81, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  57 */ {"", 32, 106, 12, 12, ART_BULLET, TITLE_PACKED, 4},
    /*  58 */ {"CROWN", 56, 2, 20, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  59 */ {"", 0, 0, 88, 4, ART_LINE, TITLE_PACKED, 4},
    /*  60 */ {"PLAYER 2", 30, 111, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  61 */ {"", 34, 56, 104, 16, ART_LINE, TITLE_PACKED, 4},
    /*  62 */ {"INTRO", 0, 0, 320, 240, ART_INTRO, 26, 4},
    /*  63 */ {"", 32, 132, 12, 12, ART_BULLET, TITLE_PACKED, 4},
    /*  64 */ {"COM LEVEL", 30, 141, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  65 */ {"", 32, 158, 12, 12, ART_BULLET, TITLE_PACKED, 4},
    /*  66 */ {"START", 130, 171, 60, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  67 */ {"1 SET", 156, 51, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  68 */ {"3 SETS", 156, 51, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  69 */ {"5 SETS", 156, 51, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  70 */ {"COM", 156, 84, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  71 */ {"PAD 1", 156, 84, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  72 */ {"PAD 2", 156, 114, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  73 */ {"EASY", 156, 141, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  74 */ {"PLAYER DATA", 80, 2, 160, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  75 */ {"TRAINING", 88, 70, 144, 24, ART_LABEL_LIT, TITLE_PACKED, 4},
    /*  76 */ {"TRAINING", 88, 70, 144, 24, ART_LABEL, TITLE_PACKED, 4},
    /*  77 */ {"POCKET GAME", 88, 106, 144, 24, ART_LABEL_LIT, TITLE_PACKED, 4},
    /*  78 */ {"POCKET GAME", 88, 106, 144, 24, ART_LABEL, TITLE_PACKED, 4},
    /*  79 */ {"POOL CONTEST", 88, 142, 144, 24, ART_LABEL_LIT, TITLE_PACKED, 4},
    /*  80 */ {"POOL CONTEST", 88, 142, 144, 24, ART_LABEL, TITLE_PACKED, 4},
    /*  81 */ {"GENDER", 30, 68, 52, 14, ART_LABEL, TITLE_PACKED, 4},
    /*  82 */ {"FACE", 43, 111, 48, 14, ART_LABEL, TITLE_PACKED, 4},
    /*  83 */ {"NORMAL", 156, 141, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  84 */ {"HARD", 156, 141, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  85 */ {"TABLE", 180, 52, 120, 64, ART_TABLE, TITLE_PACKED, 4},
    /*  86 */ {"BALLS", 180, 120, 80, 10, ART_LABEL, TITLE_PACKED, 4},
    /*  87 */ {"9-BALL", 172, 26, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /*  88 */ {"START NEW GAME", 80, 69, 160, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  89 */ {"SAVE GAME", 80, 109, 160, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  90 */ {"PLAY CONTEST", 80, 69, 160, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  91 */ {"VIEW PLAYER DATA", 80, 149, 160, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  92 */ {"LOAD GAME", 80, 149, 160, 16, ART_LABEL, TITLE_PACKED, 4},
    /*  93 */ {"8-BALL", 172, 26, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /*  94 */ {"BASIC", 162, 26, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /*  95 */ {"ROTATION", 182, 26, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /*  96 */ {"14-1", 162, 26, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /*  97 */ {"RACK", 196, 132, 72, 56, ART_LABEL, TITLE_PACKED, 4},
    /*  98 */ {"9", 200, 140, 64, 44, ART_LABEL, TITLE_PACKED, 4},
    /*  99 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 100 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 101 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 102 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 103 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 104 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 105 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 106 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 107 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 108 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 109 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 110 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 111 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 112 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 113 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 114 */ {"", 0, 0, 8, 8, ART_BALL, TITLE_PACKED, 4},
    /* 115 */ {"8", 200, 140, 64, 44, ART_LABEL, TITLE_PACKED, 4},
    /* 116 */ {"15", 200, 140, 64, 44, ART_LABEL, TITLE_PACKED, 4},
    /* 117 */ {"ROT", 200, 140, 64, 44, ART_LABEL, TITLE_PACKED, 4},
    /* 118 */ {"14-1", 200, 140, 64, 44, ART_LABEL, TITLE_PACKED, 4},
    /* 119 */ {"15 POINTS", 156, 51, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /* 120 */ {"30 POINTS", 156, 51, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /* 121 */ {"45 POINTS", 156, 51, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /* 122 */ {"60 POINTS", 156, 51, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /* 123 */ {"120 POINTS", 156, 51, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /* 124 */ {"240 POINTS", 156, 51, 100, 16, ART_LABEL, TITLE_PACKED, 4},
    /* 125 */ {"LOAD FAILED", 80, 150, 160, 20, ART_LABEL, TITLE_PACKED, 4},
    /* 126 */ {"LOAD OK", 80, 150, 160, 20, ART_LABEL, TITLE_PACKED, 4},
    /* 127 */ {"LOADING", 80, 150, 160, 20, ART_LABEL, TITLE_PACKED, 4},
    /* 128 */ {"SAVING", 80, 150, 160, 20, ART_LABEL, TITLE_PACKED, 4},
    /* 129 */ {"ERROR", 80, 150, 160, 20, ART_LABEL, TITLE_PACKED, 4},
    /* 130 */ {"SAVE OK", 80, 150, 160, 20, ART_LABEL, TITLE_PACKED, 4},
    /* 131 */ {"SLOT 1", 56, 80, 96, 56, ART_LABEL, TITLE_PACKED, 4},
    /* 132 */ {"SLOT 2", 168, 80, 96, 56, ART_LABEL, TITLE_PACKED, 4},
    /* 133 */ {"", 0, 0, 12, 8, ART_SEGMENT, TITLE_PACKED, 4},
    /* 134 */ {"SPARE 134", 0, 0, 64, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 135 */ {"SPARE 135", 0, 0, 64, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 136 */ {"SPARE 136", 0, 0, 64, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 137 */ {"SPARE 137", 0, 0, 64, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 138 */ {"SPARE 138", 0, 0, 64, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 139 */ {"SPARE 139", 0, 0, 64, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 140 */ {"SPARE 140", 0, 0, 64, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 141 */ {"SPARE 141", 0, 0, 64, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 142 */ {"POWER-UP", 30, 118, 100, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 143 */ {"SPECIAL", 30, 178, 100, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 144 */ {"", 30, 139, 96, 4, ART_LINE, TITLE_PACKED, 4},
    /* 145 */ {"TECH", 30, 170, 100, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 146 */ {"TECH 1", 50, 135, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 147 */ {"TECH 2", 140, 135, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 148 */ {"TECH 3", 230, 135, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 149 */ {"TECH 4", 50, 155, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 150 */ {"TECH 5", 140, 155, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 151 */ {"TECH 6", 230, 155, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 152 */ {"TECH 7", 50, 195, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 153 */ {"TECH 8", 140, 195, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 154 */ {"TECH 9", 230, 195, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 155 */ {"???", 50, 135, 80, 12, ART_LABEL, TITLE_PACKED, 4},
    /* 156 */ {"BEGINNER", 120, 99, 80, 14, ART_LABEL, TITLE_PACKED, 4},
    /* 157 */ {"ROOKIE", 120, 99, 80, 14, ART_LABEL, TITLE_PACKED, 4},
    /* 158 */ {"BRONZE HUSTLER", 120, 99, 80, 14, ART_LABEL, TITLE_PACKED, 4},
    /* 159 */ {"SILVER HUSTLER", 120, 99, 80, 14, ART_LABEL, TITLE_PACKED, 4},
    /* 160 */ {"GOLD HUSTLER", 120, 99, 80, 14, ART_LABEL, TITLE_PACKED, 4},
    /* 161 */ {"NEW CHAMPION", 120, 99, 80, 14, ART_LABEL, TITLE_PACKED, 4},
    /* 162 */ {"PRIZE HUNTER", 120, 99, 80, 14, ART_LABEL, TITLE_PACKED, 4},
    /* 163 */ {"TOP HUSTLER", 120, 99, 80, 14, ART_LABEL, TITLE_PACKED, 4},
    /* 164 */ {"LEGEND KING", 120, 99, 80, 14, ART_LABEL, TITLE_PACKED, 4},
    /* 165 */ {"LEGEND QUEEN", 120, 99, 80, 14, ART_LABEL, TITLE_PACKED, 4},
    /* 166 */ {"POOL KING", 120, 99, 80, 14, ART_LABEL, TITLE_PACKED, 4},
    /* 167 */ {"POOL QUEEN", 120, 99, 80, 14, ART_LABEL, TITLE_PACKED, 4},
};
// clang-format on

// ------------------------------------------------------------ the layout

enum {
    TITLE_PAGE_TEXELS = 256,  // 4-bit texels across and down a page
    TITLE_CLUT_ROW = 480,     // first colour table row
    TITLE_CLUTS_PER_ROW = 20, // 16-entry tables across the 320 free columns
    TITLE_CLUT_8BIT_ROW = 510,
};

// The pages the layout packs definitions into, in order.
inline constexpr int8_t TITLE_PACKED_PAGES[] = {9, 10, 11, 12, 13, 14, 15, 25, 29};

constexpr uint16_t title_page_x(int page)
{
    return (uint16_t)(page % 16 * 64);
}
constexpr uint16_t title_page_y(int page)
{
    return (uint16_t)(page / 16 * 256);
}

struct TitleLayout {
    SpriteDef defs[TITLE_SPRITE_DEF_COUNT];
    bool fits;
};

// Places each definition: its colour table pair by index (the intro's
// first, at (0, 480)), its texels at its page or on the shelves of the
// packed pages in index order.
constexpr TitleLayout title_layout()
{
    TitleLayout layout = {};
    layout.fits = true;
    size_t page_index = 0;
    int shelf_u = 0, shelf_v = 0, shelf_h = 0;
    int clut_slot = 1;
    for (int i = 0; i < TITLE_SPRITE_DEF_COUNT; i++) {
        const TitleSpriteSpec& spec = TITLE_SPRITE_SPECS[i];
        SpriteDef& def = layout.defs[i];
        def.x = spec.x;
        def.y = spec.y;
        def.w = spec.w;
        def.h = spec.h;
        def.attribute = spec.depth == 8 ? SPRITE_ATTR_8BIT : 0;
        if (spec.depth == 8) {
            def.cx = 0;
            def.cy = TITLE_CLUT_8BIT_ROW;
        } else if (i == TITLE_INTRO_DEF) {
            def.cx = 0;
            def.cy = TITLE_CLUT_ROW;
        } else {
            def.cx = (int16_t)(clut_slot % TITLE_CLUTS_PER_ROW * 16);
            def.cy = (int16_t)(TITLE_CLUT_ROW + clut_slot / TITLE_CLUTS_PER_ROW * 2);
            clut_slot++;
        }
        if (spec.page != TITLE_PACKED) {
            def.tpage = (uint16_t)spec.page;
            continue;
        }
        if (shelf_u + spec.w > TITLE_PAGE_TEXELS) {
            shelf_u = 0;
            shelf_v += shelf_h;
            shelf_h = 0;
        }
        if (shelf_v + spec.h > TITLE_PAGE_TEXELS) {
            page_index++;
            shelf_u = shelf_v = shelf_h = 0;
        }
        if (page_index >= sizeof TITLE_PACKED_PAGES) {
            layout.fits = false;
            break;
        }
        def.tpage = (uint16_t)TITLE_PACKED_PAGES[page_index];
        def.u = (uint8_t)shelf_u;
        def.v = (uint8_t)shelf_v;
        shelf_u += spec.w;
        shelf_h = spec.h > shelf_h ? spec.h : shelf_h;
    }
    if (clut_slot / TITLE_CLUTS_PER_ROW * 2 + TITLE_CLUT_ROW + 1 >= TITLE_CLUT_8BIT_ROW)
        layout.fits = false;
    return layout;
}

inline constexpr TitleLayout TITLE_LAYOUT = title_layout();

// The definitions wider than a page, each drawn as two sprites: the menus'
// sprite numbers count on them being exactly these.
constexpr bool title_wide_defs_are(const int* wide, int count)
{
    int found = 0;
    for (int i = 0; i < TITLE_SPRITE_DEF_COUNT; i++) {
        if (TITLE_SPRITE_SPECS[i].w <= SPRITE_PAGE_WIDTH)
            continue;
        if (found >= count || wide[found] != i)
            return false;
        found++;
    }
    return found == count;
}
inline constexpr int TITLE_WIDE_DEFS[] = {TITLE_MAIN_MENU_DEF, POCKET_GRID_DEF, TITLE_INTRO_DEF};
static_assert(title_wide_defs_are(TITLE_WIDE_DEFS, 3));
static_assert(TITLE_LAYOUT.fits, "the title's pictures do not fit video memory");

// ------------------------------------------------------------ the pack

// Each picture is a TIM with one colour table of two rows (plain and
// highlighted), 16 entries wide at 4 bits and 256 at 8. Its bytes:
constexpr uint32_t title_tim_size(const TitleSpriteSpec& spec)
{
    uint32_t clut_bytes = 2u * (spec.depth == 8 ? 256u : 16u) * 2u;
    uint32_t pixel_bytes = (uint32_t)spec.w * (uint32_t)spec.h * spec.depth / 8u;
    return 8u + 12u + clut_bytes + 12u + pixel_bytes;
}

// The most an LZ block of `size` bytes can take: every byte a literal.
constexpr uint32_t title_lz_bound(uint32_t size)
{
    return 4u + (size + 7u) / 8u + size;
}

// Each compressed picture has a slot as large as it could ever need: the
// slots fill the room between logo 1 and the title picture, then go on
// after the backgrounds' cells. The intro definition's picture is logo 1.
inline constexpr uint32_t TITLE_IMAGES_START = TITLE_DATA_ADDRESS + 0x2000u;
inline constexpr uint32_t TITLE_IMAGES_RESUME = TITLE_DATA_ADDRESS + 0x44000u;

struct TitleImageSlots {
    uint32_t address[TITLE_IMAGE_COUNT];
    uint32_t end[TITLE_IMAGE_COUNT];
    bool fits;
};

constexpr TitleImageSlots title_image_slots()
{
    TitleImageSlots slots = {};
    slots.fits = true;
    uint32_t next = TITLE_IMAGES_START;
    for (int i = 0; i < TITLE_IMAGE_COUNT; i++) {
        if (i == TITLE_INTRO_DEF) {
            slots.address[i] = TITLE_LOGO_1;
            slots.end[i] = TITLE_IMAGES_START;
            continue;
        }
        uint32_t size = (title_lz_bound(title_tim_size(TITLE_SPRITE_SPECS[i])) + 3u) & ~3u;
        if (next < TITLE_PICTURE && next + size > TITLE_PICTURE)
            next = TITLE_IMAGES_RESUME;
        slots.address[i] = next;
        slots.end[i] = next + size;
        next += size;
    }
    slots.fits = next <= TITLE_DATA_END;
    return slots;
}

inline constexpr TitleImageSlots TITLE_IMAGE_SLOTS = title_image_slots();
static_assert(TITLE_IMAGE_SLOTS.fits, "the title's pictures do not fit the title data pack");

// ------------------------------------------------------------ the tables

extern const SpriteDef* const g_sprite_defs;           // TITLE_SPRITE_DEF_COUNT
extern const uint32_t* const g_title_images;           // TITLE_IMAGE_COUNT console addresses
extern const uint32_t* const g_title_bg_files;         // TITLE_BG_COUNT console addresses
extern const uint8_t g_title_screen_sprite_defs[TITLE_SCREEN_DEF_COUNT];
extern const uint8_t g_pocket_sprite_defs[POCKET_SPRITE_DEF_COUNT];
