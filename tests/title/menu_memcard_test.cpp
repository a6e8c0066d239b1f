/*
 * Tests the memory card screen: what each message draws (buttons, table halves, port slots,
 * progress bar, question cursor, text bounds) and a full save and load of the contest record
 * through a card file. Before each test MemcardScreen resets both overlays, points all four title
 * ordering tables at the fixture's one table and points the emulated card at a file in a temporary
 * directory. It then initialises the card and builds the font and card sprites. draw renders a
 * single message into a fresh frame. run_screen instead runs menu_update frame by frame, answering
 * awaited messages with Cross until the screen changes, and record_offset locates the saved record
 * in the raw card bytes.
 */
#include "title/menu_memcard.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../main/screen_2d.h"
#include "../support/test_files.h"
#include "main/globals.h"
#include "main/memcard.h"
#include "main/pad.h"
#include "psx/libmcrd.h"
#include "psx/libpad.h"
#include "psx/overlays.h"
#include "title/menu.h"
#include "title/texts.h"
#include "title/title_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

class MemcardScreen : public Screen2d {
protected:
    // Path of the card file, kept so tests can read and rewrite it after the screens run.
    std::string path;

    void SetUp() override
    {
        Screen2d::SetUp();
        pc_overlay_reset(PART_TITLE);
        pc_overlay_reset(PART_MAIN);
        // Aliasing all four layers to one table lets sorted() see every primitive, whatever layer
        // it was added to.
        g_title_ot = g_title_ot_front = g_title_ot_middle = g_title_ot_back = &ot;
        g_title_fading = 0;
        path = test_temp_dir() + "card.mcd";
        psx_set_memcard_path(path.c_str());
        // The path is set before memcard_init(1); the load test repeats the same pair after
        // rewriting the file.
        memcard_init(1);
        sprite_from_def(&g_font_sprite, &g_sprite_defs[TITLE_FONT_DEF], 0);
        sprite_from_def(&g_font_sprite_high, &g_sprite_defs[TITLE_FONT_HIGH_DEF], 0);
        memcard_setup_sprites();
    }

    std::vector<Prim> draw(int message)
    {
        begin_frame();
        memcard_draw(message);
        return sorted();
    }

    // Matches a primitive to a sprite by position and width only, leaving the colour row free to
    // be checked separately for lit and plain.
    static bool at(const Prim& p, const GsSPRITE& s) { return p.x == s.x && p.y == s.y && p.w == s.w; }

    // Runs the save or load screen through the title's frames until it
    // leaves, pressing Cross on the frame after each message of `presses`
    // first shows.
    int run_screen(int screen, const std::vector<int>& presses)
    {
        memcard_setup_sprites();
        g_menu_screen = screen;
        size_t next = 0;
        int shown = MC_MSG_NONE;
        // The 400-frame cap ends the loop if the screen never leaves.
        for (int frame = 0; frame < 400 && g_menu_screen == screen; frame++) {
            // shown holds the message from the previous frame, so Cross lands one frame after a
            // message appears. next advances once per press, so each listed message gets exactly
            // one Cross, in order.
            uint32_t buttons = next < presses.size() && shown == presses[next] ? PSX_BIT_CROSS : 0;
            next += buttons != 0;
            g_pads[0].pressed = g_title_pad.pressed = buttons;
            begin_frame();
            menu_update();
            shown = g_mc_message;
        }
        return g_menu_screen;
    }

    // The save's record in the card file: the block whose header says "SC".
    static long record_offset(const Bytes& card)
    {
        // The card is split into 8192-byte blocks; block 0 is skipped and only blocks 1 to 15
        // lying fully inside the file are examined. A hit in block 3, for example, returns 3 *
        // 8192 + MC_HEADER_SIZE = 24576 + MC_HEADER_SIZE, and no hit returns -1.
        for (long block = 1; block < 16 && (size_t)(block + 1) * 8192 <= card.size(); block++)
            if (card[(size_t)block * 8192] == 'S' && card[(size_t)block * 8192 + 1] == 'C')
                return block * 8192 + MC_HEADER_SIZE;
        return -1;
    }
};

TEST_F(MemcardScreen, EachMessageDrawsItsPictures)
{
    // No message, or an unknown one such as 99, draws only the four base pictures; LOAD_OK adds
    // one more.
    EXPECT_EQ(draw(MC_MSG_NONE).size(), 4u) << "the buttons and the two halves of the table";
    EXPECT_EQ(draw(99).size(), 4u);
    EXPECT_EQ(draw(MC_MSG_LOAD_OK).size(), 5u);

    // Port 0 lights slot 1 and port 16 lights slot 2. Each slot sprite must be drawn exactly once,
    // the lit one at cy + 1.
    for (int port : {0, 16}) {
        g_mc_port = port;
        std::vector<Prim> prims = draw(MC_MSG_SELECT_PORT);
        EXPECT_EQ(prims.size(), 6u);
        for (int slot : {MS_SLOT_1, MS_SLOT_2}) {
            const GsSPRITE& s = g_title_sprites[slot];
            bool lit = (slot == MS_SLOT_2) == (port == 16);
            int found = 0;
            for (const Prim& p : prims)
                if (at(p, s)) {
                    EXPECT_EQ(p.clut_y, s.cy + lit) << "port " << port << " slot sprite " << slot;
                    found++;
                }
            EXPECT_EQ(found, 1);
        }
    }
}

TEST_F(MemcardScreen, TheProgressBarLightsASegmentPerTwoSteps)
{
    struct {
        int message, progress, lit;
    } cases[] = {{MC_MSG_SAVING, 30, 15}, {MC_MSG_SAVING, 1, 0}, {MC_MSG_LOADING, 9, 4}, {MC_MSG_LOADING, 0, 0}};
    for (const auto& c : cases) {
        g_mc_progress = c.progress;
        std::vector<Prim> prims = draw(c.message);
        int lit = 0, segments = 0;
        for (int k = 0; k < MEMCARD_PROGRESS_SEGMENTS; k++) {
            const GsSPRITE& s = g_title_sprites[MS_PROGRESS + k];
            // Segments start at x 64 and sit 13 pixels apart.
            EXPECT_EQ(s.x, 64 + 13 * k);
            for (const Prim& p : prims)
                if (at(p, s)) {
                    segments++;
                    // Lit segments use the colour row one above cy, the opposite direction from
                    // the slot and menu highlights.
                    lit += p.clut_y == s.cy - 1;
                }
        }
        EXPECT_EQ(segments, MEMCARD_PROGRESS_SEGMENTS);
        EXPECT_EQ(lit, c.lit) << "progress " << c.progress;
    }
}

TEST_F(MemcardScreen, TheQuestionsCursorFramesTheChosenAnswer)
{
    struct {
        // The cursor is drawn in two halves: the left half at left_x with the cursor's u, the
        // right half gap pixels further on with u + 8. Choice 1 frames the left answer with gap
        // 27, choice 0 a right answer with gap 20.
        int message, choice, left_x, y, gap;
    } cases[] = {
        {MC_MSG_ASK_FORMAT, 1, 66, 100, 27},     {MC_MSG_ASK_FORMAT, 0, 140, 100, 20},
        {MC_MSG_ASK_OVERWRITE, 1, 76, 118, 27},  {MC_MSG_ASK_OVERWRITE, 0, 158, 118, 20},
    };
    const GsSPRITE& cursor = g_title_sprites[MS_CURSOR];
    for (const auto& c : cases) {
        g_mc_choice = c.choice;
        bool left = false, right = false;
        for (const Prim& p : draw(c.message)) {
            left |= p.x == c.left_x && p.y == c.y && p.u == cursor.u && p.w == cursor.w;
            right |= p.x == c.left_x + c.gap && p.y == c.y && p.u == cursor.u + 8 && p.w == cursor.w;
        }
        EXPECT_TRUE(left && right) << "message " << c.message << " choice " << c.choice;
    }
}

// Every text message stays on the screen, within the six lines drawn.
TEST_F(MemcardScreen, EveryTextFitsTheScreen)
{
    int texts = 0;
    for (int message = 0; message < MEMCARD_MESSAGE_COUNT; message++) {
        const MemcardText* text = memcard_message_text(message);
        if (!text)
            continue;
        texts++;
        EXPECT_LE(glyph_text_lines(text->text), MEMCARD_TEXT_LINES) << message;
        int glyphs = 0;
        for (const Prim& p : draw(message)) {
            // Text glyphs are picked out by the font's colour row and a height of 16. Each must
            // end within the 320 by 240 screen.
            if (p.clut_y != g_font_sprite.cy || p.h != 16)
                continue;
            glyphs++;
            EXPECT_LE(p.x + p.w, 320) << "message " << message;
            EXPECT_LE(p.y + p.h, 240) << "message " << message;
        }
        EXPECT_GT(glyphs, 0) << message;
    }
    EXPECT_EQ(texts, 15) << "messages 6..17 and 19..21";
    EXPECT_EQ(memcard_message_text(MC_MSG_FORMATTED)->text, g_text_memcard_format_failed);
}

// The contest record saved from the hub and loaded back from the card file,
// through the screens as the title runs them.
TEST_F(MemcardScreen, TheSaveAndLoadScreensCarryTheRecordThroughTheCard)
{
    ContestSave& r = g_save_data;
    uint8_t* bytes = (uint8_t*)&r;
    // The 11 + 5i byte pattern makes any dropped or shifted byte show up in the memcmp. The
    // checksum is then recomputed so the load accepts the record.
    for (size_t i = 0; i < sizeof r; i++)
        bytes[i] = (uint8_t)(11 + 5 * i);
    r.checksum = memcard_checksum(&r, MC_CHECKED_SIZE);
    ContestSave saved = r;

    // Save is confirmed at the port prompt and at the success message, then returns to the hub.
    EXPECT_EQ(run_screen(MENU_SAVE, {MC_MSG_SELECT_PORT, MC_MSG_SAVE_OK}), MENU_CONTEST_HUB);
    EXPECT_EQ(g_title_setup, SETUP_CONTEST) << "the hub's sprites are built again";
    Bytes card = test_read_file(path);
    long record = record_offset(card);
    ASSERT_GT(record, 0);
    EXPECT_EQ(memcmp(card.data() + record, &saved, sizeof saved), 0);

    // Zeroing the record means only the load can make it match saved again.
    memset(&r, 0, sizeof r);
    EXPECT_EQ(run_screen(MENU_LOAD, {MC_MSG_SELECT_PORT, MC_MSG_LOAD_OK}), MENU_CONTEST_HUB);
    EXPECT_EQ(memcmp(&r, &saved, sizeof r), 0);

    // A record altered in its checked words is refused: back to the start
    // menu with the game's record as it was.
    card[(size_t)record] ^= 0x40;
    // The card is pointed at the path and initialised again after the rewrite, so the next load
    // runs against the altered file.
    test_write_file(path, card);
    psx_set_memcard_path(path.c_str());
    memcard_init(1);
    ContestSave kept = r;
    // kept differs from the card's copy in its wins, so an unchanged g_save_data shows the refused
    // load wrote nothing.
    kept.wins = 3;
    r = kept;
    EXPECT_EQ(run_screen(MENU_LOAD, {MC_MSG_SELECT_PORT, MC_MSG_LOAD_FAILED}), MENU_CONTEST_START);
    EXPECT_EQ(memcmp(&r, &kept, sizeof r), 0);
}

}  // namespace
