// The title data pack (loaded whole at TITLE_DATA_ADDRESS): the two logos
// and the title picture at their fixed addresses, the eight background maps
// and their shared cell table. The menus' own pictures (the title's list of
// 168) go between logo 1 and the title picture, or after the cells.

#include "backgrounds.h"
#include "demo_files.h"
#include "main/disc_layout.h"

namespace {

uint32_t offset_of(uint32_t address)
{
    return address - TITLE_DATA_ADDRESS;
}

// The intro pictures all fill the same place: 320 x 240 texels of 4 bits at
// the top-left of page 26 (x 640, y 256), running on into page 27, with
// their colour table at (0, 480). The title's logo sprites show that area.
enum {
    INTRO_VRAM_X = 640,
    INTRO_VRAM_Y = 256,
    INTRO_W = 320,
    INTRO_H = 240,
    INTRO_CLUT_X = 0,
    INTRO_CLUT_Y = 480,
};

// Indices of the placeholder colour tables.
enum : uint8_t { INK_FILL = 1, INK_FRAME = 2, INK_TEXT = 3, INK_LINE = 4 };

struct IntroPicture {
    uint32_t address;
    const char* label;
    uint16_t fill;
    uint16_t frame;
};

// Three distinct colours, so that a screenshot tells which picture is up.
const IntroPicture INTRO[] = {
    {TITLE_LOGO_1, "LOGO 1", rgb15(2, 4, 14), rgb15(10, 14, 28)},
    {TITLE_PICTURE, "TITLE", rgb15(14, 2, 3), rgb15(28, 10, 10)},
    {TITLE_LOGO_2, "LOGO 2", rgb15(2, 12, 4), rgb15(10, 26, 12)},
};

Picture intro_picture(const IntroPicture& intro)
{
    Picture p = picture_make(4, INTRO_W, INTRO_H, INTRO_VRAM_X, INTRO_VRAM_Y, INTRO_CLUT_X, INTRO_CLUT_Y,
                             {0, intro.fill, intro.frame, rgb15(31, 31, 31), rgb15(24, 24, 24)});
    picture_fill(p, 0, 0, INTRO_W, INTRO_H, INK_FILL);
    picture_frame(p, 4, 4, INTRO_W - 8, INTRO_H - 8, INK_FRAME);
    picture_label(p, 0, 60, INTRO_W, 80, 12, intro.label, INK_TEXT);
    picture_label(p, 0, 170, INTRO_W, 20, 3, "CORVANE POOL DEMO DISC", INK_LINE);
    return p;
}

// The menu backgrounds: sizes in 16 x 16 cells, chosen for the screens that
// draw them (bg 4 is never drawn).
struct BgSize {
    int columns;
    int rows;
};

const BgSize BG_SIZES[TITLE_BG_COUNT] = {
    {7, 8},    // 0: training lesson list
    {10, 8},   // 1: training preview
    {17, 9},   // 2: pocket game explanation
    {6, 5},    // 3: contest profile
    {1, 1},    // 4: unused
    {17, 5},   // 5: contest profile grid
    {17, 4},   // 6: training lesson text
    {18, 10},  // 7: memory card texts
};

// The cells come from a 48 x 48 sheet at the top-left of page 28 (x 768,
// y 256) with its colour table at (16, 480); the sheet itself is one of the
// menus' pictures.
const CellSheet TITLE_CELL_SHEET = {28, 0, 0, 16, 480};

}  // namespace

std::vector<Picture> demo_intro_pictures()
{
    std::vector<Picture> pictures;
    for (const IntroPicture& intro : INTRO)
        pictures.push_back(intro_picture(intro));
    return pictures;
}

PackFile demo_title_data()
{
    PackFile pack = pack_make("TITLDATA.PAK", TITLE_DATA_END - TITLE_DATA_ADDRESS);
    const uint32_t resident_end = offset_of(TITLE_DATA_RESIDENT_END);
    // Each part ends where the next fixed one begins.
    const uint32_t intro_ends[] = {offset_of(TITLE_PICTURE), offset_of(TITLE_LOGO_2), offset_of(TITLE_BG_FILES[0])};
    std::vector<Picture> pictures = demo_intro_pictures();
    for (size_t i = 0; i < pictures.size(); i++)
        pack_put_lz(pack, offset_of(INTRO[i].address), intro_ends[i], tim_build(pictures[i]), TITLE_PICTURE_CAPACITY,
                    INTRO[i].label);
    for (int i = 0; i < TITLE_BG_COUNT; i++) {
        uint32_t end = i + 1 < TITLE_BG_COUNT ? TITLE_BG_FILES[i + 1] : TITLE_BG_CELLS;
        std::vector<uint8_t> map = bg_frame_map(BG_SIZES[i].columns, BG_SIZES[i].rows);
        pack_put(pack, offset_of(TITLE_BG_FILES[i]), offset_of(end), map, "background map " + std::to_string(i));
    }
    pack_put(pack, offset_of(TITLE_BG_CELLS), resident_end, bg_frame_cells(TITLE_CELL_SHEET), "background cells");
    return pack;
}
