/*
 * Checks the shock tables cell by cell and the two clash functions case by case with GoogleTest.
 * Each table test walks an array of expected cells, including indexes just past the tables that
 * must read 0. The column and superiority tests start every case from plain_clash, apply one
 * lambda that changes a few fields of the context, and compare the result. Each case therefore
 * states only how it differs from ten heavy infantry against ten in front.
 */
#include "game/shock_tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace tolvaran {
namespace {

using P = ShockPosition;

// Spot checks of the column base table as defender class, position, attacker class and expected
// entry; every cell listed with class 15 on either side reads 0.
TEST(ShockTables, ColumnBaseCells) {
  struct Cell {
    int defender;
    P position;
    int attacker;
    std::int32_t want;
  };
  // Besides classes 16 and -1, the position value 3, which lies outside ShockPosition, must also
  // give 0.
  const Cell cells[] = {
      {0, P::Front, 0, 7},
      {0, P::Front, 14, 8},
      {0, P::Front, 15, 0},
      {0, P::Rear, 0, 13},
      {1, P::Flank, 1, 9},
      {2, P::Front, 15, 0},
      {3, P::Rear, 4, 13},
      {4, P::Front, 0, 9},
      {5, P::Rear, 9, 8},
      {7, P::Front, 7, 7},
      {11, P::Front, 13, 11},
      {11, P::Front, 14, 13},
      {12, P::Rear, 0, 12},
      {13, P::Front, 8, 0},
      {13, P::Front, 13, 7},
      {14, P::Flank, 8, 3},
      {14, P::Rear, 3, 13},
      {15, P::Front, 0, 0},
      {15, P::Rear, 15, 0},
      // Outside the table.
      {16, P::Front, 0, 0},
      {0, P::Front, 16, 0},
      {-1, P::Rear, 0, 0},
      {0, static_cast<P>(3), 0, 0},
  };
  for (const Cell& c : cells) {
    // The position is cast to int so that the failure message prints it as a number and not as a
    // character.
    EXPECT_EQ(shock_column_base(c.defender, c.position, c.attacker), c.want)
        << c.defender << " " << static_cast<int>(c.position) << " " << c.attacker;
  }
}

// Samples across the superiority table as defender, attacker and expected entry; the last triple,
// defender 16, lies outside the table and must read 0.
TEST(ShockTables, SuperiorityCells) {
  struct Cell {
    int defender, attacker;
    std::uint8_t want;
  };
  const Cell cells[] = {
      {0, 0, 0},   {0, 4, 2},   {0, 15, 0}, {1, 12, 2},  {1, 13, 0}, {2, 1, 1},   {3, 0, 1},
      {7, 0, 1},   {7, 7, 0},   {7, 14, 1}, {7, 15, 0},  {9, 10, 1}, {11, 7, 2},  {11, 8, 1},
      {12, 12, 0}, {12, 13, 1}, {14, 7, 1}, {14, 13, 1}, {15, 0, 0}, {15, 15, 0}, {16, 0, 0},
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(shock_superiority_entry(c.defender, c.attacker), c.want) << c.defender << " " << c.attacker;
  }
}

// Each cell holds both results of one roll and column, defender first. For example, column 0 gives
// 1 and 6 on roll 0 but 2 and 3 on roll 9, and roll 9 at column 12 gives 6 and 1.
TEST(ShockTables, ResultsCells) {
  struct Cell {
    int roll, column;
    std::int32_t defender, attacker;
  };
  const Cell cells[] = {
      {0, 0, 1, 6},
      {0, 1, 2, 5},
      {0, 12, 2, 2},
      {1, 11, 3, 2},
      {3, 0, 1, 5},
      {3, 12, 3, 2},
      {4, 0, 2, 5},
      {4, 11, 4, 2},
      {4, 12, 3, 1},
      {5, 0, 2, 4},
      {5, 7, 3, 2},
      {6, 3, 2, 2},
      {8, 1, 2, 3},
      {9, 0, 2, 3},
      {9, 4, 3, 2},
      {9, 9, 4, 2},
      {9, 10, 4, 1},
      {9, 12, 6, 1},
      // Outside the tables.
      {10, 0, 0, 0},
      {0, 13, 0, 0},
      {-1, 0, 0, 0},
      {0, -1, 0, 0},
  };
  for (const Cell& c : cells) {
    // Both functions are checked on every cell, so the out-of-range rows check that each of them
    // returns 0 on its own.
    EXPECT_EQ(shock_defender_hits(c.roll, c.column), c.defender) << c.roll << " " << c.column;
    EXPECT_EQ(shock_attacker_hits(c.roll, c.column), c.attacker) << c.roll << " " << c.column;
  }
}

// Heavy infantry attacking heavy infantry in front, ten against ten: base 7,
// column 6 before modifiers.
ShockContext plain_clash() {
  // Every other field keeps its default from the header: front position, no shift, nation 0, first
  // game and every flag false.
  ShockContext c;
  c.attacker_size = 10;
  c.defender_size = 10;
  c.attacker_class = 2;
  c.defender_class = 2;
  return c;
}

// Each case names itself, edits a fresh plain clash through `set`, and gives the column
// shock_column must return; the plain clash alone gives 6.
TEST(ShockTables, Column) {
  struct Case {
    const char* what;
    std::function<void(ShockContext&)> set;
    std::int32_t want;
  };
  // One flag sets manual_shock and charge together. Read off the cases: 3 to 2 keeps 6 and 2 to 3
  // drops to 5; 20 to 5 gives 9 and 5 to 20 gives 3; a size of 0 on either side keeps 6. A charge
  // adds one column only under manual shock, so 3 to 2 gives 7 when charging this way but 6 with
  // charge alone.
  const auto sizes = [](std::int32_t a, std::int32_t d, bool manual_charge) {
    return [=](ShockContext& c) {
      c.attacker_size = a;
      c.defender_size = d;
      c.manual_shock = c.charge = manual_charge;
    };
  };
  // A phalanx defender gives 2 in front and 5 under manual shock. A manual charge brings it back
  // to 2 unless every attacker is a phalanx. An attacking cataphract gives 8, or 6 under manual
  // shock, and a defending cataphract gives 4 either way. Defending cavalry gives 4 only under
  // manual shock. Second-game elephants give 7 unless they belong to kShockElephantNation or meet
  // elephants. A printed clash gives 8 for a Roman cavalry defender in the second game and 7 in
  // the third game.
  const Case cases[] = {
      {"equal sizes", sizes(10, 10, false), 6},
      {"3 to 2", sizes(3, 2, false), 6},
      {"3 to 2 charging", sizes(3, 2, true), 7},
      {"2 to 3", sizes(2, 3, false), 5},
      {"2 to 3 charging", sizes(2, 3, true), 6},
      {"0 to 1", sizes(0, 1, false), 6},
      {"1 to 0", sizes(1, 0, false), 6},
      {"20 to 5", sizes(20, 5, false), 9},
      {"5 to 20", sizes(5, 20, false), 3},
      {"7 to 20", sizes(7, 20, false), 4},
      {"7 to 20 charging", sizes(7, 20, true), 5},
      {"20 to 7", sizes(20, 7, false), 7},
      {"20 to 7 charging", sizes(20, 7, true), 8},
      {"charge without manual shock",
       [](ShockContext& c) { c.attacker_size = 3, c.defender_size = 2, c.charge = true; }, 6},
      {"rear", [](ShockContext& c) { c.position = P::Rear; }, 11},
      {"phalanx in front", [](ShockContext& c) { c.defender_class = 0; }, 2},
      {"phalanx in the rear", [](ShockContext& c) { c.defender_class = 0, c.position = P::Rear; }, 11},
      {"phalanx in front, manual", [](ShockContext& c) { c.defender_class = 0, c.manual_shock = true; }, 5},
      {"phalanx in front, manual, charge",
       [](ShockContext& c) { c.defender_class = 0, c.manual_shock = c.charge = true; }, 2},
      {"phalanx in front, manual, charge of phalanxes",
       [](ShockContext& c) { c.defender_class = 0, c.manual_shock = c.charge = c.all_phalanx = true; }, 5},
      {"attacking cataphract", [](ShockContext& c) { c.attacker_cataphract = true; }, 8},
      {"attacking cataphract, manual", [](ShockContext& c) { c.attacker_cataphract = c.manual_shock = true; },
       6},
      {"defending cataphract", [](ShockContext& c) { c.defender_cataphract = true; }, 4},
      {"defending cataphract, manual", [](ShockContext& c) { c.defender_cataphract = c.manual_shock = true; },
       4},
      {"defending cavalry", [](ShockContext& c) { c.defender_cavalry = true; }, 6},
      {"defending cavalry, manual", [](ShockContext& c) { c.defender_cavalry = c.manual_shock = true; }, 4},
      {"defending cataphract cavalry, manual",
       [](ShockContext& c) { c.defender_cavalry = c.defender_cataphract = c.manual_shock = true; }, 4},
      {"second game elephant", [](ShockContext& c) { c.second_game = true, c.attacker_class = 13; }, 7},
      {"second game elephant of nation 7",
       [](ShockContext& c) { c.second_game = true, c.attacker_class = 13, c.attacker_nation = 7; }, 6},
      {"second game elephant on elephant",
       [](ShockContext& c) { c.second_game = true, c.attacker_class = 13, c.defender_class = 13; }, 6},
      {"elephant outside the second game", [](ShockContext& c) { c.attacker_class = 13; }, 6},
      {"printed clash, legion attacks",
       [](ShockContext& c) { c.second_game = c.printed_clash = true, c.attacker_class = 1; }, 6},
      {"printed clash, Roman cavalry defends",
       [](ShockContext& c) { c.second_game = c.printed_clash = true, c.defender_class = 9; }, 8},
      {"printed clash, no legion", [](ShockContext& c) { c.second_game = c.printed_clash = true; }, 6},
      {"printed clash, third game", [](ShockContext& c) { c.third_game = c.printed_clash = true; }, 7},
      {"printed clash, first game", [](ShockContext& c) { c.printed_clash = true; }, 6},
      {"shift", [](ShockContext& c) { c.shift = 3; }, 9},
      {"shift above the table", [](ShockContext& c) { c.shift = 100; }, 12},
      {"shift below the table", [](ShockContext& c) { c.shift = -100; }, 0},
      {"extreme shift", [](ShockContext& c) { c.shift = INT32_MIN; }, 0},
      {"extreme sizes", sizes(INT32_MAX, 1, true), 12},
      {"artillery defends", [](ShockContext& c) { c.defender_class = 15, c.position = P::Rear; }, 0},
      {"artillery defends, shifted", [](ShockContext& c) { c.defender_class = 15, c.shift = 5; }, 4},
  };
  for (const Case& c : cases) {
    // A shift adds straight onto column 6, and the result is held to 0..12 even for INT32_MIN or
    // for INT32_MAX attackers charging. Class 15, whose base cells read 0, gives 0 from the rear
    // and 4 in front with a shift of 5.
    ShockContext ctx = plain_clash();
    c.set(ctx);
    EXPECT_EQ(shock_column(ctx), c.want) << c.what;
  }
}

// Each case gives the defender and attacker class, a setter and the expected pair of flags.
TEST(ShockTables, Superiority) {
  struct Case {
    const char* what;
    int defender, attacker;
    std::function<void(ShockContext&)> set;
    ShockSuperiority want;
  };
  // `elephants` puts the defender in nation 6 during the second game; nation 6 is not
  // kShockElephantNation.
  const auto none = [](ShockContext&) {};
  const auto rear = [](ShockContext& c) { c.position = P::Rear; };
  const auto missiles = [](ShockContext& c) { c.defender_missiles = true; };
  const auto cataphract = [](ShockContext& c) { c.attacker_cataphract = true; };
  const auto elephants = [](ShockContext& c) { c.second_game = true, c.defender_nation = 6; };
  // Read off the cases: flank and rear attacks make the attacker superior on entry 0. An engaged
  // attacker loses this, and a skirmisher defender yields it only to the rear. With
  // superiority_stacks, a rear attack on entry 2 sets both flags; without it, only the attacker's
  // flag is set. Missiles remove the defender's superiority against classes 9 and 12 and, except
  // for light infantry, against class 8, but never against skirmishers. A cataphract attacker
  // removes it too, except from a phalanx outside the third game.
  const Case cases[] = {
      {"front, entry 0", 2, 2, none, {false, false}},
      {"flank", 2, 2, [](ShockContext& c) { c.position = P::Flank; }, {true, false}},
      {"rear", 2, 2, rear, {true, false}},
      {"rear, stacking, entry 0",
       2,
       2,
       [](ShockContext& c) { c.position = P::Rear, c.superiority_stacks = true; },
       {true, false}},
      {"rear, engaged",
       2,
       2,
       [](ShockContext& c) { c.position = P::Rear, c.attacker_engaged = true; },
       {false, false}},
      {"flank on skirmisher", 7, 7, [](ShockContext& c) { c.position = P::Flank; }, {false, false}},
      {"rear on skirmisher", 7, 7, rear, {true, false}},
      {"skirmisher row", 7, 2, none, {true, false}},
      {"cavalry in the rear of elephants", 13, 8, rear, {false, false}},
      {"elephants on nation 6's elephants", 13, 13, elephants, {true, false}},
      {"elephants on nation 6's elephants, stacking",
       13,
       13,
       [](ShockContext& c) { c.second_game = c.superiority_stacks = true, c.defender_nation = 6; },
       {true, false}},
      {"nation 6 on nation 6's elephants",
       13,
       13,
       [](ShockContext& c) { c.second_game = true, c.attacker_nation = c.defender_nation = 6; },
       {false, false}},
      {"elephants on elephants, first game",
       13,
       13,
       [](ShockContext& c) { c.defender_nation = 6; },
       {false, false}},
      {"rear, stacking, entry 2",
       2,
       8,
       [](ShockContext& c) { c.position = P::Rear, c.superiority_stacks = true; },
       {true, true}},
      {"rear, no stacking, entry 2", 2, 8, rear, {true, false}},
      {"entry 1", 3, 0, none, {true, false}},
      {"legion against light cavalry", 1, 12, none, {false, true}},
      {"legion with missiles against light cavalry", 1, 12, missiles, {false, false}},
      {"heavy infantry against cataphracts", 2, 8, cataphract, {false, false}},
      {"heavy infantry against heavy cavalry", 2, 8, none, {false, true}},
      {"heavy infantry with missiles against heavy cavalry", 2, 8, missiles, {false, false}},
      {"heavy infantry with missiles against skirmishers", 2, 7, missiles, {false, true}},
      {"phalanx against cataphracts", 0, 8, cataphract, {false, true}},
      {"phalanx against cataphracts, third game",
       0,
       8,
       [](ShockContext& c) { c.attacker_cataphract = c.third_game = true; },
       {false, false}},
      {"medium infantry against Roman cavalry", 3, 9, none, {false, true}},
      {"medium infantry with missiles against Roman cavalry", 3, 9, missiles, {false, false}},
      {"medium infantry with missiles against light cavalry", 3, 12, missiles, {false, false}},
      {"medium infantry with missiles against skirmishers", 3, 7, missiles, {false, true}},
      {"light infantry with missiles against light cavalry", 5, 12, missiles, {false, false}},
      {"light infantry 2 with missiles against light cavalry", 6, 12, missiles, {false, false}},
      {"light infantry with missiles against heavy cavalry", 5, 8, missiles, {false, true}},
      {"barbarians against light infantry", 4, 5, none, {false, true}},
  };
  for (const Case& c : cases) {
    ShockContext ctx = plain_clash();
    // The classes are written before `set` runs, over the plain clash's heavy infantry.
    ctx.defender_class = static_cast<std::uint8_t>(c.defender);
    ctx.attacker_class = static_cast<std::uint8_t>(c.attacker);
    c.set(ctx);
    // The defaulted operator== of ShockSuperiority is used, so both flags must match.
    EXPECT_EQ(shock_superiority(ctx), c.want) << c.what;
  }
}

}  // namespace
}  // namespace tolvaran
