/*
 * Table-driven tests of the five rule functions. Each row gives one shot's pocketed balls, first
 * contact, cushion touches and the shooter's record. events_of turns a row into a ShotEvents, and
 * the rule's returned flags, the updated record and e.broken are then compared with the row. The
 * 9-ball, basic, rotation and 14.1 tables share Shot and judge_all. 8-ball uses EightShot and its
 * own loop because it reads and writes groups in the global g_player_stats, which each row clears
 * first. A last test checks that group choice leaves the two players with different groups for
 * several shooter and opponent slot pairs.
 */
#include "game/rules.h"

#include <gtest/gtest.h>
#include <string.h>

#include <vector>

namespace {

// One shot's events and the player's record before it, with the expected
// verdict and record after it.
struct Shot {
    // Passed to SCOPED_TRACE so a failure names its row.
    const char* name;
    // Copied into ShotEvents.broken; the break rows use 0.
    uint8_t broken;
    std::vector<int> before;  // balls pocketed in earlier shots
    std::vector<int> now;     // balls pocketed in this shot (0: the cue ball)
    // The ball the cue ball touched first; the "nothing hit" rows use 0.
    int first_hit;
    int rails;  // balls 0, 1, ... rails - 1 touched a cushion
    // The shooter's running record before the shot; the rule may change both.
    int fouls, points;
    // The exact flag word expected, including the low bits that rotation and 14.1 use for a points
    // or penalty count.
    uint32_t result;
    int fouls_after, points_after;
    uint8_t broken_after;
};

// Pocketed marks are written for "before" first and "now" second, so a ball in both lists ends up
// pocketed now. Cushion flags go to the lowest-numbered balls: rails 3 marks balls 0, 1 and 2.
// Every other field stays zeroed.
ShotEvents events_of(uint8_t broken, const std::vector<int>& before, const std::vector<int>& now, int first_hit,
                     int rails)
{
    ShotEvents e = {};
    e.broken = broken;
    e.first_hit = (uint8_t)first_hit;
    for (int b : before)
        e.pocketed[b] = SHOT_POCKETED_BEFORE;
    for (int b : now)
        e.pocketed[b] = SHOT_POCKETED_NOW;
    for (int b = 0; b < rails; b++)
        e.cushions[b] = 1;
    return e;
}

// Rule is any callable taking (ShotEvents*, PlayerStats*) and returning the flag word, so rules
// that need a target score are passed as lambdas that bind it. Stats start zeroed apart from fouls
// and points. Each EXPECT runs even after an earlier one fails, so a row reports every mismatch.
template <typename Rule>
void judge_all(const std::vector<Shot>& shots, Rule rule)
{
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        ShotEvents e = events_of(s.broken, s.before, s.now, s.first_hit, s.rails);
        PlayerStats stats = {};
        stats.fouls = (int16_t)s.fouls;
        stats.points = (int16_t)s.points;
        EXPECT_EQ(rule(&e, &stats), s.result);
        EXPECT_EQ(stats.fouls, s.fouls_after);
        EXPECT_EQ(stats.points, s.points_after);
        // The rule may update broken in the events it was handed, so the value is read back from
        // e.
        EXPECT_EQ(e.broken, s.broken_after);
    }
}

// The flags a plain foul returns in every rule tested: the turn passes with ball in hand. SCRATCH
// adds the scratch flag and a respot of pocketed balls. The 9-ball and 14.1 rows build their
// scratch results from FOUL instead, because their scratches carry other respot flags or none.
const uint32_t FOUL = SHOT_FOUL | SHOT_TURN_PASSES | SHOT_BALL_IN_HAND;
const uint32_t SCRATCH = SHOT_SCRATCH | SHOT_RESPOT_POCKETED | FOUL;

TEST(Rules9Ball, JudgesEachShot)
{
    // Points never change here. The foul count goes from 1 to 2 on a scratch and back to 0 on a
    // legal shot. With 2 fouls already, a shot that hits nothing loses the set and zeroes the
    // count. A break (broken 0) leaves broken at 1 afterward, except when the 9 drops on it; then
    // broken stays 0.
    const std::vector<Shot> shots = {
        {"legal pot clears the foul count", 1, {}, {1}, 1, 0, 1, 0, 0, 0, 0, 1},
        {"first contact not the lowest", 1, {}, {2}, 2, 3, 0, 0, FOUL, 1, 0, 1},
        {"lowest is the first ball not down before", 1, {1, 2}, {3}, 3, 0, 0, 0, 0, 0, 0, 1},
        {"scratch", 1, {}, {0, 1}, 1, 2, 1, 0, SHOT_SCRATCH | FOUL, 2, 0, 1},
        {"nothing pocketed and no rail", 1, {}, {}, 1, 0, 0, 0, FOUL, 1, 0, 1},
        {"nothing pocketed, a ball to a rail", 1, {}, {}, 1, 1, 2, 0, SHOT_TURN_PASSES, 0, 0, 1},
        {"nothing hit", 1, {}, {}, 0, 5, 0, 0, FOUL, 1, 0, 1},
        {"9 on a combination", 1, {1, 2}, {9}, 3, 0, 1, 0, SHOT_SET_WON, 0, 0, 1},
        {"9 on the break", 0, {}, {9}, 1, 0, 0, 0, SHOT_SET_WON, 0, 0, 0},
        {"9 after the wrong ball", 1, {1, 2}, {9}, 4, 0, 0, 0, SHOT_RESPOT_9 | FOUL, 1, 0, 1},
        {"9 with a scratch", 1, {}, {0, 9}, 1, 0, 0, 0, SHOT_RESPOT_9 | SHOT_SCRATCH | FOUL, 1, 0, 1},
        {"break: three on a rail", 0, {}, {}, 1, 3, 0, 0, FOUL, 1, 0, 1},
        {"break: four on a rail", 0, {}, {}, 1, 4, 0, 0, SHOT_TURN_PASSES, 0, 0, 1},
        {"break: a ball down, no rail", 0, {}, {4}, 1, 0, 0, 0, 0, 0, 0, 1},
        {"third foul in a row loses", 1, {}, {}, 0, 0, 2, 0, FOUL | SHOT_SET_LOST, 0, 0, 1},
    };
    judge_all(shots, rules_9_ball);
}

TEST(RulesBasic, JudgesEachShot)
{
    // Points rise by the count of object balls pocketed, whatever their numbers: 3 + 2 = 5.
    // Reaching 8 wins, so 7 + 1 = 8 and 7 + 2 = 9 both return SHOT_SET_WON alone. A scratch scores
    // nothing even with ball 5 down, and the foul count is never touched.
    const std::vector<Shot> shots = {
        {"two balls, any numbers", 1, {}, {3, 12}, 12, 0, 0, 3, 0, 0, 5, 1},
        {"two balls at 7 points win", 1, {}, {1, 2}, 1, 0, 0, 7, SHOT_SET_WON, 0, 9, 1},
        {"the eighth ball wins", 0, {}, {6}, 6, 0, 0, 7, SHOT_SET_WON, 0, 8, 1},
        {"scratch scores nothing", 1, {}, {0, 5}, 5, 0, 0, 3, SCRATCH, 0, 3, 1},
        {"nothing hit", 1, {}, {}, 0, 4, 0, 3, FOUL, 0, 3, 1},
        {"nothing pocketed, no rail", 1, {}, {}, 4, 0, 0, 3, FOUL, 0, 3, 1},
        {"nothing pocketed, the cue ball to a rail", 0, {}, {}, 4, 1, 0, 3, SHOT_TURN_PASSES, 0, 3, 1},
    };
    judge_all(shots, rules_basic);
}

TEST(RulesRotation, JudgesEachShot)
{
    // rules_rotation takes the target score as a third argument; the lambda fixes it at 61 so
    // judge_all can call it with two.
    auto rotation = [](ShotEvents* e, PlayerStats* s) { return rules_rotation(e, s, 61); };
    // Points are the sum of the pocketed ball numbers, returned in the low bits beside
    // SHOT_SHOW_POINTS: 2 + 3 = 5, so 10 becomes 15. Reaching the target exactly wins (50 + 11 =
    // 61), and that row carries no points bits; 49 + 11 = 60 only scores. Pocketing the last two
    // of fifteen adds SHOT_RERACK.
    const std::vector<Shot> shots = {
        {"2 and 3 after the lowest 2", 1, {1}, {2, 3}, 2, 0, 0, 10, 5 | SHOT_SHOW_POINTS, 0, 15, 1},
        {"first contact not the lowest", 1, {1}, {3}, 3, 2, 0, 10, SHOT_RESPOT_POCKETED | FOUL, 0, 10, 1},
        {"scratch", 1, {}, {0, 1}, 1, 0, 0, 10, SCRATCH, 0, 10, 1},
        {"reaching the target wins", 1, {1, 2}, {11}, 3, 0, 0, 50, SHOT_SET_WON, 0, 61, 1},
        {"one short of the target", 1, {1, 2}, {11}, 3, 0, 0, 49, 11 | SHOT_SHOW_POINTS, 0, 60, 1},
        {"the last balls call a rerack", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {14, 15}, 14, 0, 0, 0,
         29 | SHOT_SHOW_POINTS | SHOT_RERACK, 0, 29, 1},
        {"no rail", 1, {}, {}, 1, 0, 0, 0, FOUL, 0, 0, 1},
        {"a rail", 1, {}, {}, 1, 1, 0, 0, SHOT_TURN_PASSES, 0, 0, 1},
        {"break: three on a rail", 0, {}, {}, 1, 3, 0, 0, FOUL, 0, 0, 1},
        {"break: four on a rail", 0, {}, {}, 1, 4, 0, 0, SHOT_TURN_PASSES, 0, 0, 1},
    };
    judge_all(shots, rotation);
}

TEST(Rules14_1, JudgesEachShot)
{
    // The target here is 100 points.
    auto straight = [](ShotEvents* e, PlayerStats* s) { return rules_14_1(e, s, 100); };
    // A 14.1 foul reports its deduction in the low bits beside SHOT_SHOW_PENALTY.
    const uint32_t PENALTY = SHOT_SHOW_PENALTY | FOUL;
    // Each pocketed ball scores one. A scratch deducts one and voids the pot (10 becomes 9 with
    // ball 5 down), and a break foul deducts two. The third foul in a row deducts fifteen in total
    // and resets the count: 5 - 15 = -10. The score holds at the int16 minimum, so -32760 - 15
    // gives -32768 instead of wrapping. A rerack is flagged once 14 of 15 balls are down, even on
    // a scratch, but not at 13.
    const std::vector<Shot> shots = {
        {"two balls score two", 1, {}, {5, 6}, 5, 0, 1, 10, 2 | SHOT_SHOW_POINTS, 0, 12, 1},
        {"scratch costs a point", 1, {}, {0}, 5, 0, 0, 10, 1 | SHOT_SCRATCH | PENALTY, 1, 9, 1},
        {"scratch after a pot scores nothing", 1, {}, {0, 5}, 5, 0, 0, 10, 1 | SHOT_SCRATCH | PENALTY, 1, 9, 1},
        {"nothing hit", 1, {}, {}, 0, 3, 1, 10, 1 | PENALTY, 2, 9, 1},
        {"no rail", 1, {}, {}, 3, 0, 0, 10, 1 | PENALTY, 1, 9, 1},
        {"a rail ends the run of fouls", 1, {}, {}, 3, 1, 1, 10, SHOT_TURN_PASSES, 0, 10, 1},
        {"third foul costs fifteen", 1, {}, {}, 0, 0, 2, 5, 15 | PENALTY, 0, -10, 1},
        {"break foul costs two", 0, {}, {}, 3, 1, 0, 0, 2 | PENALTY, 1, -2, 1},
        {"break scratch costs two", 0, {}, {0}, 3, 4, 0, 0, 2 | SHOT_SCRATCH | PENALTY, 1, -2, 1},
        {"break with two on a rail", 0, {}, {}, 3, 2, 0, 0, SHOT_TURN_PASSES, 0, 0, 1},
        {"one ball left calls a rerack", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {13, 14}, 13, 0, 0, 20,
         2 | SHOT_RERACK | SHOT_SHOW_POINTS, 0, 22, 1},
        {"two left, no rerack", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {12, 13}, 13, 0, 0, 20,
         2 | SHOT_SHOW_POINTS, 0, 22, 1},
        {"a scratch with one left still reracks", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {0, 14}, 14, 0,
         0, 20, 1 | SHOT_RERACK | SHOT_SCRATCH | PENALTY, 1, 19, 1},
        {"reaching the target wins", 1, {}, {3}, 3, 0, 0, 99, SHOT_SET_WON, 0, 100, 1},
        {"the score holds at its lowest", 1, {}, {}, 0, 0, 2, -32760, 15 | PENALTY, 0, -32768, 1},
    };
    judge_all(shots, straight);
}

// 8-ball: the shooter's slot and the groups matter as well.
struct EightShot {
    const char* name;
    // Index of the shooter's entry in g_player_stats; the rule is handed that entry.
    int slot;
    // group is the shooter's entry, computer_group the SLOT_COMPUTER entry; both are compared
    // after the shot.
    int group, computer_group;
    // In these rows 0 marks the break and 1 an open table; group choices move it to 3 or 4, and
    // later rows start from 2, 3 or 4.
    uint8_t broken;
    std::vector<int> before, now;
    int first_hit;
    int rails;
    uint32_t result;
    int group_after, computer_group_after;
    uint8_t broken_after;
};

// Short aliases that keep the table rows on one line.
enum { OPEN = GROUP_OPEN, SOLIDS = GROUP_SOLIDS, STRIPES = GROUP_STRIPES };

// Whole groups already pocketed, for rows where the shooter is on the 8.
const std::vector<int> ALL_SOLIDS = {1, 2, 3, 4, 5, 6, 7};
const std::vector<int> ALL_STRIPES = {9, 10, 11, 12, 13, 14, 15};

TEST(Rules8Ball, JudgesEachShot)
{
    const uint32_t OWN_SOLIDS = SHOT_RESPOT_SOLIDS | FOUL;
    const uint32_t OWN_STRIPES = SHOT_RESPOT_STRIPES | FOUL;
    const uint32_t RESPOT = SHOT_RESPOT_POCKETED | FOUL;
    // On the break or an open table, a pot from one group gives it to the shooter and the other
    // group to the computer's entry; pots from both groups, or the 8 on the break, are a respot
    // foul. With groups set, a foul returns the respot flag of the shooter's own group. Pocketing
    // the 8 early, off another ball or with a scratch loses, as does any foul while on the 8. The
    // 8 pocketed last with a clean hit wins.
    const std::vector<EightShot> shots = {
        {"break: stripes only", 0, OPEN, OPEN, 0, {}, {10, 12}, 1, 0, 0, STRIPES, SOLIDS, 3},
        {"break: solids only", 1, OPEN, OPEN, 0, {}, {2}, 1, 0, 0, SOLIDS, STRIPES, 4},
        {"break: both groups", 0, OPEN, OPEN, 0, {}, {2, 10}, 1, 0, RESPOT, OPEN, OPEN, 1},
        {"break: the 8", 0, OPEN, OPEN, 0, {}, {8}, 1, 0, RESPOT, OPEN, OPEN, 1},
        {"break: scratch", 0, OPEN, OPEN, 0, {}, {0, 3}, 1, 0, SHOT_SCRATCH | RESPOT, OPEN, OPEN, 1},
        {"break: three on a rail", 0, OPEN, OPEN, 0, {}, {}, 1, 3, FOUL, OPEN, OPEN, 1},
        {"break: four on a rail", 0, OPEN, OPEN, 0, {}, {}, 1, 4, SHOT_TURN_PASSES, OPEN, OPEN, 1},
        {"open: 8 early", 0, OPEN, OPEN, 1, {}, {8}, 8, 0, SHOT_SET_LOST, OPEN, OPEN, 1},
        {"open: a solid off the 8", 0, OPEN, OPEN, 1, {}, {3}, 8, 0, RESPOT, OPEN, OPEN, 1},
        {"open: group choice, any first ball", 0, OPEN, OPEN, 1, {}, {3}, 12, 0, 0, SOLIDS, STRIPES, 4},
        {"open: both groups", 0, OPEN, OPEN, 1, {}, {3, 12}, 3, 0, RESPOT, OPEN, OPEN, 1},
        {"open: scratch", 0, OPEN, OPEN, 1, {}, {0}, 3, 0, SHOT_SCRATCH | RESPOT, OPEN, OPEN, 1},
        {"open: nothing, no rail", 0, OPEN, OPEN, 1, {}, {}, 3, 0, FOUL, OPEN, OPEN, 1},
        {"open: nothing, a rail", 0, OPEN, OPEN, 1, {}, {}, 3, 1, SHOT_TURN_PASSES, OPEN, OPEN, 1},
        {"own ball", 0, SOLIDS, STRIPES, 2, {}, {3}, 3, 0, 0, SOLIDS, STRIPES, 2},
        {"own ball and the opponent's", 0, SOLIDS, STRIPES, 2, {}, {3, 11}, 3, 0, 0, SOLIDS, STRIPES, 2},
        {"the opponent's ball only", 0, SOLIDS, STRIPES, 2, {}, {11}, 3, 0, SHOT_TURN_PASSES, SOLIDS, STRIPES, 2},
        {"nothing, no rail", 0, SOLIDS, STRIPES, 2, {}, {}, 3, 0, FOUL, SOLIDS, STRIPES, 2},
        {"nothing, a rail", 0, STRIPES, SOLIDS, 2, {}, {}, 13, 1, SHOT_TURN_PASSES, STRIPES, SOLIDS, 2},
        {"wrong group first", 0, SOLIDS, STRIPES, 2, {}, {3}, 11, 0, OWN_SOLIDS, SOLIDS, STRIPES, 2},
        {"wrong group first, shooting at the 8", 0, SOLIDS, STRIPES, 2, ALL_SOLIDS, {}, 11, 2, SHOT_SET_LOST,
         SOLIDS, STRIPES, 2},
        {"the 8 first with balls left", 0, STRIPES, SOLIDS, 2, {}, {}, 8, 2, OWN_STRIPES, STRIPES, SOLIDS, 2},
        {"the 8 first, nothing down", 0, STRIPES, SOLIDS, 2, ALL_STRIPES, {}, 8, 2, SHOT_TURN_PASSES, STRIPES,
         SOLIDS, 2},
        {"nothing hit", 0, STRIPES, SOLIDS, 2, {}, {}, 0, 2, OWN_STRIPES, STRIPES, SOLIDS, 2},
        {"nothing hit, shooting at the 8", 0, STRIPES, SOLIDS, 2, ALL_STRIPES, {}, 0, 2, SHOT_SET_LOST, STRIPES,
         SOLIDS, 2},
        {"scratch", 0, STRIPES, SOLIDS, 2, {}, {0, 9}, 9, 0, SHOT_SCRATCH | OWN_STRIPES, STRIPES, SOLIDS, 2},
        {"scratch shooting at the 8", 0, SOLIDS, STRIPES, 2, ALL_SOLIDS, {0}, 8, 0, SHOT_SET_LOST, SOLIDS, STRIPES,
         2},
        {"the last own ball this shot still counts", 0, SOLIDS, STRIPES, 2, {1, 2, 3, 4, 5, 6}, {0, 7}, 7, 0,
         SHOT_SCRATCH | OWN_SOLIDS, SOLIDS, STRIPES, 2},
        {"8 early", 0, SOLIDS, STRIPES, 2, {1, 2}, {8}, 8, 0, SHOT_SET_LOST, SOLIDS, STRIPES, 2},
        {"8 off another ball", 0, SOLIDS, STRIPES, 2, ALL_SOLIDS, {8}, 12, 0, SHOT_SET_LOST, SOLIDS, STRIPES, 2},
        {"8 with a scratch", 0, SOLIDS, STRIPES, 2, ALL_SOLIDS, {0, 8}, 8, 0, SHOT_SET_LOST, SOLIDS, STRIPES, 2},
        {"8 last wins", 0, SOLIDS, STRIPES, 2, ALL_SOLIDS, {8}, 8, 0, SHOT_SET_WON, SOLIDS, STRIPES, 2},
        {"the opponent takes the group left to it", 1, OPEN, STRIPES, 4, {}, {11}, 11, 0, 0, STRIPES, STRIPES, 2},
        {"a player with a group leaves the new state", 2, SOLIDS, SOLIDS, 3, {}, {4}, 4, 0, 0, SOLIDS, SOLIDS, 3},
    };
    for (const EightShot& s : shots) {
        SCOPED_TRACE(s.name);
        // The rule writes the other player's group too, so each row starts from zeroed global
        // stats.
        memset(g_player_stats, 0, sizeof g_player_stats);
        g_player_stats[SLOT_COMPUTER].group = (int16_t)s.computer_group;
        // Written after the computer's entry, so when slot is SLOT_COMPUTER this value is the one
        // left in place.
        g_player_stats[s.slot].group = (int16_t)s.group;
        ShotEvents e = events_of(s.broken, s.before, s.now, s.first_hit, s.rails);
        EXPECT_EQ(rules_8_ball(&e, &g_player_stats[s.slot]), s.result);
        EXPECT_EQ(g_player_stats[s.slot].group, s.group_after);
        EXPECT_EQ(g_player_stats[SLOT_COMPUTER].group, s.computer_group_after);
        EXPECT_EQ(e.broken, s.broken_after);
    }
}

// When groups are assigned the shooter keeps the group it pocketed and the
// other player ends up with the other group, whoever shoots.
TEST(Rules8Ball, GroupChoiceGivesEachPlayerADifferentGroup)
{
    struct Case {
        int shooter, opponent;
    };
    // The pairs put the computer on either side and also pair two non-computer slots.
    const Case cases[] = {{SLOT_PLAYER_1, SLOT_COMPUTER}, {SLOT_COMPUTER, SLOT_PLAYER_1},
                          {SLOT_PLAYER_2, SLOT_COMPUTER}, {SLOT_COMPUTER, SLOT_PLAYER_2},
                          {SLOT_PLAYER_1, SLOT_PLAYER_2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shooter " << c.shooter << " opponent " << c.opponent);
        memset(g_player_stats, 0, sizeof g_player_stats);
        // broken 1 (open table), first contact ball 1, ball 12 down: the shooter takes stripes.
        ShotEvents e = events_of(1, {}, {12}, 1, 0);
        ASSERT_EQ(rules_8_ball(&e, &g_player_stats[c.shooter]), 0u);
        EXPECT_EQ(g_player_stats[c.shooter].group, GROUP_STRIPES);

        // The opponent's next shot: a legal pot of a solid.
        e.pocketed[12] = SHOT_POCKETED_BEFORE;
        e.first_hit = 3;
        e.pocketed[3] = SHOT_POCKETED_NOW;
        EXPECT_EQ(rules_8_ball(&e, &g_player_stats[c.opponent]), 0u);
        EXPECT_EQ(g_player_stats[c.opponent].group, GROUP_SOLIDS);
        // The second shot must leave the first assignment unchanged.
        EXPECT_EQ(g_player_stats[c.shooter].group, GROUP_STRIPES);
    }
}

}  // namespace
