/*
 * Runs the title program until a menu starts a game. title_main takes the screen to open from
 * g_menu_request, loads the title data file and its pictures, fonts and backgrounds, and builds
 * the first screen's sprites. It then loops one frame per pass until g_title_done is set. Each
 * frame clears and links the active buffer's four ordering tables and draws the running fade. When
 * no fade runs, it advances g_title_phase: building a screen's sprites and fading in, loading the
 * title picture, opening the memory card screen, or ending the program. Then it calls menu_update
 * and swaps buffers. The intro and title picture, the main menu and the watcher for the hidden
 * button sequence are also defined here.
 */
#include "title/title.h"

#include "main/cd.h"
#include "main/fade.h"
#include "main/globals.h"
#include "psx/libpad.h"
#include "main/sound.h"
#include "main/spritefx.h"
#include "psx/libetc.h"
#include "psx/libgpu.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/overlays.h"
#include "title/draw.h"
#include "title/menu.h"
#include "title/menu_contest.h"
#include "title/menu_memcard.h"
#include "title/menu_pocket.h"
#include "title/menu_training.h"
#include "title/title_data.h"

// The title program: the logos, the title picture, and the menus until one
// of them starts a game. It runs at 30 frames per second, so every count
// of frames here is in thirtieths of a second.

enum : uint32_t {
    // The two packet areas sit 0x20000 bytes apart, one per display buffer. A frame's GPU packets
    // are built in one area while the other buffer's packets are still drawn from the other.
    TITLE_PACKET_AREA_0 = 0x801B0000u,
    TITLE_PACKET_AREA_1 = 0x801D0000u,
};

enum {
    SCREEN_W = 320,
    SCREEN_H = 240,
    VRAM_W = 1024,
    VRAM_H = 512,
    // Ordering tables: entries are 1 << length.
    MAIN_OT_LENGTH = 1,
    FRONT_OT_LENGTH = 2,
    LAYER_OT_LENGTH = 1,
    // 2 + 4 + 2 + 2 = 10 tags for each buffer.
    OT_TAGS_PER_BUFFER = (1 << MAIN_OT_LENGTH) + (1 << FRONT_OT_LENGTH) + 2 * (1 << LAYER_OT_LENGTH),
    MAIN_MENU_BRIGHTNESS = 70,
    PRESS_START_STEP = 4,
    PRESS_START_DIM = 31,
    PRESS_START_FULL = 128,
    // The intro's frames.
    INTRO_LOGO_FADE = 63,
    INTRO_SECOND_LOGO = 90,
    INTRO_TITLE = 180,
};
// Two buffers x 10 tags x 4 bytes = 80 bytes must fit in the library's tag space.
static_assert(2 * OT_TAGS_PER_BUFFER * 4 <= PSX_LIB_TITLE_OT_TAGS_SIZE);

enum TitleSprite {
    TS_LOGO_LEFT = 0,
    TS_LOGO_RIGHT = 1,
    TS_PRESS_START = 2,
    TS_TRAINING = 3,
    TS_TRAINING_LIT = 4,
    TS_POCKET_GAME = 5,
    TS_POCKET_GAME_LIT = 6,
    TS_POOL_CONTEST = 7,
    TS_POOL_CONTEST_LIT = 8,
    TS_MAIN_MENU_LEFT = 9,
    TS_MAIN_MENU_RIGHT = 10,
};

// The four tables of each buffer: main, front, middle, back.
PSX_PART_TITLE static GsOT s_title_ots[2][4];

// ------------------------------------------------------------ start

static void title_init_ots()
{
    // The order matches s_title_ots' second index: main, front, middle, back.
    const uint32_t lengths[4] = {MAIN_OT_LENGTH, FRONT_OT_LENGTH, LAYER_OT_LENGTH, LAYER_OT_LENGTH};
    uint32_t tags = PSX_LIB_TITLE_OT_TAGS;
    for (int buffer = 0; buffer < 2; buffer++)
        for (int t = 0; t < 4; t++) {
            s_title_ots[buffer][t] = {lengths[t], tags, 0, 0, 0};
            // Each table takes 4 bytes per tag and 1 << length tags: 8 + 16 + 8 + 8 = 40 bytes per
            // buffer, so buffer 1's tables start right after buffer 0's.
            tags += 4u << lengths[t];
        }
}

static void title_init_state()
{
    // Cleared here so that title_main's loop runs until PHASE_RUN_GAME sets it.
    g_title_done = 0;
    title_init_ots();
    g_packet_area[0] = psx_ptr_as<uint8_t>(TITLE_PACKET_AREA_0);
    g_packet_area[1] = psx_ptr_as<uint8_t>(TITLE_PACKET_AREA_1);
    g_pads[0].repeat_mask = TITLE_PAD_REPEAT_MASK;
    g_pads[0].repeat_delay = TITLE_PAD_REPEAT_DELAY;
    g_menu_screen = g_menu_request;
    switch (g_menu_screen) {
    case MENU_TITLE:
        g_title_setup = SETUP_TITLE;
        fade_start(FADE_IN_FROM_WHITE, 2);
        // The title screen fades in from white and returns early, which skips the black fade every
        // other screen gets below.
        return;
    case MENU_MAIN:
        g_title_setup = SETUP_TITLE;
        break;
    case MENU_POCKET_RULES:
    case MENU_POCKET_EXPLANATION:
    case MENU_POCKET_SETUP:
        g_title_setup = SETUP_POCKET;
        pocket_reset_choices();
        break;
    case MENU_CONTEST_START:
    case MENU_CONTEST_PROFILE:
    case MENU_CONTEST_HUB:
    case MENU_CONTEST_PLAYER_DATA:
        g_title_setup = SETUP_CONTEST;
        g_hub_cursor = HUB_PLAY_CONTEST;
        g_contest_cursor = CONTEST_LOAD_GAME;
        break;
    case MENU_TRAINING:
        g_title_setup = SETUP_TRAINING;
        g_main_menu_cursor = MAIN_MENU_TRAINING;
        // The play program hands back the lesson as rule = lesson + 4. For example, rule 21 gives
        // lesson 17 and a top row of 14, so rows 14..18 show with 17 selected.
        g_training_stage = (int16_t)(g_settings.rule - 4);
        // 14 is the last top row that still fills five rows (18 - 5 + 1).
        g_training_top = g_training_stage < 14 ? g_training_stage : 14;
        break;
    default:
        break;
    }
    fade_start(FADE_IN_FROM_BLACK, 2);
}

static void title_clear_vram()
{
    RECT all = {0, 0, VRAM_W, VRAM_H};
    // Clears all of VRAM, 1024 x 512, to black. DrawSync waits because ClearImage only queues the
    // clear.
    ClearImage(&all, 0, 0, 0);
    DrawSync(0);
}

static void title_make_font(GsSPRITE* font, int def)
{
    sprite_from_def(font, &g_sprite_defs[def], 0);
    // Wider font sprites are narrowed to TITLE_FONT_SPRITE_W.
    if (font->w > TITLE_FONT_SPRITE_W)
        font->w = TITLE_FONT_SPRITE_W;
}

static void title_load_graphics()
{
    VSync(0);
    GsInitGraph(SCREEN_W, SCREEN_H, 4, 0, 0);
    GsDefDispBuff(0, 0, 0, SCREEN_H);
    title_clear_vram();
    // If the file cannot be read, nothing else is loaded and the display is never switched on.
    if (!cd_load_file(DISC_TITLE_DATA_FILE, psx_ptr_as<uint8_t>(TITLE_DATA_ADDRESS), TITLE_DATA_END - TITLE_DATA_ADDRESS))
        return;
    for (int i = 0; i < TITLE_IMAGE_COUNT; i++)
        title_load_picture(g_title_images[i]);
    title_make_font(&g_font_sprite, TITLE_FONT_DEF);
    title_make_font(&g_font_sprite_high, TITLE_FONT_HIGH_DEF);
    for (int i = 0; i < TITLE_BG_COUNT; i++) {
        // Each background's cells run from its own file offset up to the next background's. The
        // last runs to TITLE_BG_CELLS.
        uint32_t end = i + 1 < TITLE_BG_COUNT ? g_title_bg_files[i + 1] : TITLE_BG_CELLS;
        bg_init(&g_title_bgs[i], &g_title_bg_maps[i], g_title_bg_files[i], TITLE_BG_CELLS, end);
    }
    DrawSync(0);
    VSync(0);
    // The display is switched on only after VRAM is filled and drawing has finished, so no
    // half-loaded frame shows.
    SetDispMask(1);
    VSync(0);
}

// ------------------------------------------------------------ screens' sprites

static void title_setup_title_sprites()
{
    // used counts filled slots; each def is appended after the previous one, so the order of
    // g_title_screen_sprite_defs fixes the TitleSprite indices.
    int used = 0;
    for (int i = 0; i < TITLE_SCREEN_DEF_COUNT; i++)
        sprite_set_add(g_title_sprites, TITLE_SPRITE_COUNT, &used, &g_sprite_defs[g_title_screen_sprite_defs[i]]);
    // The six menu-entry sprites, plain and lit, are drawn semi-transparent with blend mode 1.
    for (int i = TS_TRAINING; i <= TS_POOL_CONTEST_LIT; i++)
        g_title_sprites[i].attribute = GS_ATTR_SEMI | 1u << GS_ATTR_SEMI_MODE_SHIFT;
    // The main menu's two background halves are drawn at 70, darker than the 128 the prompt
    // reaches at full.
    for (int i = TS_MAIN_MENU_LEFT; i <= TS_MAIN_MENU_RIGHT; i++)
        g_title_sprites[i].r = g_title_sprites[i].g = g_title_sprites[i].b = MAIN_MENU_BRIGHTNESS;
    // A positive step makes the prompt's pulse start by dimming.
    g_press_start_step = PRESS_START_STEP;
}

void title_setup_screen()
{
    switch (g_title_setup) {
    case SETUP_TITLE:
        title_setup_title_sprites();
        break;
    case SETUP_POCKET:
        pocket_setup_sprites();
        break;
    case SETUP_TRAINING:
        training_setup();
        break;
    case SETUP_CONTEST:
        contest_setup_sprites();
        break;
    default:
        break;
    }
    // Reset so that a later call does nothing until a new setup is asked for.
    g_title_setup = SETUP_NONE;
}

// ------------------------------------------------------------ frame

static void title_draw_begin()
{
    // The active buffer picks both the tables and the packet area this frame builds into.
    int buffer = GsGetActiveBuff();
    GsOT* ots = s_title_ots[buffer];
    g_title_ot = &ots[0];
    g_title_ot_front = &ots[1];
    g_title_ot_middle = &ots[2];
    g_title_ot_back = &ots[3];
    for (int t = 0; t < 4; t++)
        GsClearOt(0, 0, &ots[t]);
    // After clearing, the three layer tables are linked into the main table, so the single
    // GsDrawOt at the frame's end draws all four.
    GsSortOt(g_title_ot_front, g_title_ot);
    GsSortOt(g_title_ot_middle, g_title_ot);
    GsSortOt(g_title_ot_back, g_title_ot);
    GsSetWorkBase(g_packet_area[buffer]);
}

// Two vertical blanks a frame: 30 frames per second.
static void title_draw_end()
{
    // DrawSync between the waits makes sure the previous frame's drawing has finished before the
    // buffers swap.
    VSync(1);
    DrawSync(0);
    VSync(1);
    VSync(2);
    GsSwapDispBuff();
    // The clear is queued into the freshly swapped buffer's main table before the whole list is
    // drawn. FntFlush then prints the library's debug text.
    GsSortClear(0, 0, 0, g_title_ot);
    GsDrawOt(g_title_ot);
    FntFlush(-1);
}

static void title_show_picture()
{
    title_load_picture(TITLE_PICTURE);
    // A negative timer makes menu_title_screen skip the intro and show the picture with the Start
    // prompt.
    g_intro_timer = -1;
    g_title_phase = PHASE_TITLE_FADE_IN;
    if (g_options.music)
        song_play(SONG_TITLE, nullptr, nullptr, nullptr);
}

// What a frame without a fade running does for the current phase.
static void title_quiet_frame()
{
    switch (g_title_phase) {
    // Reached once the fade out has finished. The pending setup builds the new screen's sprites
    // before the screen switches, so its first visible frame is complete.
    case PHASE_SETUP_SCREEN:
        if (g_title_setup != SETUP_NONE)
            title_setup_screen();
        g_menu_screen = g_menu_request;
        g_title_phase = PHASE_FADE_IN;
        // Setting the flag makes the following frames draw the fade in before another quiet frame
        // can run.
        g_title_fading = 1;
        break;
    case PHASE_RUN_GAME:
        // title_main's loop ends after this frame.
        g_title_done = 1;
        g_game_mode = GAME_MODE_GAME;
        g_title_phase = PHASE_NONE;
        break;
    case PHASE_MEMCARD:
        g_menu_screen = g_menu_request;
        memcard_setup_sprites();
        g_title_phase = PHASE_NONE;
        break;
    case PHASE_LOAD_TITLE:
        title_show_picture();
        break;
    default:
        break;
    }
}

static void title_update()
{
    title_draw_begin();
    bool quiet = true;
    if (g_title_fading) {
        // fade_draw draws into the front table and returns nonzero while the fade runs. On the
        // frame it returns 0, the quiet frame already runs.
        g_title_fading = fade_draw(g_title_ot_front, 0, 1);
        quiet = g_title_fading == 0;
    }
    if (quiet)
        title_quiet_frame();
    // The contest screens, reached back from the memory card screens, are
    // built as soon as they show.
    bool back_to_start = g_menu_screen == MENU_CONTEST_START && g_contest_cursor == CONTEST_LOAD_GAME;
    if (g_title_setup == SETUP_CONTEST && (g_menu_screen == MENU_CONTEST_HUB || back_to_start))
        title_setup_screen();
    menu_update();
    title_draw_end();
}

void title_main()
{
    // The order matters: state picks g_title_setup, graphics must be in VRAM, then the screen's
    // sprites are built from it.
    title_init_state();
    title_load_graphics();
    title_setup_screen();
    while (!g_title_done) {
        pad_update();
        // A copy of the pad, taken once, means every screen in this frame sees the same presses.
        g_title_pad = g_pads[0];
        title_update();
    }
    DrawSync(0);
}

// ------------------------------------------------------------ the title screen

static void title_draw_picture()
{
    GsSortFastSprite(&g_title_sprites[TS_LOGO_LEFT], g_title_ot_back, 1);
    GsSortFastSprite(&g_title_sprites[TS_LOGO_RIGHT], g_title_ot_back, 1);
}

// The Start prompt pulses between about 31 and 128, and shows lit once
// Start has been pressed.
static void title_draw_press_start()
{
    GsSPRITE* prompt = &g_title_sprites[TS_PRESS_START];
    // Once Start has been taken, the prompt is drawn at full brightness with its CLUT row one
    // lower. The row is restored right after, so the sprite keeps its normal palette.
    if (g_title_phase == PHASE_SETUP_SCREEN) {
        prompt->r = prompt->g = prompt->b = PRESS_START_FULL;
        prompt->cy++;
        GsSortFastSprite(prompt, g_title_ot_back, 0);
        prompt->cy--;
        return;
    }
    // The step is subtracted, so a positive step dims the prompt and a negative one brightens it.
    int b = prompt->b - g_press_start_step;
    // Example: from 32 the next value is 28, below 31, so the step flips to -4. 28 is still shown,
    // and the next frame shows 32. At 128 the step flips back to 4.
    if (b < PRESS_START_DIM)
        g_press_start_step = -PRESS_START_STEP;
    else if (b >= PRESS_START_FULL)
        g_press_start_step = PRESS_START_STEP;
    prompt->r = prompt->g = prompt->b = (uint8_t)b;
    GsSortFastSprite(prompt, g_title_ot_back, 0);
}

static void cheat_code_update();

static void menu_title_picture()
{
    title_draw_picture();
    title_draw_press_start();
    // Start asks for the main menu with the cursor on the pocket game.
    if (g_title_pad.pressed & PSX_BIT_START) {
        menu_sound(SOUND_CONFIRM);
        g_menu_request = MENU_MAIN;
        g_title_phase = PHASE_CHANGE_SCREEN;
        g_main_menu_cursor = MAIN_MENU_POCKET_GAME;
    }
    // The sequence is watched on every frame of the picture screen, the Start frame included.
    cheat_code_update();
}

void menu_title_screen()
{
    int t = g_intro_timer;
    // A negative timer means the intro is over.
    if (t < 0) {
        menu_title_picture();
        return;
    }
    // At 30 frames per second, the first logo fades out from frame 63 (about 2.1 s), the second
    // logo fades in at frame 90 (3 s), and the title phase begins at frame 180 (6 s).
    if (t == 0) {
        title_load_picture(TITLE_LOGO_1);
        title_draw_picture();
    } else if (t == INTRO_LOGO_FADE) {
        g_title_fading = 1;
        fade_start(FADE_OUT_TO_BLACK, 2);
        title_draw_picture();
    } else if (t == INTRO_SECOND_LOGO) {
        title_load_picture(TITLE_LOGO_2);
        fade_start(FADE_IN_FROM_BLACK, 2);
        g_title_fading = 1;
    } else {
        if (t == INTRO_TITLE)
            g_title_phase = PHASE_SHOW_TITLE;
        title_draw_picture();
    }
    // The timer keeps counting past INTRO_TITLE until something sets it negative.
    g_intro_timer = (int16_t)(t + 1);
}

// ------------------------------------------------------------ the main menu

void menu_main()
{
    GsSortFastSprite(&g_title_sprites[TS_MAIN_MENU_LEFT], g_title_ot_back, 1);
    GsSortFastSprite(&g_title_sprites[TS_MAIN_MENU_RIGHT], g_title_ot_back, 1);
    // Up is taken only from MAIN_MENU_POCKET_GAME or above and down only from it or below, so the
    // cursor moves at most one step either side of the pocket game.
    if ((g_title_pad.pressed & PSX_BIT_UP) && g_main_menu_cursor >= MAIN_MENU_POCKET_GAME) {
        menu_sound(SOUND_CURSOR);
        g_main_menu_cursor--;
    }
    if ((g_title_pad.pressed & PSX_BIT_DOWN) && g_main_menu_cursor <= MAIN_MENU_POCKET_GAME) {
        menu_sound(SOUND_CURSOR);
        g_main_menu_cursor++;
    }
    int cursor = g_main_menu_cursor;
    GsSortSprite(&g_title_sprites[cursor == MAIN_MENU_TRAINING ? TS_TRAINING_LIT : TS_TRAINING], g_title_ot_middle, 0);
    GsSortSprite(&g_title_sprites[cursor == MAIN_MENU_POCKET_GAME ? TS_POCKET_GAME_LIT : TS_POCKET_GAME],
                 g_title_ot_middle, 0);
    GsSortSprite(&g_title_sprites[cursor == MAIN_MENU_POOL_CONTEST ? TS_POOL_CONTEST_LIT : TS_POOL_CONTEST],
                 g_title_ot_middle, 0);
    // The timer is set to -1 so going back shows the title picture, not the intro. If Cross
    // arrives in the same frame, its branch runs after this one and its request replaces
    // MENU_TITLE.
    if (g_title_pad.pressed & PSX_BIT_CIRCLE) {
        menu_sound(SOUND_BACK);
        g_title_phase = PHASE_CHANGE_SCREEN;
        g_intro_timer = -1;
        g_menu_request = MENU_TITLE;
    }
    if (!(g_title_pad.pressed & PSX_BIT_CROSS))
        return;
    menu_sound(SOUND_CONFIRM);
    g_title_phase = PHASE_CHANGE_SCREEN;
    switch (cursor) {
    case MAIN_MENU_POOL_CONTEST:
        g_menu_request = MENU_CONTEST_START;
        g_title_setup = SETUP_CONTEST;
        g_contest_cursor = CONTEST_NEW_GAME;
        g_hub_cursor = HUB_PLAY_CONTEST;
        break;
    case MAIN_MENU_POCKET_GAME:
        g_menu_request = MENU_POCKET_RULES;
        g_title_setup = SETUP_POCKET;
        pocket_reset_choices();
        break;
    case MAIN_MENU_TRAINING:
        g_menu_request = MENU_TRAINING;
        // Opening training from here always starts at lesson 1 with lesson 1 as the top row, since
        // lessons are numbered from 1.
        g_training_top = 1;
        g_training_stage = 1;
        g_title_setup = SETUP_TRAINING;
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ the hidden sequence

// 24 presses of the ten buttons the watcher looks at.
static const uint16_t CHEAT_SEQUENCE[CHEAT_LENGTH] = {
    PSX_BIT_UP,     PSX_BIT_UP,       PSX_BIT_DOWN,   PSX_BIT_DOWN,  PSX_BIT_LEFT,     PSX_BIT_RIGHT,
    PSX_BIT_LEFT,   PSX_BIT_RIGHT,    PSX_BIT_SQUARE, PSX_BIT_CROSS, PSX_BIT_TRIANGLE, PSX_BIT_CIRCLE,
    PSX_BIT_R1,     PSX_BIT_R2,       PSX_BIT_R1,     PSX_BIT_R2,    PSX_BIT_CIRCLE,   PSX_BIT_TRIANGLE,
    PSX_BIT_CROSS,  PSX_BIT_SQUARE,   PSX_BIT_UP,     PSX_BIT_RIGHT, PSX_BIT_DOWN,     PSX_BIT_LEFT,
};

// The buttons in the order a frame's presses are looked at.
static const uint16_t CHEAT_BUTTONS[] = {
    PSX_BIT_LEFT,   PSX_BIT_RIGHT, PSX_BIT_UP,       PSX_BIT_DOWN, PSX_BIT_SQUARE,
    PSX_BIT_CROSS,  PSX_BIT_TRIANGLE, PSX_BIT_CIRCLE, PSX_BIT_R1,   PSX_BIT_R2,
};

// Gives the button expected next, or 0 for any progress outside 0..CHEAT_LENGTH - 1.
int title_cheat_next_button(int progress)
{
    return progress >= 0 && progress < CHEAT_LENGTH ? CHEAT_SEQUENCE[progress] : 0;
}

static void cheat_code_update()
{
    // Once the sequence has been completed, presses are no longer watched.
    if (g_cheat_progress == CHEAT_DONE)
        return;
    // Several buttons pressed in one frame are each taken in turn, in CHEAT_BUTTONS order, and
    // each one advances or resets the progress.
    for (uint16_t button : CHEAT_BUTTONS) {
        if (!(g_title_pad.pressed & button))
            continue;
        // A wrong press restarts the count, at 1 if that press is the sequence's first button
        // (Up). Example: after Up, Up, a third Up misses Down and leaves the progress at 1.
        if (button == CHEAT_SEQUENCE[g_cheat_progress])
            g_cheat_progress++;
        else
            g_cheat_progress = button == CHEAT_SEQUENCE[0] ? 1 : 0;
        // The 24th matching press completes the sequence and plays the confirm sound.
        if (g_cheat_progress == CHEAT_LENGTH) {
            menu_sound(SOUND_CONFIRM);
            g_cheat_progress = CHEAT_DONE;
            return;
        }
    }
}
