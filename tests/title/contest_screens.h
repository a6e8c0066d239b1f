#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "../main/screen_2d.h"
#include "main/globals.h"
#include "psx/overlays.h"
#include "title/menu.h"
#include "title/menu_contest.h"

// The contest screens called frame by frame with chosen presses, drawing
// into one table that stands for the title's three.
class ContestScreens : public Screen2d {
protected:
    void SetUp() override
    {
        Screen2d::SetUp();
        pc_overlay_reset(PART_TITLE);
        pc_overlay_reset(PART_MAIN);
        g_title_ot = g_title_ot_front = g_title_ot_middle = g_title_ot_back = &ot;
        g_title_fading = 0;
        contest_setup_sprites();
    }

    void press(void (*screen)(), uint32_t buttons)
    {
        begin_frame();
        g_title_pad.pressed = buttons;
        screen();
    }

    // The font's glyphs drawn on the line at y.
    int glyphs_at(int y) const
    {
        int n = 0;
        for (const Prim& p : sorted())
            n += p.y == y && p.clut_y == g_font_sprite.cy && p.clut_x == g_font_sprite.cx && p.h == 16;
        return n;
    }

    // Whether a sprite the size of contest sprite `sprite` was drawn at (x, y)
    // with its own colours, or its highlighted ones when `lit`.
    bool drawn(int sprite, int x, int y, bool lit = false) const
    {
        const GsSPRITE& s = g_title_sprites[sprite];
        for (const Prim& p : sorted())
            if (p.x == x && p.y == y && p.w == s.w && p.clut_y == s.cy + lit)
                return true;
        return false;
    }
    // The same at the sprite's own place.
    bool drawn_lit(int sprite, bool lit) const
    {
        return drawn(sprite, g_title_sprites[sprite].x, g_title_sprites[sprite].y, lit);
    }
};
