/*
 * Reads and writes the editor's version-2 scenario in this order: an eight-byte header of the
 * words 0 and 2, a fixed-size id, title, author, description and map name, the two sides'
 * settings, nation pairs, plan names, a turn limit, named groups with order slots, and the unit
 * records. Each unit record starts with a kind number that indexes kEditorKinds, and that entry's
 * form and extra flag choose the payload layout for both reading and writing. scenario_write emits
 * fields in the order scenario_read_editor consumes them and clamps each count to its field's
 * width.
 */
#include "formats/editor_scenario.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "formats/byte_writer.h"
#include "formats/text.h"

namespace tolvaran {

namespace {

// One editor unit kind: its display name, the payload form its records carry, and whether a Plain
// record ends with an extra byte.
struct EditorKind {
  std::string_view name;
  UnitForm form;
  bool extra;
};

// Indexed by the kind number stored in each record. Only the three cavalry kinds, all of Plain
// form, carry the extra byte.
constexpr EditorKind kEditorKinds[kEditorUnitKindCount] = {
    {"Leader", UnitForm::Leader, false},           {"Artillery", UnitForm::Missile, false},
    {"Heavy Cavalry", UnitForm::Plain, true},      {"Light Cavalry", UnitForm::Missile, false},
    {"Chariot", UnitForm::Missile, false},         {"Elephant", UnitForm::Missile, false},
    {"Heavy Infantry", UnitForm::Plain, false},    {"Light Infantry", UnitForm::Missile, false},
    {"Medium Infantry", UnitForm::Missile, false}, {"Lancer", UnitForm::Plain, false},
    {"Skirmisher", UnitForm::Missile, false},      {"Oxybeles", UnitForm::Missile, false},
    {"Phalanx", UnitForm::Plain, false},           {"Legionnaire", UnitForm::Legion, false},
    {"Roman Cavalry", UnitForm::Plain, true},      {"Barbarian Infantry", UnitForm::Missile, false},
    {"Barbarian Cavalry", UnitForm::Plain, true},  {"Cohort", UnitForm::Legion, false},
};

// Each bound is the largest value of the length field written before the text: a byte for short
// strings, 16 bits for group names and 32 bits for the description.
constexpr std::size_t kShortTextLimit = std::numeric_limits<std::uint8_t>::max();
constexpr std::size_t kGroupNameLimit = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t kDescriptionLimit = std::numeric_limits<std::uint32_t>::max();

// Reads exactly len bytes and decodes them as Latin-1; a length that runs past the data fails
// through the reader.
FormatResult<std::string> long_string_read(ByteReader& r, std::uint64_t len) {
  TOLVARAN_TRY(Bytes text, r.bytes(len));
  return latin1_to_string(text);
}

// The editor kind a unit is written under: its own kind when it is one, else
// the kind of its payload's form.
std::uint8_t written_kind(const ScenarioUnit& u) {
  // Kinds below the table size are written unchanged. Other units fall back by form: Leader to 0,
  // Legion to 17, Missile to 7, and Plain to 2 when it has an extra value or to 6 when it does
  // not, so the chosen entry's layout fits the payload.
  if (u.kind < kEditorUnitKindCount) return u.kind;
  switch (u.form()) {
    case UnitForm::Leader: return 0;
    case UnitForm::Legion: return 17;
    case UnitForm::Missile: return 7;
    case UnitForm::Plain: return u.extra() ? 2 : 6;
  }
  // Reached only for a form value outside the four handled above.
  return 6;
}

void short_string_write(ByteWriter& w, std::string_view text) {
  auto bytes = string_to_latin1(text, kShortTextLimit);
  w.u8(static_cast<std::uint8_t>(bytes.size())).bytes(bytes);
}

// Writes fields in the order editor_unit_record_read takes them, with 0xFFFF in the two bytes the
// reader skips. The payload layout follows the written kind's entry, not the unit's own payload
// type.
void editor_unit_record_write(ByteWriter& w, const ScenarioUnit& u) {
  const std::uint8_t kind = written_kind(u);
  const EditorKind& ek = kEditorKinds[kind];
  w.u32(kind);
  short_string_write(w, u.name);
  w.u32(u.facing).u16(u.movement_allowance).u32(u.nation).u16(u.hex).u16(0xFFFF).u16(u.unit_type_index);
  w.u32(u.aux_value).u16(u.group);
  switch (ek.form) {
    case UnitForm::Leader: {
      // A unit without a leader payload writes zeros for charisma, command range and initiative.
      const LeaderPayload p = u.leader() ? *u.leader() : LeaderPayload{};
      w.u16(p.charisma).u16(p.command_range).u16(p.initiative).u8(u.leader_flag);
      break;
    }
    case UnitForm::Plain:
      w.u16(u.troop_quality()).u16(u.size()).u8(u.type_detail());
      if (ek.extra) w.u8(u.extra().value_or(0));
      break;
    case UnitForm::Missile:
    case UnitForm::Legion:
      w.u16(u.troop_quality()).u16(u.size()).u8(u.type_detail());
      w.u32(u.missile_weapon()).u16(u.range()).u16(u.missile_aux());
      if (ek.form == UnitForm::Legion) {
        // The reader adds 1 to the stored byte, so a legion value of 5 is written as 4 and reads
        // back as 5. Values below 2 or above 32768 are written as 0, which reads back as 1.
        const std::uint16_t l = u.legion_value().value_or(0);
        w.u8(l >= 2 && l <= 32768 ? static_cast<std::uint8_t>(l - 1) : 0);
      }
      break;
  }
}

}  // namespace

std::string_view editor_unit_kind_name(std::uint8_t kind) {
  return kind < kEditorUnitKindCount ? kEditorKinds[kind].name : std::string_view{};
}

UnitForm editor_unit_kind_form(std::uint8_t kind) {
  return kind < kEditorUnitKindCount ? kEditorKinds[kind].form : UnitForm::Plain;
}

bool editor_unit_kind_has_extra(std::uint8_t kind) {
  return kind < kEditorUnitKindCount && kEditorKinds[kind].extra;
}

FormatResult<ScenarioUnit> editor_unit_record_read(ByteReader& r) {
  const std::uint64_t s = r.pos();
  TOLVARAN_TRY(std::uint32_t kind, r.u32());
  // The kind is checked before the table lookup, and a bad kind fails at the record's first byte.
  if (kind >= kEditorUnitKindCount) return fail_invalid(s, fmt::format("unknown editor unit kind {}", kind));
  const EditorKind& ek = kEditorKinds[kind];
  ScenarioUnit u;
  u.game_kind = GameKind::Editor;
  u.kind = static_cast<std::uint8_t>(kind);
  TOLVARAN_TRY(u.name, short_string_read(r));
  TOLVARAN_TRY(std::uint32_t facing, r.u32());
  // A stored facing of 0 becomes 3; any other value is cut to 8 bits.
  u.facing = facing == 0 ? 3 : static_cast<std::uint8_t>(facing);
  TOLVARAN_TRY(u.movement_allowance, r.u16());
  TOLVARAN_TRY(std::uint32_t nation, r.u32());
  // The 32-bit nation is cut to 8 bits and also becomes the army_nation.
  u.nation = static_cast<std::uint8_t>(nation);
  u.army_nation = u.nation;
  TOLVARAN_TRY(u.hex, r.u16());
  // The writer fills these two skipped bytes with 0xFFFF.
  TOLVARAN_CHECK(r.skip(2));
  TOLVARAN_TRY(u.unit_type_index, r.u16());
  TOLVARAN_TRY(u.aux_value, r.u32());
  TOLVARAN_TRY(u.group, r.u16());
  switch (ek.form) {
    case UnitForm::Leader: {
      LeaderPayload p;
      TOLVARAN_TRY(p.charisma, r.u16());
      TOLVARAN_TRY(p.command_range, r.u16());
      TOLVARAN_TRY(p.initiative, r.u16());
      TOLVARAN_TRY(u.leader_flag, r.u8());
      u.payload = p;
      break;
    }
    case UnitForm::Plain: {
      PlainPayload p;
      TOLVARAN_TRY(p.troop_quality, r.u16());
      TOLVARAN_TRY(p.size, r.u16());
      TOLVARAN_TRY(p.type_detail, r.u8());
      if (ek.extra) {
        TOLVARAN_TRY(p.extra, r.u8());
      }
      u.payload = p;
      break;
    }
    case UnitForm::Missile:
    case UnitForm::Legion: {
      MissilePayload p;
      TOLVARAN_TRY(p.troop_quality, r.u16());
      TOLVARAN_TRY(p.size, r.u16());
      TOLVARAN_TRY(p.type_detail, r.u8());
      TOLVARAN_TRY(std::uint32_t weapon, r.u32());
      p.missile_weapon = static_cast<std::uint8_t>(weapon);
      TOLVARAN_TRY(p.range, r.u16());
      TOLVARAN_TRY(p.missile_aux, r.u16());
      if (ek.form == UnitForm::Legion) {
        TOLVARAN_TRY(std::uint8_t legion, r.u8());
        // The stored byte plus 1 is computed before narrowing, so 255 gives 256 and 0 gives 1. The
        // missile fields move into LegionPayload.
        u.payload = LegionPayload{static_cast<std::uint16_t>(legion + 1),
                                  p.size,
                                  p.troop_quality,
                                  p.range,
                                  p.missile_aux,
                                  p.type_detail,
                                  p.missile_weapon};
      } else {
        u.payload = p;
      }
      break;
    }
  }
  return u;
}

FormatResult<std::vector<ScenarioUnit>> editor_unit_records_read(Bytes data) {
  ByteReader r(data);
  // If the count names more records than the data hold, the read fails at the first record that
  // runs out, and no partial list is returned.
  TOLVARAN_TRY(std::uint32_t count, r.u32());
  std::vector<ScenarioUnit> units;
  for (std::uint32_t i = 0; i < count; ++i) {
    TOLVARAN_TRY(ScenarioUnit u, editor_unit_record_read(r));
    units.push_back(std::move(u));
  }
  return units;
}

FormatResult<std::array<EditorOrderSlot, kEditorOrderSlots>> editor_group_orders_read(ByteReader& r) {
  std::array<EditorOrderSlot, kEditorOrderSlots> slots{};
  // Each slot is a 32-bit kind followed by 16-bit turns and a 16-bit hex, eight bytes per slot.
  for (EditorOrderSlot& slot : slots) {
    TOLVARAN_TRY(slot.kind, r.u32());
    TOLVARAN_TRY(slot.turns, r.u16());
    TOLVARAN_TRY(slot.hex, r.u16());
  }
  return slots;
}

std::optional<std::uint64_t> editor_scenario_id_offset(Bytes data) {
  constexpr std::uint64_t kHead = 8;
  constexpr std::uint64_t kIdSize = std::tuple_size_v<decltype(ScenarioEditorPart::id)>;
  // Returns 8, the id's position right after the header, only when the header words are 0 and 2
  // and the whole id fits in the data.
  if (data.size() < kHead + kIdSize || load_u32(data, 0) != 0 || load_u32(data, 4) != 2) return std::nullopt;
  return kHead;
}

FormatResult<Scenario> scenario_read_editor(Bytes data) {
  ByteReader r(data);
  TOLVARAN_TRY(Bytes head, r.bytes(8));
  if (load_u32(head, 0) != 0 || load_u32(head, 4) != 2) {
    return fail_invalid(0, "not an editor scenario (version 2)");
  }
  Scenario sc;
  sc.game_kind = GameKind::Editor;
  ScenarioEditorPart& ed = sc.editor.emplace();
  TOLVARAN_TRY(Bytes id, r.bytes(ed.id.size()));
  std::copy(id.begin(), id.end(), ed.id.begin());
  TOLVARAN_TRY(sc.title, short_string_read(r));
  TOLVARAN_TRY(ed.author, short_string_read(r));
  TOLVARAN_TRY(std::uint32_t description_len, r.u32());
  TOLVARAN_TRY(ed.description, long_string_read(r, description_len));
  TOLVARAN_TRY(sc.map_name, short_string_read(r));
  // The two sides' nations and retreat edges are one four-byte item.
  TOLVARAN_TRY(Bytes sides, r.bytes(4));
  sc.home.nation = sides[0];
  sc.visitor.nation = sides[1];
  sc.home.retreat_edge = sides[2];
  sc.visitor.retreat_edge = sides[3];
  TOLVARAN_TRY(sc.home.rout_level, r.u16());
  TOLVARAN_TRY(sc.visitor.rout_level, r.u16());
  TOLVARAN_TRY(std::uint8_t pair_count, r.u8());
  TOLVARAN_TRY(sc.nation_pairs, byte_pairs_read(r, pair_count));
  TOLVARAN_TRY(std::uint8_t home_count, r.u8());
  TOLVARAN_TRY(sc.home_plans, short_strings_read(r, home_count));
  TOLVARAN_TRY(std::uint8_t visitor_count, r.u8());
  TOLVARAN_TRY(sc.visitor_plans, short_strings_read(r, visitor_count));
  TOLVARAN_TRY(std::uint8_t limit_on, r.u8());
  TOLVARAN_TRY(std::uint16_t limit, r.u16());
  TOLVARAN_TRY(ed.turn_limit_byte, r.u8());
  ed.turn_limit_on = limit_on != 0;
  // The file stores the limit minus 1: a stored 9 gives 10, and 65535 wraps to 0 in the 16-bit
  // field.
  ed.turn_limit = static_cast<std::uint16_t>(limit + 1);
  TOLVARAN_TRY(std::uint16_t group_count, r.u16());
  std::uint32_t highest_plus_one = 0;
  for (std::uint32_t i = 0; i < group_count; ++i) {
    EditorGroup g;
    TOLVARAN_TRY(g.number, r.u16());
    TOLVARAN_TRY(std::uint16_t name_len, r.u16());
    TOLVARAN_TRY(g.name, long_string_read(r, name_len));
    TOLVARAN_TRY(g.orders, editor_group_orders_read(r));
    TOLVARAN_TRY(g.final_order, r.u32());
    highest_plus_one = std::max<std::uint32_t>(highest_plus_one, g.number + 1u);
    // Each group's number and name also go into sc.texts, in file order.
    sc.texts.push_back(ScenarioText{g.number, g.name});
    ed.groups.push_back(std::move(g));
  }
  // highest_plus_one is kept in 32 bits, so a group number of 65535 gives 65536, which this
  // narrowing turns into a group_count of 0.
  sc.group_count = static_cast<std::uint16_t>(highest_plus_one);
  TOLVARAN_TRY(std::uint32_t unit_count, r.u32());
  for (std::uint32_t i = 0; i < unit_count; ++i) {
    TOLVARAN_TRY(ScenarioUnit u, editor_unit_record_read(r));
    sc.units.push_back(std::move(u));
  }
  return sc;
}

std::vector<std::uint8_t> scenario_write(const Scenario& sc) {
  static const ScenarioEditorPart kDefaults{};
  // A scenario without an editor part is written with a default id, author, description, groups
  // and turn-limit fields.
  const ScenarioEditorPart& ed = sc.editor ? *sc.editor : kDefaults;
  ByteWriter w;
  w.u32(0).u32(2);
  w.bytes(ed.id);
  short_string_write(w, sc.title);
  short_string_write(w, ed.author);
  auto description = string_to_latin1(ed.description, kDescriptionLimit);
  w.u32(static_cast<std::uint32_t>(description.size())).bytes(description);
  short_string_write(w, sc.map_name);
  w.u8(sc.home.nation).u8(sc.visitor.nation).u8(sc.home.retreat_edge).u8(sc.visitor.retreat_edge);
  w.u16(sc.home.rout_level).u16(sc.visitor.rout_level);

  // Each count is clamped to its field's width, and only that many items follow, so the count
  // always matches the items written.
  const std::size_t pairs = std::min<std::size_t>(sc.nation_pairs.size(), 0xFF);
  w.u8(static_cast<std::uint8_t>(pairs));
  for (std::size_t i = 0; i < pairs; ++i) w.u8(sc.nation_pairs[i].first).u8(sc.nation_pairs[i].second);
  for (const auto* plans : {&sc.home_plans, &sc.visitor_plans}) {
    const std::size_t n = std::min<std::size_t>(plans->size(), 0xFF);
    w.u8(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) short_string_write(w, (*plans)[i]);
  }

  // The limit is stored minus 1, mirroring the reader, so a limit of 0 is written as 0 and reads
  // back as 1. When the limit is off, the flag, the limit and the trailing byte are all zero.
  if (ed.turn_limit_on) {
    w.u8(1)
        .u16(ed.turn_limit == 0 ? 0 : static_cast<std::uint16_t>(ed.turn_limit - 1))
        .u8(ed.turn_limit_byte);
  } else {
    w.u8(0).u16(0).u8(0);
  }

  const std::size_t groups = std::min<std::size_t>(ed.groups.size(), 0xFFFF);
  w.u16(static_cast<std::uint16_t>(groups));
  for (std::size_t i = 0; i < groups; ++i) {
    const EditorGroup& g = ed.groups[i];
    auto name = string_to_latin1(g.name, kGroupNameLimit);
    w.u16(g.number).u16(static_cast<std::uint16_t>(name.size())).bytes(name);
    for (const EditorOrderSlot& slot : g.orders) w.u32(slot.kind).u16(slot.turns).u16(slot.hex);
    w.u32(g.final_order);
  }

  const std::size_t units = std::min<std::size_t>(sc.units.size(), 0xFFFFFFFF);
  w.u32(static_cast<std::uint32_t>(units));
  for (std::size_t i = 0; i < units; ++i) editor_unit_record_write(w, sc.units[i]);
  return w.take();
}

}  // namespace tolvaran
