// The program: start-up, the launcher loop, runs of the game and the frame
// hook that presents each vertical blank's picture.

#include <imgui/imgui.h>

#include <algorithm>
#include <atomic>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "disc/disc.h"
#include "launcher/settings.h"
#include "launcher/ui/controls.h"
#include "launcher/ui/launcher.h"
#include "launcher/ui/ui.h"
#include "main_pc/crash.h"
#include "main_pc/dev_aids.h"
#include "main_pc/frame_logic.h"
#include "main_pc/game_entry.h"
#include "main_pc/program/host.h"
#include "platform/input.h"
#include "platform/sdl/audio_sdl.h"
#include "platform/sdl/platform_sdl.h"
#include "psx/balls.h"
#include "psx/gpu.h"
#include "psx/libetc.h"
#include "psx/libmcrd.h"
#include "psx/libsnd.h"
#include "psx/log.h"
#include "psx/system.h"

enum {
    SKIP_SHOW_MS = 100,
    HINT_FRAMES = 240,
    ENV_LEAVE_MAX = 15,
};

static const uint32_t LAUNCHER_CLEAR = 0x0D1712;
static const char* const PROGRAM_TITLE = "Corvane Pool";

// The host's state; host_main starts it afresh, run_game the run's part.
struct HostState {
    bool quit;
    // One run.
    int frame;
    uint32_t paused_ms;  // time spent in the in-game settings
    FastForward ff;
    uint32_t skip_shown;  // when a skipped stretch last showed a frame
    int skip_draw;        // frames left of fast forward's drawn pair
    bool stop_run;        // the in-game settings saw the window close
    int leave_frame;      // CV_LEAVE, or -1
    const char* script;   // CV_INPUT, or null
    const char* dumps;    // CV_VRAM_DUMP, or null
    GameView view;        // the game as the latest vertical blank found it
    // Edges of the keys and buttons the host reacts to.
    bool esc_was_down;
    bool circle_was_down;
    bool settings_key_was_down;
};

static HostState s_host;
// Also read by the audio thread.
static std::atomic<int> s_skipping;

// Environment variables: "present" ones, and CV_LEAVE's frame number. A
// value longer than its limit counts as not set.
static bool env_present(const char* name)
{
    return getenv(name) != nullptr;
}

static int read_leave_frame()
{
    const char* value = getenv("CV_LEAVE");
    if (!value)
        return -1;
    if (strlen(value) > ENV_LEAVE_MAX) {
        psx_log("CV_LEAVE is longer than %d characters: ignored", ENV_LEAVE_MAX);
        return -1;
    }
    return atoi(value);
}

// The player's console button word, with player 1's scripted buttons.
static int raw_pad(int port)
{
    int word = controls_psx_buttons(port);
    if (port != 0 || !s_host.script)
        return word;
    return dev_script_word(word, dev_script_buttons(s_host.script, s_host.frame));
}

// The pad reader: Triangle stays hidden from the game while the press that
// toggled fast forward is held.
static int read_pad(int port)
{
    int word = raw_pad(port);
    if (word > 0 && s_host.ff.hold)
        word &= ~PSX_BIT_TRIANGLE;
    return word;
}

static void sound_sink(const int16_t* samples, int frames)
{
    if (s_skipping.load())
        return;
    audio_submit(samples, frames);
    dev_wav_append(samples, frames);
}

static void sound_stream(int16_t* samples, int frames)
{
    psx_sound_frame(samples);
    if (s_skipping.load())
        memset(samples, 0, (size_t)frames * 4);
}

static void draw_picture(int w, int h)
{
    int pw = 0, ph = 0;
    const uint32_t* rgba = gpu_display_rgba(&pw, &ph);
    if (!rgba)
        return;
    ui_video_update(rgba, pw, ph);
    PictureRect r = host_picture_rect(w, h, g_settings_pc.aspect);
    ui_draw_video(ImGui::GetBackgroundDrawList(), ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), g_settings_pc.video_filter,
                  gpu_display_width(), gpu_display_lines());
}

static void apply_game_settings()
{
    if (env_present("CV_NATIVE")) {
        gpu_set_enhancements(1, 0, 0);
        balls_set_smooth(0);
    } else {
        balls_set_smooth(g_settings_pc.smooth_balls);
        gpu_set_enhancements(g_settings_pc.internal_scale, g_settings_pc.precise_vertices,
                             g_settings_pc.texture_filtering);
    }
    psx_set_sound_volumes(g_settings_pc.volume_master, g_settings_pc.volume_music, g_settings_pc.volume_effects);
}

// On the title screen a new Esc press quits, and so does a new Circle press
// unless the hidden button sequence expects Circle next.
static bool title_screen_quit()
{
    HostState& h = s_host;
    bool esc = input_key_down(VK_ESCAPE);
    int word = raw_pad(0);
    bool circle = word > 0 && (word & PSX_BIT_CIRCLE);
    bool quit = false;
    if (game_view_title_screen(h.view)) {
        bool circle_in_sequence = game_view_cheat_next_button(h.view) == PSX_BIT_CIRCLE;
        quit = (esc && !h.esc_was_down) || (circle && !h.circle_was_down && !circle_in_sequence);
    }
    h.esc_was_down = esc;
    h.circle_was_down = circle;
    return quit;
}

static void fast_forward_update()
{
    int p1 = raw_pad(0), p2 = controls_psx_buttons(1);
    bool triangle = (p1 > 0 && (p1 & PSX_BIT_TRIANGLE)) || (p2 > 0 && (p2 & PSX_BIT_TRIANGLE));
    const GameView& view = s_host.view;
    int kind = host_skip_kind(g_settings_pc.cpu_fast_forward, view.overlay, view.game_state, view.player,
                              view.lag_state);
    if (fast_forward_step(&s_host.ff, triangle, kind))
        psx_log("fast forward %s at frame %d (state %d, player %d)", s_host.ff.on ? "on" : "off", s_host.frame,
                (int)view.game_state, (int)view.player);
}

static void show_black()
{
    platform_clear(0);
    platform_present();
    s_host.skip_shown = platform_ticks_ms();
}

// A frame that is run but not shown.
static int skipped_frame(int skip_frames)
{
    g_psx_skip_frames = skip_frames;
    gpu_skip_frame();
    s_host.frame++;
    return !input_key_down(VK_ESCAPE);
}

static void draw_overlay_texts(int w, int h)
{
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    float font = ImGui::GetFontSize();
    if (s_host.ff.on) {
        const char* text = s_host.ff.kind == SKIP_COMPUTER ? ">>  Skipping the computer's turn  (Triangle: stop)"
                                                      : ">>  Skipping until the balls stop  (Triangle: stop)";
        float size = 1.6f * font;
        ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0, text);
        draw->AddText(ImGui::GetFont(), size, ImVec2((float)w - 20 - extent.x, 14), 0xD2FFFFFF, text);
    }
    if (game_view_title_screen(s_host.view)) {
        const char* text = "B / Esc: quit    F1 / Select+Start: settings";
        float size = 1.15f * font;
        ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0, text);
        ImVec2 at(((float)w - extent.x) / 2, (float)h - 34);
        draw->AddText(ImGui::GetFont(), size, ImVec2(at.x + 1, at.y + 1), 0xAA000000, text);
        draw->AddText(ImGui::GetFont(), size, at, 0xC8FFFFFF, text);
    } else if (s_host.frame < HINT_FRAMES) {
        draw->AddText(ImVec2(12, 10), 0x96FFFFFF, "Esc: back to the launcher    F1 / Select+Start: settings");
    }
}

static bool settings_key_down()
{
    int word = read_pad(0);
    return input_key_down(VK_F1) || (word > 0 && (word & PSX_BIT_SELECT) && (word & PSX_BIT_START));
}

// Pumps, polls and presents until Esc is released, so that the Esc that
// closed something does not also act on what comes next. Each pass is an
// empty UI frame too: the UI then sees Esc go up, and a new press right
// after the release counts as a press.
static void wait_for_esc_release()
{
    while (input_key_down(VK_ESCAPE)) {
        if (!platform_pump()) {
            s_host.quit = true;
            return;
        }
        input_poll();
        platform_clear(0);
        ui_begin_frame();
        ui_end_frame();
        platform_present();
    }
}

// The in-game settings over the paused game.
static void game_settings()
{
    uint32_t start = platform_ticks_ms();
    bool esc_was_down = input_key_down(VK_ESCAPE);
    bool key_was_down = true;
    for (bool first = true;; first = false) {
        if (!platform_pump()) {
            s_host.quit = true;
            s_host.stop_run = true;
            break;
        }
        input_poll();
        bool esc = input_key_down(VK_ESCAPE), key = settings_key_down();
        bool close = (esc && !esc_was_down && !settings_capturing()) || (key && !key_was_down);
        esc_was_down = esc;
        key_was_down = key;
        int w, h;
        platform_client_size(&w, &h);
        platform_clear(0);
        ui_begin_frame();
        draw_picture(w, h);
        ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2((float)w, (float)h), 0x96000000);
        float dpi = platform_dpi_scale();
        ImVec2 size(std::min((float)w - 32, 760 * dpi), std::min((float)h - 32, 560 * dpi));
        ImGui::SetNextWindowSize(size);
        ImGui::SetNextWindowPos(ImVec2((float)w / 2, (float)h / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        if (first)
            ImGui::SetNextWindowFocus();
        ImGui::Begin("Settings (the game is paused)", nullptr,
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoSavedSettings);
        bool open = settings_screen() != 0;
        ImGui::End();
        ui_end_frame();
        platform_present();
        apply_game_settings();
        if (close || !open)
            break;
    }
    settings_save();
    s_host.paused_ms += platform_ticks_ms() - start;
    if (!s_host.quit)
        wait_for_esc_release();
}

// A frame that is run but not shown while fast forward or the intro skip
// is on; -1 when the frame is to be shown.
static int skip_frame(bool intro)
{
    HostState& h = s_host;
    if (intro && !h.ff.on) {
        if (platform_ticks_ms() - h.skip_shown >= SKIP_SHOW_MS)
            show_black();
        return skipped_frame(1);
    }
    if (!h.ff.on)
        return -1;
    if (h.skip_draw > 0) {
        if (--h.skip_draw > 0)
            return skipped_frame(0);
        h.skip_shown = platform_ticks_ms();
        return -1;
    }
    if (platform_ticks_ms() - h.skip_shown >= SKIP_SHOW_MS) {
        h.skip_draw = 2;
        return skipped_frame(0);
    }
    return skipped_frame(1);
}

// The video memory and the displayed picture at the frames CV_VRAM_DUMP
// lists, into the current folder.
static void dump_frame()
{
    int frame = s_host.frame;
    if (!s_host.dumps || !dev_frame_listed(s_host.dumps, frame))
        return;
    char name[32];
    snprintf(name, sizeof name, "vram_%d.bmp", frame);
    gpu_debug_dump(name);
    int w = 0, h = 0;
    const uint32_t* rgba = gpu_display_rgba(&w, &h);
    snprintf(name, sizeof name, "shot_%d.bmp", frame);
    if (rgba)
        dev_write_bmp(name, rgba, w, h);
}

static void show_frame()
{
    int w, h;
    platform_client_size(&w, &h);
    platform_clear(0);
    ui_begin_frame();
    draw_picture(w, h);
    dump_frame();
    draw_overlay_texts(w, h);
    s_host.frame++;
    ui_end_frame();
    platform_present();
}

// The frame hook: once per vertical blank.
static int game_frame()
{
    HostState& h = s_host;
    if (!platform_pump()) {
        h.quit = true;
        return 0;
    }
    input_poll();
    game_view_read(&h.view);
    if (title_screen_quit()) {
        h.quit = true;
        return 0;
    }
    fast_forward_update();
    bool intro = g_settings_pc.skip_intro && game_view_intro(h.view);
    s_skipping.store(h.ff.on || intro);
    g_psx_skip_frames = 0;
    int skipped = skip_frame(intro);
    if (skipped >= 0)
        return skipped;
    show_frame();
    bool key = settings_key_down();
    if (key && !h.settings_key_was_down)
        game_settings();
    h.settings_key_was_down = key;
    if (h.stop_run)
        return 0;
    if (h.leave_frame >= 0 && h.frame >= h.leave_frame)
        return 0;
    return !input_key_down(VK_ESCAPE);
}

static void apply_window(int width, int height, int mode)
{
    PlatformConfig config = {width, height, mode, mode == WINDOW_MODE_SPLASH ? 1 : g_settings_pc.vsync};
    platform_apply_config(&config);
}

static void run_game()
{
    if (!disc_open(g_settings_pc.disc_path)) {
        platform_message(PROGRAM_TITLE, "The disc cannot be read.");
        return;
    }
    settings_save();
    launcher_set_in_game(1);
    apply_window(g_settings_pc.window_width, g_settings_pc.window_height, g_settings_pc.window_mode);
    HostState& h = s_host;
    h.frame = 0;
    h.ff = FastForward{};
    h.skip_draw = 0;
    h.stop_run = false;
    h.leave_frame = read_leave_frame();
    h.script = dev_env("CV_INPUT", DEV_SCRIPT_MAX);
    h.dumps = dev_env("CV_VRAM_DUMP", DEV_DUMP_LIST_MAX);
    h.view = GameView{};
    const char* wav = dev_env("CV_WAV_DUMP", DEV_WAV_PATH_MAX);
    if (wav)
        dev_wav_open(wav);
    bool device = false;
    if (!env_present("CV_MUTE")) {
        device = audio_init() != 0;
        if (!device)
            psx_log("no sound device");
    }
    psx_set_audio_sink(sound_sink);
    // A recording takes every frame on the game thread, through the sink.
    psx_set_sound_realtime(device && !dev_wav_recording() && audio_stream_start(sound_stream, PSX_SOUND_FRAME_PAIRS));
    psx_set_memcard_path(g_settings_pc.memcard_path);
    apply_game_settings();
    uint32_t start = platform_ticks_ms();
    h.paused_ms = 0;
    psx_run_game(game_entry, game_frame);
    bool native = env_present("CV_NATIVE");
    char line[160];
    host_stats_line(line, sizeof line, h.frame, platform_ticks_ms() - start, h.paused_ms,
                    native ? 1 : g_settings_pc.internal_scale, !native && g_settings_pc.precise_vertices);
    psx_log("%s", line);
    audio_stream_stop();
    audio_stop();
    dev_wav_close();
    s_skipping.store(0);
    if (!h.quit)
        wait_for_esc_release();
    launcher_set_in_game(0);
    if (!h.quit)
        apply_window(g_settings_pc.launcher_width, g_settings_pc.launcher_height, WINDOW_MODE_SPLASH);
}

static void remember_launcher_size()
{
    if (platform_minimized())
        return;
    int w, h;
    platform_client_size(&w, &h);
    if (w > 0 && h > 0)
        host_launcher_size(w, h, platform_dpi_scale(), &g_settings_pc.launcher_width, &g_settings_pc.launcher_height);
}

static void launcher_loop()
{
    while (!s_host.quit && platform_pump()) {
        input_poll();
        platform_clear(LAUNCHER_CLEAR);
        ui_begin_frame();
        int action = launcher_frame();
        ui_end_frame();
        platform_present();
        remember_launcher_size();
        if (action == LAUNCHER_PLAY) {
            settings_save();
            run_game();
        } else if (action == LAUNCHER_QUIT) {
            break;
        }
    }
}

// A stored launcher size too small, beyond any window or larger than the
// screen's work area would keep the launcher from opening usefully.
static bool launcher_size_fits(int width, int height)
{
    int area_w = 0, area_h = 0;
    float scale = 1;
    platform_work_area(&area_w, &area_h, &scale);
    return host_launcher_size_fits(width, height, scale, area_w, area_h);
}

// A disc named relative to the current folder is chosen by its full path, so
// that the choice kept in the settings holds wherever the program starts.
static void choose_disc_from_command_line(const char* path)
{
    char* full = realpath(path, nullptr);
    launcher_choose_disc(full ? full : path);
    free(full);
}

static void print_usage()
{
    printf("usage: corvane_pool [--disc PATH]\n"
           "  --disc PATH   a disc image (.cue, .bin, .iso, .chd) to check and choose, as if dropped\n"
           "                on the window\n"
           "  --help        this text\n"
           "environment:\n"
           "  CV_AUTOSTART  start the chosen disc at once\n"
           "  CV_MUTE       use no sound device\n"
           "  CV_NATIVE     the console's own resolution, no enhancements\n"
           "  CV_LEAVE=N    end each run at frame N\n"
           "  CV_INPUT=SCRIPT\n"
           "                player 1's buttons by frame, e.g. 120:start,300-310:cross (a button\n"
           "                without a range is held six frames)\n"
           "  CV_WAV_DUMP=PATH\n"
           "                record the game's sound to this WAV file\n"
           "  CV_VRAM_DUMP=N,N...\n"
           "                at these frames write vram_N.bmp and shot_N.bmp (the video memory\n"
           "                and the picture) into the current folder\n"
           "files:\n"
           "  settings.ini        in $XDG_CONFIG_HOME/corvane-pool/ (by default ~/.config/corvane-pool/)\n"
           "  corvane_pool.log    in $XDG_DATA_HOME/corvane-pool/ (by default ~/.local/share/corvane-pool/)\n"
           "  saves/memcard1.mcd  the memory card, in the log's folder; a relative card path in the\n"
           "                      settings starts from there\n"
           "  A settings.ini beside the program makes it portable: these files then stay beside it.\n");
}

int host_main(int argc, char** argv)
{
    const char* disc = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--disc") == 0 && i + 1 < argc) {
            disc = argv[++i];
        } else {
            print_usage();
            return strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    s_host = HostState{};
    s_host.leave_frame = -1;
    crash_install();
    if (!psx_system_init()) {
        platform_message(PROGRAM_TITLE, "The PS1 memory (0x80000000) could not be reserved.");
        return 1;
    }
    settings_load();
    Settings& s = g_settings_pc;
    if (!launcher_size_fits(s.launcher_width, s.launcher_height)) {
        s.launcher_width = 1000;
        s.launcher_height = 600;
    }
    PlatformConfig config = {s.launcher_width, s.launcher_height, WINDOW_MODE_SPLASH, 1};
    if (!platform_init(&config))
        return 1;
    ui_init();
    launcher_init();
    psx_set_pad_reader(read_pad);
    if (disc)
        choose_disc_from_command_line(disc);
    if (env_present("CV_AUTOSTART") && launcher_disc_playable())
        run_game();
    if (!s_host.quit)
        launcher_loop();
    settings_save();
    audio_shutdown();
    launcher_shutdown();
    ui_shutdown();
    platform_shutdown();
    return 0;
}
