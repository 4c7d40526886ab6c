/*
 * Writes synthetic scenario files byte by byte. ScnBuilder emits the games' SCN layout,
 * EditorScnBuilder emits the editor layout, and main_units_file writes a count followed by editor
 * unit records. Each one serialises its fields in a fixed order through one ByteWriter.
 * short_string writes every name that has a one-byte length prefix. write_editor_unit_record
 * serves both the editor scenario and the units file, and scn_record_layout picks the optional
 * payload of each SCN unit.
 */
#include "testkit/scenario_builder.h"

#include <tuple>

namespace tolvaran::testkit {

namespace {

// Writes a one-byte length, which is the low byte of s.size() (a 300-byte string gets 44),
// followed by raw(s).
void short_string(ByteWriter& w, const std::string& s) { w.u8(static_cast<std::uint8_t>(s.size())).raw(s); }

}  // namespace

// The builder keeps its own copy of the kind-to-layout table instead of
// calling the reader's, so a wrong entry in either shows up in the tests.
std::uint8_t scn_record_layout(ScnLayout layout, std::uint8_t kind) {
  // Only the Talvorian layout lacks kinds 21 to 25; both Vorsanth layouts share the rest of the
  // table.
  const bool first = layout == ScnLayout::Talvorian;
  // The results match build: 0 is plain, 1 adds the extra byte, 2 adds the missile fields, 3 adds
  // the missile fields and then the extra byte, and 4 adds the missile fields and then the legion
  // value. Kind 0 reaches the default, but build handles leaders before calling this.
  switch (kind) {
    case 6:
    case 9:
    case 14:
    case 15:
    case 19: return 0;
    case 2: return 1;
    case 1:
    case 3:
    case 4:
    case 7:
    case 8:
    case 10:
    case 17:
    case 18: return 2;
    case 5: return 3;
    case 21:
    // Example: kind 22 gives 255 for Talvorian and 1 for either Vorsanth layout.
    case 25: return first ? 255 : 4;
    case 22: return first ? 255 : 1;
    case 23: return first ? 255 : 2;
    case 24: return first ? 255 : 0;
    default: return 255;
  }
}

// When unit_offsets is given, it gets one offset per unit, in unit order, appended to whatever it
// already holds.
ByteVec ScnBuilder::build(std::vector<std::size_t>* unit_offsets) const {
  // Both Vorsanth layouts count as later: rout levels take two bytes, and every unit gains an
  // arrival turn.
  const bool later = layout != ScnLayout::Talvorian;
  ByteWriter w;
  w.u16(static_cast<std::uint16_t>(texts.size()));
  for (const auto& [id, text] : texts) w.u16(id).u16(static_cast<std::uint16_t>(text.size())).raw(text);
  w.u16(group_count);
  short_string(w, title);
  short_string(w, map_name);
  short_string(w, third_text);
  // Home is written before visitor. A rout of 40 takes one byte in Talvorian and two bytes in the
  // later layouts.
  for (auto [nation, edge, rout] : {std::tuple{home_nation, home_edge, home_rout},
                                    std::tuple{visitor_nation, visitor_edge, visitor_rout}}) {
    w.u8(nation).u8(edge);
    if (later)
      w.u16(rout);
    else
      w.u8(static_cast<std::uint8_t>(rout));
  }
  w.u8(static_cast<std::uint8_t>(nation_pairs.size()));
  for (auto [from, to] : nation_pairs) w.u8(from).u8(to);
  // Both plan counts come before either list of plan names.
  w.u8(static_cast<std::uint8_t>(home_plans.size())).u8(static_cast<std::uint8_t>(visitor_plans.size()));
  for (const auto& p : home_plans) short_string(w, p);
  for (const auto& p : visitor_plans) short_string(w, p);
  for (const ScnUnitRecord& u : units) {
    // The offset is taken before the kind byte, so it points at the first byte of the record.
    if (unit_offsets) unit_offsets->push_back(w.size());
    w.u8(u.kind);
    short_string(w, u.name);
    w.u8(u.nation).u16(u.movement_allowance).u16(u.group).u16(u.hex).u8(u.facing);
    if (later) w.u16(u.arrival_turn);
    // Leaders carry no size or missile fields. VorsanthVariant writes the superior group but not
    // the leader flag byte.
    if (u.kind == 0) {
      w.u16(u.initiative).u16(u.command_range).u16(u.charisma).u16(u.elite);
      if (layout == ScnLayout::Vorsanth) w.u8(u.leader_flag);
      if (later) w.u16(u.superior_group);
      continue;
    }
    std::uint8_t rec = scn_record_layout(layout, u.kind);
    // Unknown kinds fall back to the plain layout.
    if (rec == 255) rec = 0;
    w.u16(u.size).u16(u.troop_quality).u8(u.type_detail);
    if (rec == 1) w.u8(u.extra);
    // Example: kind 5 gives layout 3, so the record holds size, quality, type detail, missile
    // weapon, range, missile aux and then the extra byte.
    if (rec >= 2) w.u8(u.missile_weapon).u16(u.range).u16(u.missile_aux);
    if (rec == 3) w.u8(u.extra);
    if (rec == 4) w.u16(u.legion_value);
  }
  return w.take();
}

// Kind, facing, nation, aux value and missile weapon are four bytes wide here. 0xFFFF always
// follows the hex. The payload is chosen by this switch, not by scn_record_layout.
void write_editor_unit_record(ByteWriter& w, const EditorUnitRecord& u) {
  w.u32(u.kind);
  short_string(w, u.name);
  w.u32(u.facing).u16(u.movement_allowance).u32(u.nation).u16(u.hex).u16(0xFFFF).u16(u.unit_type_index);
  w.u32(u.aux_value).u16(u.group);
  switch (u.kind) {
    // Leader stats come in the order charisma, command range, initiative, which is the reverse of
    // the SCN order.
    case 0: w.u16(u.charisma).u16(u.command_range).u16(u.initiative).u8(u.leader_flag); break;
    case 2:
    case 14:
    case 16: w.u16(u.troop_quality).u16(u.size).u8(u.type_detail).u8(u.extra); break;
    case 6:
    case 9:
    case 12: w.u16(u.troop_quality).u16(u.size).u8(u.type_detail); break;
    default:
      w.u16(u.troop_quality)
          .u16(u.size)
          .u8(u.type_detail)
          .u32(u.missile_weapon)
          .u16(u.range)
          .u16(u.missile_aux);
      if (u.kind == 13 || u.kind == 17) w.u8(u.legion_byte);
      break;
  }
}

// Passing count stores a count that can differ from the number of records written.
ByteVec main_units_file(const std::vector<EditorUnitRecord>& records, std::optional<std::uint32_t> count) {
  ByteWriter w;
  w.u32(count.value_or(static_cast<std::uint32_t>(records.size())));
  for (const auto& r : records) write_editor_unit_record(w, r);
  return w.take();
}

ByteVec EditorScnBuilder::build() const {
  ByteWriter w;
  w.u32(0).u32(version).bytes(id);
  short_string(w, title);
  short_string(w, author);
  // Only the description takes a four-byte length.
  w.u32(static_cast<std::uint32_t>(description.size())).raw(description);
  short_string(w, map_name);
  // Fields are grouped here: both nations, then both edges, then both two-byte rout levels.
  w.u8(home_nation).u8(visitor_nation).u8(home_edge).u8(visitor_edge).u16(home_rout).u16(visitor_rout);
  w.u8(static_cast<std::uint8_t>(nation_pairs.size()));
  for (auto [from, to] : nation_pairs) w.u8(from).u8(to);
  w.u8(static_cast<std::uint8_t>(home_plans.size()));
  for (const auto& p : home_plans) short_string(w, p);
  w.u8(static_cast<std::uint8_t>(visitor_plans.size()));
  for (const auto& p : visitor_plans) short_string(w, p);
  w.u8(turn_limit_on).u16(turn_limit_stored).u8(turn_limit_byte);
  w.u16(static_cast<std::uint16_t>(groups.size()));
  for (const auto& g : groups) {
    w.u16(g.number).u16(static_cast<std::uint16_t>(g.name.size())).raw(g.name);
    // Every group gets exactly 20 slots. Missing slots are written as zeros, and slots past the
    // twentieth are dropped. Turns and hex keep their low 16 bits.
    for (std::size_t i = 0; i < 20; ++i) {
      if (i < g.slots.size())
        w.u32(g.slots[i][0])
            .u16(static_cast<std::uint16_t>(g.slots[i][1]))
            .u16(static_cast<std::uint16_t>(g.slots[i][2]));
      else
        w.u32(0).u16(0).u16(0);
    }
    w.u32(g.final_order);
  }
  w.u32(static_cast<std::uint32_t>(units.size()));
  for (const auto& u : units) write_editor_unit_record(w, u);
  return w.take();
}

// Units are added as home leader, home phalanx, visitor leader, visitor phalanx, so build's
// offsets index them 0 to 3. All other fields keep the ScnUnitRecord defaults.
void add_duel_units(ScnBuilder& scenario, std::uint8_t home, std::uint8_t visitor, bool flag_leaders) {
  auto add = [&](std::uint8_t kind, const char* name, std::uint8_t nation, std::uint16_t col, std::uint16_t row,
                 std::uint8_t facing) {
    ScnUnitRecord unit;
    unit.kind = kind;
    unit.name = name;
    unit.nation = nation;
    // Example: column 1, row 3 gives 1103, and column 6, row 2 gives 1602.
    unit.hex = static_cast<std::uint16_t>(1000 + col * 100 + row);
    unit.facing = facing;
    unit.leader_flag = flag_leaders && kind == 0 ? 1 : 0;
    scenario.unit(unit);
  };
  add(0, "Leader", home, 1, 3, 2);
  add(19, "Home Phalanx", home, 2, 3, 2);
  add(0, "Leader", visitor, 6, 1, 6);
  add(19, "Visitor Phalanx", visitor, 6, 2, 6);
}

}  // namespace tolvaran::testkit
