/*
 * Turns the player's commands into changes to a PlayState. Each public order logs its Command to
 * play.commands before any check, so refused commands are logged too. play_unit_order replays a
 * logged Command through the same functions, which log it again. Orders that move a unit take an
 * undo snapshot before charging a command point and push it only when the move succeeds without
 * reaction fire. Volleys, shocks, rallies, group orders and reaction fire clear play.undo instead.
 * The play_can_* queries and play_hover_cursor only read the state, for the interface.
 */
#include "play/unit_orders.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include <fmt/format.h>

#include "game/activation.h"
#include "game/command_range.h"
#include "game/deployment.h"
#include "game/group_orders.h"
#include "game/movement.h"
#include "game/orders.h"
#include "game/rout.h"
#include "game/shock_designation.h"
#include "game/unit_cover.h"
#include "game/unit_geometry.h"
#include "game/unit_moves.h"
#include "play/battle_animations.h"
#include "play/play_state.h"
#include "play/volley_rules.h"

namespace tolvaran {

namespace {

// Status shared by every order that leader_in_enemy_zone blocks: order_target, the leader's own
// move and play_group_order.
constexpr std::string_view kShocksOnly = "the leader began in an enemy's zone: shocks only";

// Only appends; callers invoke it first, so the log keeps commands in the order they were given,
// whatever happens to them.
void log_command(PlayState& play, CommandKind kind, std::uint8_t argument = 0, std::int32_t x = 0,
                 std::int32_t y = 0) {
  play.commands.push_back(Command{kind, argument, x, y});
}

bool contains(const std::vector<UnitIndex>& list, UnitIndex unit) {
  return std::find(list.begin(), list.end(), unit) != list.end();
}

bool covers(const Unit& unit, Hex hex) { return unit_covers_hex(unit, hex); }

// Recomputes the whole highlight list on each call; move avoids this for forward moves by reusing
// one MovementSearch.
bool highlighted(const PlayState& play, Hex hex) {
  const std::vector<Hex> hexes = play_highlight_hexes(play);
  return std::find(hexes.begin(), hexes.end(), hex) != hexes.end();
}

// at() throws on a bad index, so callers pass indices already checked by selected(),
// play_unit_at_hex or a bounds test.
const Unit& unit_of(const PlayState& play, UnitIndex index) { return play.game.battle.units.at(index); }

// Used during deployment so the player cannot select a unit of a nation that any computer side
// plays.
bool is_computer_nation(const PlayState& play, std::uint8_t nation) {
  return std::any_of(play.computer_sides.begin(), play.computer_sides.end(),
                     [&](const ComputerSide& side) { return side.nation == nation; });
}

// The selected unit, when the selection names one of the battle's units.
std::optional<UnitIndex> selected(const PlayState& play) {
  // A selection past the end of units counts as none, so a stale index never reaches unit_of.
  if (play.selection && *play.selection < play.game.battle.units.size()) return play.selection;
  return std::nullopt;
}

// Charges the unit's command point, or says that none is left.
bool charge(PlayState& play, UnitIndex unit) {
  // The point is spent by play_spend_command; on refusal the status is the only trace.
  if (play_spend_command(play, unit)) return true;
  play_set_status(play, "no command points");
  return false;
}

void select_unit(PlayState& play, UnitIndex unit) {
  play.selection = unit;
  // The Select sound always carries argument 0.
  play.sounds.push_back(SoundEvent{SoundTag::Select, 0});
  play_set_status(play, "selected");
}

// Returns false only without a shooter; a refused volley still returns true, so the click is
// consumed.
bool volley(PlayState& play, std::optional<UnitIndex> shooter, UnitIndex target) {
  if (!shooter) return false;
  // Undo is cleared before the rules are asked, so even a refused volley ends the undo history.
  play.undo.clear();
  const auto hits = rules_volley(play.game, *shooter, target);
  if (!hits) {
    play_set_status(play, "cannot volley at that");
    return true;
  }
  // Here the status reads "no command points" and no VolleyResult dialog is queued.
  if (!charge(play, *shooter)) return true;  // the volley stands
  const Unit& t = unit_of(play, target);
  play_set_status(play, fmt::format("volley at {}: {} hits", t.name, *hits));
  // The flag is true when the hits left the target in any status other than InPlay.
  play.dialog_events.push_back(VolleyResult{t.status != UnitStatus::InPlay, *hits, target});
  return true;
}

// The movement search behind the highlighted hexes of a selected unit that
// moves forward (what play_highlight_hexes shows for it), or none when the
// highlight comes from elsewhere.
std::optional<MovementSearch> forward_search(const PlayState& play, UnitIndex unit) {
  // Only a plain forward move of the selected non-leader unit outside deployment gets a search;
  // backward and leader moves fall back to the highlight list.
  if (play.deploying || play.selection != unit || play.active_leader == unit || play.backward_mode) {
    return std::nullopt;
  }
  const Unit* u = unit_at(play.game.battle, unit);
  if (!u || u->status == UnitStatus::Routed) return std::nullopt;
  // The search is bounded by the unit's remaining movement, the same bound the highlight uses.
  return movement_search_penalised(play.game.battle, play.game.map, unit, u->movement_left);
}

bool move(PlayState& play, std::optional<UnitIndex> unit, Hex hex) {
  if (!unit) return false;
  // A forward move's highlight and the move itself share one search.
  std::optional<MovementSearch> search = forward_search(play, *unit);
  const bool allowed =
      search ? movement_search_destination(*search, unit_of(play, *unit), hex) : highlighted(play, hex);
  if (!allowed) return false;
  // Taken before charge, so an undo also restores the order state as it was before the point was
  // spent.
  Game before = play_undo_snapshot(play);
  // Unlike a volley, a move with no point left returns false.
  if (!charge(play, *unit)) return false;
  // Backward mode lasts for one charged move, whether that move succeeds or is blocked.
  const bool backward = std::exchange(play.backward_mode, false);
  const MoveResult result = backward ? game_move_backward(play.game, *unit, hex.col, hex.row)
                                     : game_move_unit(play.game, *unit, hex.col, hex.row, std::move(search));
  if (!result) {
    // A blocked move pushes no undo entry, and nothing here gives back the point already spent.
    play_set_status(play, move_block_name(result.error()));
  } else if (result->empty()) {
    play_push_undo(play, *unit, std::move(before));
    play_set_status(play, "moved");
  } else {
    // Reaction fire cannot be undone; its hits are summed over every firing unit in 64 bits.
    play.undo.clear();
    std::int64_t hits = 0;
    for (const ReactionFire& fire : *result) hits += fire.hits;
    play_set_status(play, fmt::format("moved; reaction fire {} hits", hits));
  }
  return true;
}

// The checks shared by the orders to the selected unit: a selection, and a
// leader not held in an enemy's zone.
std::optional<UnitIndex> order_target(PlayState& play) {
  const auto unit = selected(play);
  if (!unit) return std::nullopt;
  if (play.game.leader_in_enemy_zone) {
    play_set_status(play, kShocksOnly);
    return std::nullopt;
  }
  return unit;
}

// Orders 0 to 2 have names; every other byte is LineExtension, matching the default branch of
// play_group_order.
std::string_view group_order_name(std::uint8_t order) {
  switch (order) {
    case 0: return "Retreat";
    case 1: return "Attack";
    case 2: return "RestoreCohesion";
    default: return "LineExtension";
  }
}

std::string_view roll_name(GroupMoveRoll roll) {
  switch (roll) {
    case GroupMoveRoll::Full: return "Full";
    case GroupMoveRoll::OneHex: return "OneHex";
    case GroupMoveRoll::Failed: return "Failed";
  }
  // Reached only by a value outside the enum's three members.
  return "Failed";
}

}  // namespace

bool play_spend_command(PlayState& play, UnitIndex unit) {
  // Nothing is charged without an active leader or outside an order phase.
  if (!play.active_leader) return false;
  OrderState& order = play.game.order_state;
  if (order.phase == OrderPhase::NoLeader) return false;
  // A unit already under this leader's orders may act again even when every point is used; any
  // other unit needs used < points.
  const bool under_orders = order.phase == OrderPhase::UnitOrdered && order.unit == unit;
  if (!under_orders && order.used >= order.points) return false;
  const UnitIndex leader = *play.active_leader;
  order_state_begin_unit(order, play.game.battle, leader, unit);
  // When the last point goes, LeaderAlmostFinished is queued once per leader: warned_leader stops
  // a repeat when that leader's unit is charged again at the limit.
  if (order.used == order.points && play.warned_leader != leader) {
    play.warned_leader = leader;
    play.dialog_events.push_back(LeaderAlmostFinished{});
  }
  return true;
}

std::optional<UnitIndex> play_unit_at_hex(const PlayState& play, std::int32_t col, std::int32_t row) {
  const std::vector<Unit>& units = play.game.battle.units;
  for (UnitIndex i = 0; i < units.size(); ++i) {
    const Unit& u = units[i];
    // A unit's hexes lie within a column of its own.
    if (u.col > std::int64_t{col} + 1 || u.col < std::int64_t{col} - 1) continue;
    // Leaders and off-map units are never found; with overlapping units the lowest index wins.
    if (!u.is_leader && status_on_map(u.status) && covers(u, Hex{col, row})) return i;
  }
  return std::nullopt;
}

bool play_hex_click(PlayState& play, std::int32_t col, std::int32_t row, std::uint8_t right) {
  log_command(play, CommandKind::HexClick, right ? 1 : 0, col, row);
  if (play.battle_over) return false;
  const Hex hex{col, row};
  const std::optional<UnitIndex> s = selected(play);

  // In deployment any on-map unit, leaders included, is selected by a left or right click; a click
  // on no unit deploys the selection there.
  if (play.deploying) {
    const std::vector<Unit>& units = play.game.battle.units;
    for (UnitIndex i = 0; i < units.size(); ++i) {
      if (!status_on_map(units[i].status) || !covers(units[i], hex)) continue;
      if (is_computer_nation(play, units[i].army)) return false;
      select_unit(play, i);
      return true;
    }
    if (!s) return false;
    if (!game_deploy_unit(play.game, *s, col, row)) return false;
    play_set_status(play, "deployed");
    return true;
  }

  const std::optional<UnitIndex> u = play_unit_at_hex(play, col, row);
  // Whether game_commanded_units holds the unit, asked of the unit alone.
  const bool u_commanded = u && game_active_leader(play.game) && contains(play.game.command_list, *u) &&
                           !triarii_held(play.game, *u);

  // A right click volleys at a unit or moves the selection to an empty hex; it never selects.
  if (right) return u ? volley(play, s, *u) : move(play, s, hex);

  // Target mode ends on any left click; it volleys only at a unit outside the leader's command,
  // otherwise the click falls through.
  if (std::exchange(play.target_mode, false) && u && !u_commanded) return volley(play, s, *u);

  if (play.active_leader && *play.active_leader < play.game.battle.units.size()) {
    const UnitIndex leader = *play.active_leader;
    // A commanded unit on the leader's hex takes the click, so that unit is selected instead of
    // the leader.
    if (unit_of(play, leader).hex() == hex && !u_commanded) {
      play.selection = leader;
      play_set_status(play, "leader selected");
      return true;
    }
    // After a group move roll a highlighted hex moves the group, checked before the leader's own
    // move; this cannot be undone.
    if (s == leader && play.game.group_move_roll && highlighted(play, hex)) {
      play.undo.clear();
      game_group_move_to(play.game, col, row);
      play_set_status(play, "group moved");
      return true;
    }
    if (s == leader && highlighted(play, hex)) {
      if (play.game.leader_in_enemy_zone) {
        play_set_status(play, kShocksOnly);
        return false;
      }
      Game before = play_undo_snapshot(play);
      if (!charge(play, leader)) return false;
      game_move_leader(play.game, col, row);
      play_push_undo(play, leader, std::move(before));
      play_set_status(play, "leader moved");
      return true;
    }
  }

  if (!u) return move(play, s, hex);
  if (u_commanded) {
    select_unit(play, *u);
    return true;
  }
  // Clicking a unit of the selection's own army does nothing; only an enemy can be designated for
  // shock.
  if (!s || unit_of(play, *u).army == unit_of(play, *s).army) return false;
  if (game_designate_shock(play.game, *s, *u)) {
    play.undo.clear();
    play_spend_command(play, *s);  // a shock stands even without a point left
    play_set_status(play, "shock designated");
  } else {
    play_set_status(play, "cannot shock that");
  }
  return true;
}

bool play_pick_target(PlayState& play) {
  log_command(play, CommandKind::FireMode);
  if (play.deploying) return false;
  if (!play_can_pick_target(play)) return false;
  play.target_mode = true;
  play_set_status(play, "pick a target");
  return true;
}

bool play_toggle_backward(PlayState& play) {
  log_command(play, CommandKind::BackwardMovement);
  if (play.deploying) return false;
  if (play_can_move_backward(play)) {
    // Toggles only when backward hexes exist; otherwise the mode is forced off, but the command
    // still returns true.
    play.backward_mode = !play.backward_mode;
    play_set_status(play, play.backward_mode ? "backward movement" : "no backward movement");
  } else {
    play.backward_mode = false;
    play_set_status(play, "no backward movement");
  }
  return true;
}

bool play_group_move(PlayState& play) {
  log_command(play, CommandKind::GroupMove);
  if (play.deploying) return false;
  // A refusal leaves undo intact; only a group move that goes ahead clears it.
  if (const auto refusal = game_group_move_refusal(play.game)) {
    play_set_status(play, fmt::format("no group move: {}", *refusal));
    return false;
  }
  play.undo.clear();
  const std::optional<GroupMoveRoll> roll = game_group_move_roll(play.game);
  // Selecting the leader routes the next clicks into the group move branch of play_hex_click; the
  // status reads e.g. "group move: Some(OneHex)" or "group move: None".
  play.selection = play.active_leader;
  play_set_status(play, fmt::format("group move: {}", roll ? fmt::format("Some({})", roll_name(*roll)) : "None"));
  return true;
}

bool play_group_order(PlayState& play, std::uint8_t order) {
  log_command(play, CommandKind::IssueGroupOrder, order);
  if (play.deploying) return false;
  if (play.game.leader_in_enemy_zone) {
    play_set_status(play, kShocksOnly);
    return false;
  }
  // Undo is cleared before the order runs, even when it then fails; line extension counts as done
  // when it returns more than zero.
  play.undo.clear();
  bool done = false;
  switch (order) {
    case 0: done = game_group_retreat(play.game); break;
    case 1: done = game_group_attack(play.game); break;
    case 2: done = game_group_restore_cohesion(play.game); break;
    default: done = game_group_line_extension(play.game) > 0; break;
  }
  play_set_status(play, fmt::format("{}: {}", group_order_name(order), done ? "done" : "failed"));
  return true;
}

bool play_about_face(PlayState& play) {
  log_command(play, CommandKind::AboutFace);
  if (play.deploying) return false;
  const auto unit = order_target(play);
  if (!unit) return false;
  const Unit& u = unit_of(play, *unit);
  // The same test as play_can_about_face, less its check that the unit is commanded.
  if (u.movement_left < 3 || u.status != UnitStatus::InPlay) {
    play_set_status(play, "cannot about face");
    return false;
  }
  Game before = play_undo_snapshot(play);
  if (!charge(play, *unit)) return false;
  if (const auto block = unit_about_face(play.game.battle, *unit)) {
    play_set_status(play, move_block_name(*block));
  } else {
    play_push_undo(play, *unit, std::move(before));
    play_set_status(play, "about face");
  }
  return true;
}

bool play_turn(PlayState& play, std::uint8_t left) {
  log_command(play, CommandKind::Turn, left ? 1 : 0);
  if (play.deploying) return false;
  const auto unit = order_target(play);
  if (!unit) return false;
  Game before = play_undo_snapshot(play);
  if (!charge(play, *unit)) return false;
  // A nonzero argument asks game_turn_unit for a left turn; a blocked turn keeps the spent point
  // and pushes no undo.
  if (const auto block = game_turn_unit(play.game, *unit, left != 0)) {
    play_set_status(play, move_block_name(*block));
  } else {
    play_push_undo(play, *unit, std::move(before));
    play_set_status(play, "turned");
  }
  return true;
}

bool play_rally(PlayState& play) {
  log_command(play, CommandKind::Rally);
  if (play.deploying) return false;
  const auto unit = order_target(play);
  if (!unit) return false;
  if (unit_of(play, *unit).status != UnitStatus::Routed) {
    play_set_status(play, "only routed units rally");
    return false;
  }
  // Both checks come before charge, so a refused rally costs no point.
  if (!game_rally_in_range(play.game, *unit)) {
    play_set_status(play, "a Gallic leader rallies only within two hexes");
    return false;
  }
  if (!charge(play, *unit)) return false;
  play.undo.clear();
  if (game_rally(play.game, *unit)) {
    play_set_status(play, "rallied");
    play.dialog_events.push_back(RallyResult{*unit, unit_of(play, *unit).cohesion_hits});
  } else {
    play_set_status(play, "rally failed: terminal rout");
    play.dialog_events.push_back(RallyResult{*unit, std::nullopt});
  }
  // The selection is cleared whether the rally succeeds or fails.
  play.selection.reset();
  return true;
}

bool play_recover_cohesion(PlayState& play) {
  log_command(play, CommandKind::RecoverCohesion);
  if (play.deploying) return false;
  const auto unit = order_target(play);
  if (!unit) return false;
  const Unit& u = unit_of(play, *unit);
  if (u.status != UnitStatus::InPlay || u.cohesion_hits == 0) {
    play_set_status(play, "nothing to recover");
    return false;
  }
  if (!charge(play, *unit)) return false;
  play.undo.clear();
  const std::int32_t removed = game_recover_cohesion(play.game, *unit);
  play_set_status(play, fmt::format("{} cohesion hits removed", removed));
  play.selection.reset();
  return true;
}

// Kinds not listed here are not unit orders and return false without being logged again.
bool play_unit_order(PlayState& play, const Command& command) {
  switch (command.kind) {
    case CommandKind::HexClick: return play_hex_click(play, command.x, command.y, command.argument);
    case CommandKind::FireMode: return play_pick_target(play);
    case CommandKind::BackwardMovement: return play_toggle_backward(play);
    case CommandKind::GroupMove: return play_group_move(play);
    case CommandKind::Rally: return play_rally(play);
    case CommandKind::RecoverCohesion: return play_recover_cohesion(play);
    case CommandKind::Turn: return play_turn(play, command.argument);
    case CommandKind::AboutFace: return play_about_face(play);
    case CommandKind::IssueGroupOrder: return play_group_order(play, command.argument);
    default: return false;
  }
}

bool play_can_about_face(const PlayState& play) {
  const auto unit = selected(play);
  if (!unit) return false;
  const Unit& u = unit_of(play, *unit);
  return u.movement_left >= 3 && u.status == UnitStatus::InPlay && contains(game_commanded_units(play.game), *unit);
}

bool play_can_pick_target(const PlayState& play) {
  const auto unit = selected(play);
  if (!unit) return false;
  const Unit& u = unit_of(play, *unit);
  // Requires missiles of a known type left, no volley yet this activation, and the unit under the
  // active leader's command.
  return u.missile_type != 0 && u.missiles > 0 && !u.fired && contains(game_commanded_units(play.game), *unit);
}

bool play_can_move_backward(const PlayState& play) {
  const auto unit = selected(play);
  return unit && !game_backward_hexes(play.game, *unit).empty();
}

std::optional<std::string_view> play_hover_cursor(const PlayState& play, std::int32_t col, std::int32_t row) {
  const auto s = selected(play);
  const auto u = play_unit_at_hex(play, col, row);
  if (!s || !u) return std::nullopt;
  // In target mode the cursor depends only on the shooter's missile type: 3 gives SLING, 4 and 7
  // give JAVELIN, 8 gives BOLT, any other value ARROW.
  if (play.target_mode) {
    if (!rules_can_volley_at(play.game, *s, *u)) return std::nullopt;
    switch (unit_of(play, *s).missile_type) {
      case 3: return "SLING";
      case 4:
      case 7: return "JAVELIN";
      case 8: return "BOLT";
      default: return "ARROW";
    }
  }
  // Outside target mode SWORD shows only when a commanded selection could shock the hovered unit.
  if (contains(game_commanded_units(play.game), *s) && game_can_shock(play.game, *s, *u)) return "SWORD";
  return std::nullopt;
}

}  // namespace tolvaran
