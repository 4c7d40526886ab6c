/*
 * Tests the report functions against a small battle built by the Reports fixture. Each test builds
 * its own fixture, changes the play state (selection, combat results, winner) and checks the
 * structs the functions return. The expected values come from the fixture's unit settings or from
 * the same game functions the reports call.
 */
#include "play/battle_reports.h"

#include <gtest/gtest.h>

#include "game/victory.h"
#include "testkit/game/battle_builder.h"
#include "testkit/game/rules_field.h"
#include "play/play_state.h"

namespace tolvaran {
namespace {

using testkit::make_leader;
using testkit::make_unit;

// Army 3 (side 0): leader L first in the unit list, then foot F (routed)
// and archers R (eliminated); army 5 (side 1): foot G.
struct Reports {
  PlayState play;
  // Indices of L, F, R and G in the battle's unit list, as returned by the builder.
  UnitIndex l = 0, f = 0, r = 0, g = 0;

  Reports() {
    testkit::BattleBuilder b(12, 10);
    // Side 0 is army 3 with rout level 40 and side 1 is army 5 with rout level 30, matching the
    // report and summary checks below.
    b.side(0, 3, 40).side(1, 5, 30);
    auto add = [&](Unit u, const char* name) {
      u.name = name;
      return b.add(u);
    };
    // The leader is added first, so the side report must move it after the combat units to pass
    // the ordering test.
    l = add(make_leader(test::type::kLeader, {2, 8}, 2, 3, 3), "L");
    Unit foot = make_unit(test::type::kMediumFoot, {5, 5}, 2, 3);
    foot.status = UnitStatus::Routed;
    // Troop quality 6 under 8 cohesion hits makes remaining -2 in the combat result test, and 6 is
    // also the expected routed strength.
    foot.troop_quality = 6;
    foot.cohesion_hits = 8;
    f = add(foot, "F");
    Unit archers = make_unit(test::type::kArchers, {6, 7}, 2, 3);
    // Missile type 4 is expected to give kind text 66 and allowance 3 in the details test.
    archers.missile_type = 4;
    archers.missiles = 2;
    archers.status = UnitStatus::Eliminated;
    r = add(archers, "R");
    g = add(make_unit(test::type::kMediumFoot, {8, 2}, 6, 5), "G");
    play.game = b.build();
  }
};

TEST(BattleReports, UnitDetails) {
  Reports t;
  // The fixture starts with no selection, so no details are returned.
  EXPECT_FALSE(battle_unit_details(t.play));
  t.play.selection = t.r;
  Unit& archers = t.play.game.battle.units[t.r];
  // Movement is set back to full so that the acted check below depends on movement left and the
  // unit's flags.
  archers.movement_left = archers.movement_allowance;
  auto d = battle_unit_details(t.play);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->name, "R");
  EXPECT_TRUE(d->has_missile);
  EXPECT_EQ(d->missile_kind_text, 66);
  EXPECT_EQ(d->missile_allowance, 3);
  EXPECT_EQ(d->missiles_left, 2);
  EXPECT_FALSE(d->acted);
  EXPECT_FALSE(d->routed);
  // Spending one movement point is enough to make acted true.
  archers.movement_left -= 1;
  EXPECT_TRUE(battle_unit_details(t.play)->acted);

  t.play.selection = t.f;
  d = battle_unit_details(t.play);
  EXPECT_FALSE(d->has_missile);
  EXPECT_TRUE(d->routed);

  struct Case {
    std::uint8_t type;
    std::optional<std::pair<std::uint16_t, std::uint16_t>> kind_and_allowance;
  };
  // Covers types 0 to 10, including 2 and 5, which have no entry, and 10, past the table; each of
  // these must give nullopt.
  const std::vector<Case> cases{{0, std::nullopt}, {1, {{64, 10}}}, {2, std::nullopt}, {3, {{65, 10}}},
                                {4, {{66, 3}}},    {5, std::nullopt}, {6, {{64, 10}}},  {7, {{66, 3}}},
                                {8, {{67, 99}}},   {9, {{66, 2}}},   {10, std::nullopt}};
  for (const Case& c : cases) {
    const auto m = missile_details(c.type);
    ASSERT_EQ(m.has_value(), c.kind_and_allowance.has_value()) << int{c.type};
    if (!m) continue;
    EXPECT_EQ(std::pair(m->kind_text, m->allowance), *c.kind_and_allowance) << int{c.type};
    // Range is only checked against missile_range, which missile_details calls.
    EXPECT_EQ(m->range, missile_range(c.type));
  }
}

// Side 0 has F and R before leader L, with L's cohesion and quality unset and only eliminated R
// carrying a point value.
TEST(BattleReports, SideReportListsCombatUnitsBeforeLeaders) {
  Reports t;
  const SideReport report = battle_side_report(t.play, 0);
  ASSERT_EQ(report.rows.size(), 3u);
  EXPECT_EQ(report.rows[0].name, "F");
  EXPECT_EQ(report.rows[1].name, "R");
  EXPECT_EQ(report.rows[2].name, "L");
  EXPECT_EQ(report.rows[0].cohesion_hits, 8);
  EXPECT_EQ(report.rows[0].troop_quality, 6);
  EXPECT_FALSE(report.rows[2].cohesion_hits);
  EXPECT_FALSE(report.rows[2].troop_quality);
  EXPECT_FALSE(report.rows[0].eliminated);
  EXPECT_TRUE(report.rows[1].eliminated);
  const Unit& archers = t.play.game.battle.units[t.r];
  EXPECT_EQ(report.rows[1].point_value, unit_point_value(archers.unit_type, archers.troop_quality, 0));
  // Only F is routed; R is eliminated, not routed, so routed strength is F's quality of 6.
  EXPECT_EQ(report.routed_strength, 6);
  EXPECT_EQ(report.rout_level, 40);
  EXPECT_EQ(report.army_nation, 3);
  EXPECT_EQ(report.rout_points_lost, game_side_losses(t.play.game, 0));
  // Side 1 has only G.
  EXPECT_EQ(battle_side_report(t.play, 1).rows.size(), 1u);

  const BattleEndSummary summary = battle_end_summary(t.play);
  // The summary uses the same rout levels, losses and nations as the side reports.
  EXPECT_EQ(summary.sides[0], (BattleEndSide{40, game_side_losses(t.play.game, 0), 3}));
  EXPECT_EQ(summary.sides[1], (BattleEndSide{30, game_side_losses(t.play.game, 1), 5}));
}

TEST(BattleReports, CombatResultLabels) {
  Reports t;
  // Entry 0 has attacker F (3 hits, routed, eliminated) and defenders G and index 99, which is
  // outside the battle; entry 1 is empty.
  t.play.combat_results = {
      CombatResultEntry{{{t.f, 3, 1, 1}}, {{t.g, 2, 0, 0}, {99, 1, 0, 0}}, {8, 2}},
      CombatResultEntry{{}, {}, {0, 0}},
  };
  CombatResultsWindow window;
  window.has_selection = true;
  window.selected_row = 1;
  CombatResultsView view = combat_result_labels(t.play, window);
  EXPECT_EQ(view.entry_count, 2u);
  EXPECT_TRUE(view.has_selection);
  EXPECT_EQ(view.selected_row, 1u);
  // Without a details index the view has the selection and count but no attackers.
  EXPECT_FALSE(view.attackers);
  window.details = 0;
  view = combat_result_labels(t.play, window);
  ASSERT_TRUE(view.attackers);
  ASSERT_EQ(view.attackers->size(), 1u);
  // Troop quality 6 with 8 cohesion hits: -2 (the window shows 0).
  EXPECT_EQ((*view.attackers)[0], (CombatResultRow{"F", 3, 8, -2, true, true}));
  ASSERT_EQ(view.defenders.size(), 2u);
  EXPECT_EQ(view.defenders[0].name, "G");
  // Index 99 still yields a row, with an empty name.
  EXPECT_EQ(view.defenders[1].name, "");  // a unit index outside the battle keeps an empty row
  window.details = 2;
  // Details index 2 is past the two entries, so attackers are absent again.
  EXPECT_FALSE(combat_result_labels(t.play, window).attackers);
}

TEST(BattleReports, SidesAndWinner) {
  Reports t;
  // The fixture has no computer sides, so both sides are human.
  EXPECT_EQ(human_sides(t.play), (std::vector<std::uint8_t>{0, 1}));
  // No winner is set yet, so any nation gets 2.
  EXPECT_EQ(is_winning_nation(3, t.play), 2);
  t.play.winner = 1;
  EXPECT_EQ(is_winning_nation(5, t.play), 1);
  EXPECT_EQ(is_winning_nation(3, t.play), 0);
}

}  // namespace
}  // namespace tolvaran
