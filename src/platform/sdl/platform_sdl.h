#pragma once

#include <stdint.h>

#include "platform/window_layout.h"

// The program's one window, on SDL2 with an OpenGL 3.3 core context. It
// serves the launcher and the game: three window modes, frames paced to 60 per
// second, events pumped through a hook (the UI layer's), dropped files, an
// open-file dialog, message boxes and the DPI scale. Main thread only.
//
// Headless runs (tests, CI) set SDL_VIDEODRIVER=offscreen: the window then
// exists only in memory, OpenGL renders in software and frames are not
// paced, so that a run goes as fast as the machine allows.

struct SDL_Window;
union SDL_Event;
struct FileBrowser;

#define WINDOW_CLASS "CorvanePoolPC"
#define WINDOW_TITLE "Corvane Pool"

// Sees every event first, inside platform_pump. The window's own events
// (quit, close, dropped files) are acted on afterwards whatever the hook
// does with them.
typedef void (*PlatformMessageHook)(const SDL_Event* event);

// Opens the window and its OpenGL context; a new window has not been asked
// to quit and holds no dropped file. 1 on success; 0 after showing an error
// box ("Could not open the window." or "Could not start OpenGL 3.3.").
int platform_init(const PlatformConfig* config);
// Releases the context and the window; platform_init may be called again.
void platform_shutdown();

// Stores `config` and re-places the window when window_needs_placing says
// so; vsync takes effect at the next present.
void platform_apply_config(const PlatformConfig* config);

// Handles every waiting event; 0 once the program should quit (window closed
// or quit requested; this never clears), else 1.
int platform_pump();

// Binds the window's back buffer with a viewport over the whole client area
// and clears it to 0xRRGGBB.
void platform_clear(uint32_t rgb);

// Shows the back buffer and, when paced, waits until the next frame is due
// (60 per second); with vsync on, the swap also waits for the display's
// refresh.
void platform_present();

// Presents are paced unless the window is headless (SDL's offscreen or
// dummy video driver); platform_init decides anew each time. A test of the
// pacing itself turns it on.
void platform_set_paced(int paced);
int platform_paced();

// Reads the back buffer, before platform_present, as RGBA rows from the top.
// Writes width x height x 4 bytes into `rgba` and the size into *width and
// *height; 0 (and nothing written) when `size` bytes do not hold it.
int platform_read_pixels(uint8_t* rgba, int size, int* width, int* height);

// The client area in pixels.
void platform_client_size(int* width, int* height);
// 1 while the window is minimised.
int platform_minimized();
// The size in pixels of the main display's work area (the screen less the
// desktop's panels) and that display's UI scale (as platform_dpi_scale);
// 0 and nothing written to the size where the system cannot tell. Works
// before platform_init.
int platform_work_area(int* width, int* height, float* scale);
// Milliseconds since the platform layer started; wraps after 49 days.
uint32_t platform_ticks_ms();
// The UI scale of the window's display: its DPI / 96, rounded down to a
// quarter, at least 1; 1.0 where the system cannot tell.
float platform_dpi_scale();

// For the UI layer: the window and its OpenGL context (an SDL_GLContext).
SDL_Window* platform_window();
void* platform_gl_context();

// Installs the event hook, or removes it with null.
void platform_set_message_hook(PlatformMessageHook hook);

// In splash mode the given client rectangle (pixels) moves the window when
// dragged, like a caption; w or h 0 removes it.
void platform_set_drag_area(int x, int y, int w, int h);
// Moves the window with the mouse, from where the pointer is now, while the
// left button stays down (followed in platform_pump). For title areas that
// cannot be declared with platform_set_drag_area beforehand.
void platform_begin_window_drag();
void platform_minimize();

// An information box owned by the window (UTF-8 texts). Where no box can be
// shown (no desktop) the texts go to standard error.
void platform_message(const char* title, const char* text);

// If a file was dropped on the window since the last call, writes its path
// (UTF-8, terminated) and returns 1. Of several files dropped at once only
// the first counts; a path that does not fit in `size` bytes is dropped, not
// shortened.
int platform_take_dropped_file(char* path, int size);

// Draws one frame of the in-window file browser (clearing the window first)
// and acts on the user's input through the file_browser_* calls; the
// platform pumps events before and presents after each call. Returns 0 while
// the browser stays open, 1 when a file was chosen (its path written to
// `path`, at most `size` bytes), -1 when the user cancelled.
typedef int (*PlatformFileBrowserFrame)(FileBrowser* browser, char* path, int size);
void platform_set_file_browser(PlatformFileBrowserFrame frame);

// Lets the user choose a disc image: with the desktop's own file chooser
// where one can be started, else with the in-window browser drawn by the
// function given to platform_set_file_browser. 1 and the chosen path
// (UTF-8, an existing file) in `path`; 0 if cancelled, if the path does not
// fit in `size` bytes, or if no chooser is available.
int platform_open_file_dialog(char* path, int size);
