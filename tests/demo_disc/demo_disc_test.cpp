#include "demo_disc.h"

#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <string>

#include "../support/test_files.h"
#include "backgrounds.h"
#include "cd_edc_ecc.h"
#include "demo_executable.h"
#include "demo_files.h"
#include "disc/disc.h"
#include "lz_walk.h"
#include "main/disc_layout.h"
#include "main/lz.h"
#include "psx/exe_tables.h"
#include "psx/memory.h"
#include "psx/system.h"
#include "title/title_data.h"

using Bytes = std::vector<uint8_t>;

namespace {

struct Disc {
    std::string dir;
    std::vector<IsoFile> files;
};

const Disc& disc()
{
    static Disc made = [] {
        Disc d;
        d.dir = test_temp_dir();
        EXPECT_EQ(demo_disc_files(&d.files), 1);
        EXPECT_EQ(demo_disc_write(d.dir, "demo", false), 1);
        return d;
    }();
    return made;
}

const Bytes& file(const std::string& path)
{
    for (const IsoFile& f : disc().files)
        if (f.path == path)
            return f.data;
    static const Bytes none;
    ADD_FAILURE() << path << " is not on the disc";
    return none;
}

// The game's own path of each file, and the generator's.
const struct {
    const char* game_path;
    const char* path;
} GAME_FILES[] = {
    {"SYSTEM.CNF;1", "SYSTEM.CNF"},
    {PSX_BOOT_PATH, "SKOR_375.19"},
    {"\\DATA\\TITLE.PAK;1", "DATA/TITLE.PAK"},
    {"\\DATA\\GAME.PAK;1", "DATA/GAME.PAK"},
    {DISC_SOUND_PACK_FILE, "DATA/SOUND.PAK"},
    {DISC_TITLE_DATA_FILE, "DATA/TITLE/TITLDATA.PAK"},
    {DISC_GAME_DATA_FILE, "DATA/GAME/GAMEDATA.PAK"},
};

Bytes read_from_open_disc(const char* path)
{
    uint32_t lba = 0, size = 0;
    if (!disc_find_file(path, &lba, &size))
        return {};
    Bytes out(((size_t)size + 2047) / 2048 * 2048);
    if (!disc_read_sectors(lba, (uint32_t)(out.size() / 2048), out.data()))
        return {};
    out.resize(size);
    return out;
}

uint32_t le32(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

uint16_t le16(const Bytes& b, size_t at)
{
    return (uint16_t)(b[at] | b[at + 1] << 8);
}

// Unpacks the LZ block at `at` (which must end before `end`) into a buffer
// of `capacity` bytes; empty when it is damaged or out of its room.
Bytes unpack_block(const Bytes& b, size_t at, size_t end, uint32_t capacity, const std::string& what)
{
    LzWalk walk = lz_walk(b.data() + at, b.size() - at);
    EXPECT_TRUE(walk.complete) << what;
    EXPECT_EQ(walk.zero_distances + walk.overruns, 0) << what;
    EXPECT_LE(at + walk.used, end) << what << " overruns its room";
    if (!walk.complete || le32(b, at) > capacity)
        return {};
    Bytes out(le32(b, at));
    EXPECT_EQ(lz_decompress(b.data() + at, (uint32_t)walk.used, out.data(), (uint32_t)out.size()), (int)out.size());
    return out;
}

// A TIM with a colour table, as the loaders read it.
struct Tim {
    bool ok = false;
    int mode = -1;  // 0 4-bit, 1 8-bit
    int clut_x = 0, clut_y = 0, clut_w = 0, clut_h = 0;
    int x = 0, y = 0, w = 0, h = 0;
    uint16_t first_colour = 0;  // entry 1 of the first palette
};

Tim parse_tim(const Bytes& b)
{
    Tim t;
    if (b.size() < 8 + 12 + 12 || le32(b, 0) != 0x10 || !(le32(b, 4) & 8))
        return t;
    t.mode = (int)(le32(b, 4) & 7);
    uint32_t clut_length = le32(b, 8);
    t.clut_x = le16(b, 12), t.clut_y = le16(b, 14), t.clut_w = le16(b, 16), t.clut_h = le16(b, 18);
    if (clut_length != 12u + 2u * t.clut_w * t.clut_h || 8 + clut_length + 12 > b.size())
        return t;
    t.first_colour = le16(b, 20 + 2);
    size_t pixels = 8 + clut_length;
    uint32_t pixel_length = le32(b, pixels);
    t.x = le16(b, pixels + 4), t.y = le16(b, pixels + 6), t.w = le16(b, pixels + 8), t.h = le16(b, pixels + 10);
    t.ok = pixel_length == 12u + 2u * t.w * t.h && pixels + pixel_length == b.size() && t.x + t.w <= 1024 &&
           t.y + t.h <= 512 && t.clut_x + t.clut_w <= 1024 && t.clut_y + t.clut_h <= 512;
    return t;
}

// A map: header bytes 4..7 the size in cells and the cell size; every cell
// one of the frame cells.
void expect_map(const Bytes& b, size_t at, size_t end, const std::string& what)
{
    ASSERT_LE(at + 8, b.size()) << what;
    int columns = b[at + 4], rows = b[at + 5];
    EXPECT_GT(columns * rows, 0) << what;
    EXPECT_EQ(b[at + 6], BG_CELL) << what;
    EXPECT_EQ(b[at + 7], BG_CELL) << what;
    size_t map_end = at + 8 + 2 * (size_t)columns * rows;
    ASSERT_LE(map_end, std::min(end, b.size())) << what;
    for (size_t i = at + 8; i < map_end; i += 2)
        ASSERT_LT(le16(b, i), BG_FRAME_CELLS) << what;
}

// A pack: word k + 1 the offset of entry k; the entries in order inside the
// pack, which must end before `end`.
std::vector<size_t> pack_offsets(const Bytes& b, size_t at, size_t end, int entries, const std::string& what)
{
    std::vector<size_t> offsets;
    EXPECT_EQ(le32(b, at), (uint32_t)entries) << what;
    for (int k = 0; k < entries; k++) {
        size_t offset = at + le32(b, at + 4 * (k + 1));
        EXPECT_GE(offset, at + 4 * (size_t)(entries + 1)) << what;
        EXPECT_LT(offset, end) << what;
        if (!offsets.empty()) {
            EXPECT_GT(offset, offsets.back()) << what << ": separate entries";
        }
        offsets.push_back(offset);
    }
    return offsets;
}

// The executable's text, read back from console memory after a boot.
Bytes s_text;

int16_t table16(uint32_t address, int index)
{
    return (int16_t)psx_read16(s_text.data() + (address - DEMO_EXE_LOAD_ADDRESS) + 2 * index);
}

uint32_t table32(uint32_t address, int index)
{
    return psx_read32(s_text.data() + (address - DEMO_EXE_LOAD_ADDRESS) + 4 * index);
}

// The libraries' uses of the tables, step by step.
int table_sin(int a)
{
    int q = (a < 0 ? -a : a) & 0xFFF;
    int r = q <= 0x400 ? table16(PSX_EXE_SINE_TABLE, q)
            : q <= 0x800 ? table16(PSX_EXE_SINE_TABLE, 0x800 - q)
            : q <= 0xC00 ? -table16(PSX_EXE_SINE_TABLE, q - 0x800)
                         : -table16(PSX_EXE_SINE_TABLE, 0x1000 - q);
    return a < 0 ? -r : r;
}

int table_cos(int a)
{
    int q = (a < 0 ? -a : a) & 0xFFF;
    return q <= 0x400   ? table16(PSX_EXE_SINE_TABLE, 0x400 - q)
           : q <= 0x800 ? -table16(PSX_EXE_SINE_TABLE, q - 0x400)
           : q <= 0xC00 ? -table16(PSX_EXE_SINE_TABLE, 0xC00 - q)
                        : table16(PSX_EXE_SINE_TABLE, q - 0xC00);
}

int leading_zeros(uint32_t v)
{
    int n = 0;
    while (n < 32 && !(v & (0x80000000u >> n)))
        n++;
    return n;
}

int square_root0(int32_t a)
{
    int n = leading_zeros((uint32_t)a);
    if (n == 32)
        return 0;
    int b = n & ~1;
    int i = b >= 24 ? a << (b - 24) : a >> (24 - b);
    return (int)(((uint32_t)table16(PSX_EXE_SQRT_TABLE, i) << ((30 - b) >> 1)) >> 12);
}

std::vector<int> vector_normal(int x, int y, int z)
{
    int32_t s = x * x + y * y + z * z;
    int n = leading_zeros((uint32_t)s) & ~1;
    int i = n >= 24 ? s << (n - 24) : s >> ((24 - n) & 0x1E);
    int r = table16(PSX_EXE_RSQRT_TABLE, i);
    int shift = (30 - n) >> 1;
    return {(x * r) >> shift, (y * r) >> shift, (z * r) >> shift};
}

int table_atan2(int y, int x)
{
    if (x == 0 && y == 0)
        return 0;
    uint32_t ax = (uint32_t)(x < 0 ? -x : x), ay = (uint32_t)(y < 0 ? -y : y);
    int r = ay < ax ? table16(PSX_EXE_ATAN_TABLE, (int)((ay << 10) / ax))
                    : 0x400 - table16(PSX_EXE_ATAN_TABLE, (int)((ax << 10) / ay));
    if (x < 0)
        r = 0x800 - r;
    return y < 0 ? -r : r;
}

// The pitch of a note `offset` semitones from the tone's centre.
int pitch(int offset)
{
    int o = (offset >= 0 ? offset / 12 : -((-offset + 11) / 12)) - 2;
    int s = ((offset % 12) + 12) % 12;
    if (o >= 0)
        return 0x3FFF;
    int k = -o;
    uint32_t factor = (uint32_t)(uint16_t)table16(PSX_EXE_SEMITONE_TABLE, s) * (uint16_t)table16(PSX_EXE_FINE_TABLE, 0);
    return (int)(((1u << (k - 1)) + (factor >> 16)) >> k) & 0xFFFF;
}

}  // namespace

TEST(DemoDisc, TheReaderFindsEveryFileInEachImage)
{
    const Disc& d = disc();
    for (const char* image : {"demo.iso", "demo.cue"}) {
        ASSERT_EQ(disc_open((d.dir + image).c_str()), 1) << image;
        EXPECT_EQ(disc_kind(), strstr(image, ".iso") ? KIND_ISO : KIND_RAW);
        for (const auto& f : GAME_FILES)
            EXPECT_EQ(read_from_open_disc(f.game_path), file(f.path)) << image << ": " << f.game_path;
        EXPECT_EQ(disc_find_file("\\DATA\\TITLE", nullptr, nullptr), 0) << "a folder, not TITLE.PAK";
    }
    disc_close();
    std::string cnf(file("SYSTEM.CNF").begin(), file("SYSTEM.CNF").end());
    EXPECT_NE(cnf.find("SKOR_375.19"), std::string::npos);
    std::string cue = demo_cue_sheet("demo.bin");
    EXPECT_EQ(test_read_file(d.dir + "demo.cue"), Bytes(cue.begin(), cue.end()));
}

TEST(DemoDisc, RawFramesCarryTheirHeadersAndCheckCodes)
{
    const Disc& d = disc();
    Bytes iso = test_read_file(d.dir + "demo.iso");
    Bytes raw = test_read_file(d.dir + "demo.bin");
    ASSERT_EQ(raw.size() / 2352, iso.size() / 2048);
    ASSERT_EQ(raw.size() % 2352, 0u);
    const uint8_t sync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    const uint8_t subheader[8] = {0, 0, 8, 0, 0, 0, 8, 0};
    for (size_t lba : {(size_t)0, (size_t)16, raw.size() / 2352 - 1}) {
        const uint8_t* frame = raw.data() + lba * 2352;
        EXPECT_EQ(memcmp(frame, sync, 12), 0) << lba;
        unsigned position = (unsigned)lba + 150;
        auto bcd = [](unsigned v) { return (uint8_t)((v / 10) << 4 | (v % 10)); };
        EXPECT_EQ(frame[12], bcd(position / 4500)) << lba;
        EXPECT_EQ(frame[13], bcd(position / 75 % 60)) << lba;
        EXPECT_EQ(frame[14], bcd(position % 75)) << lba;
        EXPECT_EQ(frame[15], 2) << lba;
        EXPECT_EQ(memcmp(frame + 16, subheader, 8), 0) << lba;
        EXPECT_EQ(memcmp(frame + 24, iso.data() + lba * 2048, 2048), 0) << lba;
        Bytes refilled(frame, frame + 2352);
        memset(refilled.data() + 2072, 0, 2352 - 2072);
        cd_edc_ecc_fill(refilled.data());
        EXPECT_EQ(memcmp(refilled.data(), frame, 2352), 0) << "EDC and ECC of frame " << lba;
    }
}

TEST(DemoDisc, EveryRunWritesTheSameBytes)
{
    std::string again = test_temp_dir();
    ASSERT_EQ(demo_disc_write(again, "demo", false), 1);
    for (const char* name : {"demo.iso", "demo.bin", "demo.cue"})
        EXPECT_TRUE(test_read_file(disc().dir + name) == test_read_file(again + name)) << name;
}

TEST(DemoDisc, BootsAndItsTablesMeetTheLibrariesEdgeCases)
{
    ASSERT_EQ(disc_open((disc().dir + "demo.cue").c_str()), 1);
    s_text.clear();
    psx_run_game(
        [] {
            const uint8_t* text = (const uint8_t*)psx_ptr(DEMO_EXE_LOAD_ADDRESS);
            s_text.assign(text, text + DEMO_EXE_TEXT_SIZE);
            return 0;
        },
        nullptr);
    disc_close();
    ASSERT_EQ(s_text.size(), DEMO_EXE_TEXT_SIZE) << "the header was refused";

    EXPECT_EQ(table_sin(0), 0);
    EXPECT_EQ(table_sin(1024), 4096);
    EXPECT_EQ(table_sin(2048), 0);
    EXPECT_EQ(table_sin(-1024), -4096);
    EXPECT_EQ(table_cos(0), 4096);
    EXPECT_EQ(table_sin(512), 2896);
    for (int a = 0; a < PSX_EXE_SINCOS_ENTRIES; a++) {
        uint32_t pair = table32(PSX_EXE_SINCOS_TABLE, a);
        ASSERT_EQ((int16_t)(pair & 0xFFFF), table_sin(a)) << "sine of " << a;
        ASSERT_EQ((int16_t)(pair >> 16), table_cos(a)) << "cosine of " << a;
    }
    struct {
        int32_t a;
        int root;
    } roots[] = {{0, 0}, {1, 1}, {4, 2}, {100, 10}, {1 << 24, 4096}, {1 << 30, 32768}};
    for (const auto& r : roots)
        EXPECT_EQ(square_root0(r.a), r.root) << "SquareRoot0(" << r.a << ")";
    // Elsewhere the scaled index is truncated, so results are close only.
    EXPECT_NEAR(square_root0(10000), 100, 1);
    EXPECT_EQ(vector_normal(4096, 0, 0), (std::vector<int>{4096, 0, 0}));
    std::vector<int> diagonal = vector_normal(3000, 4000, 0);
    EXPECT_NEAR(diagonal[0], 2458, 8);
    EXPECT_NEAR(diagonal[1], 3277, 8);
    struct {
        int y, x, angle;
    } angles[] = {{0, 5, 0}, {5, 0, 1024}, {0, -5, 2048}, {-5, 0, -1024}, {1, 1, 512}, {0, 0, 0}, {-1, -1, -1536}};
    for (const auto& c : angles)
        EXPECT_EQ(table_atan2(c.y, c.x), c.angle) << "ratan2(" << c.y << ", " << c.x << ")";
    EXPECT_EQ(pitch(0), 0x1000);
    EXPECT_EQ(pitch(12), 0x2000);
    EXPECT_EQ(pitch(-12), 0x800);
    EXPECT_EQ(pitch(24), 0x3FFF);
    EXPECT_NEAR(pitch(7), 6137, 1);
    for (int f = 1; f < PSX_EXE_FINE_ENTRIES; f++)
        ASSERT_GT((uint16_t)table16(PSX_EXE_FINE_TABLE, f), (uint16_t)table16(PSX_EXE_FINE_TABLE, f - 1));
    EXPECT_LT((uint16_t)table16(PSX_EXE_FINE_TABLE, 127), (uint16_t)table16(PSX_EXE_SEMITONE_TABLE, 1))
        << "128 fine steps make one semitone";
    for (int t = 0; t < PSX_EXE_REVERB_TYPES; t++) {
        uint32_t start = table32(PSX_EXE_REVERB_STARTS, t) * 8;
        EXPECT_GE(start, 0x10000u) << "reverb " << t << " clear of the samples";
        EXPECT_LT(start, 0x80000u) << "reverb " << t;
    }
}

TEST(DemoDisc, TitleDataHoldsItsPartsAtTheFixedAddresses)
{
    const Bytes& pack = file("DATA/TITLE/TITLDATA.PAK");
    EXPECT_LE(pack.size(), TITLE_DATA_END - TITLE_DATA_ADDRESS);
    EXPECT_LE(TITLE_BG_CELLS + 8 + 8 * BG_FRAME_CELLS, TITLE_DATA_RESIDENT_END) << "read after the first frame";
    const uint32_t intro[][2] = {
        {TITLE_LOGO_1, TITLE_IMAGES_START}, {TITLE_PICTURE, TITLE_LOGO_2}, {TITLE_LOGO_2, TITLE_BG_FILES[0]}};
    std::set<uint16_t> colours;
    for (const auto& [address, end] : intro) {
        Bytes tim = unpack_block(pack, address - TITLE_DATA_ADDRESS, end - TITLE_DATA_ADDRESS, TITLE_PICTURE_CAPACITY,
                                 "intro picture");
        Tim t = parse_tim(tim);
        EXPECT_TRUE(t.ok);
        EXPECT_EQ(t.mode, 0);
        EXPECT_EQ(t.w * t.h, 80 * 240) << "a 320 x 240 4-bit picture";
        colours.insert(t.first_colour);
    }
    EXPECT_EQ(colours.size(), 3u) << "the three intro pictures differ";
    for (int i = 0; i < TITLE_BG_COUNT; i++) {
        uint32_t end = i + 1 < TITLE_BG_COUNT ? TITLE_BG_FILES[i + 1] : TITLE_BG_CELLS;
        std::string what = "background " + std::to_string(i);
        expect_map(pack, TITLE_BG_FILES[i] - TITLE_DATA_ADDRESS, end - TITLE_DATA_ADDRESS, what);
    }
    EXPECT_GE(pack.size(), TITLE_BG_CELLS - TITLE_DATA_ADDRESS + 8 + 8 * BG_FRAME_CELLS) << "the cells are there";
}

// Each menu picture fills exactly its sprite definition's texels and two
// rows of colours at its colour table, and no two pictures (nor a picture
// and the displayed buffers) share video memory.
TEST(DemoDisc, TitlePicturesFillTheirDefinitionsWithoutOverlapping)
{
    const Bytes& pack = file("DATA/TITLE/TITLDATA.PAK");
    struct Rect {
        int x, y, w, h;
        std::string what;
    };
    std::vector<Rect> rects = {{0, 0, 320, 480, "display buffers"}};
    for (int i = 0; i < TITLE_IMAGE_COUNT; i++) {
        const SpriteDef& def = g_sprite_defs[i];
        std::string what = "picture " + std::to_string(i);
        uint32_t at = g_title_images[i] - TITLE_DATA_ADDRESS;
        uint32_t end = i == TITLE_INTRO_DEF ? TITLE_IMAGES_START - TITLE_DATA_ADDRESS : TITLE_IMAGE_SLOTS.end[i] - TITLE_DATA_ADDRESS;
        Tim t = parse_tim(unpack_block(pack, at, end, TITLE_PICTURE_CAPACITY, what));
        ASSERT_TRUE(t.ok) << what;
        int units_per_texel_16 = def.attribute == SPRITE_ATTR_8BIT ? 8 : 4;  // bits per texel
        int x = def.tpage % 16 * 64 + def.u * units_per_texel_16 / 16, y = def.tpage / 16 * 256 + def.v;
        EXPECT_EQ(std::vector<int>({t.x, t.y, t.w, t.h}),
                  std::vector<int>({x, y, def.w * units_per_texel_16 / 16, def.h})) << what;
        EXPECT_EQ(std::vector<int>({t.clut_x, t.clut_y}), std::vector<int>({def.cx, def.cy})) << what;
        EXPECT_EQ(t.clut_h, i == TITLE_INTRO_DEF ? 1 : 2) << what << ": plain and highlighted colours";
        rects.push_back({t.x, t.y, t.w, t.h, what + " texels"});
        rects.push_back({t.clut_x, t.clut_y, t.clut_w, t.clut_h, what + " colours"});
    }
    for (size_t a = 0; a < rects.size(); a++)
        for (size_t b = a + 1; b < rects.size(); b++) {
            const Rect &p = rects[a], &q = rects[b];
            bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
            EXPECT_TRUE(apart) << p.what << " overlaps " << q.what;
        }
}

TEST(DemoDisc, GameDataHoldsItsPartsAtTheFixedOffsets)
{
    const Bytes& pack = file("DATA/GAME/GAMEDATA.PAK");
    EXPECT_LE(pack.size(), GAME_DATA_END - GAME_DATA_ADDRESS);
    Tim hud = parse_tim(unpack_block(pack, GAME_DATA_HUD_IMAGE, GAME_DATA_MODE_IMAGES, GAME_IMAGE_CAPACITY, "HUD"));
    EXPECT_TRUE(hud.ok);
    EXPECT_EQ(std::vector<int>({hud.x, hud.y, hud.w, hud.h}), std::vector<int>({448, 0, 576, 256}));
    const struct {
        uint32_t at, end;
        const char* what;
    } image_packs[] = {{GAME_DATA_MODE_IMAGES, GAME_DATA_CLOTH_IMAGES, "mode images"},
                       {GAME_DATA_CLOTH_IMAGES, GAME_DATA_SCENE, "cloth images"}};
    for (const auto& p : image_packs) {
        std::vector<size_t> offsets = pack_offsets(pack, p.at, p.end, 3, p.what);
        std::set<Bytes> pictures;
        for (size_t k = 0; k < offsets.size(); k++) {
            size_t end = k + 1 < offsets.size() ? offsets[k + 1] : p.end;
            Bytes tim = unpack_block(pack, offsets[k], end, GAME_IMAGE_CAPACITY, p.what);
            EXPECT_TRUE(parse_tim(tim).ok) << p.what;
            pictures.insert(tim);
        }
        EXPECT_EQ(pictures.size(), 3u) << p.what << " differ";
    }
    Bytes scene = unpack_block(pack, GAME_DATA_SCENE, GAME_DATA_MODE_MODELS, GAME_SCENE_CAPACITY, "scene block");
    ASSERT_FALSE(scene.empty());
    const uint32_t maps[] = {SCENE_MAP_CONFIRM_2, SCENE_MAP_TECHNIQUES, SCENE_MAP_MENU, SCENE_MAP_CHART,
                             SCENE_MAP_CONFIRM, SCENE_TABLE_MODEL};
    for (int i = 0; i + 1 < (int)std::size(maps); i++)
        expect_map(scene, maps[i], maps[i + 1], "scene map " + std::to_string(i));
    auto expect_model = [](const Bytes& b, size_t at, const std::string& what) {
        ASSERT_LE(at + 20, b.size()) << what;
        EXPECT_EQ(le32(b, at + 4) & 1, 0u) << what << " not yet mapped";
        EXPECT_EQ(le32(b, at + 12), 3u) << what << ": three blocks, the geometry in the middle one";
        EXPECT_EQ(le32(b, at + 4 * le32(b, at + 8)), 1u) << what << ": one header list";
    };
    expect_model(scene, SCENE_TABLE_MODEL, "table");
    expect_model(scene, SCENE_ROOM_MODEL, "room");
    for (size_t at : pack_offsets(scene, SCENE_CUE_MODELS, SCENE_BALL_MODELS, SCENE_CUE_COUNT, "cues"))
        expect_model(scene, at, "cue");
    for (size_t at : pack_offsets(scene, SCENE_BALL_MODELS, scene.size(), SCENE_BALL_COUNT, "balls"))
        expect_model(scene, at, "ball");
    std::vector<size_t> modes = pack_offsets(pack, GAME_DATA_MODE_MODELS, pack.size(), GAME_TYPE_COUNT, "mode models");
    for (size_t k = 0; k < modes.size(); k++)
        expect_model(unpack_block(pack, modes[k], k + 1 < modes.size() ? modes[k + 1] : pack.size(),
                                  GAME_MODE_MODEL_CAPACITY, "mode model"),
                     0, "mode model");
}

TEST(DemoDisc, SoundPackIsABankTheSoundLibraryTakes)
{
    const Bytes& pack = file("DATA/SOUND.PAK");
    ASSERT_EQ(pack.size(), SOUND_PACKED_SIZE);
    EXPECT_EQ(le32(pack, 0), (uint32_t)SOUND_SEQ_COUNT);
    Bytes header = unpack_block(pack, le32(pack, 4), pack.size(), SOUND_VAB_HEADER_CAPACITY, "VAB header");
    ASSERT_GE(header.size(), 0x820u);
    EXPECT_EQ(le32(header, 0), 0x56414270u);
    int programs = le16(header, 0x12);
    EXPECT_LE(programs, 14);
    ASSERT_EQ(header.size(), 0x820u + 512u * programs + 512u);
    size_t body = 0;
    for (int i = 0; i < 256; i++) {
        uint32_t size = le16(header, 0x820 + 512 * programs + 2 * i) * 8u;
        EXPECT_EQ(size % 16, 0u) << "sample " << i << " keeps the next one aligned";
        body += size;
    }
    EXPECT_GT(body, 0u);
    EXPECT_LE(le32(pack, 8) + body, pack.size());
    // The notes the sequences play, and that every one ends.
    std::set<int> notes;
    for (int i = 0; i < SOUND_SEQ_COUNT; i++) {
        std::string what = "sequence " + std::to_string(i);
        Bytes seq = unpack_block(pack, le32(pack, 4 * (3 + i)), pack.size(), SOUND_SEQ_SIZES[i], what);
        ASSERT_GE(seq.size(), 18u) << what;
        size_t at = 15;
        bool ended = false;
        while (!ended && at < seq.size()) {
            while (at < seq.size() && seq[at] & 0x80)
                at++;
            at++;  // the delta time's last byte
            ASSERT_LT(at, seq.size()) << what;
            uint8_t status = seq[at++];
            if ((status & 0xE0) == 0x80) {
                notes.insert(seq[at]);
                at += 2;
            } else if ((status & 0xF0) == 0xC0) {
                at += 1;
            } else {
                ASSERT_EQ(status, 0xFF) << what;
                ASSERT_EQ(seq[at], 0x2F) << what;
                ended = true;
                at++;
            }
        }
        EXPECT_TRUE(ended) << what;
        EXPECT_EQ(at, seq.size()) << what << " ends with its end of track";
    }
    size_t tone = 0x820;
    EXPECT_GE(*notes.begin(), header[tone + 6]);
    EXPECT_LE(*notes.rbegin(), header[tone + 7]);
}

TEST(DemoDisc, ChdmanAcceptsTheChd)
{
    std::string dir = test_temp_dir();
    int made = demo_disc_make_chd(disc().dir + "demo.cue", dir + "demo.chd");
    if (made < 0)
        GTEST_SKIP() << "chdman is not installed";
    ASSERT_EQ(made, 1);
    EXPECT_EQ(demo_run_tool({"chdman", "verify", "-i", dir + "demo.chd"}), 0);
}

TEST(PackFile, PartsKeepToTheirRoom)
{
    PackFile pack = pack_make("test", 64);
    EXPECT_EQ(pack_put(pack, 8, 16, Bytes(8, 1), "fits"), 1);
    EXPECT_FALSE(pack.failed);
    EXPECT_EQ(pack_end(pack), 16u);
    struct {
        const char* what;
        uint32_t at, end;
        size_t size;
    } bad[] = {
        {"longer than its room", 16, 20, 5},
        {"overlapping", 12, 40, 8},
        {"past the file's limit", 60, 100, 8},
    };
    for (const auto& b : bad) {
        PackFile p = pack;
        EXPECT_EQ(pack_put(p, b.at, b.end, Bytes(b.size, 2), b.what), 0) << b.what;
        EXPECT_TRUE(p.failed) << b.what;
    }
    PackFile p = pack;
    EXPECT_EQ(pack_put_lz(p, 16, 64, Bytes(100, 0), 99, "bigger than its buffer"), 0);
    EXPECT_TRUE(p.failed);
}
