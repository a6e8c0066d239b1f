/*
 * Draws the memory card screens from g_title_sprites. memcard_setup_sprites builds the sprite set
 * once, places the progress segments and halves the cursor so it can be drawn in two halves.
 * memcard_draw then runs each frame for the chosen message and takes one of three looks: a status
 * picture (with a bar and a warning text while loading or saving), the two slots to pick from, or
 * a message text, with a yes/no cursor for the two questions. Texts go in the front ordering table
 * over a backdrop in the middle one, while the table and buttons go in the back.
 */
#include "title/menu_memcard.h"

#include "main/memcard.h"
#include "main/spritefx.h"
#include "psx/libgs.h"
#include "psx/overlays.h"
#include "title/draw.h"
#include "title/menu.h"
#include "title/texts.h"
#include "title/title_data.h"

// The table (wide: two sprites), the six status pictures, the fifteen
// progress segments (one picture placed fifteen times), the yes/no cursor
// (the name grid's), the two slots.
const uint8_t g_memcard_sprite_defs[MEMCARD_SPRITE_DEF_COUNT] = {
    POCKET_GRID_DEF, 125, 126, 127, 128, 129, 130, 133, 133, 133, 133, 133, 133,
    133, 133, 133,   133, 133, 133, 133, 133, 133, 3,   131, 132,
};

enum {
    TABLE_BRIGHTNESS = 60,
    PROGRESS_X = 64,
    PROGRESS_STEP = 13,
    PROGRESS_Y = 200,
    BUTTONS_Y = 202,
    CONFIRM_X = 155,
    RETURN_X = 220,
    DO_NOT_REMOVE_X = 52,
    DO_NOT_REMOVE_Y = 80,
    DO_NOT_REMOVE_LINES = 3,
    TEXT_BG = 7,
    TEXT_BG_X = 17,
    TEXT_BG_Y = 40,
    CURSOR_HALF_U = 8,
    FORMAT_CURSOR_Y = 100,
    OVERWRITE_CURSOR_Y = 118,
};

static const uint32_t SEMI_ADDITIVE = GS_ATTR_SEMI | 1u << GS_ATTR_SEMI_MODE_SHIFT;

// The messages' texts by message; messages 0..5 and the slot choice have
// pictures instead.
static const MemcardText MEMCARD_TEXTS[MEMCARD_MESSAGE_COUNT] = {
    {}, {}, {}, {}, {}, {},
    {g_text_memcard_no_card_1, 78, 85},
    {g_text_memcard_ask_format, 70, 70},
    {g_text_memcard_formatting, 92, 80},
    {g_text_memcard_format_done, 82, 80},
    {g_text_memcard_card_full_1, 50, 60},
    {g_text_memcard_ask_overwrite, 50, 70},
    {g_text_memcard_no_file_1, 45, 80},
    {g_text_memcard_checking, 60, 90},
    {g_text_memcard_no_card_2, 78, 85},
    {g_text_memcard_not_formatted, 28, 90},
    {g_text_memcard_card_not_found, 50, 90},
    {g_text_memcard_card_removed, 34, 90},
    {},
    {g_text_memcard_no_file_2, 45, 80},
    {g_text_memcard_card_full_2, 50, 60},
    {g_text_memcard_format_failed, 92, 80},
};

const MemcardText* memcard_message_text(int message)
{
    if (message < 0 || message >= MEMCARD_MESSAGE_COUNT || !MEMCARD_TEXTS[message].text)
        return nullptr;
    return &MEMCARD_TEXTS[message];
}

// ------------------------------------------------------------ set-up

void memcard_setup_sprites()
{
    // With `used` starting at 0, the definitions fill g_title_sprites in table order, so that
    // order must match the MemcardSprite indices.
    int used = 0;
    for (int i = 0; i < MEMCARD_SPRITE_DEF_COUNT; i++)
        sprite_set_add(g_title_sprites, TITLE_SPRITE_COUNT, &used, &g_sprite_defs[g_memcard_sprite_defs[i]]);
    for (int i = MS_TABLE_LEFT; i <= MS_TABLE_RIGHT; i++)
        g_title_sprites[i].r = g_title_sprites[i].g = g_title_sprites[i].b = TABLE_BRIGHTNESS;
    // A segment's own colours are its lit look; it rests one row down.
    for (int k = 0; k < MEMCARD_PROGRESS_SEGMENTS; k++) {
        // Segment k sits at x = 64 + 13k, so the last (k = 14) starts at 246, all on the line y =
        // 200.
        GsSPRITE& segment = g_title_sprites[MS_PROGRESS + k];
        segment.x = (int16_t)(PROGRESS_X + PROGRESS_STEP * k);
        segment.y = PROGRESS_Y;
        segment.cy++;
    }
    // The cursor is drawn as two halves of this width, the right one by moving u by CURSOR_HALF_U
    // (see memcard_draw_choice).
    g_title_sprites[MS_CURSOR].w /= 2;
    memcard_reset();
    // Confirm and return are built from their own definitions at 27 and 28, outside the set added
    // above.
    sprite_from_def(&g_title_sprites[MS_CONFIRM], &g_sprite_defs[MEMCARD_CONFIRM_DEF], 0);
    sprite_from_def(&g_title_sprites[MS_RETURN], &g_sprite_defs[MEMCARD_RETURN_DEF], 0);
}

// ------------------------------------------------------------ drawing

static void memcard_draw_at(int sprite, int x, int y, GsOT* ot)
{
    // Works on a copy, so the stored sprite's position is left as it was.
    GsSPRITE s = g_title_sprites[sprite];
    s.x = (int16_t)x;
    s.y = (int16_t)y;
    GsSortFastSprite(&s, ot, 0);
}

// The text in the front layer over the message backdrop.
static void memcard_draw_text(const uint16_t* text, int x, int y, int max_lines)
{
    DVECTOR pos = {(int16_t)x, (int16_t)y};
    TextBox box = {};
    box.font = &g_font_sprite;
    box.font_high = &g_font_sprite_high;
    box.pos = &pos;
    box.text = text;
    box.ot = g_title_ot_front;
    box.max_lines = max_lines;
    box.char_spacing = TEXT_PROPORTIONAL;
    text_draw(&box);
    // The backdrop goes into the middle table under the text, blended semi-transparent in mode 1,
    // the additive mode.
    GsBG* bg = &g_title_bgs[TEXT_BG];
    bg->x = TEXT_BG_X;
    bg->y = TEXT_BG_Y;
    bg->attribute = SEMI_ADDITIVE;
    GsSortBg(bg, g_title_ot_middle, 0);
}

static void memcard_draw_progress()
{
    // Lights the first g_mc_progress / 2 segments: at 10 the first five show their lit palette,
    // and from 30 on all fifteen are lit.
    for (int k = 0; k < MEMCARD_PROGRESS_SEGMENTS; k++) {
        GsSPRITE segment = g_title_sprites[MS_PROGRESS + k];
        if (k < g_mc_progress / 2)
            segment.cy--;
        GsSortFastSprite(&segment, g_title_ot_middle, 0);
    }
}

// The question's cursor around its yes (left half at yes_x) or its no.
static void memcard_draw_choice(int yes_x, int no_x, int y)
{
    // A choice of 1 means yes. The right half sits 27 pixels after yes and 20 after no, so for the
    // format question yes at 66 puts its right half at 93.
    bool yes = g_mc_choice == 1;
    int x = yes ? yes_x : no_x;
    memcard_draw_at(MS_CURSOR, x, y, g_title_ot_middle);
    GsSPRITE right = g_title_sprites[MS_CURSOR];
    right.x = (int16_t)(x + (yes ? 27 : 20));
    right.y = (int16_t)y;
    right.u = (uint8_t)(right.u + CURSOR_HALF_U);
    GsSortFastSprite(&right, g_title_ot_middle, 0);
}

static void memcard_draw_status(int message)
{
    // Expects message in 0..5, as memcard_draw checks. Only loading and saving add the bar and the
    // do-not-remove text.
    GsSortFastSprite(&g_title_sprites[MS_STATUS + message], g_title_ot_middle, 0);
    if (message != MC_MSG_LOADING && message != MC_MSG_SAVING)
        return;
    memcard_draw_progress();
    memcard_draw_text(g_text_memcard_do_not_remove, DO_NOT_REMOVE_X, DO_NOT_REMOVE_Y, DO_NOT_REMOVE_LINES);
}

static void memcard_draw_slots()
{
    GsSPRITE* slot_1 = &g_title_sprites[MS_SLOT_1];
    GsSPRITE* slot_2 = &g_title_sprites[MS_SLOT_2];
    // Port 0 lights slot 1 and any other value lights slot 2; the other slot is drawn plain.
    bool second = g_mc_port != 0;
    if (second)
        GsSortFastSprite(slot_1, g_title_ot_middle, 0);
    else
        sprite_sort_lit(slot_1, g_title_ot_middle, 0);
    if (second)
        sprite_sort_lit(slot_2, g_title_ot_middle, 0);
    else
        GsSortFastSprite(slot_2, g_title_ot_middle, 0);
}

void memcard_draw(int message)
{
    // The two buttons and the table are drawn for every message, all into the back table.
    GsOT* back = g_title_ot_back;
    memcard_draw_at(MS_CONFIRM, CONFIRM_X, BUTTONS_Y, back);
    memcard_draw_at(MS_RETURN, RETURN_X, BUTTONS_Y, back);
    GsSortFastSprite(&g_title_sprites[MS_TABLE_LEFT], back, 0);
    GsSortFastSprite(&g_title_sprites[MS_TABLE_RIGHT], back, 0);
    if (message >= MC_MSG_LOAD_FAILED && message < MEMCARD_STATUS_COUNT) {
        memcard_draw_status(message);
        return;
    }
    if (message == MC_MSG_SELECT_PORT) {
        memcard_draw_slots();
        return;
    }
    // What remains are text messages; one with no text draws only the table and buttons.
    const MemcardText* text = memcard_message_text(message);
    if (!text)
        return;
    // Each question has its own yes and no positions; the cursor is sorted before the text in the
    // same frame.
    if (message == MC_MSG_ASK_FORMAT)
        memcard_draw_choice(66, 140, FORMAT_CURSOR_Y);
    else if (message == MC_MSG_ASK_OVERWRITE)
        memcard_draw_choice(76, 158, OVERWRITE_CURSOR_Y);
    memcard_draw_text(text->text, text->x, text->y, MEMCARD_TEXT_LINES);
}
