/*
 * Tests the unit orders against one small fixed battle. A table of cases runs each command through
 * play_unit_order on a fresh Battle. Each case checks the result, the status text after its last "
 * | ", the undo depth and the dialog requests, and that the command was added to the log. Further
 * tests follow single sequences: the once-per-leader warning, target mode ending on a click,
 * backward mode, reaction fire clearing the undo steps, deployment, and the queries and hover
 * cursor.
 */
#include "play/unit_orders.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/movement.h"
#include "testkit/game/battle_builder.h"
#include "testkit/game/rules_field.h"
#include "play/battle_animations.h"
#include "play/play_state.h"

namespace tolvaran {
namespace {

using testkit::make_leader;
using testkit::make_unit;

// Army 0 (leader L, mover M, shocker A facing an enemy E, archers R with an
// enemy T two hexes ahead) against army 1, on a 12 x 10 field. L is active
// with 4 command points and commands M, A and R.
struct Battle {
  // The indexes stay 0 until the constructor sets them from the builder.
  PlayState play;
  UnitIndex l = 0, m = 0, a = 0, r = 0, e = 0, t = 0;

  // Builds the field and numbers each unit's scenario_index by its place in the unit list. It then
  // sets up an activation in which leader l is active and commands m, a and r. The order state
  // gives L four command points, which the cases that set used to 3 or 4 rely on.
  Battle() {
    testkit::BattleBuilder b(12, 10);
    b.side(0, 0, 100).side(1, 1, 100);
    // Names and groups a unit before adding it, and returns the index the builder gives it.
    auto add = [&](Unit u, const char* name, std::int16_t group) {
      u.name = name;
      u.group = group;
      return b.add(u);
    };
    l = add(make_leader(test::type::kLeader, {2, 8}, 2, 0, 3), "L", 1);
    m = add(make_unit(test::type::kMediumFoot, {9, 8}, 2, 0), "M", 1);
    a = add(make_unit(test::type::kMediumFoot, {2, 4}, 2, 0), "A", 1);
    Unit archers = make_unit(test::type::kArchers, {6, 7}, 2, 0);
    archers.missile_type = 1;
    archers.missiles = 5;
    r = add(archers, "R", 1);
    e = add(make_unit(test::type::kMediumFoot, {2, 3}, 6, 1), "E", 2);
    t = add(make_unit(test::type::kMediumFoot, {6, 5}, 6, 1), "T", 2);
    play.game = b.build();
    // After this loop each unit's scenario_index equals its index in the built unit list.
    for (std::size_t i = 0; i < play.game.battle.units.size(); ++i) play.game.battle.units[i].scenario_index = i;
    play.game.activation.leaders = {l};
    play.game.activation.finished = {0};
    play.game.activation.active = 0;
    play.game.order_state = OrderState{OrderPhase::LeaderActive, 0, 4, 0};
    play.game.command_list = {m, a, r};
    play.active_leader = l;
    play.view = BattlefieldView{12, 10, 0, 0};
  }

  // A hex the selected unit may move to, away from every enemy.
  Hex destination(UnitIndex unit) const {
    // Takes the first legal destination in column 8 or beyond that the unit's movement left can
    // reach.
    for (const Hex& h : unit_legal_destinations(play.game.battle, play.game.map, unit,
                                                play.game.battle.units[unit].movement_left)) {
      if (h.col >= 8) return h;
    }
    // With no such hex the fallback {-1, -1} is off the map, so a click on it finds nothing to do.
    return Hex{-1, -1};
  }
};

// One table row. setup runs on a fresh Battle, then command builds the command from that Battle.
// result, undo and dialogs are what play_unit_order must leave behind.
struct Case {
  std::string name;
  std::function<void(Battle&)> setup;
  std::function<Command(const Battle&)> command;
  std::string status;  // the status message; a trailing "*" matches any rest
  bool result;
  // The number of undo steps expected after the command.
  std::size_t undo;
  std::vector<DialogEvent> dialogs;
};

// A right click puts 1 in the argument byte; col and row carry the hex.
Command click(Hex h, bool right = false) { return Command{CommandKind::HexClick, right ? std::uint8_t{1} : std::uint8_t{0}, h.col, h.row}; }
// Order commands carry no hex, only the argument byte, such as Turn's left flag or the group order
// number.
Command order(CommandKind kind, std::uint8_t argument = 0) { return Command{kind, argument, 0, 0}; }

// Keeps the text after the last " | ", so "X | moved" gives "moved"; a status without a bar is
// returned whole.
std::string message_of(const std::string& status) {
  const auto bar = status.rfind(" | ");
  return bar == std::string::npos ? status : status.substr(bar + 3);
}

TEST(UnitOrders, CommandsGiveTheirStatusResultUndoAndRequests) {
  // Builds a setup that only selects the Battle member the pointer names; for example, &Battle::m
  // selects M.
  auto select = [](UnitIndex Battle::*unit) { return [unit](Battle& b) { b.play.selection = b.*unit; }; };
  const std::vector<Case> cases = {
      {"select a commanded unit", nullptr, [](const Battle& b) { return click(b.play.game.battle.units[b.m].hex()); },
       "selected", true, 0, {}},
      {"select the leader", nullptr, [](const Battle&) { return click({2, 8}); }, "leader selected", true, 0, {}},
      {"move", select(&Battle::m), [](const Battle& b) { return click(b.destination(b.m)); }, "moved", true, 1, {}},
      {"right click on an empty hex moves too", select(&Battle::m),
       [](const Battle& b) { return click(b.destination(b.m), true); }, "moved", true, 1, {}},
      {"move outside the reach is silent", select(&Battle::m), [](const Battle&) { return click({0, 0}); }, "", false,
       0, {}},
      {"move without command points",
       [](Battle& b) {
         b.play.selection = b.m;
         // All four points are used, so the move is refused for want of points.
         b.play.game.order_state.used = 4;
       },
       [](const Battle& b) { return click(b.destination(b.m)); }, "no command points", false, 0, {}},
      {"the last point warns once",
       [](Battle& b) {
         b.play.selection = b.m;
         // One point is left: the move spends it and raises the warning dialog.
         b.play.game.order_state.used = 3;
       },
       [](const Battle& b) { return click(b.destination(b.m)); }, "moved", true, 1, {LeaderAlmostFinished{}}},
      {"turn", select(&Battle::m), [](const Battle&) { return order(CommandKind::Turn, 1); }, "turned", true, 1, {}},
      {"turn while held in an enemy's zone",
       [](Battle& b) {
         b.play.selection = b.m;
         // A leader held in an enemy's zone may give shocks only, so the turn is refused.
         b.play.game.leader_in_enemy_zone = true;
       },
       [](const Battle&) { return order(CommandKind::Turn, 0); }, "the leader began in an enemy's zone: shocks only",
       false, 0, {}},
      {"a held unit move is charged and refused",
       [](Battle& b) {
         // Here the move click is charged, but the rules refuse the move: the result is true, no
         // undo step is kept and the status is "Held".
         b.play.selection = b.m;
         b.play.game.leader_in_enemy_zone = true;
       },
       [](const Battle& b) { return click(b.destination(b.m)); }, "Held", true, 0, {}},
      {"about face without movement points",
       [](Battle& b) {
         b.play.selection = b.m;
         // With only 2 movement points left, the about face is refused.
         b.play.game.battle.units[b.m].movement_left = 2;
       },
       [](const Battle&) { return order(CommandKind::AboutFace); }, "cannot about face", false, 0, {}},
      {"about face", select(&Battle::m), [](const Battle&) { return order(CommandKind::AboutFace); }, "about face",
       true, 1, {}},
      {"rally of a unit in play", select(&Battle::m), [](const Battle&) { return order(CommandKind::Rally); },
       "only routed units rally", false, 0, {}},
      {"recovery without hits", select(&Battle::m), [](const Battle&) { return order(CommandKind::RecoverCohesion); },
       "nothing to recover", false, 0, {}},
      {"turn without a selection is silent", nullptr, [](const Battle&) { return order(CommandKind::Turn); }, "",
       false, 0, {}},
      {"volley", select(&Battle::r), [](const Battle& b) { return click(b.play.game.battle.units[b.t].hex(), true); },
       "volley at T: *", true, 0, {}},
      {"a volley whose charge fails stands",
       [](Battle& b) {
         b.play.selection = b.r;
         // With every point used, the volley is refused, yet the result is still true.
         b.play.game.order_state.used = 4;
       },
       [](const Battle& b) { return click(b.play.game.battle.units[b.t].hex(), true); }, "no command points", true, 0,
       {}},
      {"no volley at a unit out of range", select(&Battle::r),
       [](const Battle& b) { return click(b.play.game.battle.units[b.e].hex(), true); }, "cannot volley at that", true,
       0, {}},
      {"shock", select(&Battle::a), [](const Battle& b) { return click(b.play.game.battle.units[b.e].hex()); },
       "shock designated", true, 0, {}},
      {"a shock stands without command points",
       [](Battle& b) {
         b.play.selection = b.a;
         // A shock designation needs no point, so it still stands when every point is used.
         b.play.game.order_state.used = 4;
       },
       [](const Battle& b) { return click(b.play.game.battle.units[b.e].hex()); }, "shock designated", true, 0, {}},
      {"no shock at a unit out of reach", select(&Battle::m),
       [](const Battle& b) { return click(b.play.game.battle.units[b.t].hex()); }, "cannot shock that", true, 0, {}},
      {"fire mode for a unit that cannot fire is silent", select(&Battle::m),
       [](const Battle&) { return order(CommandKind::FireMode); }, "", false, 0, {}},
      {"fire mode", select(&Battle::r), [](const Battle&) { return order(CommandKind::FireMode); }, "pick a target",
       true, 0, {}},
      {"backward mode without backward hexes", nullptr,
       [](const Battle&) { return order(CommandKind::BackwardMovement); }, "no backward movement", true, 0, {}},
      {"group order while held",
       [](Battle& b) { b.play.game.leader_in_enemy_zone = true; },
       [](const Battle&) { return order(CommandKind::IssueGroupOrder, 1); },
       "the leader began in an enemy's zone: shocks only", false, 0, {}},
      {"a battle that is over takes no click", [](Battle& b) { b.play.battle_over = true; },
       [](const Battle& b) { return click(b.play.game.battle.units[b.m].hex()); }, "", false, 0, {}},
  };
  // Each case gets its own Battle, so no state carries over from one row to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Battle b;
    if (c.setup) c.setup(b);
    const Command command = c.command(b);
    // The log size is taken before the call, so the check below counts exactly one new entry.
    const std::size_t logged = b.play.commands.size();
    EXPECT_EQ(play_unit_order(b.play, command), c.result);
    const std::string message = message_of(b.play.status);
    if (c.status.ends_with("*")) {
      // A status ending in "*" is a prefix match; for example, "volley at T: *" accepts any text
      // after the colon.
      EXPECT_TRUE(message.starts_with(c.status.substr(0, c.status.size() - 1))) << message;
    } else {
      EXPECT_EQ(message, c.status);
    }
    EXPECT_EQ(b.play.undo.size(), c.undo);
    // The volley row's result dialog holds data the table cannot spell out, so only its kind is
    // checked.
    if (c.name == "volley") {
      ASSERT_EQ(b.play.dialog_events.size(), 1u);
      EXPECT_TRUE(std::holds_alternative<VolleyResult>(b.play.dialog_events[0]));
    } else {
      EXPECT_EQ(b.play.dialog_events, c.dialogs);
    }
    // Every command is logged, refused ones too.
    ASSERT_EQ(b.play.commands.size(), logged + 1);
    EXPECT_EQ(b.play.commands.back(), command);
  }
}

TEST(UnitOrders, TheWarningComesOncePerLeaderAndTargetModeEndsWithTheNextClick) {
  Battle b;
  b.play.selection = b.m;
  // One point is left, so the move spends it and raises the warning.
  b.play.game.order_state.used = 3;
  ASSERT_TRUE(play_hex_click(b.play, b.destination(b.m).col, b.destination(b.m).row, 0));
  ASSERT_TRUE(play_turn(b.play, 1));  // the same unit: no further charge, no second warning
  EXPECT_EQ(b.play.dialog_events, (std::vector<DialogEvent>{LeaderAlmostFinished{}}));

  // In target mode a click on a commanded unit selects it and ends the mode.
  Battle c;
  c.play.selection = c.r;
  // Target mode starts for the archers R, the selected unit.
  ASSERT_TRUE(play_pick_target(c.play));
  const Hex m = c.play.game.battle.units[c.m].hex();
  EXPECT_TRUE(play_hex_click(c.play, m.col, m.row, 0));
  EXPECT_EQ(c.play.selection, c.m);
  EXPECT_FALSE(c.play.target_mode);
}

TEST(UnitOrders, BackwardModeIsUsedUpByTheNextMoveEvenARefusedOne) {
  Battle b;
  b.play.selection = b.m;
  b.play.backward_mode = true;
  // Nothing is highlighted for a unit without backward hexes: the click is
  // silent and leaves the mode.
  EXPECT_FALSE(play_hex_click(b.play, 9, 9, 0));
  EXPECT_TRUE(b.play.backward_mode);
  b.play.backward_mode = false;
  const Hex to = b.destination(b.m);
  // With the leader held, the rules refuse the move, but the click still counts.
  b.play.game.leader_in_enemy_zone = true;
  b.play.backward_mode = false;
  EXPECT_TRUE(play_hex_click(b.play, to.col, to.row, 0));  // refused by the rules: Held
  EXPECT_FALSE(b.play.backward_mode);
}

TEST(UnitOrders, AMoveThatDrawsReactionFireCannotBeUndone) {
  // Enemy archers beside the mover's way: some destination draws their fire.
  bool fired_at = false;
  // Tries hexes in columns 8 to 11 until a move draws reaction fire. A click that is refused or
  // draws no fire moves on to the next hex with a fresh Battle.
  for (std::int32_t col = 8; col < 12 && !fired_at; ++col) {
    for (std::int32_t row = 0; row < 10 && !fired_at; ++row) {
      Battle b;
      Unit archers = make_unit(test::type::kArchers, {11, 6}, 6, 1);
      archers.missile_type = 1;
      archers.missiles = 5;
      // The enemy archers are pushed straight into the built battle after the constructor's
      // numbering, so their scenario_index is set by hand.
      b.play.game.battle.units.push_back(archers);
      b.play.game.battle.units.back().scenario_index = b.play.game.battle.units.size() - 1;
      b.play.selection = b.m;
      // An undo step for the same unit is pushed first, so the check shows that reaction fire
      // clears existing steps rather than only adding none.
      play_push_undo(b.play, b.m, b.play.game);  // an earlier step of the same unit
      if (!play_hex_click(b.play, col, row, 0)) continue;
      if (!message_of(b.play.status).starts_with("moved; reaction fire ")) continue;
      fired_at = true;
      EXPECT_TRUE(b.play.undo.empty());
    }
  }
  EXPECT_TRUE(fired_at);
}

TEST(UnitOrders, DeploymentSelectsAndPlaces) {
  Battle b;
  b.play.deploying = true;
  b.play.game.deployment_limit = DeploymentLimit{1, 6};
  // Side 1 is marked as computer controlled, so its unit E cannot be picked while deploying.
  b.play.computer_sides.emplace_back(std::uint8_t{1}, AiRuntime{});
  const Hex e = b.play.game.battle.units[b.e].hex();
  EXPECT_FALSE(play_hex_click(b.play, e.col, e.row, 0));  // a computer side's unit
  const Hex m = b.play.game.battle.units[b.m].hex();
  EXPECT_TRUE(play_hex_click(b.play, m.col, m.row, 0));
  EXPECT_EQ(b.play.selection, b.m);
  // The hexes highlighted for the selected unit are its places; the click below deploys it on the
  // first one.
  const std::vector<Hex> places = play_highlight_hexes(b.play);
  ASSERT_FALSE(places.empty());
  EXPECT_TRUE(play_hex_click(b.play, places.front().col, places.front().row, 0));
  EXPECT_EQ(message_of(b.play.status), "deployed");
  EXPECT_EQ(b.play.game.battle.units[b.m].hex(), places.front());
}

TEST(UnitOrders, QueriesAndHoverCursor) {
  Battle b;
  EXPECT_EQ(play_unit_at_hex(b.play, 2, 8), std::nullopt);  // leaders are never found
  EXPECT_EQ(play_unit_at_hex(b.play, 6, 7), b.r);
  b.play.selection = b.r;
  EXPECT_TRUE(play_can_pick_target(b.play));
  EXPECT_TRUE(play_can_about_face(b.play));
  b.play.target_mode = true;
  // In target mode the archers show "ARROW" over T, and nothing over E, which the volley case
  // finds out of range.
  EXPECT_EQ(play_hover_cursor(b.play, 6, 5), std::optional<std::string_view>("ARROW"));
  EXPECT_EQ(play_hover_cursor(b.play, 2, 3), std::nullopt);
  b.play.target_mode = false;
  b.play.selection = b.a;
  // The shocker A beside E shows "SWORD" over it outside target mode.
  EXPECT_EQ(play_hover_cursor(b.play, 2, 3), std::optional<std::string_view>("SWORD"));
  // A, unlike R, cannot pick a target.
  EXPECT_FALSE(play_can_pick_target(b.play));
}

}  // namespace
}  // namespace tolvaran
