#include "main/random.h"

#include <gtest/gtest.h>
#include <string.h>

#include <vector>

namespace {

class Random : public testing::Test {
protected:
    void SetUp() override
    {
        memset(g_random_table, 0, sizeof g_random_table);
        g_random_index = 0;
    }
};

std::vector<int> draw(int n)
{
    std::vector<int> out;
    for (int i = 0; i < n; i++)
        out.push_back(random_next());
    return out;
}

TEST_F(Random, ASeedGivesTheConsoleSequence)
{
    struct Case {
        int seed;
        int first[8];
        int at_55[4];  // calls 55..58, counted from 1: the refill comes at call 56
    } cases[] = {
        {0, {30947, 21639, 26466, 12948, 23555, 30852, 11278, 10205}, {15200, 6083, 2118, 5201}},
        {12345, {26378, 21812, 32406, 22519, 17830, 3833, 13392, 27780}, {28900, 21200, 21900, 21212}},
        {-1, {10116, 26738, 32398, 26649, 11080, 22631, 26044, 19454}, {25020, 24142, 23760, 14190}},
    };
    for (const Case& c : cases) {
        SetUp();
        random_init(c.seed);
        EXPECT_EQ(g_random_index, 54);
        std::vector<int> got = draw(58);
        EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 8), std::vector<int>(c.first, c.first + 8))
            << "seed " << c.seed;
        EXPECT_EQ(std::vector<int>(got.begin() + 54, got.end()), std::vector<int>(c.at_55, c.at_55 + 4))
            << "seed " << c.seed;
        for (int r : got)
            EXPECT_TRUE(r >= 0 && r <= 32767);
    }
}

TEST_F(Random, TheFirstWordIsNotSeededAndCarriesOver)
{
    // Word 0 keeps what it held before the seeding, so a run's earlier
    // draws shape the next overlay's sequence.
    g_random_table[0] = 7;
    random_init(12345);
    std::vector<int> got = draw(59);
    EXPECT_EQ(got[0], 26385);
    EXPECT_EQ(got[1], 21812);
    EXPECT_EQ(got[3], 22512);
    EXPECT_EQ(got[55], 21207);
    // The first draw refilled and handed out word 0.
    EXPECT_EQ(g_random_index, 3);
}

TEST_F(Random, ChancesAtTheirBounds)
{
    random_init(99);
    for (int i = 0; i < 300; i++) {
        EXPECT_EQ(random_chance_percent(0), 0);
        EXPECT_EQ(random_chance_percent(-5), 0);
        EXPECT_EQ(random_chance_percent(100), 1);
        EXPECT_EQ(random_chance_permille(0), 0);
        EXPECT_EQ(random_chance_permille(1000), 1);
    }
}

TEST_F(Random, AChanceComparesWithTheDrawModulo)
{
    // The same seed from the same table twice: the chance is p > r mod 100
    // (mod 1000) of the very draw random_next would have made.
    random_init(4242);
    std::vector<int> draws = draw(40);
    SetUp();
    random_init(4242);
    for (int i = 0; i < 40; i++) {
        int p = (i * 37) % 100;
        if (i % 2)
            EXPECT_EQ(random_chance_percent(p), p > draws[i] % 100 ? 1 : 0) << i;
        else
            EXPECT_EQ(random_chance_permille(p * 10), p * 10 > draws[i] % 1000 ? 1 : 0) << i;
    }
}

}  // namespace
