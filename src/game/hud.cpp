#include "game/hud.h"

#include "game/game_data.h"
#include "game/game_state.h"
#include "game/hud_art.h"
#include "game/scene.h"
#include "main/globals.h"
#include "psx/libgpu.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/overlays.h"

PSX_PART_GAME GsSPRITE g_scratch_sprite;
PSX_PART_GAME Typewriter g_typewriter;

enum {
    SCREEN_CENTRE_X = 160,
    SCREEN_CENTRE_Y = 120,
    BLINK_PERIOD = 20,  // frames of a prompt's blink: half on, half off
    BLINK_ON = 10,
    NO_SLOT = -1,
    ICON_FRAME_ATTRIBUTE = 0x30000000,
    // The power gauge: the bar's left edge and bottom inside the frame.
    GAUGE_BAR_X = 6,
    GAUGE_BAR_BOTTOM = 120,
    GAUGE_POWER_MAX = 50,
    LAG_GAUGE_Y = 50,
    LAG_GAUGE_X_FIRST = 4,
    LAG_GAUGE_X_SECOND = 280,
    // The elevation cue turns about this point, relative to its top-left.
    ELEVATION_PIVOT_X = -15,
    ELEVATION_PIVOT_Y = 2,
    ELEVATION_ANGLE_PER_UNIT = -360,  // 4096 per degree from 4096 per turn
    // The spin dot moves 12/20 pixel per unit of tip offset.
    SPIN_DOT_STEP = 12,
    SPIN_DOT_UNITS = 20,
    // The typewriter copies a glyph cell as 3 video memory columns: 12
    // texels, the cell and a little of the next.
    TYPEWRITER_GLYPH_COLUMNS = 3,
    TYPEWRITER_ADVANCE = 3,
    TYPEWRITER_LINE = 16,
    VRAM_WIDTH = 1024,
    VRAM_HEIGHT = 512,
    BG_HEADER_SIZE = 8,
    BG_CELLS_HEADER_SIZE = 8,
    BG_CELL_SIZE = 8,
    BG_ATTRIBUTE = 0x40C00000,
    BG_EMPTY_CELL = 0xFFFF,
    BG_MAX_SIDE = 0x7FFF,  // the background's width and height are 16-bit
};

// A number's digits drawn one per `step` pixels.
struct HudDigits {
    const HudArt* digits;  // 0..9
    const HudArt* minus;
    int step;
};

static constexpr HudDigits SCORE_DIGITS = {g_hud_score_digits, &g_hud_score_minus, 8};
static constexpr HudDigits SET_DIGITS = {g_hud_set_digits, &g_hud_set_minus, 12};

// The round's banner in the contest, by round 1..5: its screen x.
static constexpr int ROUND_BANNER_X[5] = {225, 225, 209, 224, 260};

// ------------------------------------------------------------ sprites

static GsSPRITE* hud_sprite(const HudArt& art, int x, int y)
{
    GsSPRITE& s = g_scratch_sprite;
    s = {};
    s.x = (int16_t)(x - SCREEN_CENTRE_X);
    s.y = (int16_t)(y - SCREEN_CENTRE_Y);
    s.w = art.w;
    s.h = art.h;
    s.tpage = art.page;
    s.u = art.u;
    s.v = art.v;
    s.cx = (int16_t)art.cx;
    s.cy = (int16_t)art.cy;
    s.r = s.g = s.b = HUD_BRIGHTNESS_NORMAL;
    s.scalex = s.scaley = 4096;
    return &s;
}

static void hud_draw_art(const HudArt& art, int x, int y, int priority = HUD_PRIORITY)
{
    GsSortFastSprite(hud_sprite(art, x, y), g_ot_hud, (uint16_t)priority);
}

static void hud_draw_art_lit(const HudArt& art, int x, int y, int brightness)
{
    GsSPRITE* s = hud_sprite(art, x, y);
    s->r = s->g = s->b = (uint8_t)brightness;
    GsSortFastSprite(s, g_ot_hud, HUD_PRIORITY);
}

// A prompt's blink, on for the first half of each period. It counts its
// frames in g_turn_frames: a prompt shows only while nobody turns the aim,
// and the aim controls restart that count when a turn ends.
static bool hud_blink_on()
{
    g_turn_frames++;
    return (uint32_t)g_turn_frames % BLINK_PERIOD < BLINK_ON;
}

// ------------------------------------------------------------ numbers

static int digit_count(int magnitude)
{
    int n = 1;
    for (; magnitude >= 10; magnitude /= 10)
        n++;
    return n;
}

// Draws |value| with its units digit at units_x and further digits to the
// left; the x of its first digit.
static int draw_digits_leftward(const HudDigits& d, int value, int units_x, int y)
{
    int magnitude = value < 0 ? -value : value;
    int x = units_x;
    for (;;) {
        hud_draw_art(d.digits[magnitude % 10], x, y);
        magnitude /= 10;
        if (magnitude == 0)
            return x;
        x -= d.step;
    }
}

// The left player's number: its units digit at units_x, a minus sign one
// step left of its first digit.
static void draw_number_left(const HudDigits& d, int value, int units_x, int y)
{
    int first = draw_digits_leftward(d, value, units_x, y);
    if (value < 0)
        hud_draw_art(*d.minus, first - d.step, y);
}

// The right player's number: its first digit at first_x, a minus sign one
// step left of first_x.
static void draw_number_right(const HudDigits& d, int value, int first_x, int y)
{
    int magnitude = value < 0 ? -value : value;
    draw_digits_leftward(d, value, first_x + d.step * (digit_count(magnitude) - 1), y);
    if (value < 0)
        hud_draw_art(*d.minus, first_x - d.step, y);
}

// ------------------------------------------------------------ who is shown

struct ShownSlots {
    int left, right;
};

// The two slots a match shows, by GameSettings::players; NO_SLOT for both
// when the setting names no pairing.
static ShownSlots shown_slots()
{
    switch (g_settings.players) {
    case PLAYERS_1P_VS_2P:
        return {SLOT_PLAYER_1, SLOT_PLAYER_2};
    case PLAYERS_1P_VS_CPU:
        return {SLOT_PLAYER_1, SLOT_COMPUTER};
    case PLAYERS_2P_VS_CPU:
        return {SLOT_PLAYER_2, SLOT_COMPUTER};
    default:
        return {NO_SLOT, NO_SLOT};
    }
}

static bool in_contest()
{
    return g_settings.mode == GAME_TYPE_POOL_CONTEST;
}

static bool rule_counts_points()
{
    return g_settings.rule == GAME_RULE_ROTATION || g_settings.rule == GAME_RULE_14_1;
}

// The number a scoreboard shows for a slot: points or sets won.
static int slot_score(int slot)
{
    const PlayerStats& stats = g_player_stats[slot];
    return rule_counts_points() ? stats.points : stats.sets;
}

// ------------------------------------------------------------ scoreboard

static void draw_name_plates(ShownSlots slots)
{
    const int brightness_of[2] = {
        slots.left == g_current_player && g_game_state != GAME_STATE_PLAY ? HUD_BRIGHTNESS_LIT : HUD_BRIGHTNESS_NORMAL,
        slots.right == g_current_player && g_game_state != GAME_STATE_PLAY ? HUD_BRIGHTNESS_LIT
                                                                           : HUD_BRIGHTNESS_NORMAL,
    };
    if (in_contest()) {
        hud_draw_text(g_player_stats[slots.left].name, 114, 16, brightness_of[0], HUD_ALIGN_RIGHT);
        hud_draw_text(g_player_stats[slots.right].name, 162, 16, brightness_of[1], HUD_ALIGN_LEFT);
        return;
    }
    hud_draw_art_lit(g_hud_name_plates[slots.left], 74, 18, brightness_of[0]);
    const HudArt& right = slots.right == SLOT_COMPUTER ? g_hud_cpu_plate : g_hud_name_plates[slots.right];
    hud_draw_art_lit(right, 164, 18, brightness_of[1]);
}

// The rule's name, or in the contest the round's.
static void draw_rule_banner()
{
    if (in_contest()) {
        int round = g_settings.round;
        if (round >= 1 && round <= 5)
            hud_draw_art(g_hud_round_banners[round - 1], ROUND_BANNER_X[round - 1], 16);
        return;
    }
    if (g_settings.rule >= 0 && g_settings.rule < GAME_RULE_COUNT)
        hud_draw_art(g_hud_rule_banners[g_settings.rule], 248, 16);
}

// Basic's ball counts, one beside each player's score. The count's units
// digit lies on its label: sorted first, the digits are drawn over it.
static void draw_basic_counts(ShownSlots slots)
{
    const int shown[2] = {slots.left, slots.right};
    for (int i = 0; i < 2; i++) {
        draw_number_left(SCORE_DIGITS, g_player_stats[shown[i]].points, 105 + 68 * i, 29);
        hud_draw_art(g_hud_basic_label, 104 + 68 * i, 30);
    }
}

void hud_draw_scoreboard()
{
    ShownSlots slots = shown_slots();
    if (slots.left == NO_SLOT)
        return;
    draw_name_plates(slots);
    draw_rule_banner();
    draw_number_left(SCORE_DIGITS, slot_score(slots.left), 116, 29);
    draw_number_right(SCORE_DIGITS, slot_score(slots.right), 162, 29);
    if (g_settings.rule == GAME_RULE_BASIC)
        draw_basic_counts(slots);
    hud_draw_art(g_hud_plate_pieces[0], 136, 18);
    hud_draw_art(g_hud_plate_pieces[1], 138, 30);
}

// ------------------------------------------------------------ ball icons

void hud_draw_ball_icons()
{
    for (int ball = 1; ball < BALL_COUNT; ball++) {
        const HudArt& icon = g_ball_icons[ball - 1];
        if ((g_balls[ball].flags & BALL_UNUSED) || icon.w == 0)
            continue;
        GsSPRITE* s = hud_sprite(icon, 296, 36 + 12 * (ball - 1));
        if (!(g_balls[ball].flags & BALL_ON_TABLE))
            s->cy++;  // the dimmed colours
        GsSortFastSprite(s, g_ot_hud, HUD_PRIORITY);
    }
    // Sorted after the icons into the same entry, so drawn behind them.
    const HudArt& frame = g_settings.rule == GAME_RULE_9_BALL ? g_hud_icon_frame_9_ball : g_hud_icon_frame;
    GsSPRITE* s = hud_sprite(frame, 290, 34);
    s->attribute = ICON_FRAME_ATTRIBUTE;
    GsSortFastSprite(s, g_ot_hud, HUD_PRIORITY);
}

// ------------------------------------------------------------ gauges and panels

void hud_draw_power_gauge(int x, int y, int power)
{
    power = power < 0 ? 0 : power > GAUGE_POWER_MAX ? GAUGE_POWER_MAX : power;
    if (power > 0) {
        // The bar is the bottom 2·power rows of the strip, so it grows upward.
        int h = 2 * power;
        GsSPRITE* bar = hud_sprite(g_hud_gauge_bar, x + GAUGE_BAR_X, y + GAUGE_BAR_BOTTOM - h);
        bar->v = (uint8_t)(g_hud_gauge_bar.v + g_hud_gauge_bar.h - h);
        bar->h = (uint16_t)h;
        GsSortFastSprite(bar, g_ot_hud, HUD_PRIORITY);
    }
    hud_draw_art(g_hud_gauge_frame, x, y);
}

void hud_draw_elevation()
{
    // The frame is sorted first, so it is drawn over the cue. The sprite's
    // position is the pivot: at elevation 0 the cue's top-left is (30, 207),
    // and it rises upright about the point 15 pixels left of it.
    hud_draw_art(g_hud_panel_frame, 14, 186);
    GsSPRITE* cue = hud_sprite(g_hud_elevation_cue, 30 + ELEVATION_PIVOT_X, 207 + ELEVATION_PIVOT_Y);
    cue->mx = ELEVATION_PIVOT_X;
    cue->my = ELEVATION_PIVOT_Y;
    cue->rotate = ELEVATION_ANGLE_PER_UNIT * g_player->elevation;
    GsSortSprite(cue, g_ot_hud, HUD_PRIORITY);
}

void hud_draw_spin()
{
    int dx = SPIN_DOT_STEP * g_player->spin_x / SPIN_DOT_UNITS;  // truncates toward zero
    int dy = SPIN_DOT_STEP * g_player->spin_y / SPIN_DOT_UNITS;
    hud_draw_art(g_hud_spin_dot, 28 + dx, 208 + dy);
    hud_draw_art(g_hud_panel_frame, 14, 186);
}

// ------------------------------------------------------------ notices

static void draw_lag()
{
    if (g_game_substate == 1) {
        hud_draw_art(g_hud_lag_banner, 104, 100);
    } else if (g_game_substate == 2) {
        if (g_lag_state[0] == LAG_GAUGE)
            hud_draw_power_gauge(LAG_GAUGE_X_FIRST, LAG_GAUGE_Y, g_players[SLOT_PLAYER_1].aim.power);
        if (g_lag_state[1] == LAG_GAUGE)
            hud_draw_power_gauge(LAG_GAUGE_X_SECOND, LAG_GAUGE_Y, g_players[SLOT_PLAYER_2].aim.power);
    }
}

static void draw_aim_panels()
{
    if (g_hud_elevation) {
        hud_draw_elevation();
        g_hud_elevation = 0;
    }
    if (g_hud_spin) {
        hud_draw_spin();
        g_hud_spin = 0;
    }
    if (g_current_player == PLAYER_COMPUTER && hud_blink_on())
        hud_draw_art(g_hud_cpu_prompt, 8, 32);
}

// The points or penalty of the last shot, in 24 x 24 digits over a panel.
static void draw_points_notice()
{
    int n = (int)(g_shot_result & SHOT_COUNT_MASK);
    const HudArt& panel = (g_shot_result & SHOT_SHOW_POINTS) ? g_hud_points_panel : g_hud_penalty_panel;
    hud_draw_art(panel, 50, 100, HUD_PANEL_PRIORITY);
    if (n < 10) {
        hud_draw_art(g_hud_points_digits[n], 82, 100);
        return;
    }
    for (int x = 90; n > 0; n /= 10, x -= 18)
        hud_draw_art(g_hud_points_digits[n % 10], x, 100);
}

// ------------------------------------------------------------ set and match end

static void draw_set_plates(ShownSlots slots)
{
    if (in_contest()) {
        hud_draw_text(g_player_stats[slots.left].name, 130, 106, HUD_BRIGHTNESS_NORMAL, HUD_ALIGN_RIGHT);
        hud_draw_text(g_player_stats[slots.right].name, 178, 106, HUD_BRIGHTNESS_NORMAL, HUD_ALIGN_LEFT);
        return;
    }
    hud_draw_art(g_hud_set_plates[slots.left], 66, 106, HUD_PANEL_PRIORITY);
    const HudArt& right = slots.right == SLOT_COMPUTER ? g_hud_set_cpu_plate : g_hud_set_plates[slots.right];
    hud_draw_art(right, 174, 106, HUD_PANEL_PRIORITY);
}

void hud_draw_set_result()
{
    ShownSlots slots = shown_slots();
    if (slots.left == NO_SLOT)
        return;
    int s = g_settings.set_number;
    if (s >= 1 && s <= (int)std::size(g_hud_set_numbers))
        hud_draw_art(g_hud_set_numbers[s - 1], 128, 80);
    hud_draw_art(g_hud_set_panel, 146, 80, HUD_PANEL_PRIORITY);
    draw_set_plates(slots);
    draw_number_left(SET_DIGITS, slot_score(slots.left), 130, 126);
    draw_number_right(SET_DIGITS, slot_score(slots.right), 176, 126);
    hud_draw_art(g_hud_set_separator, 154, 126);
}

static void draw_match_result()
{
    struct Place {
        int x, y;
    };
    static constexpr Place places[4] = {{84, 100}, {84, 100}, {76, 108}, {76, 108}};
    int step = g_game_substate;
    if (step >= MATCH_END_P1_WINS && step <= MATCH_END_CPU_WINS)
        hud_draw_art(g_hud_match_banners[step - 1], places[step - 1].x, places[step - 1].y);
}

void pocket_draw()
{
    if (g_game_state == POCKET_SET_END && g_game_substate == 1)
        hud_draw_set_result();
    else if (g_game_state == POCKET_MATCH_END)
        draw_match_result();
}

// ------------------------------------------------------------ the frame

static void draw_state()
{
    switch (g_game_state) {
    case GAME_STATE_PLAY:
        draw_lag();
        break;
    case GAME_STATE_SET_START:
    case GAME_STATE_9:
        if (g_current_player != PLAYER_COMPUTER && hud_blink_on())
            hud_draw_art(g_hud_place_prompt, 8, 32);
        break;
    case GAME_STATE_AIM:
        draw_aim_panels();
        break;
    case GAME_STATE_POWER:
        hud_draw_power_gauge(4, 50, g_player->power);
        break;
    case GAME_STATE_8:
        if (g_game_substate == 1)
            hud_draw_art(g_hud_foul_banner, 124, 100);
        else if (g_game_substate == 2)
            hud_draw_art(g_hud_scratch_banner, 106, 100);
        break;
    case GAME_STATE_10:
        if (g_game_substate == 2)
            hud_draw_art(g_hud_change_banner, 58, 100);
        break;
    case GAME_STATE_SCORE:
        if (g_game_substate == 1)
            draw_points_notice();
        break;
    default:
        // Past the shot: the pocket game's set and match banners; a contest
        // match draws its own.
        if ((g_game_state == GAME_STATE_6 || g_game_state > GAME_STATE_SCORE) && !in_contest())
            pocket_draw();
        break;
    }
}

static bool icons_shown()
{
    switch (g_game_state) {
    case GAME_STATE_PLAY:
    case GAME_STATE_SET_START:
    case GAME_STATE_9:
    case CONTEST_MATCH_START:
        return false;
    default:
        return g_options.ball_icons != 0;
    }
}

void match_draw()
{
    draw_state();
    if (icons_shown())
        hud_draw_ball_icons();
    hud_draw_scoreboard();
}

// ------------------------------------------------------------ text

int hud_glyph_width(uint16_t code)
{
    if (code >= HUD_GLYPH_CAPITAL_A && code < HUD_GLYPH_CAPITAL_A + HUD_GLYPH_LETTER_WIDTHS)
        return g_hud_glyph_widths[code - HUD_GLYPH_CAPITAL_A];
    if (code >= HUD_GLYPH_DIGIT_0 && code < HUD_GLYPH_DIGIT_0 + 10)
        return g_hud_glyph_widths[HUD_GLYPH_LETTER_WIDTHS + code - HUD_GLYPH_DIGIT_0];
    return HUD_GLYPH_OTHER_WIDTH;
}

// One glyph's cell at (x, y); a code past the sheet is left blank.
static void draw_glyph(uint16_t code, int x, int y, int brightness)
{
    if (code >= HUD_GLYPH_CODES)
        return;
    GsSPRITE* s = hud_sprite(g_hud_glyph_sheet, x, y);
    s->u = (uint8_t)(HUD_GLYPH_U + HUD_GLYPH_W * (code % HUD_GLYPH_COLUMNS));
    s->v = (uint8_t)(HUD_GLYPH_H * (code / HUD_GLYPH_COLUMNS));
    s->w = HUD_GLYPH_W;
    s->h = HUD_GLYPH_H;
    s->r = s->g = s->b = (uint8_t)brightness;
    GsSortFastSprite(s, g_ot_hud, HUD_PRIORITY);
}

static bool ends_line(uint16_t code)
{
    return code == GLYPH_CODE_END || code == GLYPH_CODE_NEW_LINE;
}

void hud_draw_text(const uint16_t* text, int x, int y, int brightness, int align)
{
    if (align == HUD_ALIGN_RIGHT) {
        int length = 0;
        while (length < HUD_TEXT_RIGHT_MAX_GLYPHS && !ends_line(text[length]))
            length++;
        for (int i = length - 1; i >= 0; i--) {
            draw_glyph(text[i], x, y, brightness);
            if (i > 0)
                x -= hud_glyph_width(text[i - 1]);
        }
        return;
    }
    for (int i = 0; i < HUD_TEXT_MAX_GLYPHS && !ends_line(text[i]); i++) {
        draw_glyph(text[i], x, y, brightness);
        x += hud_glyph_width(text[i]);
    }
}

// ------------------------------------------------------------ typewriter

static void typewriter_end(const char* why)
{
    psx_log("play: typewriter text at %08x %s", g_typewriter.text, why);
    g_typewriter.active = 0;
}

// Copies the glyph's cell to the typewriter's place in video memory.
static void typewriter_put(uint16_t code)
{
    Typewriter& t = g_typewriter;
    int page_x = (int)HUD_GLYPH_PAGE * (int)HUD_PAGE_WIDTH;
    RECT cell = {(int16_t)(page_x + (HUD_GLYPH_U + HUD_GLYPH_W * (code % HUD_GLYPH_COLUMNS)) / HUD_TEXELS_PER_UNIT),
                 (int16_t)(HUD_GLYPH_H * (code / HUD_GLYPH_COLUMNS)), TYPEWRITER_GLYPH_COLUMNS, HUD_GLYPH_H};
    MoveImage(&cell, t.x & (VRAM_WIDTH - 1), t.y & (VRAM_HEIGHT - 1));
}

// Takes codes until one shows a glyph or ends the text.
static void typewriter_take()
{
    Typewriter& t = g_typewriter;
    while (t.active) {
        if (t.pos < 0 || t.pos >= TYPEWRITER_TEXT_MAX) {
            typewriter_end("does not end");
            return;
        }
        uint32_t at = t.text + 2u * (uint32_t)t.pos;
        if (!psx_ram_contains(at, 2)) {
            typewriter_end("leaves console memory");
            return;
        }
        uint16_t code = psx_read16(psx_ptr(at));
        t.pos++;
        switch (code) {
        case GLYPH_CODE_SPACE:
            t.x = (int16_t)(t.x + TYPEWRITER_ADVANCE);
            continue;
        case GLYPH_CODE_NEW_LINE:
            t.x = t.x0;
            t.y = (int16_t)(t.y + TYPEWRITER_LINE);
            continue;
        case GLYPH_CODE_HOME:
            t.x = t.x0;
            t.y = t.y0;
            return;
        case GLYPH_CODE_END:
            t.active = 0;
            return;
        default:
            if (code >= HUD_GLYPH_CODES) {
                typewriter_end("names a glyph past the sheet");
                return;
            }
            typewriter_put(code);
            t.x = (int16_t)(t.x + TYPEWRITER_ADVANCE);
            return;
        }
    }
}

void typewriter_update()
{
    Typewriter& t = g_typewriter;
    if (!t.text) {
        t.flags = 0;
        return;
    }
    if (!t.active || !(t.flags & TYPEWRITER_RUNS))
        return;
    if (++t.timer <= t.delay)
        return;
    t.timer = 0;
    typewriter_take();
}

// ------------------------------------------------------------ cell background

// Whether every cell number of the map names a cell of the table.
static bool bg_cells_known(uint32_t index, uint32_t count, uint32_t cell_count)
{
    for (uint32_t i = 0; i < count; i++) {
        uint16_t number = psx_read16(psx_ptr(index + 2 * i));
        if (number != BG_EMPTY_CELL && number >= cell_count)
            return false;
    }
    return true;
}

// Why the map cannot be drawn, or null when it can.
static const char* bg_map_fault(uint32_t map, uint32_t map_size, uint32_t cells, uint32_t cells_size)
{
    if (map_size < BG_HEADER_SIZE || !psx_ram_contains(map, map_size))
        return "has no header";
    if (cells_size < BG_CELLS_HEADER_SIZE || !psx_ram_contains(cells, cells_size))
        return "has no cell table";
    const uint8_t* header = psx_ptr_as<const uint8_t>(map);
    uint32_t count = (uint32_t)header[4] * header[5];
    if (BG_HEADER_SIZE + 2 * count > map_size)
        return "runs past its data";
    if ((uint32_t)header[6] * header[4] > BG_MAX_SIDE || (uint32_t)header[7] * header[5] > BG_MAX_SIDE)
        return "is too large";
    if (!bg_cells_known(map + BG_HEADER_SIZE, count, (cells_size - BG_CELLS_HEADER_SIZE) / BG_CELL_SIZE))
        return "names a cell past its table";
    return nullptr;
}

void game_bg_init(GameBg* bg, uint32_t map, uint32_t map_size, uint32_t cells, uint32_t cells_size)
{
    *bg = {};
    bg->bg.attribute = BG_ATTRIBUTE;
    bg->bg.r = bg->bg.g = bg->bg.b = HUD_BRIGHTNESS_NORMAL;
    bg->bg.scalex = bg->bg.scaley = 4096;
    bg->bg.map = psx_addr(&bg->map);
    if (!bg->bg.map) {
        psx_log("play: a background's map is not in console memory");
        return;
    }
    if (const char* fault = bg_map_fault(map, map_size, cells, cells_size)) {
        psx_log("play: background map at %08x %s", map, fault);
        return;
    }
    const uint8_t* header = psx_ptr_as<const uint8_t>(map);
    bg->map.ncellw = header[4];
    bg->map.ncellh = header[5];
    bg->map.cellw = header[6];
    bg->map.cellh = header[7];
    bg->map.index = map + BG_HEADER_SIZE;
    bg->map.base = cells + BG_CELLS_HEADER_SIZE;
    bg->bg.w = (int16_t)(bg->map.cellw * bg->map.ncellw);
    bg->bg.h = (int16_t)(bg->map.cellh * bg->map.ncellh);
}

void game_bg_draw(GameBg* bg, int x, int y, GsOT* ot, int priority)
{
    bg->bg.x = (int16_t)(x - SCREEN_CENTRE_X);
    bg->bg.y = (int16_t)(y - SCREEN_CENTRE_Y);
    GsSortBg(&bg->bg, ot, (uint16_t)priority);
}
