#include "main/hmd.h"

#include <stdio.h>

#include "psx/libgs3d.h"
#include "psx/log.h"

// The coordinate section found while a model is set up, and the header
// list it was taken from.
struct CoordSection {
    uint32_t first;
    uint32_t count;
    uint32_t list;
};

static_assert(2 * sizeof(MATRIX) <= PSX_SCRATCH_HMD_MATRICES_SIZE);  // local to world, local to screen

uint32_t hmd_root_address(int slot)
{
    if (slot < 0 || slot >= HMD_ROOT_SLOTS)
        return 0;
    return PSX_LIB_HMD_ROOTS + (uint32_t)slot * (uint32_t)sizeof(GsCOORDUNIT);
}

// The model's root, when its address names a whole record in console memory.
static GsCOORDUNIT* model_root(const HmdModel* model)
{
    if ((model->root & 3) || !psx_mapped_contains(model->root, sizeof(GsCOORDUNIT)))
        return nullptr;
    return psx_ptr_as<GsCOORDUNIT>(model->root);
}

static void root_reset(GsCOORDUNIT* root)
{
    *root = GsCOORDUNIT{};
    root->matrix.m[0][0] = root->matrix.m[1][1] = root->matrix.m[2][2] = 4096;
}

static bool has_coordinate_kind(uint32_t category)
{
    return category == GS_CATEGORY_POLYGON || category == GS_CATEGORY_SHARED || category == GS_CATEGORY_GROUND ||
           category == GS_CATEGORY_ENVMAP;
}

// Maps the section of the entry scanned last and hangs its top units under
// the root. A list gives up its section once: another entry of it that
// announces one finds the section gone and takes nothing.
static void take_coordinates(const HmdModel* model, GsCOORDUNIT* root, CoordSection* found)
{
    if (found->first && found->list == GsGetHeadpUnit())
        return;
    uint32_t count = 0;
    uint32_t first = GsMapCoordUnit(&count);
    if (!first)
        return;
    for (uint32_t i = 0; i < count; i++) {
        GsCOORDUNIT* unit = psx_ptr_as<GsCOORDUNIT>(first + i * (uint32_t)sizeof(GsCOORDUNIT));
        if (unit->super == 0)
            unit->super = model->root;
    }
    *found = CoordSection{first, count, GsGetHeadpUnit()};
    root_reset(root);
}

// The driver of an entry of `type`, after running what the entry asks for at
// set-up. Messages go to standard output.
static uint32_t entry_driver(uint32_t type, uint32_t entry, const GsUNIT& unit)
{
    static const char* const UNSUPPORTED[] = {
        "POLYGON", "SHARED", "IMAGE", "ANIMATION", "MIMe", "GROUND", "ENVMAP",
    };
    uint32_t category = type >> 24;
    if (category == GS_CATEGORY_POLYGON) {
        uint32_t driver = hmd_polygon_driver(type);
        if (driver != HMD_DRIVER_EMPTY)
            return driver;
    }
    if (category == GS_CATEGORY_EQUIPMENT) {
        if ((type & 0xFFFFu) == 0x100)
            g_hmd_has_equipment_0100 = 1;
        return HMD_DRIVER_NULL;
    }
    if (category < GS_CATEGORY_EQUIPMENT)
        printf("unsupported %s primitive 0x%08x.\n", UNSUPPORTED[category], type);
    if (type == HMD_TYPE_MIME_NORMAL_RESET)
        GsInitRstNrmMIMe(entry + 4, GsGetHeadpUnit(), unit.file, unit.file_size);
    else if (type == HMD_TYPE_MIME_VERTEX_RESET)
        GsInitRstVtxMIMe(entry + 4, GsGetHeadpUnit(), unit.file, unit.file_size);
    return HMD_DRIVER_NULL;
}

// Gives every entry of the unit's chain not scanned before its driver.
static void unit_setup(const GsUNIT& unit, const HmdModel* model, GsCOORDUNIT* root, const GsOT* ot,
                       CoordSection* found)
{
    GsARGUNIT* arg = psx_ptr_as<GsARGUNIT>(PSX_SCRATCH_HMD_ARG);
    GsTYPEUNIT ut;
    GsScanUnit(&unit, &ut, ot, arg);
    while (GsScanUnit(nullptr, &ut, ot, arg)) {
        if (!ut.ptr)
            continue;
        uint32_t type = ut.type;
        if ((type & HMD_COORD_BIT) && has_coordinate_kind(type >> 24)) {
            take_coordinates(model, root, found);
            type &= ~HMD_COORD_BIT;
        }
        psx_write32(psx_ptr(ut.ptr), entry_driver(type, ut.ptr, unit));
    }
}

int hmd_model_init(uint32_t hmd, uint32_t size, GsUNIT* units, int capacity, HmdModel* model, const GsOT* ot)
{
    model->units = units;
    model->num_units = 0;
    GsCOORDUNIT* root = model_root(model);
    if (!root) {
        psx_log("HMD: model at %08X: its root %08X is not in console memory", hmd, model->root);
        return 0;
    }
    if (!GsMapUnit(hmd, size))
        return 0;
    uint32_t n = psx_read32(psx_ptr(hmd + 12));
    uint32_t room = capacity > 0 ? (uint32_t)capacity : 0;
    if (n > room) {
        psx_log("HMD: model at %08X has %u blocks for %u units: the rest left out", hmd, n, room);
        n = room;
    }
    CoordSection found{0, 0, 0};
    for (uint32_t i = 0; i < n; i++) {
        units[i] = GsUNIT{0, psx_read32(psx_ptr(hmd + 16 + 4 * i)), hmd, size};
        if (units[i].primtop)
            unit_setup(units[i], model, root, ot, &found);
    }
    for (uint32_t k = 1; found.first && k + 1 < n && k - 1 < found.count; k++)
        units[k].coord = found.first + (k - 1) * (uint32_t)sizeof(GsCOORDUNIT);
    model->num_units = (int32_t)n;
    return (int)n;
}

void hmd_model_draw(HmdModel* model, const GsOT* ot, const MATRIX* root_matrix)
{
    GsCOORDUNIT* root = model_root(model);
    if (!root)
        return;
    root->matrix = *root_matrix;
    root->flg = 0;  // every unit below is recomputed this frame
    GsARGUNIT* arg = psx_ptr_as<GsARGUNIT>(PSX_SCRATCH_HMD_ARG);
    MATRIX* lw = psx_ptr_as<MATRIX>(PSX_SCRATCH_HMD_MATRICES);
    MATRIX* ls = lw + 1;
    for (int32_t i = 0; i < model->num_units; i++) {
        const GsUNIT* unit = &model->units[i];
        if (!unit->primtop)
            continue;
        if (psx_ram_contains(unit->coord, sizeof(GsCOORDUNIT))) {
            GsCOORDUNIT* coord = psx_ptr_as<GsCOORDUNIT>(unit->coord);
            GsGetLwUnit(coord, lw);
            GsSetLightMatrix(lw);
            GsGetLsUnit(coord, ls);
            GsSetLsMatrix(ls);
        }
        GsSortUnit(unit, ot, arg);
    }
}

void hmd_model_set_animation(HmdModel* model, int anim, int mode)
{
    for (int i = 0; i < model->num_seq; i++) {
        GsSEQ* seq = model->seq[i];
        const HmdAnimStart& start = model->anim_table[i][anim];
        seq->rframe = 128;
        seq->tframe = 128;
        seq->ci = seq->ti;
        seq->ti = (uint16_t)(start.start + 1);
        seq->ii = 0xFFFF;
        seq->sid = start.sid;
        if (mode == -1)
            seq->aframe = 0xFFFF;
    }
}
