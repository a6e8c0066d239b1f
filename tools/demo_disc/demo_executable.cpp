#include "demo_executable.h"

#include <math.h>
#include <string.h>

#include <numbers>

#include "main/globals.h"
#include "psx/exe_tables.h"
#include "psx/memory.h"

// Overlay images are unpacked from here on; the executable must end below.
static_assert(DEMO_EXE_LOAD_ADDRESS + DEMO_EXE_TEXT_SIZE <= OVERLAY_AREA,
              "the executable must end below the overlay area");
static_assert(PSX_EXE_REVERB_PRESETS + PSX_EXE_REVERB_TYPES * PSX_EXE_REVERB_PRESET_STRIDE <=
                  DEMO_EXE_LOAD_ADDRESS + DEMO_EXE_TEXT_SIZE,
              "every table must lie inside the text");
static_assert(PSX_EXE_SINE_TABLE >= DEMO_EXE_LOAD_ADDRESS, "every table must lie inside the text");

namespace {

enum : uint32_t {
    HEADER_ENTRY = 0x10,
    HEADER_T_ADDR = 0x18,
    HEADER_T_SIZE = 0x1C,
    HEADER_STACK = 0x30,
    STACK_TOP = 0x801FFF00u,
    // All ten reverb types get their work area at 0x70000..0x7FFFF of sound
    // memory, far above any samples.
    REVERB_START = 0xE000,
};

const char MARKER[] = "Corvane Pool demo disc: generated executable tables";

struct Text {
    std::vector<uint8_t>& file;

    uint8_t* at(uint32_t address) { return file.data() + DEMO_EXE_HEADER_SIZE + (address - DEMO_EXE_LOAD_ADDRESS); }
    void put16(uint32_t address, uint16_t v) { psx_write16(at(address), v); }
    void put32(uint32_t address, uint32_t v) { psx_write32(at(address), v); }
};

int16_t round16(double v)
{
    return (int16_t)lround(v);
}

// 4096 * sin of angle i (4096 per turn) for i = 0..1024, the quarter wave.
int16_t quarter_sine(int i)
{
    return round16(4096.0 * sin(i * std::numbers::pi / 2048.0));
}

// Any angle's sine from the quarter wave, so that the pairs table and the
// quarter-wave table agree exactly.
int16_t full_sine(int angle)
{
    int a = angle & 0xFFF;
    if (a <= 0x400)
        return quarter_sine(a);
    if (a <= 0x800)
        return quarter_sine(0x800 - a);
    if (a <= 0xC00)
        return (int16_t)-quarter_sine(a - 0x800);
    return (int16_t)-quarter_sine(0x1000 - a);
}

void write_geometry_tables(Text& text)
{
    for (int i = 0; i < PSX_EXE_SINE_ENTRIES; i++)
        text.put16(PSX_EXE_SINE_TABLE + 2 * i, (uint16_t)quarter_sine(i));
    for (int i = 0; i < PSX_EXE_SINCOS_ENTRIES; i++) {
        uint16_t s = (uint16_t)full_sine(i);
        uint16_t c = (uint16_t)full_sine(i + 0x400);
        text.put32(PSX_EXE_SINCOS_TABLE + 4 * i, (uint32_t)s | (uint32_t)c << 16);
    }
    for (int k = 0; k < PSX_EXE_ATAN_ENTRIES; k++)
        text.put16(PSX_EXE_ATAN_TABLE + 2 * k, (uint16_t)round16(atan(k / 1024.0) * 2048.0 / std::numbers::pi));
    // Normalising looks up a value scaled into 0x40..0xFF and shifts the
    // result back by half the scale, so the entries are 2^15 / sqrt(i) and
    // 2^9 * sqrt(i): both 4096 at 0x40.
    for (int i = PSX_EXE_ROOT_FIRST; i <= PSX_EXE_ROOT_LAST; i++) {
        text.put16(PSX_EXE_RSQRT_TABLE + 2 * i, (uint16_t)round16(32768.0 / sqrt(i)));
        text.put16(PSX_EXE_SQRT_TABLE + 2 * i, (uint16_t)round16(512.0 * sqrt(i)));
    }
}

// Pitch is ((semitone * fine) >> 16) shifted by the octave; 0x8000 for both
// at the centre note gives the sample's own rate, 0x1000.
// A room of our own making, in register order. Offsets are in units of 8
// bytes, so a value o away from a write is a delay of 4 o reverb steps
// (22,050 a second): the walls are written at 0x2D0..0x300, the combs read
// them 50 to 100 ms later, and two short all-passes diffuse the result.
// Type 0 is no reverb; types 1..9 are this room at growing sizes.
const uint16_t REVERB_ROOM[PSX_EXE_REVERB_REGISTERS] = {
    0x0018, 0x0010,                                  // DAPF1, DAPF2
    0x6000, 0x5000, 0xC000, 0x3000, 0xD800, 0x5800,  // VIIR, VCOMB1..4, VWALL
    0x5000, 0x4C00,                                  // VAPF1, VAPF2
    0x0300, 0x02F0, 0x01E0, 0x01D8, 0x0170, 0x0168,  // MLSAME, MRSAME, M*COMB1, M*COMB2
    0x0240, 0x0230, 0x02E0, 0x02D0, 0x0100, 0x00F8,  // DLSAME, DRSAME, M*DIFF, M*COMB3
    0x00C0, 0x00B8, 0x0220, 0x0210, 0x0080, 0x0060,  // M*COMB4, DLDIFF, DRDIFF, M*APF1
    0x0040, 0x0020, 0x7000, 0x7000,                  // M*APF2, VLIN, VRIN
};
// The registers that are addresses and offsets, scaled with the room.
bool reverb_register_is_offset(int r)
{
    return !(r >= 2 && r <= 9) && r < 30;
}

void write_sound_tables(Text& text)
{
    for (int s = 0; s < PSX_EXE_SEMITONE_ENTRIES; s++)
        text.put16(PSX_EXE_SEMITONE_TABLE + 2 * s, (uint16_t)lround(32768.0 * pow(2.0, s / 12.0)));
    for (int f = 0; f < PSX_EXE_FINE_ENTRIES; f++)
        text.put16(PSX_EXE_FINE_TABLE + 2 * f, (uint16_t)lround(32768.0 * pow(2.0, f / 1536.0)));
    for (int t = 0; t < PSX_EXE_REVERB_TYPES; t++) {
        text.put32(PSX_EXE_REVERB_STARTS + 4 * t, REVERB_START);
        uint32_t preset = PSX_EXE_REVERB_PRESETS + PSX_EXE_REVERB_PRESET_STRIDE * t;
        for (int r = 0; t > 0 && r < PSX_EXE_REVERB_REGISTERS; r++) {
            uint32_t v = REVERB_ROOM[r];
            if (reverb_register_is_offset(r))
                v = v * (uint32_t)(t + 3) / 6;
            text.put16(preset + 2 * r, (uint16_t)v);
        }
    }
}

}  // namespace

std::vector<uint8_t> demo_executable()
{
    std::vector<uint8_t> file(DEMO_EXE_HEADER_SIZE + DEMO_EXE_TEXT_SIZE, 0);
    memcpy(file.data(), "PS-X EXE", 8);
    psx_write32(file.data() + HEADER_ENTRY, DEMO_EXE_LOAD_ADDRESS);
    psx_write32(file.data() + HEADER_T_ADDR, DEMO_EXE_LOAD_ADDRESS);
    psx_write32(file.data() + HEADER_T_SIZE, DEMO_EXE_TEXT_SIZE);
    psx_write32(file.data() + HEADER_STACK, STACK_TOP);
    Text text{file};
    memcpy(text.at(DEMO_EXE_LOAD_ADDRESS), MARKER, sizeof MARKER);
    write_geometry_tables(text);
    write_sound_tables(text);
    return file;
}
