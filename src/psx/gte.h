#pragma once

#include <stdint.h>

// The geometry coprocessor, bit for bit: 32 data and 32 control registers
// and the commands the geometry library and the game issue. Every shift,
// saturation bound and FLAG bit is part of the contract: the game's
// ordering-table depths, its culling and its colours come from these bits.
//
// Beside the integer result each perspective transform keeps the vertex's
// screen position in floating point (the precise vertex), in step with the
// screen FIFO. It leaves the engine only through gte_swc2, which hands it to
// the precise-vertex table when precise vertices are on; NCLIP consults it
// so that culling agrees with what is drawn.

// Data registers (gte_mfc2 / gte_mtc2).
enum GteData {
    GTE_VXY0, GTE_VZ0, GTE_VXY1, GTE_VZ1, GTE_VXY2, GTE_VZ2,
    GTE_RGBC, GTE_OTZ,
    GTE_IR0, GTE_IR1, GTE_IR2, GTE_IR3,
    GTE_SXY0, GTE_SXY1, GTE_SXY2, GTE_SXYP,
    GTE_SZ0, GTE_SZ1, GTE_SZ2, GTE_SZ3,
    GTE_RGB0, GTE_RGB1, GTE_RGB2, GTE_RES1,
    GTE_MAC0, GTE_MAC1, GTE_MAC2, GTE_MAC3,
    GTE_IRGB, GTE_ORGB, GTE_LZCS, GTE_LZCR,
};

// Control registers (gte_cfc2 / gte_ctc2). Matrices are packed two 16-bit
// elements a word, low half first, row-major; the fifth word holds the last.
enum GteControl {
    GTE_RT11RT12, GTE_RT13RT21, GTE_RT22RT23, GTE_RT31RT32, GTE_RT33,
    GTE_TRX, GTE_TRY, GTE_TRZ,
    GTE_L11L12, GTE_L13L21, GTE_L22L23, GTE_L31L32, GTE_L33,
    GTE_RBK, GTE_GBK, GTE_BBK,
    GTE_LR1LR2, GTE_LR3LG1, GTE_LG2LG3, GTE_LB1LB2, GTE_LB3,
    GTE_RFC, GTE_GFC, GTE_BFC,
    GTE_OFX, GTE_OFY, GTE_H, GTE_DQA, GTE_DQB, GTE_ZSF3, GTE_ZSF4,
    GTE_FLAG,
};

// Command words: the opcode in bits 0-5 ...
enum : uint32_t {
    GTE_RTPS = 0x01, GTE_NCLIP = 0x06, GTE_OP = 0x0C, GTE_DPCS = 0x10,
    GTE_INTPL = 0x11, GTE_MVMVA = 0x12, GTE_NCDS = 0x13, GTE_CDP = 0x14,
    GTE_NCDT = 0x16, GTE_NCCS = 0x1B, GTE_CC = 0x1C, GTE_NCS = 0x1E,
    GTE_NCT = 0x20, GTE_SQR = 0x28, GTE_DCPL = 0x29, GTE_DPCT = 0x2A,
    GTE_AVSZ3 = 0x2D, GTE_AVSZ4 = 0x2E, GTE_RTPT = 0x30, GTE_GPF = 0x3D,
    GTE_GPL = 0x3E, GTE_NCCT = 0x3F,
    // ... and its fields.
    GTE_SF = 1u << 19,  // results shifted right by 12
    GTE_LM = 1u << 10,  // IR saturation stops at 0
    GTE_MX_SHIFT = 17,  // MVMVA matrix: RT, LLM, LCM, substitute
    GTE_V_SHIFT = 15,   // MVMVA vector: V0, V1, V2, IR
    GTE_CV_SHIFT = 13,  // MVMVA translation: TR, BK, FC, none
};
// An MVMVA command word.
constexpr uint32_t gte_mvmva(int sf, int mx, int v, int cv, int lm)
{
    return GTE_MVMVA | (sf ? (uint32_t)GTE_SF : 0u) | (uint32_t)mx << GTE_MX_SHIFT | (uint32_t)v << GTE_V_SHIFT |
           (uint32_t)cv << GTE_CV_SHIFT | (lm ? (uint32_t)GTE_LM : 0u);
}

// FLAG bits.
enum : uint32_t {
    GTE_FLAG_ERROR = 1u << 31,     // any of GTE_FLAG_ERROR_MASK
    GTE_FLAG_MAC1_POS = 1u << 30,  // MAC2, MAC3: the next two bits down
    GTE_FLAG_MAC1_NEG = 1u << 27,
    GTE_FLAG_IR1 = 1u << 24,       // IR2, IR3: 23, 22
    GTE_FLAG_R = 1u << 21,         // G, B: 20, 19
    GTE_FLAG_SZ_OTZ = 1u << 18,
    GTE_FLAG_DIVIDE = 1u << 17,
    GTE_FLAG_MAC0_POS = 1u << 16,
    GTE_FLAG_MAC0_NEG = 1u << 15,
    GTE_FLAG_SX = 1u << 14,
    GTE_FLAG_SY = 1u << 13,
    GTE_FLAG_IR0 = 1u << 12,
    GTE_FLAG_ERROR_MASK = 0x7F87E000u,
    GTE_FLAG_WRITABLE = 0x7FFFF000u,
};

// Every register 0 and the division table built; runs at each start of a run.
void gte_reset();

uint32_t gte_mfc2(int reg);
void gte_mtc2(int reg, uint32_t value);
uint32_t gte_cfc2(int reg);
void gte_ctc2(int reg, uint32_t value);
// Loads a data register from the word at a console address, and stores one
// there (handing the precise vertex of a screen register to the table). An
// address outside console memory or not word-aligned comes from a faulty
// game: it is logged and nothing is read or written.
void gte_lwc2(int reg, uint32_t address);
void gte_swc2(int reg, uint32_t address);

// Executes one command word; opcodes not listed above do nothing.
void gte_cop2(uint32_t command);

// H / SZ3 through the console's reciprocal table, 16.16, for sz3 > h / 2.
uint32_t gte_divide(uint32_t h, uint32_t sz3);
