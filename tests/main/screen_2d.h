#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

#include "psx/gpu.h"
#include "psx/libetc.h"
#include "psx/libgpu.h"
#include "psx/libgs.h"
#include "psx/memory.h"

// The game's 2D drawing as the fades and sprite effects see it: one
// ordering table, a packet area, and the picture drawn with the origin at
// the centre of a 320 x 240 screen. A test reads back what a frame sorted
// (the packets, in the order they were sorted) or draws the frame into a
// cell of video memory for a golden picture.
class Screen2d : public testing::Test {
public:
    // A primitive read back from the packet area.
    struct Prim {
        uint32_t op;  // the command byte
        uint32_t colour;
        uint32_t mode;  // the 0xE1 word
        int x, y, w, h;
        int u, v;
        int clut_x, clut_y;  // a sprite's colour table
    };

protected:
    static constexpr uint32_t TAGS = 0x80100000u;
    static constexpr uint32_t DATA = 0x80120000u;  // pictures and textures to load
    static constexpr uint32_t AREA = 0x801B0000u;

    void SetUp() override
    {
        psx_memory_clear();
        gpu_reset();
        g_psx_skip_frames = 0;
        GsInitGraph(320, 240, 4, 0, 0);  // the GPU adds the offset: set per cell below
        GsDefDispBuff(0, 0, 0, 0);
        ot = {4, TAGS, 0, 0, 0};
        begin_frame();
    }

    void begin_frame()
    {
        GsClearOt(0, 0, &ot);
        GsSetWorkBase(psx_ptr_as<PACKET>(AREA));
    }

    static int signed11(uint32_t v) { return (int)((v & 0x7FF) ^ 0x400) - 0x400; }

    // Every primitive sorted since begin_frame, in sorting order.
    std::vector<Prim> sorted() const
    {
        std::vector<Prim> out;
        uint32_t at = AREA, end = psx_addr(GsOUT_PACKET_P);
        while (at < end) {
            const uint32_t* p = psx_ptr_as<uint32_t>(at);
            uint32_t count = p[0] >> 24;
            Prim prim = {};
            prim.mode = p[1];
            prim.op = p[2] >> 24;
            prim.colour = p[2] & 0xFFFFFF;
            prim.x = signed11(p[3]);
            prim.y = signed11(p[3] >> 16);
            if (count == 4) {  // a box
                prim.w = (int)(p[4] & 0xFFFF);
                prim.h = (int)(p[4] >> 16);
            } else {  // a sprite
                prim.u = (int)(p[4] & 0xFF);
                prim.v = (int)(p[4] >> 8 & 0xFF);
                prim.clut_x = (int)(p[4] >> 16 & 0x3F) * 16;
                prim.clut_y = (int)(p[4] >> 22 & 0x1FF);
                prim.w = (int)(p[5] & 0xFFFF);
                prim.h = (int)(p[5] >> 16);
            }
            out.push_back(prim);
            at += 4 + 4 * count;
        }
        return out;
    }

    // Draws the frame's table into the 320 x 240 cell at (x, y) of video
    // memory, the origin at the cell's centre (or its corner).
    void draw_into(int x, int y, bool centred = true)
    {
        DRAWENV env = {};
        env.clip = {(int16_t)x, (int16_t)y, 320, 240};
        env.ofs[0] = (int16_t)(x + (centred ? 160 : 0));
        env.ofs[1] = (int16_t)(y + (centred ? 120 : 0));
        env.dfe = 1;
        PutDrawEnv(&env);
        GsDrawOt(&ot);
    }

    // A picture to draw over: a 320 x 240 gradient with bars, in the cell
    // at (x, y).
    static void load_backdrop(int x, int y)
    {
        uint16_t* pixels = psx_ptr_as<uint16_t>(DATA);
        for (int j = 0; j < 240; j++)
            for (int i = 0; i < 320; i++) {
                int r = i * 31 / 319, g = j * 31 / 239, b = (i / 40) % 2 ? 24 : 6;
                pixels[j * 320 + i] = (uint16_t)(r | g << 5 | b << 10);
            }
        RECT rect = {(int16_t)x, (int16_t)y, 320, 240};
        LoadImage(&rect, psx_ptr_as<uint32_t>(DATA));
    }

    GsOT ot = {};
};
