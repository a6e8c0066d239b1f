#pragma once

#include <stdint.h>

#include <vector>

// The demo disc's 3D models as HMD files, in the format the game's model
// library maps (psx/libhmd.h). Coordinates are world millimetres with y
// growing downwards and the table's centre at the origin; the cloth lies at
// y = 0. Each file has three blocks, the middle one holding the geometry
// under one coordinate unit (identity, parented to the model's root), so
// that the game's unit 1 draws it. Big surfaces are cut into tiles small
// enough that no polygon near the camera leaves the geometry engine's range.

// A texture: its page and colour-table words and the square of texels used.
struct ModelTexture {
    uint16_t tpage;
    uint16_t clut;
    uint8_t u, v;
    uint8_t size;
};

// The table: the cloth first (textured tiles), then dark pocket patches,
// then the rails along the cushion lines.
std::vector<uint8_t> demo_table_model(const ModelTexture& cloth);
// The room: a checkerboard floor below the table.
std::vector<uint8_t> demo_room_model();
// Player slot 0, 1 or 2's cue: a hexagonal prism along -z, tip nearest the
// origin, the shaft in the slot's colour.
std::vector<uint8_t> demo_cue_model(int slot);
// Ball 0-16: a sphere of the ball's radius, coloured as the ball.
std::vector<uint8_t> demo_ball_model(int number);
// A mode model: a sign beyond the table's far end, facing the default camera.
std::vector<uint8_t> demo_mode_model(const ModelTexture& sign);

// The measures the models are built on.
inline constexpr int TABLE_HALF_LENGTH = 1270;  // cushion lines at x = +-1270
inline constexpr int TABLE_HALF_WIDTH = 635;    // and z = +-635
inline constexpr double BALL_RADIUS = 117350 / 4096.0;
