// One sound frame (735 stereo pairs) with all 24 voices playing and the
// reverb unit running: the work the runtime does at every vertical blank.

#include <benchmark/benchmark.h>
#include <string.h>

#include "psx/libetc.h"
#include "psx/spu.h"

namespace {

void BM_SoundFrame(benchmark::State& state)
{
    spu_reset();
    // A looping sample of eight blocks with every filter in turn.
    for (int block = 0; block < 8; block++) {
        uint8_t* b = g_spu_ram + 0x1000 + 16 * block;
        b[0] = (uint8_t)((block % 5) << 4 | 4);
        b[1] = block == 0 ? SPU_FLAG_LOOP_START : block == 7 ? SPU_FLAG_LOOP_END | SPU_FLAG_LOOP_REPEAT : 0;
        for (int i = 2; i < 16; i++)
            b[i] = (uint8_t)(block * 37 + i * 11);
    }
    uint16_t regs[SPU_REVERB_REGISTERS];
    for (int r = 0; r < SPU_REVERB_REGISTERS; r++)
        regs[r] = (uint16_t)(r >= 2 && r <= 9 ? 0x4000 : 0x40 + 0x20 * r);
    spu_set_reverb_registers(regs, 0x70000);
    spu_set_reverb_volume(0x4000, 0x4000);
    spu_set_reverb_enabled(1);
    spu_set_main_volume(0x3FFF, 0x3FFF);
    for (int v = 0; v < SPU_VOICES; v++) {
        spu_voice_set_start(v, 0x1000);
        spu_voice_set_pitch(v, (uint16_t)(0x800 + 0x123 * v));
        spu_voice_set_adsr(v, 0x00FF, 0x1F0A);
        spu_voice_set_volume(v, 0x1000, 0x0C00);
        spu_voice_set_reverb(v, v & 1);
    }
    spu_key_on((1u << SPU_VOICES) - 1);
    int16_t out[2 * PSX_SOUND_FRAME_PAIRS];
    for (auto _ : state) {
        spu_render(out, PSX_SOUND_FRAME_PAIRS);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SoundFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
