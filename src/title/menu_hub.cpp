/*
 * Runs the contest hub and the player-data screen. The hub draws three boxes and its three items,
 * lit by g_hub_cursor, and moves the cursor with wrap-around. On confirm it opens the player data,
 * goes to the save screen after refreshing the record's checksum, or copies the record into
 * g_contest_player and starts a contest. The player-data screen repoints the name, age and number
 * boxes, then draws labels, the person, counters, techniques and rank titles from g_save_data.
 * contest_ranks turns win sets and wins into one or two rank sprites.
 */
#include "title/menu_hub.h"

#include <string.h>

#include "main/globals.h"
#include "main/memcard.h"
#include "psx/libpad.h"
#include "psx/overlays.h"
#include "title/draw.h"
#include "title/menu.h"
#include "title/menu_contest.h"

// Name and age positions, on the same rows as their labels at 40 and 80.
PSX_PART_TITLE DVECTOR g_record_text_pos[2] = {{135, 40}, {135, 80}};

enum {
    HUB_ITEMS = 3,
    HUB_BOX_Y = 65,
    HUB_BOX_STEP = 40,
    LABEL_X = 80,
    FACE_X = 20,
    FACE_Y = 40,
    GENDER_WORD_X = 135,
    GENDER_WORD_Y = 64,
    NUMBER_X = 256,
    ENTRIES_Y = 40,
    WIN_SETS_Y = 60,
    WINS_Y = 80,
    LEVEL_X = 71,
    LEVEL_Y = 99,
    TECH_X = 50,
    TECH_STEP_X = 90,
    TECH_BAR_X = 30,
    FIRST_RANK_X = 120,
    SECOND_RANK_X = 200,
};

// Three rows of techniques; each bar sits 4 pixels below its row.
static const int TECH_ROW_Y[3] = {135, 155, 195};
static const int TECH_BAR_Y[3] = {139, 159, 199};

// ------------------------------------------------------------ the hub

static void hub_input()
{
    uint32_t pressed = g_title_pad.pressed;
    if (pressed & PSX_BIT_UP) {
        menu_sound(SOUND_CURSOR);
        // Up from the first item wraps to the last, and so does any value at or below 1, such as
        // 0.
        g_hub_cursor = (int16_t)(g_hub_cursor <= HUB_PLAY_CONTEST ? HUB_VIEW_PLAYER_DATA : g_hub_cursor - 1);
    }
    if (pressed & PSX_BIT_DOWN) {
        menu_sound(SOUND_CURSOR);
        // Down from the last item wraps to the first; any value at or above 3 does too.
        g_hub_cursor = (int16_t)(g_hub_cursor >= HUB_VIEW_PLAYER_DATA ? HUB_PLAY_CONTEST : g_hub_cursor + 1);
    }
}

static void hub_choose()
{
    uint32_t pressed = g_title_pad.pressed;
    if (pressed & PSX_BIT_CIRCLE) {
        menu_sound(SOUND_BACK);
        g_title_phase = PHASE_CHANGE_SCREEN;
        g_menu_request = MENU_CONTEST_START;
        return;
    }
    if (!(pressed & PSX_BIT_CROSS))
        return;
    switch (g_hub_cursor) {
    case HUB_VIEW_PLAYER_DATA:
        menu_sound(SOUND_CONFIRM);
        g_title_phase = PHASE_CHANGE_SCREEN;
        g_menu_request = MENU_CONTEST_PLAYER_DATA;
        break;
    case HUB_SAVE_GAME:
        menu_sound(SOUND_CONFIRM);
        g_title_phase = PHASE_MEMCARD_FADE;
        g_menu_request = MENU_SAVE;
        // The checksum covers the first MC_CHECKED_SIZE bytes and is stored before the save screen
        // writes the record.
        g_save_data.checksum = memcard_checksum(&g_save_data, MC_CHECKED_SIZE);
        break;
    case HUB_PLAY_CONTEST:
        menu_sound(SOUND_CONFIRM);
        // The title comes back to the hub after the contest; an abandoned
        // contest puts this copy back.
        g_menu_request = MENU_CONTEST_HUB;
        // The copy takes g_contest_player's size from the start of g_save_data.
        memcpy(&g_contest_player, &g_save_data, sizeof g_contest_player);
        g_settings.mode = GAME_TYPE_POOL_CONTEST;
        g_title_phase = PHASE_START_GAME;
        break;
    default:
        break;
    }
}

void menu_contest_hub()
{
    contest_draw_frame(true);
    // The three boxes sit at y 65, 105 and 145.
    for (int i = 0; i < HUB_ITEMS; i++) {
        GsSPRITE box = g_title_sprites[CS_BOX_2];
        box.y = (int16_t)(HUB_BOX_Y + HUB_BOX_STEP * i);
        GsSortFastSprite(&box, g_title_ot_back, 0);
    }
    hub_input();
    const int items[HUB_ITEMS] = {CS_PLAY_CONTEST, CS_SAVE_GAME, CS_VIEW_PLAYER_DATA};
    for (int i = 0; i < HUB_ITEMS; i++) {
        GsSPRITE* item = &g_title_sprites[items[i]];
        // Item i is lit when the cursor holds i + 1, matching HUB_PLAY_CONTEST being 1.
        if (g_hub_cursor == HUB_PLAY_CONTEST + i)
            sprite_sort_lit(item, g_title_ot_middle, 0);
        else
            GsSortFastSprite(item, g_title_ot_middle, 0);
    }
    hub_choose();
}

// ------------------------------------------------------------ rank titles

static int set_title(int win_sets)
{
    // Thresholds rise from rookie to gold; fewer win sets than RANK_SETS_ROOKIE give no set title.
    if (win_sets < RANK_SETS_ROOKIE)
        return -1;
    if (win_sets < RANK_SETS_BRONZE)
        return CS_RANK_ROOKIE;
    if (win_sets < RANK_SETS_SILVER)
        return CS_RANK_BRONZE_HUSTLER;
    if (win_sets < RANK_SETS_GOLD)
        return CS_RANK_SILVER_HUSTLER;
    return CS_RANK_GOLD_HUSTLER;
}

static bool gendered(int gender)
{
    return gender == GENDER_MAN || gender == GENDER_WOMAN;
}

static int win_title(int wins, int gender)
{
    // No wins give no title. With no valid gender, every positive count stops at New Champion.
    // Otherwise a man adds 1 and a woman 2: 62 or 63 below RANK_WINS_LEGEND, and 64 or 65 from
    // there.
    if (wins <= 0)
        return -1;
    if (wins < RANK_WINS_PRIZE || !gendered(gender))
        return CS_RANK_NEW_CHAMPION;
    if (wins < RANK_WINS_LEGEND)
        return CS_RANK_NEW_CHAMPION + gender;
    return CS_RANK_TOP_HUSTLER + gender;
}

ContestRanks contest_ranks(int win_sets, int wins, int gender)
{
    int set = set_title(win_sets), win = win_title(wins, gender);
    ContestRanks ranks = {set, win};
    // Without a set title, the win title moves into the first place and the second is left empty.
    if (win_sets < RANK_SETS_ROOKIE)
        ranks = {win, -1};
    // A first place still empty, for no set title and no wins, falls back to Beginner, so first is
    // never negative.
    if (ranks.first < 0)
        ranks.first = CS_RANK_BEGINNER;
    // Gold sets together with a win title of 64 or more merge into one: 65 plus gender gives 66
    // for a man and 67 for a woman, and the second place is dropped.
    if (ranks.first == CS_RANK_GOLD_HUSTLER && ranks.second >= CS_RANK_LEGEND_KING) {
        ranks.first = CS_RANK_LEGEND_QUEEN + gender;
        ranks.second = -1;
    }
    return ranks;
}

// ------------------------------------------------------------ the player data

static void draw_number(int value, int x, int y)
{
    // The value is cut to 16 bits; a negative result draws nothing.
    number_to_text((int16_t)value);
    g_number_pos.vx = (int16_t)x;
    g_number_pos.vy = (int16_t)y;
    // The number box reads g_number_pos, so the position must be set before this call.
    text_draw(&g_contest_text_boxes[CTB_NUMBER]);
}

static void player_draw_labels()
{
    GsOT* back = g_title_ot_back;
    contest_draw_corners();
    GsSortFastSprite(&g_title_sprites[CS_PLAYER_DATA_TITLE], back, 0);
    GsSortFastSprite(&g_title_sprites[CS_TITLE], back, 0);
    // The three labels stand at x 80 on rows 40, 60 and 80.
    contest_draw_at(CS_NAME, LABEL_X, 40, back, false);
    contest_draw_at(CS_GENDER, LABEL_X, 60, back, false);
    contest_draw_at(CS_AGE, LABEL_X, 80, back, false);
    GsSortFastSprite(&g_title_sprites[CS_WIN_SETS], back, 0);
    GsSortFastSprite(&g_title_sprites[CS_WINS], back, 0);
    GsSortFastSprite(&g_title_sprites[CS_ENTRIES], back, 0);
}

static void player_draw_person()
{
    text_draw(&g_contest_text_boxes[CTB_NAME]);
    text_draw(&g_contest_text_boxes[CTB_AGE]);
    int face = contest_face_sprite(&g_save_data);
    // A face of -1 means the record shows none, so nothing is drawn.
    if (face >= 0)
        contest_draw_at(face, FACE_X, FACE_Y, g_title_ot_middle, false);
    contest_draw_gender_word(contest_gender(&g_save_data), GENDER_WORD_X, GENDER_WORD_Y, g_title_ot_middle);
}

static void player_draw_counters()
{
    // The three counters sit in the column at x 256, on rows 80, 60 and 40.
    draw_number(g_save_data.wins, NUMBER_X, WINS_Y);
    draw_number(g_save_data.win_sets, NUMBER_X, WIN_SETS_Y);
    draw_number(g_save_data.entries, NUMBER_X, ENTRIES_Y);
    GsSortFastSprite(&g_title_sprites[CS_LEVEL], g_title_ot_back, 0);
    // The level is held unsigned; one past the counters' range shows none.
    draw_number((int16_t)g_save_data.level, LEVEL_X, LEVEL_Y);
}

static void player_draw_techs()
{
    GsOT* back = g_title_ot_back;
    GsSortFastSprite(&g_title_sprites[CS_POWERUP_TECH], back, 0);
    GsSortFastSprite(&g_title_sprites[CS_SPECIAL_TECH], back, 0);
    for (int i = 0; i < CONTEST_TECH_COUNT; i++) {
        const ContestTech& tech = g_save_data.techs[i];
        // A learned technique draws its own sprite at its def position, lit only when equipped and
        // among the first six. An unlearned one draws the unknown sprite on the grid: i = 4 lands
        // at x 140, y 155.
        if (tech.learned) {
            GsSPRITE* s = &g_title_sprites[CS_TECHS + i];
            if (tech.equipped && i < CONTEST_POWERUP_TECHS)
                sprite_sort_lit(s, back, 0);
            else
                GsSortFastSprite(s, back, 0);
        } else {
            contest_draw_at(CS_UNKNOWN_TECH, TECH_X + TECH_STEP_X * (i % 3), TECH_ROW_Y[i / 3], back, false);
        }
    }
    // All nine bars are drawn, learned or not.
    for (int i = 0; i < CONTEST_TECH_COUNT; i++)
        contest_draw_at(CS_TECH_BAR, TECH_BAR_X + TECH_STEP_X * (i % 3), TECH_BAR_Y[i / 3], back, false);
}

static void player_draw_ranks()
{
    ContestRanks ranks = contest_ranks(g_save_data.win_sets, g_save_data.wins, contest_gender(&g_save_data));
    // ranks.first is never negative, and each rank keeps the y of its stored sprite.
    contest_draw_at(ranks.first, FIRST_RANK_X, g_title_sprites[ranks.first].y, g_title_ot_back, false);
    if (ranks.second >= 0)
        contest_draw_at(ranks.second, SECOND_RANK_X, g_title_sprites[ranks.second].y, g_title_ot_back, false);
}

void menu_contest_player_data()
{
    TextBox* boxes = g_contest_text_boxes;
    // Repointed every frame because contest_text_box left these boxes at g_number_pos.
    boxes[CTB_NAME].pos = &g_record_text_pos[0];
    boxes[CTB_AGE].pos = &g_record_text_pos[1];
    boxes[CTB_NUMBER].pos = &g_number_pos;
    boxes[CTB_NAME].ot = boxes[CTB_AGE].ot = boxes[CTB_NUMBER].ot = g_title_ot_middle;
    player_draw_labels();
    player_draw_person();
    player_draw_counters();
    player_draw_techs();
    player_draw_ranks();
    // Back returns to the hub through a normal screen change.
    if (g_title_pad.pressed & PSX_BIT_CIRCLE) {
        menu_sound(SOUND_BACK);
        g_title_phase = PHASE_CHANGE_SCREEN;
        g_menu_request = MENU_CONTEST_HUB;
    }
}
