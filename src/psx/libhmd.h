#pragma once

#include <stdint.h>

#include "psx/libgs.h"
#include "psx/libgte.h"
#include "psx/memory.h"

// The HMD model library: a model file in console memory is mapped in place
// (its word offsets become console addresses), its primitive entries are
// scanned once and given drivers, and each frame the drivers of a block
// chain turn its polygons into lit, depth-sorted GPU packets at
// GsOUT_PACKET_P, linked into an ordering table.
//
// A model file is outside data. Every call is given the file's extent (its
// console address and size, the bytes the loader unpacked), and every
// offset, count, table index, chain link and MIMe range is checked against
// it before it is followed: bad data is logged and refused, and nothing is
// read or written outside the file, the packet area and the ordering table.
// Chain walks are capped, so a file that links a block to itself cannot hang
// the program.
//
// The file, in 32-bit words counted from its start: 0 identifier, 1 flags
// (bit 0 once mapped), 2 offset of the primitive header section, 3 number of
// blocks n, 4..4+n-1 offset of each block's first primitive block (0 none).
// The header section: a count of header lists, each a count c and c words
// (a word with bit 31 set is an offset, mapped to its address); a mapped list
// is [c, primtop, vertop, nortop, up to eight more tables]. A primitive block:
// next block (-1 at the end), its header list, its entry count (bit 31 set
// until mapped), then its entries of three words: type (later the driver
// slot), length | polygon count << 16 | bit 31 until scanned, offset of the
// polygon records in primtop.

enum : uint32_t {
    HMD_MAPPED = 1u << 0,           // flags word: mapped
    HMD_OFFSET_BIT = 1u << 31,      // header-list word: an offset to map
    HMD_UNMAPPED_BLOCK = 1u << 31,  // block count word: not mapped yet
    HMD_UNSCANNED = 1u << 31,       // entry length word: not scanned yet
    HMD_COORD_BIT = 1u << 23,       // type: the header list ends with a coordinate section
    HMD_END_LINK = 0xFFFFFFFFu,     // block chain end
    HMD_LIST_MAX_TABLES = 11,       // primtop, vertop, nortop and eight more
    HMD_GROUND_SLOTS = 16,
};

// Type categories (bits 24-31 of a type code).
enum GsTypeCategory {
    GS_CATEGORY_POLYGON = 0,
    GS_CATEGORY_SHARED = 1,
    GS_CATEGORY_IMAGE = 2,
    GS_CATEGORY_ANIMATION = 3,
    GS_CATEGORY_MIME = 4,
    GS_CATEGORY_GROUND = 5,
    GS_CATEGORY_ENVMAP = 6,
    GS_CATEGORY_EQUIPMENT = 7,
};

// The polygon types that have drivers, and the MIMe resets.
enum : uint32_t {
    HMD_TYPE_NULL = 0x00000000u,
    HMD_TYPE_G3_LIT = 0x0000000Cu,   // lit triangle, one material colour
    HMD_TYPE_GT3_LIT = 0x0000000Du,  // lit textured triangle
    HMD_TYPE_G4_LIT = 0x00000014u,   // lit quad, one material colour
    HMD_TYPE_GT4_LIT = 0x00000015u,  // lit textured quad
    HMD_TYPE_GT3 = 0x0004004Du,      // unlit textured triangle
    HMD_TYPE_GT4 = 0x00040055u,      // unlit textured quad
    HMD_TYPE_MIME_VERTEX_RESET = 0x04010028u,
    HMD_TYPE_MIME_NORMAL_RESET = 0x04010029u,
};

// The driver slot of an entry holds one of these indices, never an address:
// the sort dispatches through a constant table and runs any other value as
// the null driver (logged).
enum HmdDriverIndex : uint32_t {
    HMD_DRIVER_EMPTY = 0,
    HMD_DRIVER_NULL = 1,
    HMD_DRIVER_ANIMATION = 2,
    HMD_DRIVER_G3_LIT = 3,
    HMD_DRIVER_GT3_LIT = 4,
    HMD_DRIVER_G4_LIT = 5,
    HMD_DRIVER_GT4_LIT = 6,
    HMD_DRIVER_GT3 = 7,
    HMD_DRIVER_GT4 = 8,
    HMD_DRIVER_COUNT = 9,
};

// A coordinate unit of a model file: 80 bytes, `super` the parent's console
// address (a word offset from the file's start until mapped; 0 none).
struct GsCOORDUNIT {
    uint32_t flg;
    MATRIX matrix;  // local to parent
    MATRIX workm;   // local to world, cached
    SVECTOR rot;
    uint32_t super;
};
static_assert(sizeof(GsCOORDUNIT) == 80 && __builtin_offsetof(GsCOORDUNIT, workm) == 36 &&
              __builtin_offsetof(GsCOORDUNIT, rot) == 68 && __builtin_offsetof(GsCOORDUNIT, super) == 76);

enum { HMD_COORD_SUPER_OFFSET = 76 };

// The drivers' argument, in the scratchpad: the entry, the ordering table and
// the tables of the entry's header list, with the ends the drivers check
// indices against (each table ends at the next table of its list above it,
// or at the file's end). All addresses are console addresses; a table the
// list does not hold inside the file is 0.
struct GsARGUNIT {
    uint32_t primp;  // the entry's second word
    uint32_t tagp;   // the ordering table's entries
    uint32_t shift;  // 14 - the table's length
    uint32_t offset;
    uint32_t length;  // the table's length: 1 << length entries
    uint32_t primtop;
    uint32_t vertop;
    uint32_t nortop;
    uint32_t more[8];
    uint32_t prim_end;
    uint32_t vert_end;
    uint32_t nor_end;
    uint32_t file_start;
    uint32_t file_end;
};
static_assert(sizeof(GsARGUNIT) == 84 && __builtin_offsetof(GsARGUNIT, primtop) == 20 &&
              __builtin_offsetof(GsARGUNIT, more) == 32 && __builtin_offsetof(GsARGUNIT, prim_end) == 64 &&
              __builtin_offsetof(GsARGUNIT, file_end) == 80);
static_assert(sizeof(GsARGUNIT) <= PSX_SCRATCH_HMD_ARG_SIZE);

// An entry found by a scan: its type and console address (0, 0 when the
// entry had been scanned before).
struct GsTYPEUNIT {
    uint32_t type;
    uint32_t ptr;
};
static_assert(sizeof(GsTYPEUNIT) == 8);

// A drawable unit of a model: its coordinate unit and first primitive block
// (console addresses, 0 for none), and the extent of the file they lie in.
struct GsUNIT {
    uint32_t coord;
    uint32_t primtop;
    uint32_t file;
    uint32_t file_size;
};
static_assert(sizeof(GsUNIT) == 16 && __builtin_offsetof(GsUNIT, file) == 8);

// Set when an equipment entry of subtype 0x100 is seen.
extern int g_hmd_has_equipment_0100;

// Maps the file of `size` bytes at console address `hmd` once: the whole
// file is checked first and mapped only when sound (1), else logged and left
// as it was (0). A file already mapped is left alone (1).
int GsMapUnit(uint32_t hmd, uint32_t size);

// With a unit: starts scanning its block chain and returns 0. With null:
// moves to the next entry; 0 at the end of the chain (or at bad data,
// logged), else 1 with *ut = the entry's type and address if it had not been
// scanned (it is marked scanned), or type 0 and address 0. The argument
// record gets the entry's tables and the ordering table (console address
// 0x80000000 holds the table header when `ot` is null).
int GsScanUnit(const GsUNIT* unit, GsTYPEUNIT* ut, const GsOT* ot, GsARGUNIT* scratch);
// The header list of the entry scanned last (console address).
uint32_t GsGetHeadpUnit();
// Takes the last table of the header list of the entry scanned last as a
// coordinate section, removes it from the list and maps each record's parent
// (a record of the same section, or 0); returns the first record and
// *count = the number of records, or 0 (logged, the list left as it was) for
// a section that does not fit the file or names another parent.
uint32_t GsMapCoordUnit(uint32_t* count);

// Runs the driver of every entry of the unit's block chain.
void GsSortUnit(const GsUNIT* unit, const GsOT* ot, GsARGUNIT* scratch);
// Local to world (cached as GsGetLw) and local to screen of a coordinate unit.
void GsGetLwUnit(GsCOORDUNIT* coord, MATRIX* lw);
void GsGetLsUnit(GsCOORDUNIT* coord, MATRIX* ls);

// MIMe resets of the entry whose second word is at `mime`, through the
// header list `headp`: copies the vertex (normal) ranges its lists name from
// the original table back to the working table. Ranges outside their tables
// are logged and skipped.
void GsInitRstVtxMIMe(uint32_t mime, uint32_t headp, uint32_t file, uint32_t file_size);
void GsInitRstNrmMIMe(uint32_t mime, uint32_t headp, uint32_t file, uint32_t file_size);

// The drivers: each draws the entry at arg->primp and returns the console
// address of the next entry.
uint32_t GsU_00000000(GsARGUNIT* arg);
uint32_t GsU_03000000(GsARGUNIT* arg);
uint32_t GsU_0000000c(GsARGUNIT* arg);
uint32_t GsU_0000000d(GsARGUNIT* arg);
uint32_t GsU_00000014(GsARGUNIT* arg);
uint32_t GsU_00000015(GsARGUNIT* arg);
uint32_t GsU_0004004d(GsARGUNIT* arg);
uint32_t GsU_00040055(GsARGUNIT* arg);

// The driver index of a polygon type, or HMD_DRIVER_EMPTY when it has none.
uint32_t hmd_polygon_driver(uint32_t type);
