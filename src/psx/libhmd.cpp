#include "psx/libhmd.h"

#include <string.h>

#include <vector>

#include "psx/gte.h"
#include "psx/libgpu.h"
#include "psx/libgs3d.h"
#include "psx/log.h"
#include "psx/memory.h"
#include "psx/pgxp.h"
#include "psx/system.h"

// What has been logged this frame (since the last GsSetWorkBase): a fault
// the sort meets in every frame is logged once a frame.
enum : uint32_t {
    LOGGED_DRIVER = 1u << 0,
    LOGGED_RECORDS = 1u << 1,
    LOGGED_INDEX = 1u << 2,
    LOGGED_DEPTH = 1u << 3,
    LOGGED_CHAIN = 1u << 4,
    LOGGED_TABLE = 1u << 5,
};

// A vertex table and the lowest level (largest y) seen among its polygons.
struct GroundSlot {
    uint32_t vertop;
    int32_t level;
};

int g_hmd_has_equipment_0100;

static uint32_t s_scan_next;    // the next entry
static uint32_t s_scan_unit;    // the block being scanned; 0 once the scan ended
static uint32_t s_scan_headp;   // its header list
static uint32_t s_scan_count;   // entries left in it
static uint32_t s_scan_blocks;  // blocks followed so far
static uint32_t s_scan_file, s_scan_file_end;
static GroundSlot s_ground[HMD_GROUND_SLOTS];
static int s_ground_next;
static uint32_t s_logged, s_logged_frame;  // s_logged_frame: a gs_work_base_count()

static void libhmd_reset()
{
    g_hmd_has_equipment_0100 = 0;
    s_scan_next = s_scan_unit = s_scan_headp = s_scan_count = s_scan_blocks = 0;
    s_scan_file = s_scan_file_end = 0;
    memset(s_ground, 0, sizeof s_ground);
    s_ground_next = 0;
    s_logged = s_logged_frame = 0;
}
PSX_RUN_RESET(libhmd_reset);

static bool log_this_frame(uint32_t what)
{
    uint32_t frame = gs_work_base_count();
    if (frame != s_logged_frame) {
        s_logged_frame = frame;
        s_logged = 0;
    }
    if (s_logged & what)
        return false;
    s_logged |= what;
    return true;
}

// ------------------------------------------------------------ the file

// A model file's bytes, [start, end) in console RAM.
struct Span {
    uint32_t start;
    uint32_t end;
};

static bool span_holds(const Span& f, uint64_t address, uint64_t size)
{
    return address >= f.start && address + size <= f.end;
}

// The extent of a file, when it lies in console RAM, word-aligned, with room
// for its four header words.
static bool file_span(uint32_t start, uint32_t size, Span* f)
{
    if ((start & 3) || size < 16 || !psx_ram_contains(start, size))
        return false;
    *f = Span{start, start + size};
    return true;
}

static uint64_t word_address(const Span& f, uint32_t offset)
{
    return f.start + 4ull * offset;
}

static uint32_t word(uint64_t address)
{
    return psx_read32(psx_ptr((uint32_t)address));
}

static void set_word(uint64_t address, uint32_t value)
{
    psx_write32(psx_ptr((uint32_t)address), value);
}

// A header list at `headp` whose count and words lie inside the file.
static bool list_fits(const Span& f, uint64_t headp, uint32_t* count)
{
    if ((headp & 3) || !span_holds(f, headp, 4))
        return false;
    uint32_t c = word(headp);
    if (c > HMD_LIST_MAX_TABLES || !span_holds(f, headp + 4, 4ull * c))
        return false;
    *count = c;
    return true;
}

// Table k (0 = primtop) of a mapped list, or 0 when it has none in the file.
static uint32_t list_table(const Span& f, uint32_t headp, uint32_t count, uint32_t k)
{
    if (k >= count)
        return 0;
    uint32_t table = word(headp + 4 + 4 * k);
    return span_holds(f, table, 1) ? table : 0;
}

// A table ends where the nearest table of its list above it starts, or at
// the file's end.
static uint32_t table_end(const Span& f, uint32_t headp, uint32_t count, uint32_t table)
{
    uint32_t end = f.end;
    for (uint32_t k = 0; k < count; k++) {
        uint32_t other = list_table(f, headp, count, k);
        if (other > table && other < end)
            end = other;
    }
    return end;
}

// A mapped primitive block.
struct Block {
    uint32_t next;
    uint32_t headp;
    uint32_t list_count;
    uint32_t entries;
    uint32_t first;  // its first entry
};

static bool block_load(const Span& f, uint32_t at, Block* b)
{
    if ((at & 3) || !span_holds(f, at, 12))
        return false;
    b->next = word(at);
    b->headp = word(at + 4);
    b->entries = word(at + 8) & ~HMD_UNMAPPED_BLOCK;
    b->first = at + 12;
    return list_fits(f, b->headp, &b->list_count);
}

// More blocks than the file can hold means a chain that loops.
static uint32_t max_blocks(const Span& f)
{
    return (f.end - f.start) / 12;
}

// The entry after the one at `at`, or 0 when the entry's three words or its
// length (at least its own two words after the type) leave the file.
static uint32_t entry_next(const Span& f, uint32_t at)
{
    if ((at & 3) || !span_holds(f, at, 12))
        return 0;
    uint32_t length = word(at + 4) & 0xFFFFu;
    uint64_t next = at + 4ull + 4ull * length;
    return length >= 2 && next <= f.end ? (uint32_t)next : 0;
}

// ----------------------------------------------------------- mapping

static bool contains(const std::vector<uint32_t>& values, uint64_t v)
{
    for (uint32_t x : values)
        if (x == v)
            return true;
    return false;
}

// Checks the header section and returns the addresses of its lists.
static bool header_section_check(const Span& f, std::vector<uint32_t>* lists)
{
    uint64_t section = word_address(f, word(f.start + 8));
    if (!span_holds(f, section, 4)) {
        psx_log("LIBHMD: model at %08X: header section outside the file", f.start);
        return false;
    }
    uint32_t count = word(section);
    uint64_t list = section + 4;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t c;
        if (!list_fits(f, list, &c)) {
            psx_log("LIBHMD: model at %08X: header list %u does not fit the file", f.start, i);
            return false;
        }
        for (uint32_t k = 0; k < c; k++) {
            uint32_t w = word(list + 4 + 4 * k);
            if ((w & HMD_OFFSET_BIT) && !span_holds(f, word_address(f, w & ~HMD_OFFSET_BIT), 1)) {
                psx_log("LIBHMD: model at %08X: header list %u names a table outside the file", f.start, i);
                return false;
            }
        }
        lists->push_back((uint32_t)list);
        list += 4 + 4ull * c;
    }
    return true;
}

// Checks every block chain and returns each block once. A chain that comes
// back to one of its own blocks loops; one that joins a chain checked before
// stops there.
static bool chains_check(const Span& f, const std::vector<uint32_t>& lists, std::vector<uint32_t>* blocks)
{
    uint32_t n = word(f.start + 12);
    if (!span_holds(f, f.start + 16, 4ull * n)) {
        psx_log("LIBHMD: model at %08X: %u blocks do not fit the file", f.start, n);
        return false;
    }
    std::vector<uint32_t> chain_of((f.end - f.start) / 4, 0);
    for (uint32_t i = 0; i < n; i++) {
        uint32_t offset = word(f.start + 16 + 4 * i);
        for (uint64_t at = word_address(f, offset); offset != 0;) {
            if ((at & 3) || !span_holds(f, at, 12)) {
                psx_log("LIBHMD: model at %08X: block %u links outside the file", f.start, i);
                return false;
            }
            uint32_t& mark = chain_of[(at - f.start) / 4];
            if (mark == i + 1) {
                psx_log("LIBHMD: model at %08X: block %u's chain loops", f.start, i);
                return false;
            }
            if (mark != 0)
                break;
            mark = i + 1;
            if (!(word(at + 8) & HMD_UNMAPPED_BLOCK)) {
                psx_log("LIBHMD: model at %08X: block %u's chain holds a block marked mapped", f.start, i);
                return false;
            }
            if (!contains(lists, word_address(f, word(at + 4)))) {
                psx_log("LIBHMD: model at %08X: block %u's chain names no header list", f.start, i);
                return false;
            }
            blocks->push_back((uint32_t)at);
            offset = word(at);
            if (offset == HMD_END_LINK)  // 0 ends a chain as well
                break;
            at = word_address(f, offset);
        }
    }
    return true;
}

static uint32_t mapped(const Span& f, uint32_t offset)
{
    return (uint32_t)word_address(f, offset);
}

int GsMapUnit(uint32_t hmd, uint32_t size)
{
    Span f;
    if (!file_span(hmd, size, &f)) {
        psx_log("LIBHMD: model at %08X of %u bytes is not in console memory", hmd, size);
        return 0;
    }
    if (word(f.start + 4) & HMD_MAPPED)
        return 1;
    std::vector<uint32_t> lists, blocks;
    if (!header_section_check(f, &lists) || !chains_check(f, lists, &blocks))
        return 0;

    set_word(f.start + 8, mapped(f, word(f.start + 8)));
    for (uint32_t list : lists) {
        uint32_t c = word(list);
        for (uint32_t k = 0; k < c; k++) {
            uint32_t at = list + 4 + 4 * k;
            if (word(at) & HMD_OFFSET_BIT)
                set_word(at, mapped(f, word(at) & ~HMD_OFFSET_BIT));
        }
    }
    for (uint32_t at : blocks) {
        if (word(at) != HMD_END_LINK && word(at) != 0)
            set_word(at, mapped(f, word(at)));
        set_word(at + 4, mapped(f, word(at + 4)));
        set_word(at + 8, word(at + 8) & ~HMD_UNMAPPED_BLOCK);
    }
    uint32_t n = word(f.start + 12);
    for (uint32_t i = 0; i < n; i++) {
        uint32_t at = f.start + 16 + 4 * i;
        if (word(at) != 0)
            set_word(at, mapped(f, word(at)));
    }
    set_word(f.start + 4, word(f.start + 4) | HMD_MAPPED);
    return 1;
}

// ------------------------------------------------- the driver argument

static bool arg_set_table(GsARGUNIT* arg, const GsOT* ot)
{
    GsOT header;
    if (!ot) {
        memcpy(&header, psx_ptr(PSX_RAM_BASE), sizeof header);
        ot = &header;
    }
    arg->tagp = ot->org;
    arg->offset = ot->offset;
    arg->length = ot->length;
    arg->shift = ot->length <= 14 ? 14 - ot->length : 0;
    return ot->length <= 14;
}

static void arg_set_list(GsARGUNIT* arg, const Span& f, uint32_t headp, uint32_t count)
{
    uint32_t* tables[3] = {&arg->primtop, &arg->vertop, &arg->nortop};
    uint32_t* ends[3] = {&arg->prim_end, &arg->vert_end, &arg->nor_end};
    for (uint32_t k = 0; k < 3; k++) {
        *tables[k] = list_table(f, headp, count, k);
        *ends[k] = *tables[k] ? table_end(f, headp, count, *tables[k]) : 0;
    }
    for (uint32_t k = 0; k < 8; k++)
        arg->more[k] = list_table(f, headp, count, 3 + k);
    arg->file_start = f.start;
    arg->file_end = f.end;
}

static bool unit_span(const GsUNIT* unit, Span* f)
{
    return file_span(unit->file, unit->file_size, f);
}

// ------------------------------------------------------------ scanning

static void scan_end()
{
    s_scan_unit = 0;
    s_scan_count = 0;
}

static bool scan_enter_block(uint32_t at)
{
    Span f{s_scan_file, s_scan_file_end};
    Block b;
    if (!block_load(f, at, &b)) {
        psx_log("LIBHMD: model at %08X: block at %08X is not in the file", f.start, at);
        scan_end();
        return false;
    }
    s_scan_unit = at;
    s_scan_headp = b.headp;
    s_scan_count = b.entries;
    s_scan_next = b.first;
    return true;
}

int GsScanUnit(const GsUNIT* unit, GsTYPEUNIT* ut, const GsOT* ot, GsARGUNIT* scratch)
{
    if (unit) {
        Span f;
        scan_end();
        s_scan_headp = 0;
        s_scan_blocks = 0;
        if (!unit_span(unit, &f)) {
            psx_log("LIBHMD: unit's model at %08X of %u bytes is not in console memory", unit->file, unit->file_size);
            return 0;
        }
        s_scan_file = f.start;
        s_scan_file_end = f.end;
        arg_set_table(scratch, ot);
        if (unit->primtop)
            scan_enter_block(unit->primtop);
        return 0;
    }
    Span f{s_scan_file, s_scan_file_end};
    while (s_scan_count == 0) {
        if (!s_scan_unit)
            return 0;
        uint32_t link = word(s_scan_unit);
        if (link == HMD_END_LINK) {
            scan_end();
            return 0;
        }
        if (++s_scan_blocks >= max_blocks(f)) {
            psx_log("LIBHMD: model at %08X: block chain longer than the file holds", f.start);
            scan_end();
            return 0;
        }
        if (!scan_enter_block(link))
            return 0;
    }
    uint32_t entry = s_scan_next;
    uint32_t next = entry_next(f, entry);
    if (!next) {
        psx_log("LIBHMD: model at %08X: entry at %08X leaves the file", f.start, entry);
        scan_end();
        return 0;
    }
    s_scan_next = next;
    s_scan_count--;
    uint32_t c = 0;
    list_fits(f, s_scan_headp, &c);  // checked when the block was entered
    arg_set_list(scratch, f, s_scan_headp, c);
    scratch->primp = entry + 4;
    uint32_t length_word = word(entry + 4);
    if (length_word & HMD_UNSCANNED) {
        set_word(entry + 4, length_word & ~HMD_UNSCANNED);
        *ut = GsTYPEUNIT{word(entry), entry};
    } else {
        *ut = GsTYPEUNIT{0, 0};
    }
    return 1;
}

uint32_t GsGetHeadpUnit()
{
    return s_scan_headp;
}

uint32_t GsMapCoordUnit(uint32_t* count)
{
    Span f{s_scan_file, s_scan_file_end};
    uint32_t c;
    if (!s_scan_headp || !list_fits(f, s_scan_headp, &c) || c < 1) {
        psx_log("LIBHMD: model at %08X: no coordinate section in the header list", f.start);
        return 0;
    }
    uint32_t section = word(s_scan_headp + 4 * c);
    bool fits = !(section & 3) && span_holds(f, section, 4);
    uint32_t n = fits ? word(section) : 0;
    uint64_t first = section + 4ull;
    if (!fits || !span_holds(f, first, 80ull * n)) {
        psx_log("LIBHMD: model at %08X: coordinate section does not fit the file", f.start);
        return 0;
    }
    // Each parent must be another record of the section.
    for (uint32_t i = 0; i < n; i++) {
        uint64_t record = first + 80ull * i;
        uint32_t super = word(record + HMD_COORD_SUPER_OFFSET);
        uint64_t parent = word_address(f, super);
        if (super != 0 && (parent < first || (parent - first) % 80 || (parent - first) / 80 >= n || parent == record)) {
            psx_log("LIBHMD: model at %08X: coordinate %u names a parent outside its section", f.start, i);
            return 0;
        }
    }
    for (uint32_t i = 0; i < n; i++) {
        uint64_t at = first + 80ull * i + HMD_COORD_SUPER_OFFSET;
        if (word(at) != 0)
            set_word(at, mapped(f, word(at)));
    }
    set_word(s_scan_headp, c - 1);
    *count = n;
    return (uint32_t)first;
}

// ------------------------------------------------------------- sorting

enum : uint32_t { SORT_LOOP_WATCH = 32 };

typedef uint32_t (*HmdDriver)(GsARGUNIT*);

static const HmdDriver DRIVERS[HMD_DRIVER_COUNT] = {
    GsU_00000000, GsU_00000000, GsU_03000000, GsU_0000000c, GsU_0000000d,
    GsU_00000014, GsU_00000015, GsU_0004004d, GsU_00040055,
};

static uint32_t run_driver(uint32_t slot, GsARGUNIT* arg)
{
    if (slot >= HMD_DRIVER_COUNT) {
        if (log_this_frame(LOGGED_DRIVER))
            psx_log("LIBHMD: driver slot %08X names no driver: the entry draws nothing", slot);
        slot = HMD_DRIVER_NULL;
    }
    return DRIVERS[slot](arg);
}

static void sort_fault(const char* what, uint32_t file)
{
    if (log_this_frame(LOGGED_CHAIN))
        psx_log("LIBHMD: model at %08X: %s: the rest of the unit is not drawn", file, what);
}

void GsSortUnit(const GsUNIT* unit, const GsOT* ot, GsARGUNIT* arg)
{
    Span f;
    if (!unit_span(unit, &f)) {
        sort_fault("not in console memory", unit->file);
        return;
    }
    if (!arg_set_table(arg, ot)) {
        if (log_this_frame(LOGGED_TABLE))
            psx_log("LIBHMD: ordering table of length %u too long for the drivers", arg->length);
        return;
    }
    // A chain drawn each frame stops at the first block it comes back to
    // (among its first few), and at most after as many blocks as the file
    // can hold.
    uint32_t seen[SORT_LOOP_WATCH];
    uint32_t at = unit->primtop;
    for (uint32_t blocks = 0; at != 0 && at != HMD_END_LINK; blocks++) {
        for (uint32_t i = 0; i < blocks && i < SORT_LOOP_WATCH; i++) {
            if (seen[i] == at) {
                sort_fault("block chain loops", f.start);
                return;
            }
        }
        if (blocks < SORT_LOOP_WATCH)
            seen[blocks] = at;
        Block b;
        if (blocks >= max_blocks(f) || !block_load(f, at, &b)) {
            sort_fault(blocks >= max_blocks(f) ? "block chain longer than the file holds" : "block outside the file",
                       f.start);
            return;
        }
        arg_set_list(arg, f, b.headp, b.list_count);
        uint32_t entry = b.first;
        for (uint32_t i = 0; i < b.entries; i++) {
            if (!entry_next(f, entry)) {
                sort_fault("entry outside the file", f.start);
                return;
            }
            arg->primp = entry + 4;
            uint32_t next = run_driver(word(entry), arg);
            if (next < entry + 12) {
                sort_fault("driver went backwards", f.start);
                return;
            }
            entry = next;
        }
        at = b.next;
    }
}

void GsGetLwUnit(GsCOORDUNIT* coord, MATRIX* lw)
{
    gs_get_lw_chain(coord, HMD_COORD_SUPER_OFFSET, lw);
}

void GsGetLsUnit(GsCOORDUNIT* coord, MATRIX* ls)
{
    GsGetLwUnit(coord, ls);
    GsMulCoord2(&GsWSMATRIX, ls);
}

// ------------------------------------------------------------- drivers

uint32_t GsU_00000000(GsARGUNIT* arg)
{
    return arg->primp + 4 * (word(arg->primp) & 0xFFFFu);
}

uint32_t GsU_03000000(GsARGUNIT* arg)
{
    psx_stub("GsU_03000000");
    return GsU_00000000(arg);
}

// A polygon kind: its record, its packet (words after the tag) and how it is
// coloured. Lit kinds take the colour and GPU code from the record's first
// word, or the fixed `rgbc` of the textured ones; unlit kinds copy the
// record's colour words.
struct PolygonKind {
    uint32_t type;
    uint32_t record_bytes;
    uint32_t packet_words;
    int corners;
    bool lit;
    bool textured;
    uint32_t rgbc;
};

static constexpr PolygonKind G3_LIT = {HMD_TYPE_G3_LIT, 16, 6, 3, true, false, 0};
static constexpr PolygonKind GT3_LIT = {HMD_TYPE_GT3_LIT, 24, 9, 3, true, true, 0x34808080u};
static constexpr PolygonKind G4_LIT = {HMD_TYPE_G4_LIT, 20, 8, 4, true, false, 0};
static constexpr PolygonKind GT4_LIT = {HMD_TYPE_GT4_LIT, 28, 12, 4, true, true, 0x3C808080u};
static constexpr PolygonKind GT3 = {HMD_TYPE_GT3, 28, 9, 3, false, true, 0};
static constexpr PolygonKind GT4 = {HMD_TYPE_GT4, 36, 12, 4, false, true, 0};

// One polygon read from its record.
struct Polygon {
    uint16_t vertex[4];
    uint16_t normal[4];
    uint32_t colour[4];
    uint32_t uv[4];
};

static uint16_t low(uint32_t w)
{
    return (uint16_t)w;
}
static uint16_t high(uint32_t w)
{
    return (uint16_t)(w >> 16);
}

// (normal, vertex) pairs: the normal in the low half.
static void read_pairs(uint32_t at, int first, int count, Polygon* p)
{
    for (int k = first; k < first + count; k++) {
        uint32_t w = word(at + 4 * (uint32_t)(k - first));
        p->normal[k] = low(w);
        p->vertex[k] = high(w);
    }
}

static Polygon read_polygon(const PolygonKind& kind, uint32_t at)
{
    Polygon p{};
    uint32_t w[9];
    for (uint32_t i = 0; i < kind.record_bytes / 4; i++)
        w[i] = word(at + 4 * i);
    switch (kind.type) {
    case HMD_TYPE_G3_LIT:
    case HMD_TYPE_G4_LIT:
        p.colour[0] = w[0];
        read_pairs(at + 4, 0, kind.corners, &p);
        break;
    case HMD_TYPE_GT3_LIT:
        memcpy(p.uv, w, 3 * 4);
        read_pairs(at + 12, 0, 3, &p);
        break;
    case HMD_TYPE_GT4_LIT:
        memcpy(p.uv, w, 4 * 4);
        p.normal[0] = high(w[2]);
        p.vertex[0] = high(w[3]);
        read_pairs(at + 16, 1, 3, &p);
        break;
    case HMD_TYPE_GT3:
        memcpy(p.colour, w, 3 * 4);
        memcpy(p.uv, w + 3, 3 * 4);
        p.vertex[0] = high(w[5]);
        p.vertex[1] = low(w[6]);
        p.vertex[2] = high(w[6]);
        break;
    default:  // HMD_TYPE_GT4
        memcpy(p.colour, w, 4 * 4);
        memcpy(p.uv, w + 4, 4 * 4);
        p.vertex[0] = high(w[6]);
        p.vertex[1] = high(w[7]);
        p.vertex[2] = low(w[8]);
        p.vertex[3] = high(w[8]);
        break;
    }
    return p;
}

static bool indices_fit(const GsARGUNIT* arg, const PolygonKind& kind, const Polygon& p)
{
    uint32_t vertices = arg->vertop ? (arg->vert_end - arg->vertop) / 8 : 0;
    uint32_t normals = arg->nortop ? (arg->nor_end - arg->nortop) / 8 : 0;
    for (int k = 0; k < kind.corners; k++) {
        if (p.vertex[k] >= vertices || (kind.lit && p.normal[k] >= normals))
            return false;
    }
    return true;
}

static SVECTOR read_vector(uint32_t table, uint16_t index)
{
    SVECTOR v;
    memcpy(&v, psx_ptr(table + 8u * index), sizeof v);
    return v;
}

static void load_vector(int reg, uint32_t table, uint16_t index)
{
    SVECTOR v = read_vector(table, index);
    gte_mtc2(GTE_VXY0 + 2 * reg, (uint16_t)v.vx | (uint32_t)(uint16_t)v.vy << 16);
    gte_mtc2(GTE_VZ0 + 2 * reg, (uint16_t)v.vz);
}

// Whether the polygon lies flat at the lowest level seen so far in its
// vertex table. Screen y grows downwards, so the largest y is a model's
// lowest surface: with precise vertices on, such a floor is drawn behind
// everything else, where depth sorting alone would let it cut through what
// stands on it. The level only grows; the slots are reused in turn.
static bool on_the_ground(uint32_t vertop, const Polygon& p, int corners)
{
    int32_t y_max = read_vector(vertop, p.vertex[0]).vy;
    bool flat = true;
    for (int k = 1; k < corners; k++) {
        int32_t y = read_vector(vertop, p.vertex[k]).vy;
        flat = flat && y == y_max;
        y_max = y > y_max ? y : y_max;
    }
    GroundSlot* slot = nullptr;
    for (GroundSlot& s : s_ground)
        if (s.vertop == vertop)
            slot = &s;
    if (!slot) {
        slot = &s_ground[s_ground_next];
        s_ground_next = (s_ground_next + 1) % HMD_GROUND_SLOTS;
        *slot = GroundSlot{vertop, y_max};
    }
    int32_t level = slot->level;
    slot->level = level > y_max ? level : y_max;
    return flat && level <= y_max;
}

// The ordering-table entry of a polygon at depth otz, or 0 (logged) when the
// depth falls outside the table.
static uint32_t polygon_entry(const GsARGUNIT* arg, uint32_t otz, const Polygon& p, int corners)
{
    if (arg->length > 14 || arg->shift > 14)
        return 0;
    uint32_t last = (1u << arg->length) - 1;
    int64_t depth = (int64_t)otz - arg->offset;
    uint32_t index = depth < 0 ? UINT32_MAX : (uint32_t)((depth >> arg->shift) & 0xFFFF);
    if (g_pgxp_enabled && on_the_ground(arg->vertop, p, corners))
        index = last;
    uint64_t entry = arg->tagp + 4ull * index;
    if (index > last || entry > UINT32_MAX || psx_link(psx_ptr((uint32_t)entry)) == LIBGPU_END_LINK) {
        if (log_this_frame(LOGGED_DEPTH))
            psx_log("LIBHMD: polygon at depth %u outside the ordering table: not drawn", otz);
        return 0;
    }
    return (uint32_t)entry;
}

static void light_polygon(const GsARGUNIT* arg, const PolygonKind& kind, const Polygon& p, uint32_t colours,
                          uint32_t stride)
{
    gte_mtc2(GTE_RGBC, kind.rgbc ? kind.rgbc : p.colour[0]);
    if (kind.corners == 4) {
        // NCCT below pushes three colours: the fourth is lit first and stored.
        load_vector(0, arg->nortop, p.normal[3]);
        gte_cop2(GTE_NCCS | GTE_SF | GTE_LM);
        gte_swc2(GTE_RGB2, colours + 3 * stride);
    }
    for (int k = 0; k < 3; k++)
        load_vector(k, arg->nortop, p.normal[k]);
    gte_cop2(GTE_NCCT | GTE_SF | GTE_LM);
    for (uint32_t k = 0; k < 3; k++)
        gte_swc2(GTE_RGB0 + (int)k, colours + k * stride);
}

// Transforms, culls, sorts and lights one polygon into a packet. The packet
// is taken before the last vertex of a quad is projected, since the first
// one's screen word must be stored before that projection pushes it out of
// the engine; a quad dropped then gives the packet back.
static void draw_polygon(const GsARGUNIT* arg, const PolygonKind& kind, const Polygon& p)
{
    for (int k = 0; k < 3; k++)
        load_vector(k, arg->vertop, p.vertex[k]);
    gte_cop2(GTE_RTPT | GTE_SF);
    if (gte_cfc2(GTE_FLAG) & GTE_FLAG_ERROR)
        return;
    gte_cop2(GTE_NCLIP);
    if ((int32_t)gte_mfc2(GTE_MAC0) <= 0)
        return;
    PACKET* packet = gs_packet_take(4 * (kind.packet_words + 1));
    if (!packet)
        return;
    uint32_t at = psx_addr(packet);
    uint32_t stride = kind.textured ? 12 : 8;  // colour, xy (, uv) per vertex
    uint32_t colours = at + 4, xys = at + 8, uvs = at + 12;
    if (kind.corners == 4) {
        gte_swc2(GTE_SXY0, xys);
        load_vector(0, arg->vertop, p.vertex[3]);
        gte_cop2(GTE_RTPS | GTE_SF);
        if (gte_cfc2(GTE_FLAG) & GTE_FLAG_ERROR) {
            GsOUT_PACKET_P = packet;
            return;
        }
        for (uint32_t k = 0; k < 3; k++)
            gte_swc2(GTE_SXY0 + (int)k, xys + (k + 1) * stride);
        gte_cop2(GTE_AVSZ4);
    } else {
        for (uint32_t k = 0; k < 3; k++)
            gte_swc2(GTE_SXY0 + (int)k, xys + k * stride);
        gte_cop2(GTE_AVSZ3);
    }
    uint32_t entry = polygon_entry(arg, gte_mfc2(GTE_OTZ), p, kind.corners);
    if (!entry) {
        GsOUT_PACKET_P = packet;
        return;
    }
    if (kind.lit) {
        light_polygon(arg, kind, p, colours, stride);
    } else {
        for (uint32_t k = 0; k < (uint32_t)kind.corners; k++)
            set_word(colours + k * stride, p.colour[k]);
    }
    if (kind.textured) {
        for (uint32_t k = 0; k < (uint32_t)kind.corners; k++)
            set_word(uvs + k * stride, p.uv[k]);
    }
    psx_write32(packet, kind.packet_words << 24 | LIBGPU_END_LINK);
    AddPrim(psx_ptr(entry), packet);
}

// Draws the entry's polygons: records that leave their table refuse the
// entry, indices past the vertex or normal table the polygon.
static uint32_t draw_entry(GsARGUNIT* arg, const PolygonKind& kind)
{
    uint32_t count = word(arg->primp) >> 16 & 0x7FFFu;
    uint64_t records = arg->primtop + 4ull * word(arg->primp + 4);
    if (!arg->primtop || records + (uint64_t)count * kind.record_bytes > arg->prim_end) {
        if (log_this_frame(LOGGED_RECORDS))
            psx_log("LIBHMD: entry at %08X: its %u polygons leave their table", arg->primp - 4, count);
        return arg->primp + 8;
    }
    for (uint32_t i = 0; i < count; i++) {
        Polygon p = read_polygon(kind, (uint32_t)records + i * kind.record_bytes);
        if (!indices_fit(arg, kind, p)) {
            if (log_this_frame(LOGGED_INDEX))
                psx_log("LIBHMD: entry at %08X: polygon %u indexes past its tables", arg->primp - 4, i);
            continue;
        }
        draw_polygon(arg, kind, p);
    }
    return arg->primp + 8;
}

uint32_t GsU_0000000c(GsARGUNIT* arg)
{
    return draw_entry(arg, G3_LIT);
}
uint32_t GsU_0000000d(GsARGUNIT* arg)
{
    return draw_entry(arg, GT3_LIT);
}
uint32_t GsU_00000014(GsARGUNIT* arg)
{
    return draw_entry(arg, G4_LIT);
}
uint32_t GsU_00000015(GsARGUNIT* arg)
{
    return draw_entry(arg, GT4_LIT);
}
uint32_t GsU_0004004d(GsARGUNIT* arg)
{
    return draw_entry(arg, GT3);
}
uint32_t GsU_00040055(GsARGUNIT* arg)
{
    return draw_entry(arg, GT4);
}

uint32_t hmd_polygon_driver(uint32_t type)
{
    switch (type) {
    case HMD_TYPE_NULL: return HMD_DRIVER_NULL;
    case HMD_TYPE_G3_LIT: return HMD_DRIVER_G3_LIT;
    case HMD_TYPE_GT3_LIT: return HMD_DRIVER_GT3_LIT;
    case HMD_TYPE_G4_LIT: return HMD_DRIVER_G4_LIT;
    case HMD_TYPE_GT4_LIT: return HMD_DRIVER_GT4_LIT;
    case HMD_TYPE_GT3: return HMD_DRIVER_GT3;
    case HMD_TYPE_GT4: return HMD_DRIVER_GT4;
    default: return HMD_DRIVER_EMPTY;
    }
}

// ---------------------------------------------------------------- MIMe

// A table of the list with its end; false when the list has no such table.
static bool mime_table(const Span& f, uint32_t headp, uint32_t count, uint32_t k, Span* table)
{
    uint32_t start = list_table(f, headp, count, k);
    if (!start)
        return false;
    *table = Span{start, table_end(f, headp, count, start)};
    return true;
}

// Copies the ranges of each list from table `source` (3 vertices, 4 normals)
// to table 2; the lists lie in table 1.
static void mime_reset(uint32_t mime, uint32_t headp, uint32_t file, uint32_t file_size, uint32_t source,
                       const char* name)
{
    Span f;
    uint32_t c;
    Span diff, dest, src;
    if (!file_span(file, file_size, &f) || !list_fits(f, headp, &c) || !mime_table(f, headp, c, 1, &diff) ||
        !mime_table(f, headp, c, 2, &dest) || !mime_table(f, headp, c, source, &src) || (mime & 3) ||
        !span_holds(f, mime, 4)) {
        psx_log("LIBHMD: %s: entry at %08X has no tables in its model", name, mime - 4);
        return;
    }
    uint32_t head = word(mime);
    uint32_t lists = head >> 16 & 0x7FFFu;
    if (lists + 1 > (head & 0xFFFFu) || !span_holds(f, mime + 4ull, 4ull * lists)) {
        psx_log("LIBHMD: %s: entry at %08X: %u lists leave the entry", name, mime - 4, lists);
        return;
    }
    for (uint32_t j = 0; j < lists; j++) {
        uint64_t list = diff.start + 4ull * word(mime + 4 + 4 * j);
        uint32_t ranges = span_holds(diff, list, 4) ? word(list) >> 16 : 0;
        if (!span_holds(diff, list, 4 + 12ull * ranges)) {
            psx_log("LIBHMD: %s: entry at %08X: list %u leaves its table", name, mime - 4, j);
            continue;
        }
        for (uint32_t r = 0; r < ranges; r++) {
            uint64_t range = list + 4 + 12ull * r;
            int32_t n = (int16_t)high(word(range + 8));
            if (n <= 0)
                continue;
            uint64_t from = src.start + 8ull * word(range);
            uint64_t to = dest.start + 8ull * word(range + 4);
            if (!span_holds(src, from, 8ull * (uint32_t)n) || !span_holds(dest, to, 8ull * (uint32_t)n)) {
                psx_log("LIBHMD: %s: entry at %08X: range %u of list %u leaves its tables", name, mime - 4, r, j);
                continue;
            }
            memmove(psx_ptr((uint32_t)to), psx_ptr((uint32_t)from), 8u * (uint32_t)n);
        }
    }
}

void GsInitRstVtxMIMe(uint32_t mime, uint32_t headp, uint32_t file, uint32_t file_size)
{
    mime_reset(mime, headp, file, file_size, 3, "GsInitRstVtxMIMe");
}

void GsInitRstNrmMIMe(uint32_t mime, uint32_t headp, uint32_t file, uint32_t file_size)
{
    mime_reset(mime, headp, file, file_size, 4, "GsInitRstNrmMIMe");
}
