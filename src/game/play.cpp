/*
 * Runs one frame of a match as a state machine keyed on g_game_state, with g_game_substate as the
 * step within a state. match_update passes any state numbered above GAME_STATE_SCORE to the
 * contest or pocket handler. It runs the shared shot states itself and sends every other state to
 * cpu_turn_update or player_turn_update, depending on who holds the turn. A shot goes from aiming
 * and the power gauge through the stroke (GAME_STATE_6), rolling (GAME_STATE_7), the notice
 * (GAME_STATE_8), the score and next_player_state. g_shot_result carries the rule set's verdict
 * bits between them, and technique slots in the save data are read and spent along the way.
 */
#include "game/aim.h"
#include "game/camera.h"
#include "game/contest.h"
#include "game/cpu.h"
#include "game/game_state.h"
#include "game/match.h"
#include "game/physics.h"
#include "game/rules.h"
#include "game/stroke.h"
#include "main/globals.h"
#include "main/sound.h"
#include "psx/libpad.h"

// A turn at the table: aiming, the gauge, the stroke, the balls rolling,
// the rule set's verdict, its notices, and who shoots next.

enum {
    // Counts passed to wait_seconds by the states below; each holds its state that long before
    // moving on.
    NOTICE_SECONDS = 1,
    TURN_PASS_SECONDS = 1,
    CPU_THINK_SECONDS = 2,
    CPU_SETTLE_SECONDS = 1,
    SOUND_PAUSE = 1,
};

// A slot reads as ready only while its equipped field is zero; pocket.cpp's techniques_off zeroes
// slots 3..5 and writes TECH_USED into 6..8 outside the contest.
static bool tech_ready(int tech)
{
    return g_save_data.techs[tech].equipped == 0;
}

static void tech_use(int tech)
{
    g_save_data.techs[tech].equipped = TECH_USED;
}

// The eye behind the cue ball facing the ball to hit, and the aim with it.
static void aim_at_target()
{
    camera_set_view(VIEW_AIM_AT_TARGET, &g_camera_target);
    // The aim angle comes from the target camera's orbit yaw after the view is set, narrowed to 16
    // bits.
    g_player->angle = (int16_t)g_camera_target.orbit.yaw;
    game_set_state(GAME_STATE_AIM);
}

// ------------------------------------------------------------ the shot

static void stroke_state()
{
    // Stays in this state until the stroke's update returns true; only then does the shot start,
    // the camera move to the side and the balls begin rolling in GAME_STATE_7.
    if (!g_cue_stroke.update())
        return;
    shot_start(g_player, &g_balls[BALL_CUE], 1, 0);
    camera_set_view(VIEW_SIDE, &g_camera_target);
    g_camera_follows_aim = 1;
    game_set_state(GAME_STATE_7);
}

// Picks the judge for the rule in the settings. Rotation and 14.1 also get the points target, and
// any rule not listed is judged as nine-ball.
static uint32_t rules_judge()
{
    ShotEvents* events = &g_shot_events;
    PlayerStats* stats = &g_player_stats[g_current_player];
    int target = (int16_t)g_settings.points;
    switch (g_settings.rule) {
    case GAME_RULE_8_BALL:
        return rules_8_ball(events, stats);
    case GAME_RULE_BASIC:
        return rules_basic(events, stats);
    case GAME_RULE_ROTATION:
        return rules_rotation(events, stats, target);
    case GAME_RULE_14_1:
        return rules_14_1(events, stats, target);
    default:
        return rules_9_ball(events, stats);
    }
}

static void rolling_state()
{
    // A zero from balls_update is read as the table at rest, so the verdict is taken once, on that
    // frame. A won or lost set skips the notice and goes to the mode's set end.
    if (balls_update() == 0) {
        g_shot_result = rules_judge();
        if (g_shot_result & (SHOT_SET_WON | SHOT_SET_LOST))
            game_set_state(g_settings.mode == GAME_TYPE_POOL_CONTEST ? CONTEST_SET_END : POCKET_SET_END);
        else
            game_set_state(GAME_STATE_8);
    }
    // Matrices are refreshed every frame, including the frame the balls stop, so the models show
    // the final positions.
    for (int i = 0; i < BALL_COUNT; i++)
        ball_update_matrix(&g_balls[i]);
}

// The foul or scratch notice.
static void notice_state()
{
    // Substate 0 picks the notice: 2 for a scratch, 1 for a foul, with the scratch taking
    // precedence when both bits are set. With neither bit set the notice is skipped. Either notice
    // then holds for NOTICE_SECONDS.
    if (g_game_substate == 0) {
        if (g_shot_result & SHOT_SCRATCH)
            g_game_substate = 2;
        else if (g_shot_result & SHOT_FOUL)
            g_game_substate = 1;
        else
            game_set_state(GAME_STATE_SCORE);
        return;
    }
    if (wait_seconds(NOTICE_SECONDS))
        game_set_state(GAME_STATE_SCORE);
}

static void score_state()
{
    // The same pattern as the notice: points or a penalty to show hold for NOTICE_SECONDS, and
    // otherwise the turn passes straight on.
    if (g_game_substate == 0) {
        if (g_shot_result & (SHOT_SHOW_POINTS | SHOT_SHOW_PENALTY))
            g_game_substate = 1;
        else
            game_set_state(GAME_STATE_10);
        return;
    }
    if (wait_seconds(NOTICE_SECONDS))
        game_set_state(GAME_STATE_10);
}

// Who shoots next.
static void next_player_state()
{
    // Substate 0 decides once. Substate 1 lets the same human aim again without the table-work
    // check, substate 2 waits and hands over the turn, and substate 3 starts the next shot. For
    // example, a human with the second chance ready whose shot sets SHOT_TURN_PASSES without a
    // foul spends it and shoots again. With SHOT_FOUL set it is still spent, but the opponent
    // shoots.
    switch (g_game_substate) {
    case 0:
        // The full guide is spent after the first shot that reaches this state, whoever took it.
        if (tech_ready(TECH_FULL_GUIDE))
            tech_use(TECH_FULL_GUIDE);
        if (tech_ready(TECH_SECOND_CHANCE) && g_current_player != PLAYER_COMPUTER) {
            if (g_shot_result & SHOT_FOUL) {
                tech_use(TECH_SECOND_CHANCE);
                g_game_substate = 2;
            } else {
                if (g_shot_result & SHOT_TURN_PASSES)
                    tech_use(TECH_SECOND_CHANCE);
                g_game_substate = 1;
            }
        } else if (g_shot_result & SHOT_TURN_PASSES) {
            g_game_substate = 2;
        } else {
            g_game_substate = 3;
            // The same-player sound plays only on this path, not when a second chance keeps the
            // turn.
            sound_effect_play(SOUND_SAME_PLAYER, MATCH_SOUND_VOLUME, MATCH_SOUND_VOLUME);
        }
        break;
    case 1:
        aim_at_target();
        break;
    case 2:
        if (!wait_seconds(TURN_PASS_SECONDS))
            break;
        // match_opponent mirrors the slot against g_settings.players, and the new shooter then
        // starts at substate 3.
        player_set_current(match_opponent(g_current_player));
        g_game_substate = 3;
        break;
    // The shooter either goes to GAME_STATE_9, where the cue ball is placed and the table
    // rearranged, or aims at once.
    default:
        if (g_shot_result & SHOT_TABLE_WORK)
            game_set_state(GAME_STATE_9);
        else
            aim_at_target();
        break;
    }
}

// ------------------------------------------------------------ the computer

static void cpu_place(Ball* cue)
{
    cpu_place_cue_ball(&cue->pos);
    ball_update_matrix(cue);
    // Only the flags' low two bits are replaced by BALL_ON_TABLE; the rest are kept.
    cue->flags = (uint16_t)((cue->flags & ~3u) | BALL_ON_TABLE);
}

static void cpu_table_work()
{
    // Respotting runs before the cue ball is placed. Clearing SHOT_BALL_IN_HAND keeps the bit from
    // carrying into later turns.
    table_work_respots();
    if (g_shot_result & SHOT_BALL_IN_HAND) {
        cpu_place(&g_balls[BALL_CUE]);
        g_shot_result &= ~SHOT_BALL_IN_HAND;
    }
    aim_at_target();
}

void cpu_turn_update()
{
    switch (g_game_state) {
    case GAME_STATE_SET_START:
        cpu_place_cue_ball(&g_balls[BALL_CUE].pos);
        ball_update_matrix(&g_balls[BALL_CUE]);
        aim_at_target();
        break;
    case GAME_STATE_AIM:
        // The computer waits CPU_THINK_SECONDS, picks its shot and stores the power it wants in
        // g_cpu_power. It then restarts the gauge from zero and waits CPU_SETTLE_SECONDS before
        // the gauge runs.
        if (g_game_substate == 0) {
            if (!wait_seconds(CPU_THINK_SECONDS))
                break;
            cpu_choose_shot();
            aim_from_dir(g_player);
            g_cpu_power = g_player->power;
            g_player->power = 0;
            g_player->power_step = 1;
            camera_set_view(VIEW_BEHIND_CUE, &g_camera_target);
            g_game_substate = 1;
        } else if (wait_seconds(CPU_SETTLE_SECONDS)) {
            game_set_state(GAME_STATE_POWER);
        }
        break;
    case GAME_STATE_POWER:
        power_gauge_update(g_player);
        // The stroke fires on the first frame the gauge reaches the stored power, so the power
        // used is the gauge's value on that frame, which can be above the target.
        if (g_player->power >= g_cpu_power) {
            g_cue_stroke.set(STROKE_SHOOT);
            game_set_state(GAME_STATE_6);
        }
        break;
    case GAME_STATE_9:
        cpu_table_work();
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ a human

static bool pause_pressed(const PadState& pad)
{
    if (!(pad.pressed & PSX_BIT_START))
        return false;
    // Stopping first restarts the sound on a repeated press. The callers return on a press, so
    // other buttons read in that frame are ignored.
    sound_effect_stop(SOUND_PAUSE);
    sound_effect_play(SOUND_PAUSE, MATCH_SOUND_VOLUME, MATCH_SOUND_VOLUME);
    g_pause_request = 1;
    return true;
}

static void aim_state(const PadState& pad)
{
    if (pause_pressed(pad))
        return;
    if (pad.pressed & PSX_BIT_R2) {
        game_set_state(GAME_STATE_LOOK);
        g_camera_follows_aim = 1;
    }
    if (pad.pressed & PSX_BIT_CROSS) {
        game_set_state(GAME_STATE_POWER);
        g_player->power = 0;
        g_player->power_step = 1;
    }
    if (pad.pressed & PSX_BIT_SELECT) {
        // Select flips between the view behind the cue and the overview, and g_camera_follows_aim
        // records which is shown.
        g_camera_follows_aim ^= 1;
        camera_set_view(g_camera_follows_aim ? VIEW_BEHIND_CUE : VIEW_OVERVIEW, &g_camera_target);
    }
    if (pad.pressed & PSX_BIT_L2)
        g_ball_numbers_2 ^= 1;
    // Aim controls and the camera run every frame in this state, including the frame a button
    // changes the state.
    aim_controls(&pad);
    camera_update(&g_camera);
}

static void look_state(const PadState& pad)
{
    if (pause_pressed(pad))
        return;
    if (pad.pressed & PSX_BIT_R2) {
        aim_at_target();
        return;
    }
    look_controls(&pad);
}

static void power_state(const PadState& pad)
{
    // Cross sets the stroke for GAME_STATE_6 to play; Circle drops back to aiming.
    if (pad.pressed & PSX_BIT_CROSS) {
        g_cue_stroke.set(STROKE_SHOOT);
        game_set_state(GAME_STATE_6);
    }
    if (pad.pressed & PSX_BIT_CIRCLE)
        game_set_state(GAME_STATE_AIM);
    power_gauge_update(g_player);
}

void player_turn_update()
{
    // A ready ball-in-hand technique is spent on the first frame of a human turn. The switch below
    // then runs GAME_STATE_9 in the same frame, so cue_ball_place(1) starts at once. The
    // computer's turns never check it.
    if (tech_ready(TECH_BALL_IN_HAND)) {
        tech_use(TECH_BALL_IN_HAND);
        g_shot_result = SHOT_BALL_IN_HAND;
        game_set_state(GAME_STATE_9);
        camera_set_view(VIEW_SIDE, &g_camera_target);
        g_camera_follows_aim = 1;
    }
    // The pad is indexed by the current slot, so each human uses their own controller.
    const PadState& pad = g_pads[g_current_player];
    switch (g_game_state) {
    case GAME_STATE_SET_START:
        // A true return from cue_ball_place means the ball is set down, and aiming begins.
        if (cue_ball_place(0))
            aim_at_target();
        break;
    case GAME_STATE_9:
        if (cue_ball_place(1))
            aim_at_target();
        break;
    case GAME_STATE_AIM:
        aim_state(pad);
        break;
    case GAME_STATE_LOOK:
        look_state(pad);
        break;
    case GAME_STATE_POWER:
        power_state(pad);
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ the frame

void match_update()
{
    // Pocket.cpp's pocket_update handles the set-end and match-end states that rolling_state
    // enters.
    if (g_game_state > GAME_STATE_SCORE) {
        if (g_settings.mode == GAME_TYPE_POOL_CONTEST)
            contest_update();
        else
            pocket_update();
        return;
    }
    switch (g_game_state) {
    case GAME_STATE_0:
        set_start();
        break;
    case GAME_STATE_PLAY:
        match_turn_start(g_settings.players);
        break;
    case GAME_STATE_6:
        stroke_state();
        break;
    case GAME_STATE_7:
        rolling_state();
        break;
    case GAME_STATE_8:
        notice_state();
        break;
    case GAME_STATE_SCORE:
        score_state();
        break;
    case GAME_STATE_10:
        next_player_state();
        break;
    default:
        // Aiming, looking, power, set start and table work are the states that reach the per-side
        // handlers.
        if (g_current_player == PLAYER_COMPUTER)
            cpu_turn_update();
        else
            player_turn_update();
        break;
    }
}
