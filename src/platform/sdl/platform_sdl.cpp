/*
 * Runs the program's one SDL window and its OpenGL 3.3 context. platform_init sets hints, starts
 * video, creates the window hidden, loads g_gl, places and shows the window and starts frame
 * pacing; platform_shutdown undoes it. Each frame the caller runs platform_pump, which hands every
 * event to the message hook before tracking quit, close and drops and moving a dragged window.
 * Later in the frame platform_present swaps and, when paced, waits for the FramePacer's next due
 * time. The window mode in s_config steers placement, the splash hit test and drags. Opening a
 * file tries the desktop chooser, and otherwise an in-window browser loop.
 */
#include "platform/sdl/platform_sdl.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <thread>

#include "platform/file_dialog.h"
#include "platform/sdl/gl.h"

static SDL_Window* s_window;
static SDL_GLContext s_context;
static PlatformConfig s_config;
static int s_swap_interval;  // the interval last set, -1 before the first present
static PlatformMessageHook s_hook;
static PlatformFileBrowserFrame s_browser_frame;
static FileBrowser s_browser;
// Set by a quit event or a window close; platform_pump returns its negation, and only
// platform_init clears it.
static int s_quit;
// s_dropped keeps the last accepted dropped path until platform_take_dropped_file clears this
// flag; a newer drop overwrites one not yet taken.
static int s_has_dropped;
static char s_dropped[FILE_DIALOG_PATH_MAX];
static int s_drop_open;   // between the start and the end of one drop
static int s_drop_taken;  // that drop's first file has been seen
static FramePacer s_pacer;
static int s_paced;  // presents wait for the next 60 Hz frame
// Set by platform_set_drag_area, empty when its width or height is not positive; the splash hit
// test passes it to window_splash_hit.
static PlatformRect s_drag_area;
// 1 from platform_begin_window_drag until follow_drag finds the left button released.
static int s_dragging;
static SDL_Point s_drag_mouse;   // pointer position when the drag began
static SDL_Point s_drag_window;  // window position when the drag began

// FramePacer works in these raw ticks, with the counter's frequency given when it starts.
static int64_t counter_now()
{
    return (int64_t)SDL_GetPerformanceCounter();
}

static PlatformRect rect_of(const SDL_Rect& rect)
{
    return PlatformRect{rect.x, rect.y, rect.w, rect.h};
}

// Window coordinates to pixels; they differ only where the desktop scales
// windows itself.
static SDL_Point to_pixels(SDL_Point point)
{
    int w, h, pixel_w, pixel_h;
    SDL_GetWindowSize(s_window, &w, &h);
    SDL_GL_GetDrawableSize(s_window, &pixel_w, &pixel_h);
    // A zero window size would divide by zero below, so the point is then returned unchanged.
    if (w <= 0 || h <= 0)
        return point;
    // Example: a 800x600 window with a 1600x1200 drawable maps (100, 50) to (200, 100).
    return SDL_Point{point.x * pixel_w / w, point.y * pixel_h / h};
}

static SDL_HitTestResult SDLCALL hit_test(SDL_Window*, const SDL_Point* area, void*)
{
    // Indexed by window_splash_hit's result, so this order must stay in step with the numbers that
    // function returns.
    static const SDL_HitTestResult RESULTS[] = {
        SDL_HITTEST_NORMAL,           SDL_HITTEST_DRAGGABLE,         SDL_HITTEST_RESIZE_TOPLEFT,
        SDL_HITTEST_RESIZE_TOPRIGHT,  SDL_HITTEST_RESIZE_BOTTOMLEFT, SDL_HITTEST_RESIZE_BOTTOMRIGHT,
        SDL_HITTEST_RESIZE_LEFT,      SDL_HITTEST_RESIZE_RIGHT,      SDL_HITTEST_RESIZE_TOP,
        SDL_HITTEST_RESIZE_BOTTOM,
    };
    // Only the splash window, created borderless, gets drag and resize areas of its own.
    if (s_config.window_mode != WINDOW_MODE_SPLASH)
        return SDL_HITTEST_NORMAL;
    int width, height;
    platform_client_size(&width, &height);
    // Converted so the point is in the same pixels as the drawable size from platform_client_size.
    SDL_Point point = to_pixels(*area);
    return RESULTS[window_splash_hit(width, height, point.x, point.y, platform_dpi_scale(), s_drag_area)];
}

// The frame a framed window gets, known once the desktop has framed it.
static PlatformFrame frame_size()
{
    PlatformFrame frame = {};
    // If SDL cannot report the borders, the frame counts as zero on every side.
    if (SDL_GetWindowBordersSize(s_window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        frame = PlatformFrame{};
    return frame;
}

static void place_window()
{
    int display = SDL_GetWindowDisplayIndex(s_window);
    SDL_Rect bounds = {0, 0, s_config.width, s_config.height};
    SDL_Rect usable;
    SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds);
    // The usable area falls back to the whole display when SDL cannot report it.
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0)
        usable = bounds;
    // Borderless mode is desktop fullscreen: no placement is computed and SDL sets size and
    // position.
    if (s_config.window_mode == WINDOW_MODE_BORDERLESS) {
        SDL_SetWindowFullscreen(s_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Leaves fullscreen first, so a switch away from borderless gets a normal window before it is
    // sized.
    SDL_SetWindowFullscreen(s_window, 0);
    SDL_SetWindowBordered(s_window, s_config.window_mode == WINDOW_MODE_SPLASH ? SDL_FALSE : SDL_TRUE);
    WindowPlacement placement =
        window_place(&s_config, platform_dpi_scale(), rect_of(bounds), rect_of(usable), frame_size());
    // Resizable in every windowed mode; the splash window resizes through its hit-test areas.
    SDL_SetWindowResizable(s_window, SDL_TRUE);
    // Minimums of zero or less are raised to 1.
    SDL_SetWindowMinimumSize(s_window, placement.min_width > 0 ? placement.min_width : 1,
                             placement.min_height > 0 ? placement.min_height : 1);
    SDL_SetWindowSize(s_window, placement.client.w, placement.client.h);
    SDL_SetWindowPosition(s_window, placement.client.x, placement.client.y);
}

static void show_error(const char* text)
{
    platform_message(WINDOW_TITLE, text);
}

// Window creation and the context, after the video subsystem is up.
static int open_window()
{
    // These attributes must be set before SDL_CreateWindow, since they choose the window's pixel
    // format and the context it can get.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // No alpha channel: with one, compositors may show the desktop through
    // pixels the UI leaves translucent.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    int width = s_config.width > 0 ? s_config.width : 1;
    int height = s_config.height > 0 ? s_config.height : 1;
    // Created hidden so it can be placed and sized before first showing; platform_init shows it
    // after place_window.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    if (s_config.window_mode == WINDOW_MODE_SPLASH)
        flags |= SDL_WINDOW_BORDERLESS;
    s_window = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    if (!s_window) {
        show_error("Could not open the window.");
        return 0;
    }
    s_context = SDL_GL_CreateContext(s_window);
    // On any failure the window, and perhaps the context, stay set; platform_init's call to
    // platform_shutdown releases them and empties g_gl.
    if (!s_context || SDL_GL_MakeCurrent(s_window, s_context) != 0 || !platform_gl_load()) {
        show_error("Could not start OpenGL 3.3.");
        return 0;
    }
    return 1;
}

// The offscreen and dummy drivers show nothing: no one watches their frames
// at a steady rate.
static bool headless_driver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
}

int platform_init(const PlatformConfig* config)
{
    // Kept by copy; later changes arrive only through platform_apply_config.
    s_config = *config;
    s_quit = 0;
    s_has_dropped = 0;
    s_drop_open = 0;
    // The desktop groups and names windows by their class.
    setenv("SDL_VIDEO_X11_WMCLASS", WINDOW_CLASS, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", WINDOW_CLASS, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, WINDOW_TITLE);
    // A click that activates the window also reaches the launcher.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        show_error("Could not open the window.");
        return 0;
    }
    if (!open_window()) {
        platform_shutdown();
        return 0;
    }
    SDL_SetWindowHitTest(s_window, hit_test, nullptr);  // fails harmlessly where unsupported
    place_window();
    SDL_ShowWindow(s_window);
    // -1 matches neither interval, so the first present always sets the swap interval.
    s_swap_interval = -1;
    frame_pacer_start(&s_pacer, (int64_t)SDL_GetPerformanceFrequency(), counter_now());
    // Headless drivers are never paced, so their frames run as fast as the program makes them.
    s_paced = !headless_driver();
    return 1;
}

void platform_shutdown()
{
    // Works after a partial platform_init: each handle is released only if it was made, and g_gl
    // is emptied because its pointers belong to the destroyed context.
    if (s_context)
        SDL_GL_DeleteContext(s_context);
    if (s_window)
        SDL_DestroyWindow(s_window);
    s_context = nullptr;
    s_window = nullptr;
    g_gl = PlatformGl{};
    s_dragging = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void platform_apply_config(const PlatformConfig* config)
{
    PlatformConfig previous = s_config;
    s_config = *config;
    // Re-placed only once the window exists and only when window_needs_placing finds a change that
    // calls for it.
    if (s_window && window_needs_placing(&previous, config))
        place_window();
}

static void take_dropped_file(const char* file)
{
    // Within one drop only the first file counts; a file arriving outside a begin/complete pair is
    // always taken.
    if (s_drop_open && s_drop_taken)
        return;
    // Marked before the length test, so a first file too long to keep still uses up its drop:
    // later files of that drop are ignored.
    s_drop_taken = 1;
    // A path that does not fit would name another file: it is ignored.
    size_t length = file ? strlen(file) : sizeof s_dropped;
    if (length >= sizeof s_dropped)
        return;
    memcpy(s_dropped, file, length + 1);
    s_has_dropped = 1;
}

static void handle_event(const SDL_Event* event)
{
    switch (event->type) {
    case SDL_QUIT:
        s_quit = 1;
        break;
    case SDL_WINDOWEVENT:
        if (event->window.event == SDL_WINDOWEVENT_CLOSE) {
            s_quit = 1;
            // Hidden at once; the caller learns of the quit when platform_pump returns 0.
            SDL_HideWindow(s_window);
        }
        break;
    case SDL_DROPBEGIN:
        s_drop_open = 1;
        s_drop_taken = 0;
        break;
    case SDL_DROPFILE:
        take_dropped_file(event->drop.file);
        break;
    case SDL_DROPCOMPLETE:
        s_drop_open = 0;
        break;
    }
}

// Moves the window after the pointer while a drag that began in
// platform_begin_window_drag lasts.
static void follow_drag()
{
    if (!s_dragging)
        return;
    SDL_Point mouse;
    // The drag ends on the first pump that finds the left button up. Example: window at (100,
    // 100), drag begun with the pointer at (500, 300), pointer now at (520, 310): the window moves
    // to (120, 110).
    if (!(SDL_GetGlobalMouseState(&mouse.x, &mouse.y) & SDL_BUTTON_LMASK)) {
        s_dragging = 0;
        return;
    }
    SDL_SetWindowPosition(s_window, s_drag_window.x + mouse.x - s_drag_mouse.x,
                          s_drag_window.y + mouse.y - s_drag_mouse.y);
}

int platform_pump()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The hook sees every event before this file handles it.
        if (s_hook)
            s_hook(&event);
        handle_event(&event);
        // SDL allocates the drop's string; it is freed after both the hook and handle_event, so
        // neither may keep the pointer.
        if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT)
            SDL_free(event.drop.file);
    }
    follow_drag();
    return !s_quit;
}

void platform_clear(uint32_t rgb)
{
    if (!s_window)
        return;
    int width, height;
    platform_client_size(&width, &height);
    // Draws to the window's own framebuffer with scissoring off, so the clear covers the whole
    // client area whatever earlier drawing left bound.
    g_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    g_gl.Disable(GL_SCISSOR_TEST);
    g_gl.Viewport(0, 0, width, height);
    // Example: 0x3366CC gives red 51/255 = 0.2, green 102/255 = 0.4, blue 204/255 = 0.8.
    g_gl.ClearColor((float)((rgb >> 16) & 0xFF) / 255.0f, (float)((rgb >> 8) & 0xFF) / 255.0f,
                    (float)(rgb & 0xFF) / 255.0f, 1.0f);
    g_gl.Clear(GL_COLOR_BUFFER_BIT);
}

// Sleeps until a millisecond before `due`, then spins up to it: sleeping
// alone wakes too late too often for evenly spaced frames.
static void wait_until(int64_t due)
{
    // Ticks become nanoseconds by the counter frequency: 50,000 ticks at 10,000,000 per second
    // sleep 5,000,000 ns, or 5 ms.
    int64_t sleep_ticks = frame_pacer_sleep_ticks(&s_pacer, due, counter_now());
    if (sleep_ticks > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(sleep_ticks * 1000000000 / s_pacer.freq));
    while (counter_now() < due) {
    }
}

void platform_present()
{
    if (!s_window)
        return;
    int interval = s_config.vsync ? 1 : 0;
    // The swap interval is set only when vsync changes, not on every present.
    if (interval != s_swap_interval) {
        SDL_GL_SetSwapInterval(interval);
        s_swap_interval = interval;
    }
    SDL_GL_SwapWindow(s_window);
    if (s_paced)
        wait_until(frame_pacer_advance(&s_pacer, counter_now()));
}

void platform_set_paced(int paced)
{
    // Resuming pacing restarts the pacer from the present time rather than from its old schedule.
    if (paced && !s_paced)
        frame_pacer_start(&s_pacer, (int64_t)SDL_GetPerformanceFrequency(), counter_now());
    s_paced = paced != 0;
}

int platform_paced()
{
    return s_paced;
}

// Turns the rows of `rgba` upside down, in place.
static void flip_rows(uint8_t* rgba, int width, int height)
{
    // Four bytes a pixel, as in the GL_RGBA, GL_UNSIGNED_BYTE read. With a height of 5, rows 0 and
    // 4 and rows 1 and 3 swap; row 2 stays.
    size_t row = (size_t)width * 4;
    for (int y = 0; y < height / 2; y++) {
        uint8_t* top = rgba + (size_t)y * row;
        uint8_t* bottom = rgba + (size_t)(height - 1 - y) * row;
        for (size_t i = 0; i < row; i++) {
            uint8_t swap = top[i];
            top[i] = bottom[i];
            bottom[i] = swap;
        }
    }
}

int platform_read_pixels(uint8_t* rgba, int size, int* width, int* height)
{
    int w, h;
    platform_client_size(&w, &h);
    // The buffer must hold w*h*4 bytes; the product is taken in 64 bits so the test cannot
    // overflow. The back buffer is read, so this belongs before platform_present.
    if (!s_window || w <= 0 || h <= 0 || (int64_t)w * h * 4 > size)
        return 0;
    g_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    g_gl.ReadBuffer(GL_BACK);
    // Rows of width*4 bytes are always a multiple of 4, so this alignment adds no padding.
    g_gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    g_gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // OpenGL's rows run from the bottom up.
    flip_rows(rgba, w, h);
    *width = w;
    *height = h;
    return 1;
}

void platform_client_size(int* width, int* height)
{
    *width = 0;
    *height = 0;
    // 0x0 without a window, which the size checks of the callers rely on.
    if (s_window)
        SDL_GL_GetDrawableSize(s_window, width, height);
}

int platform_minimized()
{
    return s_window && (SDL_GetWindowFlags(s_window) & SDL_WINDOW_MINIMIZED) ? 1 : 0;
}

int platform_work_area(int* width, int* height, float* scale)
{
    // Usable before a window exists; SDL counts subsystem starts, so the quit below keeps an open
    // window's video running.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 0;
    SDL_Rect area;
    // Only display 0 is asked; width and height are left alone when unknown, while scale is always
    // written.
    int known = SDL_GetDisplayUsableBounds(0, &area) == 0;
    if (known) {
        *width = area.w;
        *height = area.h;
    }
    float dpi = 0;
    // A failed DPI query passes 0 to window_scale_from_dpi.
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0)
        dpi = 0;
    *scale = window_scale_from_dpi(dpi);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return known;
}

uint32_t platform_ticks_ms()
{
    return SDL_GetTicks();
}

float platform_dpi_scale()
{
    float dpi;
    int display = s_window ? SDL_GetWindowDisplayIndex(s_window) : -1;
    // 1.0 without a window or without a DPI reading.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0)
        return 1.0f;
    return window_scale_from_dpi(dpi);
}

SDL_Window* platform_window()
{
    return s_window;
}

void* platform_gl_context()
{
    return s_context;
}

void platform_set_message_hook(PlatformMessageHook hook)
{
    s_hook = hook;
}

void platform_set_drag_area(int x, int y, int w, int h)
{
    s_drag_area = w > 0 && h > 0 ? PlatformRect{x, y, w, h} : PlatformRect{};
}

void platform_begin_window_drag()
{
    // Borderless fullscreen windows are never dragged.
    if (!s_window || s_config.window_mode == WINDOW_MODE_BORDERLESS)
        return;
    SDL_GetGlobalMouseState(&s_drag_mouse.x, &s_drag_mouse.y);
    SDL_GetWindowPosition(s_window, &s_drag_window.x, &s_drag_window.y);
    s_dragging = 1;
}

void platform_minimize()
{
    if (s_window)
        SDL_MinimizeWindow(s_window);
}

void platform_message(const char* title, const char* text)
{
    // Falls back to stderr when no message box can be shown.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, s_window) != 0)
        fprintf(stderr, "%s: %s\n", title, text);
}

int platform_take_dropped_file(char* path, int size)
{
    if (!s_has_dropped)
        return 0;
    s_has_dropped = 0;
    size_t length = strlen(s_dropped);
    // The drop is consumed even when it does not fit: a path of 4 characters needs a size of at
    // least 5, or it is lost and 0 returned.
    if (length >= (size_t)size)
        return 0;
    memcpy(path, s_dropped, length + 1);
    return 1;
}

void platform_set_file_browser(PlatformFileBrowserFrame frame)
{
    s_browser_frame = frame;
}

// The desktop's chooser needs a desktop session the window is part of.
static int on_desktop()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (strcmp(driver, "x11") == 0 || strcmp(driver, "wayland") == 0);
}

// The X11 window number as text, for a chooser to stay above the window.
static const char* parent_window(char* text, int size)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Only X11 gives a window number; otherwise the chooser gets no parent.
    if (!SDL_GetWindowWMInfo(s_window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    snprintf(text, (size_t)size, "%lu", (unsigned long)info.info.x11.window);
    return text;
}

static void keep_window_responsive()
{
    // Passed to the desktop chooser so the window keeps processing its events while the chooser is
    // open; events are queued, not handled.
    SDL_PumpEvents();
}

static int run_file_browser(char* path, int size)
{
    const char* home = getenv("HOME");
    // Starts in the home folder, or at the root when HOME is unset or cannot be opened.
    if (!home || !file_browser_open(&s_browser, home))
        file_browser_open(&s_browser, "/");
    for (;;) {
        // Quitting while browsing ends the browser with no file chosen.
        if (!platform_pump())
            return 0;
        // The frame function returns 0 to keep browsing; any other value ends it, and only a
        // positive one counts as a choice.
        int result = s_browser_frame(&s_browser, path, size);
        platform_present();
        if (result)
            return result > 0;
    }
}

int platform_open_file_dialog(char* path, int size)
{
    if (s_window && on_desktop()) {
        // 32 bytes hold any unsigned long in decimal.
        char parent[32];
        int result = file_dialog_desktop(parent_window(parent, (int)sizeof parent), keep_window_responsive, path, size);
        // Clicks and keys that reached the window behind the chooser are stale.
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
        // A negative result falls through to the in-window browser.
        if (result >= 0)
            return result;
    }
    // Without a registered browser frame there is nothing to fall back on, so 0 is returned.
    if (!s_window || !s_browser_frame)
        return 0;
    return run_file_browser(path, size);
}
