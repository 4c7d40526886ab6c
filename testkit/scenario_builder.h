#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/bytes.h"

namespace tolvaran::testkit {

// Which of the games' SCN layouts a builder writes.
enum class ScnLayout : std::uint8_t {
  Talvorian,        // one-byte rout levels, no arrival turns
  Vorsanth,         // two-byte rout levels, arrival turns, leader flag and superior group
  VorsanthVariant,  // as Vorsanth without the leader flag byte
};

// One unit record of a games' SCN file. Which payload bytes are written
// follows the kind byte: 0 a leader, else the record layout of the kind
// (kinds the games do not know are written with the plain layout so that
// readers can be tested on them).
struct ScnUnitRecord {
  std::uint8_t kind = 6;
  std::string name = "Unit";  // stored byte for byte
  std::uint8_t nation = 1;
  std::uint16_t movement_allowance = 6;
  std::uint16_t group = 1;
  std::uint16_t hex = 1005;
  std::uint8_t facing = 2;
  std::uint16_t arrival_turn = 0;  // second-game layouts only
  // Leaders.
  std::uint16_t initiative = 3, command_range = 4, charisma = 5, elite = 0;
  std::uint8_t leader_flag = 0;           // Vorsanth only
  std::uint16_t superior_group = 0xFFFF;  // second-game layouts only
  // Other units.
  std::uint16_t size = 8, troop_quality = 6;
  std::uint8_t type_detail = 0, missile_weapon = 1, extra = 0;
  std::uint16_t range = 3, missile_aux = 0, legion_value = 1;
};

// The record layout 0..4 of a kind byte for a layout, 255 for unknown.
std::uint8_t scn_record_layout(ScnLayout layout, std::uint8_t kind);

// A synthetic SCN file of the games.
struct ScnBuilder {
  ScnLayout layout = ScnLayout::Talvorian;
  std::vector<std::pair<std::uint16_t, std::string>> texts;
  std::uint16_t group_count = 2;
  std::string title = "Test Battle";
  std::string map_name = "TEST.MAP";
  std::string third_text;
  // (nation, retreat edge, rout level) per side.
  std::uint8_t home_nation = 1, home_edge = 1, visitor_nation = 2, visitor_edge = 5;
  std::uint16_t home_rout = 40, visitor_rout = 50;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> nation_pairs;
  std::vector<std::string> home_plans, visitor_plans;
  std::vector<ScnUnitRecord> units;

  ScnBuilder& unit(ScnUnitRecord u) {
    units.push_back(std::move(u));
    return *this;
  }
  // The whole file; `unit_offsets` receives where each record begins.
  ByteVec build(std::vector<std::size_t>* unit_offsets = nullptr) const;
};

// The smallest fightable battle on a 7 x 5 map: a leader and one phalanx
// (kind 19) per side, home (nation `home`) at the left facing right, the
// visitor (nation `visitor`) at the right facing left. Leaders get the
// leader flag when `flag_leaders` (second-game layouts read it).
void add_duel_units(ScnBuilder& scenario, std::uint8_t home, std::uint8_t visitor, bool flag_leaders = false);

// One editor unit record, as stored (also the record of MainUnits.unt).
struct EditorUnitRecord {
  std::uint32_t kind = 6;
  std::string name = "Unit";
  std::uint32_t facing = 2;
  std::uint16_t movement_allowance = 6;
  std::uint32_t nation = 9;
  std::uint16_t hex = 1005;
  std::uint16_t unit_type_index = 0;
  std::uint32_t aux_value = 0;
  std::uint16_t group = 0;
  std::uint16_t charisma = 1, command_range = 2, initiative = 3;  // leaders
  std::uint8_t leader_flag = 0;
  std::uint16_t troop_quality = 6, size = 8;
  std::uint8_t type_detail = 0, extra = 0;  // extra: kinds 2, 14, 16
  std::uint32_t missile_weapon = 1;
  std::uint16_t range = 3, missile_aux = 0;
  std::uint8_t legion_byte = 0;  // legion value minus 1
};

void write_editor_unit_record(ByteWriter& w, const EditorUnitRecord& u);

// A MainUnits.unt file: the count (default: the number of records) and the records.
ByteVec main_units_file(const std::vector<EditorUnitRecord>& records,
                        std::optional<std::uint32_t> count = {});

struct EditorGroupRecord {
  std::uint16_t number = 0;
  std::string name = "Group";
  std::vector<std::array<std::uint32_t, 3>> slots;  // kind, turns, hex; padded to 20 empty slots
  std::uint32_t final_order = 0;
};

// A synthetic editor scenario file (version 2).
struct EditorScnBuilder {
  std::uint32_t version = 2;
  std::array<std::uint8_t, 16> id{};
  std::string title = "Editor Battle", author = "Tester", description = "A test.";
  std::string map_name = "MYBATTLE.MAP";
  std::uint8_t home_nation = 9, visitor_nation = 10, home_edge = 1, visitor_edge = 5;
  std::uint16_t home_rout = 100, visitor_rout = 120;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> nation_pairs;
  std::vector<std::string> home_plans, visitor_plans;
  std::uint8_t turn_limit_on = 0;
  std::uint16_t turn_limit_stored = 0;  // the limit minus 1
  std::uint8_t turn_limit_byte = 0;
  std::vector<EditorGroupRecord> groups;
  std::vector<EditorUnitRecord> units;

  ByteVec build() const;
};

}  // namespace tolvaran::testkit
