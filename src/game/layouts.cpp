/*
 * Constant ball placements for setting up a table, gathered into g_racks by rack number. Each
 * RackSpot pairs a ball number and its starting flags with a position at the resting height.
 * rack_of takes each table's length from its array type and marks lesson layouts with fixed = 1.
 * The order of g_racks is the numbering: 0 is 9-ball, 1 to 4 share the full triangle, 5 to 22 are
 * the lessons and 23 is the lag.
 */
#include "game/layouts.h"

#include "game/physics.h"
#include "game/rules.h"

namespace {

constexpr int32_t Y = PHYSICS_REST_Y;
constexpr int32_t RACKED = BALL_RACKED;   // on the table and asleep
constexpr int32_t LESSON = BALL_ON_TABLE; // the racking adds "asleep"

}  // namespace

// A diamond with the 1 at the front on the foot spot and the 9 in the middle.
const RackSpot g_rack_9_ball[RACK_9_BALL_SPOTS] = {
    {0, RACKED, {300000, Y, 0, 0}},
    {1, RACKED, {-260096, Y, 0, 0}},
    {5, RACKED, {-280412, Y, 11715, 0}},
    {6, RACKED, {-280412, Y, -11715, 0}},
    {3, RACKED, {-341360, Y, 0, 0}},
    {8, RACKED, {-321044, Y, 11715, 0}},
    {7, RACKED, {-321044, Y, -11715, 0}},
    {2, RACKED, {-300728, Y, 23470, 0}},
    {4, RACKED, {-300728, Y, -23470, 0}},
    {9, RACKED, {-300728, Y, 0, 0}},
};

// Rows run back from the apex on the foot spot in steps of RACK_ROW_DX: -260096, -280412, -300728,
// -321044, -341360. Rows with an even count sit at ±11715 and ±35185, half of RACK_BALL_DZ off
// centre. Rows with an odd count use 0, ±23470 and ±46940. Ball 8 takes the centre of the third
// row.
const RackSpot g_rack_full[RACK_MAX_SPOTS] = {
    {0, RACKED, {300000, Y, 0, 0}},
    {15, RACKED, {-260096, Y, 0, 0}},
    {1, RACKED, {-280412, Y, 11715, 0}},
    {10, RACKED, {-280412, Y, -11715, 0}},
    {11, RACKED, {-300728, Y, 23470, 0}},
    {8, RACKED, {-300728, Y, 0, 0}},
    {2, RACKED, {-300728, Y, -23470, 0}},
    {3, RACKED, {-321044, Y, 35185, 0}},
    {13, RACKED, {-321044, Y, 11715, 0}},
    {4, RACKED, {-321044, Y, -11715, 0}},
    {12, RACKED, {-321044, Y, -35185, 0}},
    {9, RACKED, {-341360, Y, 46940, 0}},
    {7, RACKED, {-341360, Y, 23470, 0}},
    {6, RACKED, {-341360, Y, 0, 0}},
    {14, RACKED, {-341360, Y, -23470, 0}},
    {5, RACKED, {-341360, Y, -46940, 0}},
};

// Both lag balls stand on the head line x = RACK_HEAD_X, mirrored across z = 0 at ±130048. They
// carry BALL_ON_TABLE only, not RACKED like the game racks.
const RackSpot g_rack_lag[RACK_LAG_SPOTS] = {
    {BALL_CUE, BALL_ON_TABLE, {RACK_HEAD_X, Y, 130048, 0}},
    {BALL_LAG_2, BALL_ON_TABLE, {RACK_HEAD_X, Y, -130048, 0}},
};

// Each row sits one RACK_ROW_DX ahead of the full rack's. The two-ball row is at -239780 = -260096
// + 20316, then rows of 3, 4 and 5 spots follow, 14 in all. The apex spot at -219464 is not
// listed.
const Vector g_rerack_spots[RERACK_SPOTS] = {
    {-239780, Y, 11715, 0},  {-239780, Y, -11715, 0}, {-260096, Y, 23470, 0},  {-260096, Y, 0, 0},
    {-260096, Y, -23470, 0}, {-280412, Y, 35185, 0},  {-280412, Y, 11715, 0},  {-280412, Y, -11715, 0},
    {-280412, Y, -35185, 0}, {-300728, Y, 46940, 0},  {-300728, Y, 23470, 0},  {-300728, Y, 0, 0},
    {-300728, Y, -23470, 0}, {-300728, Y, -46940, 0},
};

// The training lessons' layouts, lessons 1..18.
static const RackSpot LESSON_1_BALLS[2] = {
    {0, LESSON, {260096, Y, 0, 0}},
    {1, LESSON, {0, Y, 0, 0}},
};
static const RackSpot LESSON_2_BALLS[2] = {
    {0, LESSON, {260096, Y, 0, 0}},
    {1, LESSON, {-260096, Y, 0, 0}},
};
static const RackSpot LESSON_3_BALLS[2] = {
    {0, LESSON, {260096, Y, 0, 0}},
    {1, LESSON, {240000, Y, 170000, 0}},
};
// Balls 2 to 5 form a line stepping 15000 in x and -20000 in z from (100000, 0).
static const RackSpot LESSON_4_BALLS[6] = {
    {0, LESSON, {0, Y, 0, 0}},
    {1, LESSON, {490000, Y, -230000, 0}},
    {2, LESSON, {100000, Y, 0, 0}},
    {3, LESSON, {85000, Y, -20000, 0}},
    {4, LESSON, {70000, Y, -40000, 0}},
    {5, LESSON, {55000, Y, -60000, 0}},
};
static const RackSpot LESSON_5_BALLS[3] = {
    {0, LESSON, {0, Y, 0, 0}},
    {1, LESSON, {0, Y, 120000, 0}},
    {2, LESSON, {0, Y, -180000, 0}},
};
static const RackSpot LESSON_6_BALLS[3] = {
    {0, LESSON, {0, Y, 0, 0}},
    {1, LESSON, {-360000, Y, 18500, 0}},
    {2, LESSON, {-365000, Y, -24000, 0}},
};
// Ball 2 at the centre lies on the line from the cue ball on the head spot to the foot spot. Ball
// 1 sits 100 behind the foot spot and 300 to the side.
static const RackSpot LESSON_7_BALLS[3] = {
    {0, LESSON, {260096, Y, 0, 0}},
    {1, LESSON, {-260196, Y, -300, 0}},
    {2, LESSON, {0, Y, 0, 0}},
};
static const RackSpot LESSON_8_BALLS[3] = {
    {0, LESSON, {260096, Y, 0, 0}},
    {1, LESSON, {-260096, Y, 0, 0}},
    {2, LESSON, {-480000, Y, -235000, 0}},
};
static const RackSpot LESSON_9_BALLS[3] = {
    {0, LESSON, {260096, Y, 0, 0}},
    {1, LESSON, {0, Y, 200100, 0}},
    {2, LESSON, {-490000, Y, 220000, 0}},
};
static const RackSpot LESSON_10_BALLS[3] = {
    {0, LESSON, {-40000, Y, 0, 0}},
    {1, LESSON, {-250000, Y, 175000, 0}},
    {2, LESSON, {-10000, Y, -220000, 0}},
};
static const RackSpot LESSON_11_BALLS[6] = {
    {0, LESSON, {400000, Y, 0, 0}},
    {1, LESSON, {380000, Y, 120000, 0}},
    {2, LESSON, {260000, Y, 220000, 0}},
    {3, LESSON, {245000, Y, 190000, 0}},
    {4, LESSON, {230000, Y, 160000, 0}},
    {5, LESSON, {215000, Y, 130000, 0}},
};
// Balls 2 to 8 step 20000 in x and -30000 in z, running from (330000, -30000) to (210000,
// -210000).
static const RackSpot LESSON_12_BALLS[9] = {
    {0, LESSON, {350000, Y, -150000, 0}},
    {1, LESSON, {20000, Y, -230000, 0}},
    {2, LESSON, {330000, Y, -30000, 0}},
    {3, LESSON, {310000, Y, -60000, 0}},
    {4, LESSON, {290000, Y, -90000, 0}},
    {5, LESSON, {270000, Y, -120000, 0}},
    {6, LESSON, {250000, Y, -150000, 0}},
    {7, LESSON, {230000, Y, -180000, 0}},
    {8, LESSON, {210000, Y, -210000, 0}},
};
static const RackSpot LESSON_13_BALLS[3] = {
    {0, LESSON, {230000, Y, 0, 0}},
    {1, LESSON, {0, Y, 220000, 0}},
    {2, LESSON, {-29000, Y, 185000, 0}},
};
static const RackSpot LESSON_14_BALLS[3] = {
    {0, LESSON, {-300000, Y, -160000, 0}},
    {1, LESSON, {-480000, Y, -230000, 0}},
    {2, LESSON, {490000, Y, -240000, 0}},
};
static const RackSpot LESSON_15_BALLS[3] = {
    {0, LESSON, {20000, Y, 130000, 0}},
    {1, LESSON, {-290000, Y, 100000, 0}},
    {2, LESSON, {-150000, Y, 100000, 0}},
};
// Entries need not follow ball numbers: ball 3 lies between balls 1 and 2, each neighbour 40000
// apart in x and 25000 in z.
static const RackSpot LESSON_16_BALLS[4] = {
    {0, LESSON, {260096, Y, 0, 0}},
    {1, LESSON, {-410000, Y, 170000, 0}},
    {3, LESSON, {-370000, Y, 145000, 0}},
    {2, LESSON, {-330000, Y, 120000, 0}},
};
static const RackSpot LESSON_17_BALLS[4] = {
    {0, LESSON, {24000, Y, -65000, 0}},
    {1, LESSON, {38000, Y, 220000, 0}},
    {2, LESSON, {43000, Y, 100000, 0}},
    {3, LESSON, {5000, Y, -230000, 0}},
};
static const RackSpot LESSON_18_BALLS[4] = {
    {0, LESSON, {260096, Y, -50000, 0}},
    {1, LESSON, {0, Y, -210000, 0}},
    {2, LESSON, {-495000, Y, -240000, 0}},
    {3, LESSON, {495000, Y, 240000, 0}},
};

namespace {

// N comes from the array's type, so count always equals the table's length.
template <int N>
constexpr RackDef rack_of(const RackSpot (&spots)[N], uint8_t fixed)
{
    // rack_order fills a RackSpot[RACK_MAX_SPOTS] copy, so a longer table is rejected at compile
    // time.
    static_assert(N <= RACK_MAX_SPOTS, "the racking copies at most a full rack");
    return {N, fixed, spots};
}

}  // namespace

// Rules 1 to 4 share g_rack_full; rack_order rewrites ball numbers in a copy for the rules that
// need another order.
const RackDef g_racks[] = {
    rack_of(g_rack_9_ball, 0),
    rack_of(g_rack_full, 0),
    rack_of(g_rack_full, 0),
    rack_of(g_rack_full, 0),
    rack_of(g_rack_full, 0),
    rack_of(LESSON_1_BALLS, 1),
    rack_of(LESSON_2_BALLS, 1),
    rack_of(LESSON_3_BALLS, 1),
    rack_of(LESSON_4_BALLS, 1),
    rack_of(LESSON_5_BALLS, 1),
    rack_of(LESSON_6_BALLS, 1),
    rack_of(LESSON_7_BALLS, 1),
    rack_of(LESSON_8_BALLS, 1),
    rack_of(LESSON_9_BALLS, 1),
    rack_of(LESSON_10_BALLS, 1),
    rack_of(LESSON_11_BALLS, 1),
    rack_of(LESSON_12_BALLS, 1),
    rack_of(LESSON_13_BALLS, 1),
    rack_of(LESSON_14_BALLS, 1),
    rack_of(LESSON_15_BALLS, 1),
    rack_of(LESSON_16_BALLS, 1),
    rack_of(LESSON_17_BALLS, 1),
    rack_of(LESSON_18_BALLS, 1),
    rack_of(g_rack_lag, 0),
};
// Adding or removing an entry without changing RACK_COUNT fails the build.
static_assert(sizeof g_racks / sizeof g_racks[0] == RACK_COUNT);
