/*
 * Builds the values the battle view's information windows display by reading a PlayState, without
 * changing it. Unit details and army reports read units from game.battle.units, either by the
 * selection index or by army nation. Combat result rows resolve the unit indices stored in
 * play.combat_results against that same list, and leave a row blank when its index is outside it.
 * missile_details supplies the per-missile-type table that unit details use. human_sides and
 * is_winning_nation compare each side's army nation with the computer players and with the winner.
 */
#include "play/battle_reports.h"

#include <algorithm>

#include "game/hex_grid.h"
#include "game/victory.h"
#include "play/play_state.h"

namespace tolvaran {

// Fixed table from missile type to text id and allowance, with the range taken from missile_range;
// types 1 and 6 give the same values, and so do 4 and 7. For example, type 9 gives kind 66 and
// allowance 2.
std::optional<MissileDetails> missile_details(std::uint8_t m) {
  std::uint16_t kind = 0, allowance = 0;
  switch (m) {
    case 1: kind = 64, allowance = 10; break;
    case 3: kind = 65, allowance = 10; break;
    case 4: kind = 66, allowance = 3; break;
    case 6: kind = 64, allowance = 10; break;
    case 7: kind = 66, allowance = 3; break;
    case 8: kind = 67, allowance = 99; break;
    case 9: kind = 66, allowance = 2; break;
    default: return std::nullopt;  // 0 (none), and 2 and 5, which no unit carries
  }
  return MissileDetails{missile_range(m), kind, allowance};
}

// Empty when nothing is selected or the selection is past the unit list, so an out-of-date index
// gives no details instead of reading past the vector.
std::optional<UnitDetails> battle_unit_details(const PlayState& play) {
  if (!play.selection || *play.selection >= play.game.battle.units.size()) return std::nullopt;
  const Unit& unit = play.game.battle.units[*play.selection];
  UnitDetails d;
  d.name = unit.name;
  // Missile fields are filled only for a type the table knows; for any other type they stay zero
  // and has_missile stays false.
  if (const auto missile = missile_details(unit.missile_type)) {
    d.has_missile = true;
    d.missile_range = missile->range;
    d.missile_kind_text = missile->kind_text;
    d.missile_allowance = missile->allowance;
    d.missiles_left = unit.missiles;
  }
  d.cohesion_hits = unit.cohesion_hits;
  d.movement_allowance = unit.movement_allowance;
  d.movement_left = unit.movement_left;
  d.troop_quality = unit.troop_quality;
  d.size = unit.size;
  // A unit has acted if it is finished, carries a moved marker, or has spent any movement:
  // allowance 4 with 3 left counts as acted even with both flags clear.
  d.acted = unit.finished != 0 || unit.moved_marker != 0 || unit.movement_left < unit.movement_allowance;
  d.routed = unit.status == UnitStatus::Routed;
  return d;
}

SideReport battle_side_report(const PlayState& play, std::uint8_t side) {
  SideReport report;
  // Sides above 1 get a default, empty report instead of indexing game.sides out of range.
  if (side > 1) return report;
  const Game& game = play.game;
  const SideInfo& info = game.sides[side];
  report.rout_level = info.rout_level;
  report.rout_points_lost = game_side_losses(game, side);
  report.army_nation = info.army_nation;
  std::uint32_t routed = 0;
  // Leaders leave cohesion and troop quality unset. Only eliminated units get a point value, and
  // charisma is passed only for a leader.
  const auto row = [](const Unit& unit) {
    SideReportRow r;
    r.name = unit.name;
    if (!unit.is_leader) {
      r.cohesion_hits = unit.cohesion_hits;
      r.troop_quality = unit.troop_quality;
    }
    r.eliminated = unit.status == UnitStatus::Eliminated;
    if (r.eliminated) {
      r.point_value = unit_point_value(unit.unit_type, unit.troop_quality, unit.is_leader ? unit.charisma : 0);
    }
    return r;
  };
  // Two passes over the unit list, combat units first and leaders second, each keeping the list's
  // order.
  for (bool leaders : {false, true}) {
    for (const Unit& unit : game.battle.units) {
      if (unit.army != info.army_nation || unit.is_leader != leaders) continue;
      report.rows.push_back(row(unit));
    }
  }
  // Counts the troop quality of every routed unit of this army, leaders included, summed in 32
  // bits and then narrowed to 16 for the report.
  for (const Unit& unit : game.battle.units) {
    if (unit.army == info.army_nation && unit.status == UnitStatus::Routed) routed += unit.troop_quality;
  }
  report.routed_strength = static_cast<std::uint16_t>(routed);
  return report;
}

BattleEndSummary battle_end_summary(const PlayState& play) {
  BattleEndSummary summary;
  for (std::uint8_t s = 0; s < 2; ++s) {
    summary.sides[s] = {play.game.sides[s].rout_level, game_side_losses(play.game, s),
                        play.game.sides[s].army_nation};
  }
  return summary;
}

// Hits and the routed and eliminated flags come from the entry; name, cohesion and remaining come
// from the unit as it is now. Remaining is computed in 64 bits so it can go below zero: quality 6
// with 8 hits gives -2.
std::vector<CombatResultRow> combat_result_rows(const PlayState& play, std::span<const CombatResultUnit> units) {
  std::vector<CombatResultRow> rows;
  for (const CombatResultUnit& entry : units) {
    CombatResultRow row;
    row.hits = entry.hits;
    row.routed = entry.routed != 0;
    row.eliminated = entry.eliminated != 0;
    // An index outside the battle keeps the row's empty name and zero values, but the row is still
    // added.
    if (entry.unit < play.game.battle.units.size()) {
      const Unit& unit = play.game.battle.units[entry.unit];
      row.name = unit.name;
      row.cohesion_hits = unit.cohesion_hits;
      row.remaining = static_cast<std::int32_t>(std::int64_t{unit.troop_quality} - unit.cohesion_hits);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

CombatResultsView combat_result_labels(const PlayState& play, const CombatResultsWindow& window) {
  CombatResultsView view;
  view.has_selection = window.has_selection;
  view.selected_row = window.selected_row;
  view.entry_count = play.combat_results.size();
  // Attackers are set only when the details index names an existing entry, so a details index past
  // the list yields no rows.
  if (window.details && *window.details < play.combat_results.size()) {
    const CombatResultEntry& entry = play.combat_results[*window.details];
    view.attackers = combat_result_rows(play, entry.attackers);
    view.defenders = combat_result_rows(play, entry.defenders);
  }
  return view;
}

// A side counts as human when no computer side plays its army nation, so the result is 0 and 1 in
// order when there are no computer sides.
std::vector<std::uint8_t> human_sides(const PlayState& play) {
  std::vector<std::uint8_t> sides;
  for (std::uint8_t s = 0; s < 2; ++s) {
    const std::uint8_t nation = play.game.sides[s].army_nation;
    const bool computer = std::any_of(play.computer_sides.begin(), play.computer_sides.end(),
                                      [&](const ComputerSide& c) { return c.nation == nation; });
    if (!computer) sides.push_back(s);
  }
  return sides;
}

std::uint8_t is_winning_nation(std::uint8_t nation, const PlayState& play) {
  // A missing winner, or a winner index above 1, both give 2.
  if (!play.winner || *play.winner > 1) return 2;
  return play.game.sides[*play.winner].army_nation == nation ? 1 : 0;
}

}  // namespace tolvaran
