#include "psx/gpu_hires.h"

#include "psx/log.h"

// The enhancement renderer is not in the program yet: it stays off, so the
// GPU draws the native video memory only and skips every hand-off, and the
// picture is read from the native memory. A request for a scale is reported
// once in the log.

void hires_configure(int scale)
{
    if (scale > 0)
        psx_stub("hires_configure");
}

int hires_scale()
{
    return 0;
}

void hires_set_texture_filter(int) {}

void hires_triangle(const GpuPrim&, const GpuEnv&, const HiresVertex&, const HiresVertex&, const HiresVertex&) {}

void hires_rectangle(const GpuPrim&, const GpuEnv&, int, int, int, int, int, int, int, int, int, int, int) {}

void hires_line(const GpuPrim&, const GpuEnv&, const HiresVertex&, const HiresVertex&) {}

void hires_fill(int, int, int, int, uint16_t) {}

void hires_move(int, int, int, int, int, int, int, int) {}

void hires_copy_from_original(int, int, int, int) {}

void hires_flush() {}

void hires_discard() {}

void hires_read(uint32_t*, int, int, int, int) {}

void hires_ball(BallRecord&, const GpuEnv&, int, int) {}
