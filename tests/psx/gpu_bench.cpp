// Native drawing speed of a frame like the game's: a clear of the 320 x 240
// screen, then a textured table, Gouraud-shaded shapes over it and sprites
// over those, about three layers deep, fed as packets from console memory
// the way the GPU library's ordering-table walk feeds them.

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <random>
#include <vector>

#include "../support/gpu_words.h"
#include "psx/memory.h"

namespace {

const uint32_t PACKETS = 0x80100000u;
const int SCREEN_W = 320, SCREEN_H = 240;

struct Frame {
    std::vector<uint32_t> words;
    std::vector<uint32_t> lengths;  // words per packet
};

void packet(Frame* frame, std::initializer_list<uint32_t> words)
{
    frame->words.insert(frame->words.end(), words);
    frame->lengths.push_back((uint32_t)words.size());
}

Frame build_frame()
{
    std::mt19937 random(99);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Frame frame;
    packet(&frame, {cmd(0xE1, tpage(512, 0, 0, 0) | 1 << 9)});
    packet(&frame, {cmd(0x02, rgb(0, 40, 0)), pos(0, 0), pos(SCREEN_W, SCREEN_H)});
    // The table: 4-bit textured, shaded quads over the whole screen.
    const uint32_t table_page = tpage(512, 0, 0, 0);
    for (int y = 0; y < SCREEN_H; y += 30) {
        for (int x = 0; x < SCREEN_W; x += 32) {
            packet(&frame, {cmd(0x3C, rgb(120, 128, 110)), pos(x, y), uv(0, 0, clut(0, 480)), rgb(128, 120, 128),
                            pos(x + 32, y), uv(63, 0, table_page), rgb(100, 128, 128), pos(x, y + 30), uv(0, 59),
                            rgb(128, 128, 90), pos(x + 32, y + 30), uv(63, 59)});
        }
    }
    // Shaded shapes, some semi-transparent, in a second layer.
    for (int i = 0; i < 160; i++) {
        int x = uniform(0, SCREEN_W - 40), y = uniform(0, SCREEN_H - 40);
        uint32_t op = 0x30 | (i % 4 == 0 ? 0x02 : 0);
        packet(&frame, {cmd(op, rgb(uniform(0, 255), uniform(0, 255), uniform(0, 255))), pos(x, y),
                        rgb(uniform(0, 255), 80, 40), pos(x + uniform(20, 40), y + uniform(0, 10)),
                        rgb(30, uniform(0, 255), 200), pos(x + uniform(0, 10), y + uniform(20, 40))});
    }
    // Sprites: 8-bit textured, a third layer.
    packet(&frame, {cmd(0xE1, tpage(640, 0, 1, 1))});
    for (int i = 0; i < 120; i++) {
        int w = uniform(16, 40), h = uniform(16, 32);
        packet(&frame, {cmd(0x64 | (i % 3 == 0 ? 0x02 : 0), rgb(128, 128, 128)),
                        pos(uniform(0, SCREEN_W - w), uniform(0, SCREEN_H - h)), uv(uniform(0, 100), uniform(0, 100),
                                                                                       clut(256, 480)),
                        pos(w, h)});
    }
    return frame;
}

void draw_frame(const Frame& frame)
{
    uint32_t address = PACKETS;
    for (uint32_t length : frame.lengths) {
        gpu_gp0_words(address, (int)length);
        address += 4 * length;
    }
}

void BM_NativeFrame(benchmark::State& state)
{
    gpu_reset();
    std::mt19937 random(5);
    for (int y = 0; y < 256; y++)
        for (int x = 512; x < 768; x++)
            vram(x, y) = (uint16_t)random();
    for (int x = 0; x < 512; x++)
        vram(x, 480) = (uint16_t)(random() | 1);
    Frame frame = build_frame();
    memcpy(psx_ptr(PACKETS), frame.words.data(), frame.words.size() * 4);
    for (auto _ : state)
        draw_frame(frame);
    state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["packets"] = (double)frame.lengths.size();
}
BENCHMARK(BM_NativeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!psx_memory_init()) {
        fprintf(stderr, "cannot map console memory\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
