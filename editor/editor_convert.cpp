/*
 * Turns a scenario and its map into an editor document. A scenario from another game is converted:
 * for each unit, unit_type_of_record finds its type and editor_table_row_of_type finds that type's
 * row in the editor's table. Units with no row are dropped; the rest go through
 * editor_convert_unit for an editor kind and payload layout, and their unit_type_index becomes the
 * row. Each scenario text becomes a group. For any scenario, editor or not, the document's
 * next_group is then set past the highest group number.
 */
#include "editor/editor_convert.h"

#include <algorithm>

#include "formats/editor_scenario.h"
#include "formats/text.h"

namespace tolvaran {

namespace {

// Row count of the editor's unit table; both searches in editor_table_row_of_type scan rows 0 to
// 119.
constexpr std::uint16_t kEditorTableRows = 120;

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A type counts as a leader when its class byte is exactly 0 or its trimmed name ends in "Leader";
// a type with no entry is never a leader.
bool is_leader_type(UnitTypeId type) {
  const auto entry = unit_type_entry(type);
  if (!entry) return false;
  return entry->class_byte == std::optional<std::uint8_t>(0) || ends_with(trim_ascii_space(entry->name), "Leader");
}

// Two leader types match each other, and a leader never matches a non-leader. Other types match
// only on an equal rules class that is not Leader.
bool same_kind(UnitTypeId a, UnitTypeId b) {
  const bool la = is_leader_type(a), lb = is_leader_type(b);
  if (la || lb) return la && lb;
  const UnitClass ca = unit_type_class(a);
  return ca != UnitClass::Leader && ca == unit_type_class(b);
}

// A type with no name gives an empty key.
std::string type_key(UnitTypeId type) {
  const auto name = unit_type_name(type);
  return name ? editor_type_name_key(*name) : std::string{};
}

// The editor kind by rules class (types from 99 on make a legion a Cohort).
std::uint8_t kind_of_class(UnitClass c, UnitTypeId type) {
  switch (c) {
    case UnitClass::Phalanx: return 12;
    case UnitClass::Legion: return type >= kFirstIlvretType ? 17 : 13;
    case UnitClass::HeavyInfantry: return 6;
    case UnitClass::MediumInfantry: return 8;
    case UnitClass::BarbarianInfantry: return 15;
    case UnitClass::LightInfantry:
    case UnitClass::LightInfantry2: return 7;
    case UnitClass::Skirmisher: return 10;
    case UnitClass::HeavyCavalry: return 2;
    case UnitClass::RomanCavalry: return 14;
    case UnitClass::BarbarianCavalry: return 16;
    case UnitClass::Lancer: return 9;
    case UnitClass::LightCavalry: return 3;
    case UnitClass::Elephant: return 5;
    case UnitClass::Chariot: return 4;
    case UnitClass::Artillery: return 11;
    // Leader breaks out of the switch and gets kind 6, the heavy-infantry kind.
    // editor_convert_unit also reaches this with UnitClass::Leader when it has no type.
    case UnitClass::Leader: break;
  }
  return 6;
}

// The old record's optional byte: a plain or missile payload's extra.
std::optional<std::uint8_t> old_extra(const ScenarioUnit& u) { return u.form() == UnitForm::Legion ? std::nullopt : u.extra(); }

}  // namespace

// The " B"/" C" suffix comes off before the numbered one, so "Archers (1) C" becomes "Archers (1)"
// and then "Archers". "Archers C (1)" would only lose " (1)".
std::string editor_type_name_key(std::string_view name) {
  std::string_view key = trim_ascii_space(name);
  if (ends_with(key, " B") || ends_with(key, " C")) key.remove_suffix(2);
  for (std::string_view tail : {" (1)", " (2)", " (3)"}) {
    if (ends_with(key, tail)) {
      key.remove_suffix(tail.size());
      break;
    }
  }
  // Only the whole key: inside a longer name the word would be doubled.
  if (key == "Hoplite") return "Greek Hoplites";
  return std::string(key);
}

// An exact match wins first: the lowest row whose table type is this type.
std::optional<std::uint16_t> editor_table_row_of_type(UnitTypeId type) {
  for (std::uint16_t r = 0; r < kEditorTableRows; ++r) {
    if (editor_unit_type(r) == type) return r;
  }
  // Past this point a type needs a catalogue entry for its kind and name.
  if (type >= kUnitTypeCount) return std::nullopt;
  const std::string key = type_key(type);
  std::optional<std::uint16_t> same_kind_row, same_key_row;
  for (std::uint16_t r = 0; r < kEditorTableRows; ++r) {
    const auto row_type = editor_unit_type(r);
    if (!row_type) continue;
    const bool kind = same_kind(type, *row_type);
    const bool named = type_key(*row_type) == key;
    // A row matching on both kind and name key is taken at once. Otherwise the first row of the
    // same kind, then the first with the same key.
    if (kind && named) return r;
    if (kind && !same_kind_row) same_kind_row = r;
    if (named && !same_key_row) same_key_row = r;
  }
  return same_kind_row ? same_kind_row : same_key_row;
}

// The copy keeps the name, group and the other fields; only game_kind, kind and payload are
// rewritten.
ScenarioUnit editor_convert_unit(const ScenarioUnit& old, std::optional<UnitTypeId> type) {
  ScenarioUnit u = old;
  u.game_kind = GameKind::Editor;
  const bool class_byte_zero = type && unit_type_entry(*type) &&
                               unit_type_entry(*type)->class_byte == std::optional<std::uint8_t>(0);
  // Leaders return with kind 0 and their payload untouched.
  if (class_byte_zero || old.is_leader()) {
    u.kind = 0;
    return u;
  }
  // No type gives the Leader class, and so kind 6.
  const UnitClass c = type ? unit_type_class(*type) : UnitClass::Leader;
  u.kind = kind_of_class(c, type.value_or(0));
  // A plain record has no range or missile fields; they become 0 in the missile and legion
  // layouts.
  const bool was_plain = old.form() == UnitForm::Plain;
  switch (editor_unit_kind_form(u.kind)) {
    case UnitForm::Plain: {
      PlainPayload p;
      // A kind with an extra byte takes the old one, or 0 if the old record has none; a legion
      // record never gives one. A kind without it leaves extra empty.
      if (editor_unit_kind_has_extra(u.kind)) p.extra = old_extra(old).value_or(0);
      p.size = old.size();
      p.troop_quality = old.troop_quality();
      p.type_detail = old.type_detail();
      u.payload = p;
      break;
    }
    case UnitForm::Legion: {
      LegionPayload p;
      // Only a legion record has a legion value; any other record starts at 1.
      p.legion_value = old.form() == UnitForm::Legion ? *old.legion_value() : 1;
      p.size = old.size();
      p.troop_quality = old.troop_quality();
      p.type_detail = old.type_detail();
      p.range = was_plain ? 0 : old.range();
      p.missile_aux = was_plain ? 0 : old.missile_aux();
      p.missile_weapon = was_plain ? 0 : old.missile_weapon();
      u.payload = p;
      break;
    }
    case UnitForm::Missile:
    // A kind whose form is Leader still gets the missile layout here.
    case UnitForm::Leader: {
      MissilePayload p;
      p.size = old.size();
      p.troop_quality = old.troop_quality();
      p.type_detail = old.type_detail();
      p.range = was_plain ? 0 : old.range();
      p.missile_aux = was_plain ? 0 : old.missile_aux();
      p.missile_weapon = was_plain ? 0 : old.missile_weapon();
      u.payload = p;
      break;
    }
  }
  return u;
}

EditorDocument editor_from_scenario(Scenario s, BattleMap map) {
  // An editor scenario skips conversion and keeps its units, groups and texts as they are.
  if (s.game_kind != GameKind::Editor) {
    std::vector<ScenarioUnit> units;
    for (const ScenarioUnit& old : s.units) {
      const auto type = unit_type_of_record(old);
      const auto row = type ? editor_table_row_of_type(*type) : std::nullopt;
      if (!row) continue;  // a unit the editor cannot show or place
      ScenarioUnit u = editor_convert_unit(old, type);
      u.unit_type_index = *row;
      units.push_back(std::move(u));
    }
    s.units = std::move(units);
    ScenarioEditorPart part;
    // One group per text: its name built from the text, fresh orders, final order 3, and the
    // text's id as group number.
    for (const ScenarioText& t : s.texts) {
      EditorGroup g;
      g.name = editor_group_name_of(t.text);
      g.orders = group_orders_new();
      g.final_order = 3;
      g.number = t.id;
      part.groups.push_back(std::move(g));
    }
    s.editor = std::move(part);
    s.game_kind = GameKind::Editor;
  }
  EditorDocument doc;
  // With groups numbered 3 and 7, next_group becomes 8; with no groups it keeps the document's
  // default.
  if (s.editor && !s.editor->groups.empty()) {
    std::uint16_t highest = 0;
    for (const EditorGroup& g : s.editor->groups) highest = std::max(highest, g.number);
    doc.next_group = static_cast<std::uint16_t>(highest + 1);
  }
  doc.scenario = std::move(s);
  doc.map = std::move(map);
  return doc;
}

}  // namespace tolvaran
