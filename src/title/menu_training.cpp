#include "title/menu_training.h"

#include "main/fade.h"
#include "main/globals.h"
#include "main/spritefx.h"
#include "psx/libpad.h"
#include "psx/log.h"
#include "psx/overlays.h"
#include "title/menu.h"
#include "title/texts.h"
#include "title/title.h"
#include "title/title_data.h"

PSX_PART_TITLE int16_t g_training_prev_top;
PSX_PART_TITLE int16_t g_training_prev_stage;
PSX_PART_TITLE int16_t g_training_repeat;
PSX_PART_TITLE int16_t g_training_arrow_flash[2];
PSX_PART_TITLE int16_t g_training_exit;
PSX_PART_TITLE int g_training_exiting;
PSX_PART_TITLE TextBox g_training_text_box;
PSX_PART_TITLE static DVECTOR s_training_text_pos = {22, 176};

enum {
    BG_LIST = 0,
    BG_PREVIEW = 1,
    BG_TEXT = 6,
    ROW_Y = 56,
    ROW_STEP = 16,
    DIGIT_TENS_X = 94,
    DIGIT_UNITS_X = 102,
    DIGIT_CELL = 16,
    DIGITS_PER_ROW = 5,
    ARROW_UP_POS = 12,  // places in g_training_pos
    ARROW_DOWN_POS = 13,
    ARROW_FLASH_FRAMES = 4,  // a flash shows for three frames
    FIRST_REPEAT = 15,       // a held key repeats 14 frames after its press
    // The preview's origin on the screen: the cue's end and the balls'
    // top-left corners are placed from it, y turned downward.
    CUE_ORIGIN_X = 221,
    CUE_ORIGIN_Y = 94,
    BALL_ORIGIN_X = 216,
    BALL_ORIGIN_Y = 93,
    // The table picture, which every preview ball lies on.
    TABLE_X = 148,
    TABLE_Y = 56,
    TABLE_W = 144,
    TABLE_H = 80,
    BALL_SIZE = 8,
    // Where the ball sprites rest after the set-up, eight to a line.
    BALL_SETUP_X = 200,
    BALL_SETUP_Y = 100,
};

static const uint32_t FLIPPED_BOTH_WAYS = GS_ATTR_FLIP_H | GS_ATTR_FLIP_V;

const uint8_t g_training_sprite_defs[TRAINING_SPRITE_DEF_COUNT] = {58, 46, 47, 48, 51, 4,  5,  6,
                                                                   7,  8,  9,  59, 16, 13, 24, 61};

const DVECTOR g_training_pos[TRAINING_SPRITE_DEF_COUNT] = {
    {10, 20},   {30, 20},   {80, 225},  {36, 15},  {220, 225}, {140, 210}, {215, 210}, {150, 50},
    {165, 209}, {165, 209}, {240, 209}, {200, 100}, {64, 40},  {64, 136},  {148, 56},  {34, 56},
};

static const DVECTOR TRAINING_DIGIT_POS = {34, 56};
static const struct {
    int bg;
    int16_t x, y;
} TRAINING_BACKGROUNDS[3] = {{BG_LIST, 24, 35}, {BG_PREVIEW, 136, 35}, {BG_TEXT, 24, 166}};

// ------------------------------------------------------------ the lessons' previews

namespace {

constexpr TrainingBall LESSON_1[] = {{0, 30, 0}, {1, 0, 0}};
constexpr TrainingBall LESSON_2[] = {{0, 30, 0}, {1, -31, 1}};
constexpr TrainingBall LESSON_3[] = {{0, 30, 0}, {1, 25, 20}};
constexpr TrainingBall LESSON_4[] = {{0, -1, 1}, {1, 51, -25}, {2, 15, 1}, {3, 13, -4}, {4, 10, -7}, {5, 9, -11}};
constexpr TrainingBall LESSON_5[] = {{0, -1, 1}, {1, 0, 14}, {2, 0, -20}};
constexpr TrainingBall LESSON_6[] = {{0, -1, 1}, {1, -44, 2}, {2, -45, -3}};
constexpr TrainingBall LESSON_7[] = {{0, 30, 0}, {1, -30, 0}, {2, -1, 1}};
constexpr TrainingBall LESSON_8[] = {{0, 30, 0}, {1, -30, 0}, {2, -56, -25}};
constexpr TrainingBall LESSON_9[] = {{0, 30, 0}, {1, 0, 26}, {2, -56, 27}};
constexpr TrainingBall LESSON_10[] = {{0, -6, 0}, {1, -29, 20}, {2, -7, -23}};
constexpr TrainingBall LESSON_11[] = {{0, 48, 0}, {1, 44, 14}, {2, 30, 23}, {3, 28, 18}, {4, 25, 15}, {5, 24, 11}};
constexpr TrainingBall LESSON_12[] = {{0, 40, -17}, {1, 2, -26},  {2, 33, -4},  {3, 31, -8}, {4, 28, -11},
                                      {5, 27, -14}, {6, 25, -17}, {7, 23, -21}, {8, 21, -24}};
constexpr TrainingBall LESSON_13[] = {{0, 26, 0}, {1, 0, 25}, {2, -3, 22}};
constexpr TrainingBall LESSON_14[] = {{0, -35, -18}, {1, -55, -26}, {2, 56, -26}};
constexpr TrainingBall LESSON_15[] = {{0, 2, 19}, {1, -33, 12}, {2, -17, 13}};
constexpr TrainingBall LESSON_16[] = {{0, 30, 0}, {1, -49, 20}, {2, -45, 17}, {3, -40, 12}};
constexpr TrainingBall LESSON_17[] = {{0, 1, -7}, {1, 4, 25}, {2, 4, 12}, {3, -1, -25}};
constexpr TrainingBall LESSON_18[] = {{0, 30, -6}, {1, 0, -22}, {2, -56, -25}, {3, 54, 26}};

template <size_t N>
constexpr TrainingStage stage(const TrainingBall (&balls)[N])
{
    return {(int16_t)N, balls};
}

constexpr TrainingStage STAGES[TRAINING_LESSON_COUNT] = {
    stage(LESSON_1),  stage(LESSON_2),  stage(LESSON_3),  stage(LESSON_4),  stage(LESSON_5),  stage(LESSON_6),
    stage(LESSON_7),  stage(LESSON_8),  stage(LESSON_9),  stage(LESSON_10), stage(LESSON_11), stage(LESSON_12),
    stage(LESSON_13), stage(LESSON_14), stage(LESSON_15), stage(LESSON_16), stage(LESSON_17), stage(LESSON_18),
};

// Every ball shows one of the sixteen ball pictures and lies on the table
// picture; no lesson has more balls than a preview draws.
constexpr bool stages_fit()
{
    for (const TrainingStage& s : STAGES) {
        if (s.ball_count < 1 || s.ball_count > TRAINING_MAX_BALLS)
            return false;
        for (int i = 0; i < s.ball_count; i++) {
            const TrainingBall& b = s.balls[i];
            int x = BALL_ORIGIN_X + b.x, y = BALL_ORIGIN_Y - b.y;
            if (b.sprite < 0 || b.sprite >= TRAINING_BALL_PICTURES || x < TABLE_X || x + BALL_SIZE > TABLE_X + TABLE_W ||
                y < TABLE_Y || y + BALL_SIZE > TABLE_Y + TABLE_H)
                return false;
        }
    }
    return true;
}
static_assert(stages_fit());

}  // namespace

const TrainingStage g_training_stages[TRAINING_LESSON_COUNT] = {
    STAGES[0],  STAGES[1],  STAGES[2],  STAGES[3],  STAGES[4],  STAGES[5],  STAGES[6],  STAGES[7],  STAGES[8],
    STAGES[9],  STAGES[10], STAGES[11], STAGES[12], STAGES[13], STAGES[14], STAGES[15], STAGES[16], STAGES[17],
};

const TrainingCue g_training_cues[TRAINING_LESSON_COUNT] = {
    {31, 0, 0},          {31, 0, 0},       {31, -1, 307200}, {-1, -4, 491520}, {0, -4, 385000},
    {0, 1, 0},           {31, 0, 0},       {31, 0, 0},       {33, -3, 184320}, {-3, -3, 184320},
    {50, -4, 286720},    {39, -23, 491040}, {29, -2, 163840}, {-34, -18, 1417680}, {2, 20, 1370720},
    {31, -1, 40960},     {2, -12, 392640}, {30, -5, 1360720},
};

// ------------------------------------------------------------ set-up

static void training_setup_text_box()
{
    g_font_sprite.r = g_font_sprite.g = g_font_sprite.b = 128;
    g_font_sprite_high.r = g_font_sprite_high.g = g_font_sprite_high.b = 128;
    g_training_text_box.font = &g_font_sprite;
    g_training_text_box.font_high = &g_font_sprite_high;
    g_training_text_box.pos = &s_training_text_pos;
    g_training_text_box.text = g_menu_texts[MENU_TEXT_LESSONS];
    g_training_text_box.ot = g_title_ot_back;
    g_training_text_box.first_line = 0;
    g_training_text_box.max_lines = TRAINING_TEXT_LINES;
    g_training_text_box.char_spacing = TEXT_PROPORTIONAL;
    g_training_text_box.line_spacing = 2;
    g_training_text_box.length = 0;
}

static void training_setup_backgrounds()
{
    for (const auto& place : TRAINING_BACKGROUNDS) {
        GsBG* bg = &g_title_bgs[place.bg];
        bg->x = place.x;
        bg->y = place.y;
        bg->r = bg->g = bg->b = 128;
    }
}

// Ten 16 x 16 digits cut from the digit sheet (0-4 over 5-9), and each
// again in the highlighted colours.
static void training_setup_digits()
{
    GsSPRITE sheet;
    sprite_from_def_at(&sheet, &g_sprite_defs[TITLE_DIGITS_DEF], TRAINING_DIGIT_POS, 0);
    for (int d = 0; d < 10; d++) {
        GsSPRITE* digit = &g_title_sprites[TRS_DIGITS + d];
        *digit = sheet;
        digit->w = digit->h = DIGIT_CELL;
        digit->u = (uint8_t)(sheet.u + DIGIT_CELL * (d % DIGITS_PER_ROW));
        digit->v = (uint8_t)(sheet.v + DIGIT_CELL * (d / DIGITS_PER_ROW));
        g_title_sprites[TRS_DIGITS_LIT + d] = *digit;
        g_title_sprites[TRS_DIGITS_LIT + d].cy++;
    }
}

static void training_setup_balls()
{
    for (int k = 0; k < TRAINING_BALL_PICTURES; k++) {
        DVECTOR pos = {(int16_t)(BALL_SETUP_X + 5 * (k % 8)), (int16_t)(BALL_SETUP_Y + 10 * (k / 8))};
        sprite_from_def_at(&g_title_sprites[TRS_BALLS + k], &g_sprite_defs[TITLE_BALL_DEFS + k], pos, 0);
    }
}

// The title program opens this screen on the lesson a training game played,
// which it takes from the settings that game was given: a lesson outside
// the list starts the list afresh, and the window always holds the lesson
// and five lessons of the list, which the drawing counts on.
static void training_check_entry()
{
    if (g_training_stage < 1 || g_training_stage > TRAINING_LESSON_COUNT) {
        psx_log("title: training lesson %d is not in the list", g_training_stage);
        g_training_stage = 1;
    }
    if (g_training_top < 1 || g_training_top > TRAINING_LAST_TOP || g_training_stage < g_training_top ||
        g_training_stage >= g_training_top + TRAINING_ROWS)
        g_training_top = g_training_stage < TRAINING_LAST_TOP ? g_training_stage : (int16_t)TRAINING_LAST_TOP;
}

void training_setup()
{
    training_check_entry();
    training_setup_text_box();
    training_setup_backgrounds();
    for (int i = 0; i < TRAINING_SPRITE_DEF_COUNT; i++)
        sprite_from_def_at(&g_title_sprites[i], &g_sprite_defs[g_training_sprite_defs[i]], g_training_pos[i], 0);
    g_title_sprites[TRS_LESSON].attribute = GS_ATTR_HIDDEN;
    g_title_sprites[TRS_LINE_LIT] = g_title_sprites[TRS_LINE];
    g_title_sprites[TRS_LINE_LIT].cy++;
    training_setup_digits();
    training_setup_balls();
    g_training_exiting = 0;
    g_title_setup = SETUP_NONE;
    fade_start(FADE_IN_FROM_BLACK, 1);
    g_title_fading = 1;
}

// ------------------------------------------------------------ leaving

static void training_start_exit(int sound, int exit)
{
    menu_sound(sound);
    g_training_exiting = 1;
    g_training_exit = (int16_t)exit;
    fade_start(FADE_OUT_TO_BLACK, 1);
    g_title_fading = 1;
}

// Once the fade out is over: the lesson starts, or the main menu is built
// and fades in.
static void training_leave()
{
    g_training_exiting = 0;
    g_title_setup = SETUP_NONE;
    if (g_training_exit == TRAINING_EXIT_START) {
        g_settings.rule = g_training_stage + TRAINING_RULE_OFFSET;
        g_settings.mode = GAME_TYPE_TRAINING;
        g_game_mode = GAME_MODE_GAME;
        g_title_done = 1;
        g_menu_request = MENU_TRAINING;
        return;
    }
    g_menu_screen = MENU_MAIN;
    g_title_setup = SETUP_TITLE;
    title_setup_screen();
    fade_start(FADE_IN_FROM_BLACK, 1);
    g_title_fading = 1;
}

// Circle goes back, Cross starts the lesson (and wins when both come in one
// frame). Returns true when the screen was left this frame.
static bool training_input()
{
    if (g_title_fading) {
        g_title_pad.pressed = 0;
        g_title_pad.held = 0;
        return false;
    }
    if (g_training_exiting) {
        training_leave();
        return true;
    }
    if (g_title_pad.pressed & PSX_BIT_CIRCLE)
        training_start_exit(SOUND_BACK, TRAINING_EXIT_BACK);
    if (g_title_pad.pressed & PSX_BIT_CROSS)
        training_start_exit(SOUND_CONFIRM, TRAINING_EXIT_START);
    return false;
}

// ------------------------------------------------------------ the list

struct TrainingKey {
    uint32_t button;
    int16_t step;
    int16_t repeat_every;  // frames between repeats after the first
};

static const TrainingKey TRAINING_KEYS[] = {
    {PSX_BIT_UP, -1, 3},
    {PSX_BIT_DOWN, +1, 3},
    {PSX_BIT_L1, -TRAINING_ROWS, 6},
    {PSX_BIT_L2, +TRAINING_ROWS, 6},
};

// A press steps at once; a held key steps again after 14 frames, then
// every two (Up, Down) or five (L1, L2). The keys share one count, each
// stepping from the lesson the key before it left.
static void training_keys()
{
    for (const TrainingKey& key : TRAINING_KEYS) {
        if (g_title_pad.pressed & key.button) {
            g_training_repeat = FIRST_REPEAT;
            g_training_stage = (int16_t)(g_training_stage + key.step);
        } else if (g_title_pad.held & key.button) {
            g_training_repeat--;
            if (g_training_repeat <= 1) {
                g_training_stage = (int16_t)(g_training_stage + key.step);
                g_training_repeat = key.repeat_every;
            }
        }
    }
}

static int16_t clamp16(int value, int low, int high)
{
    return (int16_t)(value < low ? low : value > high ? high : value);
}

// The lesson stays in the list, and the window follows it.
static void training_clamp()
{
    g_training_stage = clamp16(g_training_stage, 1, TRAINING_LESSON_COUNT);
    if (g_training_stage < g_training_top)
        g_training_top = g_training_stage;
    if (g_training_stage > g_training_top + TRAINING_ROWS - 1)
        g_training_top = (int16_t)(g_training_stage - TRAINING_ROWS + 1);
}

static void training_draw_static()
{
    GsOT* back = g_title_ot_back;
    for (const auto& place : TRAINING_BACKGROUNDS)
        GsSortBg(&g_title_bgs[place.bg], back, 1);
    GsSPRITE* flipped = &g_title_sprites[TRS_FRAME_FLIPPED];
    *flipped = g_title_sprites[TRS_FRAME];
    flipped->x = g_training_pos[TRS_FRAME_FLIPPED].vx;
    flipped->y = g_training_pos[TRS_FRAME_FLIPPED].vy;
    flipped->attribute |= FLIPPED_BOTH_WAYS;
    for (int i = TRS_BACKGROUND; i <= TRS_FRAME_FLIPPED; i++)
        GsSortSprite(&g_title_sprites[i], back, 0);
    for (int i = TRS_TITLE; i <= TRS_LESSON; i++)
        GsSortFastSprite(&g_title_sprites[i], back, 0);
}

static void training_draw_preview(int lesson)
{
    const TrainingCue& cue = g_training_cues[lesson - 1];
    GsSPRITE stick = g_title_sprites[TRS_CUE];
    stick.x = (int16_t)(CUE_ORIGIN_X + cue.x);
    stick.y = (int16_t)(CUE_ORIGIN_Y - cue.y);
    stick.rotate = cue.rotate;
    GsSortSprite(&stick, g_title_ot_middle, 1);
    const TrainingStage& stage = g_training_stages[lesson - 1];
    for (int i = 0; i < stage.ball_count; i++) {
        const TrainingBall& b = stage.balls[i];
        GsSPRITE ball = g_title_sprites[TRS_BALLS + b.sprite];
        ball.x = (int16_t)(BALL_ORIGIN_X + b.x);
        ball.y = (int16_t)(BALL_ORIGIN_Y - b.y);
        GsSortFastSprite(&ball, g_title_ot_middle, 1);
    }
    g_training_text_box.text = g_menu_texts[MENU_TEXT_LESSONS + lesson - 1];
    g_training_text_box.ot = g_title_ot_back;
    text_draw(&g_training_text_box);
}

static void training_draw_digit(int sprite, int x, int y)
{
    GsSPRITE digit = g_title_sprites[sprite];
    digit.x = (int16_t)x;
    digit.y = (int16_t)y;
    GsSortFastSprite(&digit, g_title_ot_middle, 0);
}

// Five rows from the window's first lesson, numbered with two digits; the
// selected one lit, with its preview and description.
static void training_draw_rows()
{
    for (int row = 0; row < TRAINING_ROWS; row++) {
        int lesson = g_training_top + row;
        int y = ROW_Y + ROW_STEP * row;
        bool selected = lesson == g_training_stage;
        GsSPRITE bar = g_title_sprites[selected ? TRS_LINE_LIT : TRS_LINE];
        bar.y = (int16_t)y;
        GsSortFastSprite(&bar, g_title_ot_back, 0);
        int digits = selected ? TRS_DIGITS_LIT : TRS_DIGITS;
        training_draw_digit(digits + lesson / 10, DIGIT_TENS_X, y);
        training_draw_digit(digits + lesson % 10, DIGIT_UNITS_X, y);
        if (selected)
            training_draw_preview(lesson);
    }
}

static void training_draw_arrow(int sprite, int place, bool down)
{
    GsSPRITE arrow = g_title_sprites[sprite];
    arrow.x = g_training_pos[place].vx;
    arrow.y = g_training_pos[place].vy;
    if (down)
        arrow.attribute |= GS_ATTR_FLIP_V;
    GsSortSprite(&arrow, g_title_ot_middle, 0);
}

// Each arrow shows while more lessons lie that way, and flashes for three
// frames after the list has scrolled that way.
static void training_draw_arrows()
{
    int16_t* flash = g_training_arrow_flash;
    if (flash[0] != 0 && --flash[0] != 0)
        training_draw_arrow(TRS_ARROW_LIT, ARROW_UP_POS, false);
    if (g_training_top > 1)
        training_draw_arrow(TRS_ARROW, ARROW_UP_POS, false);
    if (flash[1] != 0 && --flash[1] != 0)
        training_draw_arrow(TRS_ARROW_LIT, ARROW_DOWN_POS, true);
    if (g_training_top < TRAINING_LAST_TOP)
        training_draw_arrow(TRS_ARROW, ARROW_DOWN_POS, true);
    if (g_training_top > g_training_prev_top)
        flash[1] = ARROW_FLASH_FRAMES;
    else if (g_training_top < g_training_prev_top)
        flash[0] = ARROW_FLASH_FRAMES;
}

void menu_training()
{
    if (training_input())
        return;
    training_draw_static();
    g_training_prev_top = g_training_top;
    g_training_prev_stage = g_training_stage;
    training_keys();
    training_clamp();
    training_draw_rows();
    training_draw_arrows();
    if (g_training_stage != g_training_prev_stage)
        menu_sound(SOUND_CURSOR);
    GsSortFastSprite(&g_title_sprites[TRS_TABLE], g_title_ot_back, 0);
}
