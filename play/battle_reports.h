#pragma once

// What the battle view's information windows show, gathered from the battle
// being played: the selected unit's details, an army's report, the end of
// battle summary and the rows of the combat results; and who plays and who
// won, as the end-of-game window asks.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "play/narration.h"

namespace tolvaran {

struct PlayState;

// The unit details window's contents, taken when the window opened.
struct UnitDetails {
  std::string name;
  bool has_missile = false;
  std::uint16_t missile_kind_text = 0;  // string id 64..67
  std::int32_t missile_range = 0;
  std::uint16_t missile_allowance = 0;
  std::uint16_t missiles_left = 0;
  std::int32_t cohesion_hits = 0;
  std::int32_t movement_allowance = 0;
  std::int32_t movement_left = 0;
  std::uint16_t troop_quality = 0;
  std::uint16_t size = 0;
  bool acted = false;
  bool routed = false;

  bool operator==(const UnitDetails&) const = default;
};

// One unit of one combat result.
struct CombatResultRow {
  std::string name;
  std::int32_t hits = 0;           // taken in that combat
  std::int32_t cohesion_hits = 0;  // now
  std::int32_t remaining = 0;      // troop quality minus cohesion hits
  bool routed = false;
  bool eliminated = false;

  bool operator==(const CombatResultRow&) const = default;
};

// The combat results windows: the list's selection, the rows of the entry
// whose details are shown (attackers present: the details window is open)
// and the number of entries.
struct CombatResultsView {
  bool has_selection = false;
  std::uint64_t selected_row = 0;
  std::optional<std::vector<CombatResultRow>> attackers;
  std::vector<CombatResultRow> defenders;
  std::uint64_t entry_count = 0;

  bool operator==(const CombatResultsView&) const = default;
};

// Per side (0 and 1) at the end of the battle.
struct BattleEndSide {
  std::uint16_t rout_level = 0;
  std::uint16_t rout_points_lost = 0;
  std::uint8_t army_nation = 0;

  bool operator==(const BattleEndSide&) const = default;
};
struct BattleEndSummary {
  std::array<BattleEndSide, 2> sides{};

  bool operator==(const BattleEndSummary&) const = default;
};

// One unit of an army's report; leaders have neither cohesion value nor
// troop quality, and only eliminated units count their point value.
struct SideReportRow {
  std::string name;
  std::optional<std::int32_t> cohesion_hits;
  std::optional<std::uint16_t> troop_quality;
  bool eliminated = false;
  std::uint16_t point_value = 0;

  bool operator==(const SideReportRow&) const = default;
};
struct SideReport {
  std::vector<SideReportRow> rows;  // combat units, then leaders
  std::uint64_t first_row = 0;      // the first row the list shows
  std::uint16_t rout_level = 0;
  std::uint16_t routed_strength = 0;  // troop quality of the routed units
  std::uint16_t rout_points_lost = 0;
  std::uint8_t army_nation = 0;

  bool operator==(const SideReport&) const = default;
};

// The end-of-game window's army and victory (1 victory, 0 defeat, 2 no
// window).
struct EndOfBattleOutcome {
  std::uint8_t army = 0;
  std::uint8_t victory = 2;

  bool operator==(const EndOfBattleOutcome&) const = default;
};

// The combat results window's own state: the list's selection and the
// entry whose details are open.
struct CombatResultsWindow {
  bool has_selection = false;
  std::uint64_t selected_row = 0;
  std::optional<std::uint64_t> details;

  bool operator==(const CombatResultsWindow&) const = default;
};

// The selected unit's details; none without a selection.
std::optional<UnitDetails> battle_unit_details(const PlayState& play);

// An army's report for side 0 or 1: its combat units, then its leaders.
SideReport battle_side_report(const PlayState& play, std::uint8_t side);

BattleEndSummary battle_end_summary(const PlayState& play);

// One row per unit of a combat result's list, in order.
std::vector<CombatResultRow> combat_result_rows(const PlayState& play, std::span<const CombatResultUnit> units);

// What the combat results windows show for their state: the rows of the
// entry whose details are open (when it exists) and the number of entries.
CombatResultsView combat_result_labels(const PlayState& play, const CombatResultsWindow& window);

// The sides (0, 1 in order) whose army nation no computer plays.
std::vector<std::uint8_t> human_sides(const PlayState& play);

// 2 while the battle has no winner, else 1 when the nation is the winning
// side's army nation, else 0.
std::uint8_t is_winning_nation(std::uint8_t nation, const PlayState& play);

// The missile details of a missile type 1..9: range, kind text id, allowance.
struct MissileDetails {
  std::int32_t range = 0;
  std::uint16_t kind_text = 0;
  std::uint16_t allowance = 0;

  bool operator==(const MissileDetails&) const = default;
};
std::optional<MissileDetails> missile_details(std::uint8_t missile_type);

}  // namespace tolvaran
