// The demo disc's HMD models, built from polygons whose corners carry their
// position, normal and texel, written as one file of three blocks.

#include "models.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <tuple>
#include <utility>

#include "main/hmd.h"
#include "psx/balls.h"
#include "psx/libhmd.h"

namespace {

struct Vec {
    double x, y, z;
};

Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
Vec cross(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec unit(Vec a)
{
    return a * (1.0 / sqrt(dot(a, a)));
}

const Vec UP = {0, -1, 0};  // y grows downwards

constexpr uint32_t HMD_ID = 0x50;
constexpr uint32_t CODE_G3 = 0x30;   // Gouraud triangle
constexpr uint32_t CODE_G4 = 0x38;   // Gouraud quad
constexpr uint32_t CODE_GT4 = 0x3C;  // Gouraud textured quad
constexpr uint32_t MODEL_BLOCKS = 3;  // an empty block, the geometry, an empty block
constexpr uint32_t MAX_POLYGONS_PER_ENTRY = 0x7FFF;
static_assert(MODEL_BLOCKS <= HMD_MAX_UNITS);

uint32_t colour_word(int r, int g, int b, uint32_t code = 0)
{
    return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16 | code << 24;
}

struct Colour {
    int r, g, b;
};

// A polygon's corner: where it is, its normal, its texel.
struct Corner {
    Vec p;
    Vec n;
    int u = 0, v = 0;
};

struct Entry {
    uint32_t type;
    uint32_t count;
    std::vector<uint32_t> records;
};

// A model being built: its tables (each vertex and normal stored once) and
// its primitive entries in drawing order.
struct Mesh {
    std::vector<SVECTOR> vertices;
    std::vector<SVECTOR> normals;
    std::map<std::tuple<int, int, int>, uint16_t> vertex_index;
    std::map<std::tuple<int, int, int>, uint16_t> normal_index;
    std::vector<Entry> entries;
};

[[noreturn]] void model_fail(const char* what)
{
    fprintf(stderr, "demo disc models: %s\n", what);
    exit(1);
}

int16_t coordinate(double v)
{
    long r = lround(v);
    if (r < INT16_MIN || r > INT16_MAX)
        model_fail("a coordinate beyond 16 bits");
    return (int16_t)r;
}

uint16_t table_index(std::vector<SVECTOR>& table, std::map<std::tuple<int, int, int>, uint16_t>& index, Vec v)
{
    SVECTOR s{coordinate(v.x), coordinate(v.y), coordinate(v.z), 0};
    auto key = std::make_tuple((int)s.vx, (int)s.vy, (int)s.vz);
    auto found = index.find(key);
    if (found != index.end())
        return found->second;
    if (table.size() > 0xFFFF)
        model_fail("more than 65536 vertices or normals");
    table.push_back(s);
    index[key] = (uint16_t)(table.size() - 1);
    return (uint16_t)(table.size() - 1);
}

uint16_t vertex_of(Mesh& m, const Corner& c)
{
    return table_index(m.vertices, m.vertex_index, c.p);
}

uint16_t normal_of(Mesh& m, const Corner& c)
{
    return table_index(m.normals, m.normal_index, unit(c.n) * 4096);
}

uint32_t pair_word(Mesh& m, const Corner& c)
{
    return normal_of(m, c) | (uint32_t)vertex_of(m, c) << 16;
}

// Appends a polygon's record to the last entry when it has the same type.
void add_record(Mesh& m, uint32_t type, std::vector<uint32_t> record)
{
    if (m.entries.empty() || m.entries.back().type != type || m.entries.back().count == MAX_POLYGONS_PER_ENTRY)
        m.entries.push_back(Entry{type, 0, {}});
    Entry& e = m.entries.back();
    e.count++;
    e.records.insert(e.records.end(), record.begin(), record.end());
}

// The engine draws a polygon whose first edges' cross product points away
// from the viewer: the corners are put in that order for a polygon seen from
// the side its normals point to. Quad corners go in the GPU's order, (0, 1,
// 2) and (1, 2, 3), so swapping 1 and 2 turns both halves.
void face_outwards(std::vector<Corner>& c)
{
    Vec out{0, 0, 0};
    for (const Corner& k : c)
        out = out + k.n;
    if (dot(cross(c[1].p - c[0].p, c[2].p - c[0].p), out) > 0)
        std::swap(c[1], c[2]);
}

void lit_polygon(Mesh& m, std::vector<Corner> c, Colour colour)
{
    face_outwards(c);
    bool quad = c.size() == 4;
    std::vector<uint32_t> record = {colour_word(colour.r, colour.g, colour.b, quad ? CODE_G4 : CODE_G3)};
    for (const Corner& k : c)
        record.push_back(pair_word(m, k));
    add_record(m, quad ? HMD_TYPE_G4_LIT : HMD_TYPE_G3_LIT, record);
}

uint32_t uv_word(const Corner& c)
{
    return (uint32_t)c.u | (uint32_t)c.v << 8;
}

void lit_textured_quad(Mesh& m, std::vector<Corner> c, const ModelTexture& t)
{
    face_outwards(c);
    add_record(m, HMD_TYPE_GT4_LIT,
               {uv_word(c[0]) | (uint32_t)t.clut << 16, uv_word(c[1]) | (uint32_t)t.tpage << 16,
                uv_word(c[2]) | (uint32_t)normal_of(m, c[0]) << 16, uv_word(c[3]) | (uint32_t)vertex_of(m, c[0]) << 16,
                pair_word(m, c[1]), pair_word(m, c[2]), pair_word(m, c[3])});
}

void unlit_textured_quad(Mesh& m, std::vector<Corner> c, const ModelTexture& t)
{
    face_outwards(c);
    uint32_t grey = colour_word(128, 128, 128);
    add_record(m, HMD_TYPE_GT4,
               {grey | CODE_GT4 << 24, grey, grey, grey, uv_word(c[0]) | (uint32_t)t.clut << 16,
                uv_word(c[1]) | (uint32_t)t.tpage << 16, uv_word(c[2]) | (uint32_t)vertex_of(m, c[0]) << 16,
                uv_word(c[3]) | (uint32_t)vertex_of(m, c[1]) << 16,
                vertex_of(m, c[2]) | (uint32_t)vertex_of(m, c[3]) << 16});
}

// A flat quad p, p + a, p + b, p + a + b facing `normal`.
std::vector<Corner> flat_quad(Vec p, Vec a, Vec b, Vec normal)
{
    return {{p, normal}, {p + a, normal}, {p + b, normal}, {p + a + b, normal}};
}

void push_words(std::vector<uint32_t>& w, const void* data, size_t bytes)
{
    size_t at = w.size();
    w.resize(at + bytes / 4);
    if (bytes)
        memcpy(w.data() + at, data, bytes);
}

// The file: header, block offsets, the geometry block and its entries, the
// header section with one list [primtop, vertop, nortop, coordinates], then
// those four tables. The first entry marks the coordinate section.
std::vector<uint8_t> hmd_file(const Mesh& m)
{
    std::vector<uint32_t> w = {HMD_ID, 0, 0, MODEL_BLOCKS, 0, 0, 0};
    uint32_t block = (uint32_t)w.size();
    w[5] = block;
    w.insert(w.end(), {HMD_END_LINK, 0, (uint32_t)m.entries.size() | HMD_UNMAPPED_BLOCK});
    uint32_t records = 0;
    for (size_t i = 0; i < m.entries.size(); i++) {
        const Entry& e = m.entries[i];
        uint32_t type = e.type | (i == 0 ? (uint32_t)HMD_COORD_BIT : 0u);
        w.insert(w.end(), {type, 2 | e.count << 16 | HMD_UNSCANNED, records});
        records += (uint32_t)e.records.size();
    }
    w[2] = (uint32_t)w.size();
    w.push_back(1);  // one header list
    uint32_t list = (uint32_t)w.size();
    w[block + 1] = list;
    w.insert(w.end(), {4, 0, 0, 0, 0});
    w[list + 1] = (uint32_t)w.size() | HMD_OFFSET_BIT;
    for (const Entry& e : m.entries)
        w.insert(w.end(), e.records.begin(), e.records.end());
    w[list + 2] = (uint32_t)w.size() | HMD_OFFSET_BIT;
    push_words(w, m.vertices.data(), m.vertices.size() * sizeof(SVECTOR));
    w[list + 3] = (uint32_t)w.size() | HMD_OFFSET_BIT;
    push_words(w, m.normals.data(), m.normals.size() * sizeof(SVECTOR));
    w[list + 4] = (uint32_t)w.size() | HMD_OFFSET_BIT;
    GsCOORDUNIT coord{};
    coord.matrix.m[0][0] = coord.matrix.m[1][1] = coord.matrix.m[2][2] = 4096;
    w.push_back(1);
    push_words(w, &coord, sizeof coord);
    std::vector<uint8_t> out(w.size() * 4);
    memcpy(out.data(), w.data(), out.size());
    return out;
}

// ------------------------------------------------------------- the table

constexpr int CLOTH_TILE = 127;  // 20 x 10 tiles
constexpr int CLOTH_COLUMNS = 2 * TABLE_HALF_LENGTH / CLOTH_TILE;
constexpr int CLOTH_ROWS = 2 * TABLE_HALF_WIDTH / CLOTH_TILE;
constexpr double RAIL_HEIGHT = 37, RAIL_WIDTH = 100;
static_assert(CLOTH_COLUMNS * CLOTH_TILE == 2 * TABLE_HALF_LENGTH && CLOTH_ROWS * CLOTH_TILE == 2 * TABLE_HALF_WIDTH);

const Colour POCKET = {14, 14, 16};
const Colour RAIL_TOP = {120, 72, 36};
const Colour CUSHION = {30, 96, 44};

bool corner_pocket(int column, int row)
{
    return (column == 0 || column == CLOTH_COLUMNS - 1) && (row == 0 || row == CLOTH_ROWS - 1);
}

bool side_pocket(int column, int row)
{
    return (column == CLOTH_COLUMNS / 2 - 1 || column == CLOTH_COLUMNS / 2) && (row == 0 || row == CLOTH_ROWS - 1);
}

Vec cloth_corner(int column, int row)
{
    return {(double)(-TABLE_HALF_LENGTH + CLOTH_TILE * column), 0.0, (double)(-TABLE_HALF_WIDTH + CLOTH_TILE * row)};
}

// Each tile shows the whole cloth picture.
void cloth_tile(Mesh& m, int column, int row, const ModelTexture& t)
{
    const Vec a = {CLOTH_TILE, 0, 0}, b = {0, 0, CLOTH_TILE};
    std::vector<Corner> c = flat_quad(cloth_corner(column, row), a, b, UP);
    const int top = t.size - 1;
    const int uv[4][2] = {{0, 0}, {top, 0}, {0, top}, {top, top}};
    for (int k = 0; k < 4; k++) {
        c[k].u = t.u + uv[k][0];
        c[k].v = t.v + uv[k][1];
    }
    lit_textured_quad(m, c, t);
}

// A rail: `length` mm of the cushion line from `start` along `along`, its
// top reaching RAIL_WIDTH outwards (`out`), its face turned to the table.
void rail(Mesh& m, Vec start, Vec along, double length, Vec out)
{
    int pieces = (int)ceil(length / CLOTH_TILE);
    Vec a = along * (length / pieces), lift = {0, -RAIL_HEIGHT, 0};
    for (int k = 0; k < pieces; k++) {
        Vec p = start + along * (length * k / pieces);
        lit_polygon(m, flat_quad(p + lift, a, out * RAIL_WIDTH, UP), RAIL_TOP);
        lit_polygon(m, flat_quad(p, a, lift, out * -1), CUSHION);
    }
}

// ------------------------------------------------------------- the others

constexpr double FLOOR_TILE = 750, FLOOR_Y = 760;
constexpr int FLOOR_TILES = 16;

const Colour FLOOR_GREYS[2] = {{88, 88, 96}, {150, 150, 158}};

const Colour CUE_SHAFTS[3] = {{150, 70, 40}, {96, 112, 140}, {220, 180, 60}};
const Colour CUE_TIP = {40, 80, 220};
const double CUE_TIP_Z = -30, CUE_TIP_END_Z = -45, CUE_BUTT_Z = -1450;
const double CUE_TIP_RADIUS = 6.5, CUE_BUTT_RADIUS = 15;
constexpr int CUE_SIDES = 6, CUE_SEGMENTS = 8;

constexpr int BALL_SEGMENTS = 8, BALL_BANDS = 6;
const Colour BALL_16 = {180, 180, 184};

Colour ball_colour(int index)
{
    return {BALL_COLOURS[index][0], BALL_COLOURS[index][1], BALL_COLOURS[index][2]};
}

// The cue's cross-section at z: a hexagon, its corners' outward normals.
Corner cue_corner(double z, int side)
{
    double t = (z - CUE_TIP_Z) / (CUE_BUTT_Z - CUE_TIP_Z);
    double r = CUE_TIP_RADIUS + t * (CUE_BUTT_RADIUS - CUE_TIP_RADIUS);
    double angle = 2 * M_PI * side / CUE_SIDES;
    return {{r * cos(angle), r * sin(angle), z}, {cos(angle), sin(angle), 0}};
}

void cue_cap(Mesh& m, double z, double facing, Colour colour)
{
    Corner centre = {{0, 0, z}, {0, 0, facing}};
    for (int side = 0; side < CUE_SIDES; side++) {
        Corner a = cue_corner(z, side), b = cue_corner(z, side + 1);
        a.n = b.n = centre.n;
        lit_polygon(m, {centre, a, b}, colour);
    }
}

// A point of the sphere at band boundary `band` (0 the top pole) and
// segment `segment`; its normal is its direction.
Corner sphere_corner(int band, int segment)
{
    double theta = M_PI * band / BALL_BANDS, phi = 2 * M_PI * segment / BALL_SEGMENTS;
    Vec n = {sin(theta) * cos(phi), -cos(theta), sin(theta) * sin(phi)};
    return {n * BALL_RADIUS, n};
}

// Balls 9-15 wear their colour on the two middle bands only.
Colour band_colour(int number, int band)
{
    if (number == 0)
        return ball_colour(0);
    if (number == 16)
        return BALL_16;
    Colour colour = ball_colour((number - 1) % 8 + 1);
    bool striped = number >= 9;
    bool middle = band == BALL_BANDS / 2 - 1 || band == BALL_BANDS / 2;
    return striped && !middle ? ball_colour(0) : colour;
}

}  // namespace

std::vector<uint8_t> demo_table_model(const ModelTexture& cloth)
{
    Mesh m;
    for (int row = 0; row < CLOTH_ROWS; row++)
        for (int column = 0; column < CLOTH_COLUMNS; column++)
            if (!corner_pocket(column, row) && !side_pocket(column, row))
                cloth_tile(m, column, row, cloth);
    // The pockets take the place of the tiles at the corners and at the
    // middle of the long cushions.
    const Vec tile_x = {CLOTH_TILE, 0, 0}, tile_z = {0, 0, CLOTH_TILE};
    for (int row : {0, CLOTH_ROWS - 1}) {
        for (int column : {0, CLOTH_COLUMNS - 1})
            lit_polygon(m, flat_quad(cloth_corner(column, row), tile_x, tile_z, UP), POCKET);
        lit_polygon(m, flat_quad(cloth_corner(CLOTH_COLUMNS / 2 - 1, row), tile_x * 2, tile_z, UP), POCKET);
    }
    // Rails between the pockets.
    const double long_rail = TABLE_HALF_LENGTH - 2.0 * CLOTH_TILE, short_rail = 2.0 * TABLE_HALF_WIDTH - 2 * CLOTH_TILE;
    for (double side : {-1.0, 1.0}) {
        Vec out_z = {0, 0, side}, out_x = {side, 0, 0};
        rail(m, {-TABLE_HALF_LENGTH + CLOTH_TILE, 0, side * TABLE_HALF_WIDTH}, {1, 0, 0}, long_rail, out_z);
        rail(m, {CLOTH_TILE, 0, side * TABLE_HALF_WIDTH}, {1, 0, 0}, long_rail, out_z);
        rail(m, {side * TABLE_HALF_LENGTH, 0, -TABLE_HALF_WIDTH + CLOTH_TILE}, {0, 0, 1}, short_rail, out_x);
    }
    return hmd_file(m);
}

std::vector<uint8_t> demo_room_model()
{
    Mesh m;
    const double start = -FLOOR_TILE * FLOOR_TILES / 2.0;
    for (int row = 0; row < FLOOR_TILES; row++)
        for (int column = 0; column < FLOOR_TILES; column++)
            lit_polygon(m,
                        flat_quad({start + FLOOR_TILE * column, FLOOR_Y, start + FLOOR_TILE * row},
                                  {FLOOR_TILE, 0, 0}, {0, 0, FLOOR_TILE}, UP),
                        FLOOR_GREYS[(row + column) % 2]);
    return hmd_file(m);
}

std::vector<uint8_t> demo_cue_model(int slot)
{
    Mesh m;
    std::vector<double> rings = {CUE_TIP_Z, CUE_TIP_END_Z};
    for (int k = 1; k <= CUE_SEGMENTS; k++)
        rings.push_back(CUE_TIP_END_Z + (CUE_BUTT_Z - CUE_TIP_END_Z) * k / CUE_SEGMENTS);
    cue_cap(m, CUE_TIP_Z, 1, CUE_TIP);
    for (size_t r = 0; r + 1 < rings.size(); r++) {
        Colour colour = r == 0 ? CUE_TIP : CUE_SHAFTS[slot];
        for (int side = 0; side < CUE_SIDES; side++)
            lit_polygon(m,
                        {cue_corner(rings[r], side), cue_corner(rings[r], side + 1), cue_corner(rings[r + 1], side),
                         cue_corner(rings[r + 1], side + 1)},
                        colour);
    }
    cue_cap(m, CUE_BUTT_Z, -1, CUE_SHAFTS[slot]);
    return hmd_file(m);
}

std::vector<uint8_t> demo_ball_model(int number)
{
    Mesh m;
    for (int band = 0; band < BALL_BANDS; band++) {
        Colour colour = band_colour(number, band);
        for (int s = 0; s < BALL_SEGMENTS; s++) {
            if (band == 0)
                lit_polygon(m, {sphere_corner(0, 0), sphere_corner(1, s), sphere_corner(1, s + 1)}, colour);
            else if (band == BALL_BANDS - 1)
                lit_polygon(m, {sphere_corner(band, s), sphere_corner(band, s + 1), sphere_corner(BALL_BANDS, 0)},
                            colour);
            else
                lit_polygon(m,
                            {sphere_corner(band, s), sphere_corner(band, s + 1), sphere_corner(band + 1, s),
                             sphere_corner(band + 1, s + 1)},
                            colour);
        }
    }
    return hmd_file(m);
}

std::vector<uint8_t> demo_mode_model(const ModelTexture& sign)
{
    // 1200 x 600 mm at z = 2500, from y -900 up to -300, in 4 x 2 tiles
    // sharing the picture; it faces -z, where the default camera stands.
    constexpr int COLUMNS = 4, ROWS = 2;
    constexpr double TILE = 300;
    const Vec corner = {-COLUMNS * TILE / 2.0, -900, 2500}, toward = {0, 0, -1};
    Mesh m;
    for (int row = 0; row < ROWS; row++) {
        for (int column = 0; column < COLUMNS; column++) {
            Vec p = corner + Vec{TILE * column, TILE * row, 0};
            std::vector<Corner> c = flat_quad(p, {TILE, 0, 0}, {0, TILE, 0}, toward);
            for (Corner& k : c) {
                k.u = sign.u + (int)lround((k.p.x - corner.x) / (COLUMNS * TILE) * (sign.size - 1));
                k.v = sign.v + (int)lround((k.p.y - corner.y) / (ROWS * TILE) * (sign.size - 1));
            }
            unlit_textured_quad(m, c, sign);
        }
    }
    return hmd_file(m);
}
