#include "psx/overlays.h"

#include <gtest/gtest.h>

// Variables of every kind in each part: initialised, zero-initialised, arrays.
PSX_PART_GAME int g_test_game_counter = 5;
PSX_PART_GAME static int s_test_game_zero;
PSX_PART_TITLE static char s_test_title_text[16] = "title";
PSX_PART_TITLE static short s_test_title_zero[3];
PSX_PART_MAIN static int s_test_main_zero[4];
PSX_PART_MAIN static unsigned char s_test_main_flag = 1;

template <typename T>
static bool in_part(int part, const T& variable)
{
    const unsigned char* p = (const unsigned char*)&variable;
    return p >= pc_overlay_start(part) && p + sizeof variable <= pc_overlay_end(part);
}

TEST(Overlays, EveryVariableLiesInsideItsPart)
{
    EXPECT_TRUE(in_part(PART_GAME, g_test_game_counter));
    EXPECT_TRUE(in_part(PART_GAME, s_test_game_zero));
    EXPECT_TRUE(in_part(PART_TITLE, s_test_title_text));
    EXPECT_TRUE(in_part(PART_TITLE, s_test_title_zero));
    EXPECT_TRUE(in_part(PART_MAIN, s_test_main_zero));
    EXPECT_TRUE(in_part(PART_MAIN, s_test_main_flag));
    EXPECT_FALSE(in_part(PART_MAIN, s_test_game_zero));
}

TEST(Overlays, ResetRestoresOnlyThatPart)
{
    g_test_game_counter = 99;
    s_test_game_zero = 7;
    s_test_title_text[0] = 'X';
    s_test_title_zero[2] = 3;
    s_test_main_zero[3] = 11;
    s_test_main_flag = 0;

    pc_overlay_reset(PART_TITLE);
    EXPECT_STREQ(s_test_title_text, "title");
    EXPECT_EQ(s_test_title_zero[2], 0);
    EXPECT_EQ(g_test_game_counter, 99);
    EXPECT_EQ(pc_overlay_loaded(), PART_TITLE);

    pc_overlay_reset(PART_GAME);
    EXPECT_EQ(g_test_game_counter, 5);
    EXPECT_EQ(s_test_game_zero, 0);
    EXPECT_EQ(s_test_main_zero[3], 11);
    EXPECT_EQ(pc_overlay_loaded(), PART_GAME);

    pc_overlay_reset(PART_MAIN);
    EXPECT_EQ(s_test_main_zero[3], 0);
    EXPECT_EQ(s_test_main_flag, 1);
    EXPECT_EQ(pc_overlay_loaded(), PART_GAME) << "the resident part is no overlay";
    pc_overlay_reset(PART_TITLE);
}
