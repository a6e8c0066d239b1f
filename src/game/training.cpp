/*
 * Runs a training lesson as a per-frame state machine that the caller drives through
 * training_update and training_draw. A lesson first plays a demonstration of its stored shot, then
 * the player aims, fills the gauge and strokes, the balls roll, and training_check_shot judges the
 * result against the lesson's tables. A made shot returns to the title's training menu, and a
 * missed one asks whether to retry. The steps share g_game_state, g_game_substate, g_player,
 * g_demo_power and g_retry_choice. training_draw reads these values to draw the HUD for the same
 * state.
 */
#include "game/training.h"

#include "game/aim.h"
#include "game/camera.h"
#include "game/game_state.h"
#include "game/hud.h"
#include "game/hud_art.h"
#include "game/match.h"
#include "game/rules.h"
#include "game/scene.h"
#include "game/stroke.h"
#include "main/globals.h"
#include "main/sound.h"
#include "psx/libgs.h"
#include "psx/libpad.h"
#include "psx/log.h"
#include "psx/overlays.h"

// The stored power the demonstration's gauge must reach before it shoots.
PSX_PART_GAME int32_t g_demo_power;
// RETRY_AGAIN or RETRY_LEAVE; only the low bit is toggled.
PSX_PART_GAME int32_t g_retry_choice;

enum {
    DEMO_START_SECONDS = 3,
    DEMO_SETTLE_SECONDS = 1,
    RESULT_SECONDS = 3,
    SOUND_CURSOR = 0,
    SOUND_CONFIRM = 1,
    SOUND_LESSON_MADE = 13,
    // A held direction repeats slowly while the retry question is asked.
    RETRY_REPEAT_DELAY = 8,
    // The demonstration banner is shown 10 frames of every 20.
    BLINK_PERIOD = 20,
    BLINK_SHOWN = 10,
};

// The demonstration's steps in TRAINING_DEMO.
enum DemoStep { DEMO_WAIT = 0, DEMO_GAUGE = 1, DEMO_STROKE = 2, DEMO_ROLL = 3, DEMO_SETTLE = 4, DEMO_DONE = 5 };
// The player's steps in TRAINING_AIM.
enum AimStep { AIM_TURN = 0, AIM_GAUGE = 1 };

enum { GAUGE_X = 4, GAUGE_Y = 50 };
enum RetryChoice { RETRY_AGAIN = 0, RETRY_LEAVE = 1 };

// ------------------------------------------------------------ the lessons

namespace {

// Only the spin, the power and a level direction are set; every other field of the aim starts at
// zero.
constexpr Aim lesson_shot(int power, int dir_x, int dir_z, int spin_x, int spin_y)
{
    Aim aim = {};
    aim.spin_x = spin_x;
    aim.spin_y = spin_y;
    aim.power = (int16_t)power;
    aim.dir = SVECTOR{(int16_t)dir_x, 0, (int16_t)dir_z, 0};
    return aim;
}

}  // namespace

// Lesson 7 sends two balls into the two left corners off one contact: of
// the headings near its line only 1029 does that at power 40, and the
// direction (-4096, 32) is the nearest that turns into it.
constexpr Aim g_lesson_shots[LESSON_COUNT] = {
    lesson_shot(20, -4092, -172, 0, 0),  // 1
    lesson_shot(20, -4092, -133, 0, 0),  // 2
    lesson_shot(30, -320, 4083, 10, 10),  // 3
    lesson_shot(20, 2268, 3404, 0, 0),  // 4
    lesson_shot(40, 0, 4096, 0, 10),  // 5
    lesson_shot(30, -4096, -13, 0, 0),  // 6
    lesson_shot(40, -4096, 32, 0, -2),  // 7
    lesson_shot(30, -4094, -138, 0, 0),  // 8
    lesson_shot(30, -3395, 2291, 0, 0),  // 9
    lesson_shot(50, -3048, 2736, 6, 0),  // 10
    lesson_shot(35, -533, 4061, 0, 0),  // 11
    lesson_shot(40, 2440, 3290, 0, 0),  // 12
    lesson_shot(45, -3178, 2584, 0, 0),  // 13
    lesson_shot(50, -3903, -1243, 0, 0),  // 14
    lesson_shot(40, -4024, -754, 0, 0),  // 15
    lesson_shot(20, -4024, 762, 0, 10),  // 16
    lesson_shot(40, 459, 4033, 0, 20),  // 17
    lesson_shot(50, -3633, -1892, 0, 0),  // 18
};

// The demonstration shoots once its gauge, rising one unit a frame from 0
// and turning at POWER_MAX, reaches the stored power: 1..POWER_MAX.
static_assert([] {
    // Every stored shot's power is checked at compile time.
    for (const Aim& shot : g_lesson_shots) {
        if (shot.power < 1 || shot.power > POWER_MAX)
            return false;
    }
    return true;
}());

// Lessons 1..18.
constexpr int16_t g_lesson_first_hit[LESSON_COUNT] = {1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 2, 2, 2, 1};

// Left far, side far, right far, left near, side near, right near.
constexpr int16_t g_lesson_pockets[LESSON_COUNT][POCKET_COUNT] = {
    {1, -1, -1, -1, -1, -1},   // 1
    {1, -1, -1, -1, -1, -1},   // 2
    {-1, -1, -1, -1, 1, -1},   // 3
    {-1, -1, -1, -1, -1, 1},   // 4
    {-1, 1, -1, -1, 2, -1},    // 5
    {1, -1, -1, 2, -1, -1},    // 6
    {1, -1, -1, 2, -1, -1},    // 7
    {1, -1, -1, 2, -1, -1},    // 8
    {2, 1, -1, -1, -1, -1},    // 9
    {1, -1, -1, -1, 2, -1},    // 10
    {-1, 1, -1, -1, -1, -1},   // 11
    {-1, -1, -1, -1, 1, -1},   // 12
    {-1, 1, -1, -1, -1, 2},    // 13
    {-1, -1, -1, 1, -1, 2},    // 14
    {1, -1, -1, 2, -1, -1},    // 15
    {1, -1, -1, -1, -1, -1},   // 16
    {-1, 1, -1, -1, 3, 2},     // 17
    {-1, -1, 3, 2, 1, -1},     // 18
};

static bool lesson_rack(int rule)
{
    // Rack 5 is lesson 1 at index 0, so the lessons fill racks 5 up to 5 + LESSON_COUNT - 1.
    return rule >= RACK_LESSON_1 && rule < (int)RACK_LESSON_1 + (int)LESSON_COUNT;
}

// Balls left on the table are not judged; a pocket that took two balls
// counts its last one.
uint32_t training_check_shot(int rule)
{
    // A rack that is not a lesson is logged and judged a loss.
    if (!lesson_rack(rule)) {
        psx_log("play: rack %d is no lesson", rule);
        return SHOT_SET_LOST;
    }
    int l = rule - RACK_LESSON_1;
    // A scratch loses, and so does a first hit on any ball but the lesson's.
    if (g_shot_events.pocketed[BALL_CUE] == SHOT_POCKETED_NOW)
        return SHOT_SET_LOST;
    if (g_shot_events.first_hit != g_lesson_first_hit[l])
        return SHOT_SET_LOST;
    // Each of the six pockets must match, including -1 where no ball may fall: lesson 5 wants ball
    // 1 in the far side pocket, ball 2 in the near side pocket and nothing elsewhere.
    for (int p = 0; p < POCKET_COUNT; p++) {
        if (g_pocket_balls[p] != g_lesson_pockets[l][p])
            return SHOT_SET_LOST;
    }
    return SHOT_SET_WON;
}

// ------------------------------------------------------------ the states

static PadState& training_pad()
{
    // Indexed by the current player with no range check.
    return g_pads[g_current_player];
}

static void training_sound(int effect)
{
    // The same volume goes to both channels.
    sound_effect_play(effect, MATCH_SOUND_VOLUME, MATCH_SOUND_VOLUME);
}

static void balls_turn()
{
    // Every ball's matrix is rebuilt so the frame draws the positions from the latest update.
    for (Ball& ball : g_balls)
        ball_update_matrix(&ball);
}

// The layout placed anew and the player behind the cue ball, facing the
// ball to hit.
static void attempt_start()
{
    game_set_state(TRAINING_AIM);
    game_resume();
    // The camera is set first, because the player's heading is copied from the yaw it leaves.
    camera_set_view(VIEW_AIM_AT_TARGET, &g_camera_target);
    g_player->angle = (int16_t)g_camera_target.orbit.yaw;
}

static void back_to_title()
{
    g_game_quit = 1;
    g_game_mode = GAME_MODE_TITLE;
}

static void lesson_start()
{
    // A bad lesson number is logged and play returns to the title with the training menu
    // requested.
    if (!lesson_rack(g_settings.rule)) {
        psx_log("play: there is no lesson %d", g_settings.rule - RACK_LESSON_1 + 1);
        back_to_title();
        g_menu_request = MENU_TRAINING;
        return;
    }
    game_resume();
    game_set_state(TRAINING_DEMO);
}

static void demo_shot_take()
{
    // The stored shot is copied into the current player's aim, and g_player is pointed at that
    // aim.
    Aim* aim = &g_players[g_current_player].aim;
    *aim = g_lesson_shots[g_settings.rule - RACK_LESSON_1];
    g_player = aim;
    aim_from_dir(aim);
    // The power is set aside, and the gauge restarts at 0 rising by 1, so power 40 shoots about 40
    // frames later.
    g_demo_power = aim->power;
    aim->power = 0;
    aim->power_step = 1;
}

static void demo_update()
{
    // Skipping leaves a wait half done: the next wait must start afresh.
    if (g_pads[0].pressed & PSX_BIT_CROSS) {
        g_game_substate = DEMO_DONE;
        wait_restart();
    }
    // A skip lands in the default case in the same frame, so attempt_start runs at once.
    switch (g_game_substate) {
    case DEMO_WAIT:
        if (wait_seconds(DEMO_START_SECONDS)) {
            demo_shot_take();
            g_game_substate = DEMO_GAUGE;
        }
        break;
    case DEMO_GAUGE:
        power_gauge_update(g_player);
        // The test is at least rather than equal, in case the gauge passes the stored value in one
        // step.
        if (g_player->power >= g_demo_power) {
            g_cue_stroke.set(STROKE_SHOOT);
            g_game_substate = DEMO_STROKE;
        }
        break;
    case DEMO_STROKE:
        if (g_cue_stroke.update()) {
            shot_start(g_player, &g_balls[BALL_CUE], SHOT_EVENTS_NEXT_SHOT, 1);
            g_game_substate = DEMO_ROLL;
        }
        break;
    case DEMO_ROLL:
        // The matrices are still refreshed on the frame the balls stop.
        if (balls_update() == 0)
            g_game_substate = DEMO_SETTLE;
        balls_turn();
        break;
    case DEMO_SETTLE:
        if (wait_seconds(DEMO_SETTLE_SECONDS))
            g_game_substate = DEMO_DONE;
        break;
    default:
        attempt_start();
        break;
    }
}

static void pause_open()
{
    // Stopping first makes the confirm sound start over if it is already playing.
    sound_effect_stop(SOUND_CONFIRM);
    training_sound(SOUND_CONFIRM);
    g_pause_request = 1;
}

static void aim_update(const PadState& pad)
{
    // Start opens the pause and ignores every other button for that frame.
    if (pad.pressed & PSX_BIT_START) {
        pause_open();
        return;
    }
    // Cross moves to the gauge, but aim_controls below still runs in the same frame.
    if (pad.pressed & PSX_BIT_CROSS) {
        g_game_substate = AIM_GAUGE;
        g_player->power = 0;
        g_player->power_step = 1;
        g_camera_follows_aim = 1;
    }
    if (pad.pressed & PSX_BIT_SELECT) {
        // Select switches between the behind-cue view and the overview.
        g_camera_follows_aim ^= 1;
        camera_set_view(g_camera_follows_aim ? VIEW_BEHIND_CUE : VIEW_OVERVIEW, &g_camera_target);
    }
    // R2 turns the player to face the target in the same way attempt_start does.
    if (pad.pressed & PSX_BIT_R2) {
        camera_set_view(VIEW_AIM_AT_TARGET, &g_camera_target);
        g_player->angle = (int16_t)g_camera_target.orbit.yaw;
        g_camera_follows_aim = 1;
    }
    aim_controls(&pad);
    camera_update(&g_camera);
}

// Cross shoots, Circle goes back to aiming; Cross wins when both come.
static void gauge_update(const PadState& pad)
{
    // The gauge advances on every frame of this step, including the one a button is pressed in.
    if (pad.pressed & PSX_BIT_CROSS) {
        g_cue_stroke.set(STROKE_SHOOT);
        game_set_state(TRAINING_STROKE);
    } else if (pad.pressed & PSX_BIT_CIRCLE) {
        g_game_substate = AIM_TURN;
    }
    power_gauge_update(g_player);
}

static void stroke_update()
{
    // Nothing happens until the tip reaches the ball, and then the shot starts with a side view.
    if (!g_cue_stroke.update())
        return;
    shot_start(g_player, &g_balls[BALL_CUE], SHOT_EVENTS_NEXT_SHOT, 1);
    camera_set_view(VIEW_SIDE, &g_camera_target);
    game_set_state(TRAINING_ROLL);
}

static void roll_update()
{
    // The shot is judged only once every ball has stopped; the heading and power are logged either
    // way.
    if (balls_update() == 0) {
        g_shot_result = training_check_shot(g_settings.rule);
        bool made = g_shot_result & SHOT_SET_WON;
        psx_log("play: lesson %d %s, heading %d, power %d", g_settings.rule - RACK_LESSON_1 + 1,
                made ? "made" : "missed", g_player->angle, g_player->power);
        if (made) {
            game_set_state(TRAINING_MADE);
            training_sound(SOUND_LESSON_MADE);
        } else {
            game_set_state(TRAINING_MISSED);
        }
    }
    balls_turn();
}

static void made_update()
{
    // After three seconds the game goes back to the title program with the training menu
    // requested.
    if (!wait_seconds(RESULT_SECONDS))
        return;
    back_to_title();
    g_menu_request = MENU_TRAINING;
}

static void missed_update(PadState& pad)
{
    if (!wait_seconds(RESULT_SECONDS))
        return;
    // Retry is preselected, and a held direction repeats only every 8 frames while the question is
    // open.
    game_set_state(TRAINING_RETRY);
    g_retry_choice = RETRY_AGAIN;
    pad.repeat_delay = RETRY_REPEAT_DELAY;
}

// Leaving goes back to the title program, which still has the training
// menu asked for.
static void retry_update(PadState& pad)
{
    // Either direction toggles the choice; both in one frame toggle twice, leaving it unchanged
    // but sounding twice.
    if (pad.pressed & PSX_BIT_RIGHT) {
        g_retry_choice ^= 1;
        training_sound(SOUND_CURSOR);
    }
    if (pad.pressed & PSX_BIT_LEFT) {
        g_retry_choice ^= 1;
        training_sound(SOUND_CURSOR);
    }
    if (!(pad.pressed & PSX_BIT_CROSS))
        return;
    training_sound(SOUND_CONFIRM);
    if (g_retry_choice == RETRY_LEAVE)
        back_to_title();
    else
        attempt_start();
    // Once answered, the pad's repeat delay goes back to 1.
    pad.repeat_delay = 1;
}

void training_update()
{
    // The pad is looked up once per frame for every state.
    PadState& pad = training_pad();
    switch (g_game_state) {
    case TRAINING_START:
        lesson_start();
        break;
    case TRAINING_DEMO:
        demo_update();
        break;
    case TRAINING_AIM:
        if (g_game_substate == AIM_TURN)
            aim_update(pad);
        else
            gauge_update(pad);
        break;
    case TRAINING_STROKE:
        stroke_update();
        break;
    case TRAINING_ROLL:
        roll_update();
        break;
    case TRAINING_MADE:
        made_update();
        break;
    case TRAINING_MISSED:
        missed_update(pad);
        break;
    case TRAINING_RETRY:
        retry_update(pad);
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ drawing

// A picture of the HUD image at (x, y) from the screen's centre, in colour
// row `cy`.
static void training_sprite(const HudArt& art, int x, int y, int cy)
{
    GsSPRITE sprite = {};
    sprite.x = (int16_t)x;
    sprite.y = (int16_t)y;
    sprite.w = art.w;
    sprite.h = art.h;
    sprite.tpage = art.page;
    sprite.u = art.u;
    sprite.v = art.v;
    sprite.cx = (int16_t)art.cx;
    sprite.cy = (int16_t)cy;
    // A colour of 128 leaves the texture's colours as they are, and 4096 is unit scale.
    sprite.r = sprite.g = sprite.b = 128;
    sprite.scalex = sprite.scaley = 4096;
    GsSortFastSprite(&sprite, g_ot_hud, HUD_PRIORITY);
}

static void training_picture(const HudArt& art, int x, int y)
{
    training_sprite(art, x, y, art.cy);
}

// The chosen answer takes the lit colour row.
static void retry_option(const HudArt& art, int x, bool chosen)
{
    // The answers sit on the row at y 6; the chosen one uses the next colour row.
    training_sprite(art, x, 6, art.cy + (chosen ? 1 : 0));
}

static void demo_draw()
{
    // Nothing is drawn during the opening wait.
    if (g_game_substate < DEMO_GAUGE)
        return;
    if (g_game_substate == DEMO_GAUGE)
        hud_draw_power_gauge(GAUGE_X, GAUGE_Y, g_player->power);
    // The frame count advances only here, and it also drives the target ball's blink in the scene.
    g_turn_frames++;
    if ((g_turn_frames + 1) % BLINK_PERIOD < BLINK_SHOWN)
        training_picture(g_training_demo_banner, -152, -88);
}

// The panels the held buttons asked for this frame, and the gauge.
static void aim_draw()
{
    // The flags are cleared after drawing, so a panel shows only on frames that set its flag
    // again.
    if (g_hud_elevation)
        hud_draw_elevation();
    if (g_hud_spin)
        hud_draw_spin();
    g_hud_elevation = g_hud_spin = 0;
    if (g_game_substate == AIM_GAUGE)
        hud_draw_power_gauge(GAUGE_X, GAUGE_Y, g_player->power);
}

static void retry_draw()
{
    // The two answers sit at x -60 and 30 under the question at (-70, -32).
    retry_option(g_training_retry_option, -60, g_retry_choice == RETRY_AGAIN);
    retry_option(g_training_leave_option, 30, g_retry_choice == RETRY_LEAVE);
    training_picture(g_training_question, -70, -32);
}

void training_draw()
{
    switch (g_game_state) {
    case TRAINING_DEMO:
        demo_draw();
        break;
    case TRAINING_AIM:
        aim_draw();
        break;
    case TRAINING_MADE:
        training_picture(g_training_made_banner, -50, -20);
        break;
    case TRAINING_MISSED:
        training_picture(g_training_missed_banner, -50, -20);
        break;
    case TRAINING_RETRY:
        retry_draw();
        break;
    default:
        break;
    }
}
