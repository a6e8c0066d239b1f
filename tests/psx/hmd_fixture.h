#pragma once

#include <stdint.h>
#include <string.h>

#include <vector>

#include "psx/libhmd.h"
#include "psx/memory.h"

// Small HMD files for the model library's tests: `blocks` blocks, each the
// only block of its chain and holding one entry of `type` over the shared
// `records`, all under one header list [primtop, vertop, nortop] and, with
// `coords` > 0, a coordinate section (identity records, parent 0) that the
// first block's entry announces.
struct HmdFixture {
    uint32_t type = HMD_TYPE_G3_LIT;
    uint32_t count = 1;  // polygons of each entry
    std::vector<uint32_t> records;
    std::vector<SVECTOR> vertices;
    std::vector<SVECTOR> normals;
    int blocks = 1;
    int coords = 0;
};

// Where the parts of a fixture lie, in words from the file's start.
struct HmdLayout {
    std::vector<uint32_t> block;
    uint32_t section = 0, list = 0, primtop = 0, vertop = 0, nortop = 0, coords = 0;
    uint32_t words = 0;
};

inline std::vector<uint32_t> hmd_fixture_words(const HmdFixture& f, HmdLayout* l)
{
    std::vector<uint32_t> w = {0x50, 0, 0, (uint32_t)f.blocks};
    w.resize(4 + (size_t)f.blocks);
    for (int i = 0; i < f.blocks; i++) {
        uint32_t type = f.type | (i == 0 && f.coords ? (uint32_t)HMD_COORD_BIT : 0u);
        l->block.push_back((uint32_t)w.size());
        w[4 + (size_t)i] = (uint32_t)w.size();
        w.insert(w.end(), {HMD_END_LINK, 0, 1 | HMD_UNMAPPED_BLOCK, type, 2 | f.count << 16 | HMD_UNSCANNED, 0});
    }
    l->section = w[2] = (uint32_t)w.size();
    w.push_back(1);
    l->list = (uint32_t)w.size();
    for (uint32_t b : l->block)
        w[b + 1] = l->list;
    uint32_t tables = f.coords ? 4 : 3;
    w.push_back(tables);
    w.resize(w.size() + tables);
    auto table = [&](uint32_t k, const void* data, size_t bytes) {
        uint32_t at = (uint32_t)w.size();
        w[l->list + 1 + k] = at | HMD_OFFSET_BIT;
        w.resize(w.size() + bytes / 4);
        memcpy(w.data() + at, data, bytes);
        return at;
    };
    l->primtop = table(0, f.records.data(), f.records.size() * 4);
    l->vertop = table(1, f.vertices.data(), f.vertices.size() * sizeof(SVECTOR));
    l->nortop = table(2, f.normals.data(), f.normals.size() * sizeof(SVECTOR));
    if (f.coords) {
        std::vector<uint32_t> section(1 + 20 * (size_t)f.coords);
        section[0] = (uint32_t)f.coords;
        for (int i = 0; i < f.coords; i++) {
            GsCOORDUNIT c{};
            c.matrix.m[0][0] = c.matrix.m[1][1] = c.matrix.m[2][2] = 4096;
            memcpy(&section[1 + 20 * (size_t)i], &c, sizeof c);
        }
        l->coords = table(3, section.data(), section.size() * 4);
    }
    l->words = (uint32_t)w.size();
    return w;
}

// Puts the words at a console address; returns the file's size in bytes.
inline uint32_t hmd_fixture_load(uint32_t at, const std::vector<uint32_t>& words)
{
    memcpy(psx_ptr(at), words.data(), words.size() * 4);
    return (uint32_t)words.size() * 4;
}

// A lit triangle of one colour facing the camera that looks along +z
// (corners 0, 1, 2 as given), one normal towards the camera.
inline HmdFixture hmd_triangle_fixture(int16_t y0 = 0, int16_t y1 = 0, int16_t y2 = 100)
{
    HmdFixture f;
    f.vertices = {{0, y0, 0, 0}, {100, y1, 0, 0}, {0, y2, 0, 0}};
    f.normals = {{0, 0, -4096, 0}};
    f.records = {0x30C08040u, 0u << 16, 1u << 16, 2u << 16};
    return f;
}
