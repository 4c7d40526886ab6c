/*
 * Keeps an editor scenario and its battle map consistent as each editing command is applied. Hexes
 * use offset columns whose odd columns sit half a hex lower. A unit stores its place as a hex
 * number: column times 100, plus row, plus the map's base. editor_hex_number and editor_unit_hex
 * convert between that number and a hex. Terrain levels live in a flat array indexed by column
 * plus row times width, while features live in cells reached through map_hex_cell and
 * map_side_cell. Commands that can be refused make their checks before any write, and painting
 * stores its copy of the levels only on success.
 */
#include "editor/editor_document.h"

#include <algorithm>
#include <deque>

#include <fmt/format.h>

#include "formats/text.h"

namespace tolvaran {

namespace {

// The facings a unit turns through, one hex side per step. editor_second_hex_side maps them to
// sides 2, 3, 4, 5, 0 and 1 in turn, and the list leaves out facings 1 and 5, which give no second
// hex.
constexpr std::uint8_t kTurningOrder[6] = {2, 3, 4, 6, 7, 8};

ScenarioSide& side_of(EditorDocument& doc, bool home) { return home ? doc.scenario.home : doc.scenario.visitor; }

// The signs are checked before the unsigned casts, so a negative column or row counts as off the
// map instead of wrapping to a huge value.
bool in_size(const EditorDocument& doc, EditorHex h) {
  return h.col >= 0 && h.row >= 0 && static_cast<std::uint64_t>(h.col) < doc.map.width &&
         static_cast<std::uint64_t>(h.row) < doc.map.height;
}

// Index into map.terrain, one row after another. Callers must have passed in_size first, since a
// negative part would wrap.
std::size_t terrain_index(const EditorDocument& doc, EditorHex h) {
  return static_cast<std::size_t>(h.col) + static_cast<std::size_t>(h.row) * doc.map.width;
}

// The second hex of a double unit standing on `at` with `facing`.
std::optional<EditorHex> second_hex(EditorHex at, std::uint8_t facing) {
  // Facings 1 and 5 and codes above 8 give none. The hex returned may lie off the map, and callers
  // check that themselves.
  const auto side = editor_second_hex_side(facing);
  if (!side) return std::nullopt;
  return editor_neighbour(at, *side);
}

bool contains(const std::vector<EditorHex>& hexes, EditorHex h) {
  return std::find(hexes.begin(), hexes.end(), h) != hexes.end();
}

// The cell's codes without every code in `drop`, then `add` when given.
void rewrite_cell(BattleMap& map, std::uint64_t cell, std::initializer_list<std::uint16_t> drop,
                  std::optional<std::uint16_t> add) {
  // The cell's codes are the range of feature_codes from feature_starts[cell] up to
  // feature_starts[cell + 1]. Kept codes keep their order and `add` goes last, so an empty `drop`
  // simply appends.
  const auto begin = map.feature_codes.begin() + map.feature_starts[cell];
  const auto end = map.feature_codes.begin() + map.feature_starts[cell + 1];
  std::vector<std::uint16_t> codes;
  for (auto it = begin; it != end; ++it) {
    if (std::find(drop.begin(), drop.end(), *it) == drop.end()) codes.push_back(*it);
  }
  if (add) codes.push_back(*add);
  map_set_features(map, cell, codes);
}

// Removes the first occurrence of a code from a cell; false when absent.
bool remove_first(BattleMap& map, std::uint64_t cell, std::uint16_t code) {
  // Only the first copy goes, so a cell that held a code twice still holds it once afterwards.
  const auto begin = map.feature_codes.begin() + map.feature_starts[cell];
  const auto end = map.feature_codes.begin() + map.feature_starts[cell + 1];
  std::vector<std::uint16_t> codes(begin, end);
  const auto it = std::find(codes.begin(), codes.end(), code);
  if (it == codes.end()) return false;
  codes.erase(it);
  map_set_features(map, cell, codes);
  return true;
}

std::optional<std::uint64_t> side_cell(const EditorDocument& doc, std::int32_t col, std::int32_t row, int side) {
  // A side outside 0..5 gives no cell and never reaches map_side_cell.
  if (side < 0 || side > 5) return std::nullopt;
  return map_side_cell(doc.map, col, row, side);
}

void clear_centre(EditorDocument& doc, std::int32_t col, std::int32_t row, std::optional<std::uint16_t> add) {
  // Drops all three centre features and adds at most one back, so a brush replaces woods, rocky or
  // road instead of stacking them. A hex without a cell is left alone.
  if (const auto cell = map_hex_cell(doc.map, col, row)) {
    rewrite_cell(doc.map, *cell, {kFeatureWoods, kFeatureRocky, kFeatureRoad}, add);
  }
}

}  // namespace

EditorDocument editor_new_document(BattleMap map, std::string map_file_name) {
  EditorDocument doc;
  Scenario& s = doc.scenario;
  s.title = "New battle";
  s.map_name = std::move(map_file_name);
  s.editor.emplace();
  // With retreat edges 1 and 5, editor_place_unit faces home units 6 and visitor units 2. A nation
  // of 255 is refused there until the scenario picks one.
  s.home = ScenarioSide{100, 255, 1};
  s.visitor = ScenarioSide{100, 255, 5};
  s.game_kind = GameKind::Editor;
  doc.map = std::move(map);
  // Group numbers start at 0 and editor_place_unit only ever increments them, so a removed group's
  // number is not handed out again.
  doc.next_group = 0;
  return doc;
}

// Value-initialised, so every slot starts empty.
std::array<EditorOrderSlot, kEditorOrderSlots> group_orders_new() { return {}; }

ScenarioEditorPart& editor_part(EditorDocument& doc) {
  // An existing part is never replaced, so its groups survive every call.
  if (!doc.scenario.editor) doc.scenario.editor.emplace();
  return *doc.scenario.editor;
}

EditorHex editor_neighbour(EditorHex h, int side) {
  // Odd columns sit half a hex lower, so the diagonal sides of an odd column reach the same row or
  // the row below, and those of an even column reach the row above or the same row. For example,
  // side 2 of (3, 3) is (4, 4), and side 5 of (4, 4) is (3, 3) again. There is no bounds check.
  const bool odd = (h.col & 1) != 0;
  switch (side) {
    case 0: return {h.col, h.row - 1};
    case 1: return {h.col + 1, odd ? h.row : h.row - 1};
    case 2: return {h.col + 1, odd ? h.row + 1 : h.row};
    case 3: return {h.col, h.row + 1};
    case 4: return {h.col - 1, odd ? h.row + 1 : h.row};
    default: return {h.col - 1, odd ? h.row : h.row - 1};
  }
}

std::optional<int> editor_second_hex_side(std::uint8_t facing) {
  // Facings 0 and 8 share side 1. Facings 1 and 5 and anything above 8 fall to the default and
  // give no side, which callers treat as no room for a double unit.
  switch (facing) {
    case 7: return 0;
    case 8:
    case 0: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 6: return 5;
    default: return std::nullopt;
  }
}

// A leader never covers two hexes, whatever its type detail holds.
bool editor_unit_is_double(const ScenarioUnit& unit) { return !unit.is_leader() && unit.type_detail() != 0; }

bool editor_on_map(const EditorDocument& doc, EditorHex hex) { return in_size(doc, hex); }

std::optional<std::uint16_t> editor_hex_number(const EditorDocument& doc, EditorHex hex) {
  if (!in_size(doc, hex)) return std::nullopt;
  // Computed in 32 bits before the range check. With base 1000, hex (4, 3) is 1403. With base
  // 65000, hex (8, 0) would be 65800, over 65535, so it gets no number.
  const std::uint32_t number = static_cast<std::uint32_t>(hex.col) * 100u + static_cast<std::uint32_t>(hex.row) +
                               doc.map.hex_number_base;
  if (number > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(number);
}

std::optional<EditorHex> editor_unit_hex(const EditorDocument& doc, const ScenarioUnit& unit) {
  // The inverse of editor_hex_number. With base 1000, number 1403 gives column 4, row 3. A number
  // below the base, such as 999, or one that decodes to a hex outside the map gives none.
  if (unit.hex < doc.map.hex_number_base) return std::nullopt;
  const std::uint32_t rel = static_cast<std::uint32_t>(unit.hex) - doc.map.hex_number_base;
  const EditorHex h{static_cast<std::int32_t>(rel / 100), static_cast<std::int32_t>(rel % 100)};
  if (!in_size(doc, h)) return std::nullopt;
  return h;
}

// --- Painting ---------------------------------------------------------------

std::optional<EditorMessage> editor_paint_terrain(EditorDocument& doc, std::int32_t col, std::int32_t row,
                                                  std::uint8_t code, std::uint8_t level) {
  // Codes 2 and above touch only the centre features: 2 to 4 put their feature in place of the
  // other two, and 5 or more leaves `add` empty and so clears them. The level is ignored here, and
  // only an off-map hex is refused.
  const EditorHex painted{col, row};
  if (!in_size(doc, painted)) return "off the map";
  if (code >= kBrushWoods) {
    std::optional<std::uint16_t> add;
    if (code == kBrushWoods) add = kFeatureWoods;
    if (code == kBrushRocky) add = kFeatureRocky;
    if (code == kBrushRoad) add = kFeatureRoad;
    clear_centre(doc, col, row, add);
    return std::nullopt;
  }
  // Water is level 0. Any level brush is clamped, so level 0 paints 1 and level 10 paints 9.
  const std::uint8_t value = code == kBrushWater ? 0 : std::clamp<std::uint8_t>(level, 1, 9);
  // The ripple works on a copy, and doc.map.terrain is replaced only at the end, so every refusal
  // leaves the map exactly as it was.
  std::vector<std::uint8_t> terrain = doc.map.terrain;
  // First in, first out: every hex is settled against the hex nearer the
  // painted one before the ring beyond it, so the painted hex keeps its
  // value and the slope falls one level per ring. Where the map already
  // steps by more than one level, the ripple can come back round to the
  // painted hex; it never moves that hex: the paint is refused instead.
  std::deque<EditorHex> queue;
  terrain[terrain_index(doc, painted)] = value;
  queue.push_back(painted);
  while (!queue.empty()) {
    const EditorHex h = queue.front();
    queue.pop_front();
    const int v = terrain[terrain_index(doc, h)];
    for (int side = 0; side < 6; ++side) {
      const EditorHex n = editor_neighbour(h, side);
      if (!in_size(doc, n)) continue;
      std::uint8_t& b = terrain[terrain_index(doc, n)];
      // A neighbour within one level of v is settled and not queued; this includes water beside a
      // level 1 hex.
      if (b + 1 >= v && b <= v + 1) continue;
      // Only reached when v is 2 or more, because a water hex v of 0 is within one level of any
      // neighbour at 0 or 1. Raising the shore would need the water turned into land, so the paint
      // is refused.
      if (b == 0) return "too high beside water: paint the shore lower first";
      if (n == painted) return "too steep around here to keep that level: even out the slopes nearby first";
      // The neighbour is set one level short of v. Painting 5 on flat level 1 gives 4 on the first
      // ring and 3 on the second, and the spread stops at the fourth ring, which is already within
      // one level of 2.
      const int next = v < b ? v + 1 : v - 1;
      b = static_cast<std::uint8_t>(next < 1 ? 1 : next);
      // A changed hex is queued so that its own neighbours are settled against its new level. A
      // hex can be changed and queued more than once when the ripple meets it again.
      queue.push_back(n);
    }
  }
  doc.map.terrain = std::move(terrain);
  return std::nullopt;
}

void editor_clear_hex(EditorDocument& doc, std::int32_t col, std::int32_t row) {
  // Off-map hexes are ignored. A side cell is shared with the neighbour across that side, so
  // removing one stream and one wall from each side also takes them from the six neighbours.
  if (!in_size(doc, {col, row})) return;
  clear_centre(doc, col, row, std::nullopt);
  for (int side = 0; side < 6; ++side) {
    const auto cell = side_cell(doc, col, row, side);
    if (!cell) continue;
    remove_first(doc.map, *cell, kFeatureStream);
    remove_first(doc.map, *cell, kFeatureWall);
  }
}

void editor_toggle_side_feature(EditorDocument& doc, std::int32_t col, std::int32_t row, int side,
                                std::uint16_t code) {
  // Works as a toggle: the first copy of the code is removed when present, otherwise the code is
  // appended. A side outside 0..5, or one without a cell, changes nothing.
  const auto cell = side_cell(doc, col, row, side);
  if (!cell) return;
  if (!remove_first(doc.map, *cell, code)) rewrite_cell(doc.map, *cell, {}, code);
}

bool editor_side_feature_at(const EditorDocument& doc, std::int32_t col, std::int32_t row, int side,
                            std::uint16_t code) {
  // A side outside 0..5 is never reported as holding anything.
  if (side < 0 || side > 5) return false;
  const auto codes = map_features_at_side(doc.map, col, row, side);
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::uint8_t editor_centre_feature_kind(const EditorDocument& doc, std::int32_t col, std::int32_t row) {
  // Answers with brush codes, not feature codes. When several centre features are present, woods
  // wins over rocky and rocky over road.
  const auto codes = map_features_at_hex(doc.map, col, row);
  const auto has = [&](std::uint16_t c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
  if (has(kFeatureWoods)) return kBrushWoods;
  if (has(kFeatureRocky)) return kBrushRocky;
  if (has(kFeatureRoad)) return kBrushRoad;
  return kBrushClear;
}

// --- Units ------------------------------------------------------------------

std::vector<EditorHex> editor_occupied_hexes(const EditorDocument& doc, std::optional<std::size_t> leave_out) {
  // A unit whose number names no hex of this map adds nothing. A double unit's second hex is added
  // without a bounds check, and a hex appears twice when two units share it. Passing a unit's
  // index lets move and rotate treat that unit's current hexes as free.
  std::vector<EditorHex> out;
  const auto& units = doc.scenario.units;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (leave_out && *leave_out == i) continue;
    const auto at = editor_unit_hex(doc, units[i]);
    if (!at) continue;
    out.push_back(*at);
    if (editor_unit_is_double(units[i])) {
      if (const auto second = second_hex(*at, units[i].facing)) out.push_back(*second);
    }
  }
  return out;
}

bool editor_hex_free(const EditorDocument& doc, std::int32_t col, std::int32_t row) {
  // Builds the whole occupied list on each call, so the cost grows with the number of units.
  return in_size(doc, {col, row}) && !contains(editor_occupied_hexes(doc, std::nullopt), {col, row});
}

std::optional<std::size_t> editor_group_leader(const EditorDocument& doc, std::uint16_t group) {
  const auto& units = doc.scenario.units;
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Leaders are found by kind 0 here. When two carry one number, the first in unit order wins.
    if (units[i].kind == 0 && units[i].group == group) return i;
  }
  return std::nullopt;
}

std::string editor_group_name_of(std::string_view name) {
  std::string out;
  for (std::size_t at = 0; at < name.size();) {
    // A byte that decode_utf8 can't read counts as one character. A multi-byte character becomes a
    // single '_', as does each ASCII character that isn't a letter or digit, so "Quintus Varo"
    // becomes "Quintus_Varo".
    const auto ch = decode_utf8(name, at);
    const std::size_t len = ch ? ch->len : 1;
    out.push_back(len == 1 && is_ascii_alnum(name[at]) ? name[at] : '_');
    at += len;
  }
  return out;
}

tl::expected<std::size_t, EditorMessage> editor_place_unit(EditorDocument& doc, const ScenarioUnit& record,
                                                           std::int32_t col, std::int32_t row, bool home,
                                                           bool has_group, std::uint16_t group) {
  const EditorHex at{col, row};
  // The checks run in a fixed order, and every refusal comes before the first write, so a refused
  // placement leaves the document unchanged.
  const auto number = editor_hex_number(doc, at);
  if (!number) return tl::make_unexpected("off the map");
  if (contains(editor_occupied_hexes(doc, std::nullopt), at)) return tl::make_unexpected("the hex is taken");
  const ScenarioSide side = side_of(doc, home);
  if (side.nation == 255) return tl::make_unexpected("choose the side's nation first (Scenario)");

  ScenarioUnit unit = record;
  unit.hex = *number;
  unit.game_kind = GameKind::Editor;
  unit.nation = side.nation;
  unit.army_nation = side.nation;
  // f is the retreat edge plus 3, modulo 8. f + 1 becomes the facing unless it is 1 or 5, the
  // facings without a second hex; then f + 2 is used. Edge 1 gives f = 4, then 5, so facing 6.
  // Edge 5 gives f = 0, then 1, so facing 2.
  const int f = (side.retreat_edge + 3) % 8;
  unit.facing = static_cast<std::uint8_t>(f + 1 == 1 || f + 1 == 5 ? f + 2 : f + 1);

  if (editor_unit_is_double(unit)) {
    // editor_hex_free checks the map's bounds and every unit. The new unit is not in the list yet,
    // so it can't block itself.
    const auto second = second_hex(at, unit.facing);
    if (!second || !editor_hex_free(doc, second->col, second->row)) {
      return tl::make_unexpected("a double-sized unit needs its second hex free");
    }
  }
  // The nation is part of the match, so the other side may place a unit with the same name and
  // kind.
  for (const ScenarioUnit& other : doc.scenario.units) {
    if (other.name == unit.name && other.nation == unit.nation && other.kind == unit.kind) {
      return tl::make_unexpected(fmt::format("{} is already on the field", unit.name));
    }
  }
  if (unit.kind == 0) {
    ScenarioEditorPart& part = editor_part(doc);
    // A clashing name gains leading underscores until it is unique. "Quintus.Varo" also maps to
    // "Quintus_Varo", which is taken, so it becomes "_Quintus_Varo".
    std::string name = editor_group_name_of(unit.name);
    const auto taken = [&](const std::string& n) {
      return std::any_of(part.groups.begin(), part.groups.end(), [&](const EditorGroup& g) { return g.name == n; });
    };
    while (taken(name)) name.insert(name.begin(), '_');
    EditorGroup g;
    g.name = name;
    // next_group is only ever incremented, so a removed group's number is not reused. The name is
    // also stored as a scenario text under the group number, which editor_remove_unit later
    // deletes by that id.
    g.number = doc.next_group++;
    g.orders = group_orders_new();
    g.final_order = 3;
    part.groups.push_back(g);
    doc.scenario.texts.push_back(ScenarioText{g.number, name});
    unit.group = g.number;
  } else {
    // A follower must name an existing group whose leader has the nation of the side being placed
    // for.
    if (!has_group) return tl::make_unexpected("choose a leader's group first");
    const auto leader = editor_group_leader(doc, group);
    if (!leader) return tl::make_unexpected("no such group");
    if (doc.scenario.units[*leader].nation != side.nation) {
      return tl::make_unexpected("the unit must be of its group leader's side");
    }
    unit.group = group;
  }
  doc.scenario.units.push_back(std::move(unit));
  // The unit is always appended, so its index is the last one.
  return doc.scenario.units.size() - 1;
}

std::optional<EditorMessage> editor_move_unit(EditorDocument& doc, std::size_t i, std::int32_t col,
                                              std::int32_t row) {
  if (i >= doc.scenario.units.size()) return "no such unit";
  const EditorHex to{col, row};
  // Unit i is left out, so a unit may move onto its own hexes, or onto a hex its second hex covers
  // now.
  const auto occupied = editor_occupied_hexes(doc, i);
  // An off-map target is reported as a taken hex. "off the map" below only comes from a hex number
  // past 65535.
  if (!in_size(doc, to) || contains(occupied, to)) return "the hex is taken";
  const auto number = editor_hex_number(doc, to);
  if (!number) return "off the map";
  ScenarioUnit& unit = doc.scenario.units[i];
  // The facing is kept, so the second hex moves with the unit and must be on the map and not
  // covered by another unit.
  if (editor_unit_is_double(unit)) {
    const auto second = second_hex(to, unit.facing);
    if (!second || !in_size(doc, *second) || contains(occupied, *second)) {
      return "a double-sized unit needs its second hex free";
    }
  }
  unit.hex = *number;
  return std::nullopt;
}

std::optional<EditorMessage> editor_rotate_unit(EditorDocument& doc, std::size_t i, bool forward) {
  if (i >= doc.scenario.units.size()) return "no such unit";
  ScenarioUnit& unit = doc.scenario.units[i];
  // A facing not in kTurningOrder, such as 5, 0 or 9, counts as place 1 (facing 3), so forward
  // gives 4 and backward gives 2.
  const auto* found = std::find(std::begin(kTurningOrder), std::end(kTurningOrder), unit.facing);
  const int place = found == std::end(kTurningOrder) ? 1 : static_cast<int>(found - std::begin(kTurningOrder));
  // Adding 5 is one step back, modulo 6: from facing 2 (place 0) it gives place 5, which is facing
  // 8.
  const std::uint8_t facing = kTurningOrder[(place + (forward ? 1 : 5)) % 6];
  // A single-hex unit turns without any check, even when it stands off the map.
  if (!editor_unit_is_double(unit)) {
    unit.facing = facing;
    return std::nullopt;
  }
  const auto at = editor_unit_hex(doc, unit);
  if (!at) return "off the map";
  const auto second = second_hex(*at, facing);
  // The new second hex must be on the map and free of the other units. On refusal the facing stays
  // as it was.
  if (!second || !in_size(doc, *second) || contains(editor_occupied_hexes(doc, i), *second)) {
    return "the double-sized unit has no room to turn";
  }
  unit.facing = facing;
  return std::nullopt;
}

std::optional<EditorMessage> editor_remove_unit(EditorDocument& doc, std::size_t i) {
  auto& units = doc.scenario.units;
  if (i >= units.size()) return "no such unit";
  const ScenarioUnit& unit = units[i];
  // A leader is removed only after every unit of another kind in its group is gone. The loop also
  // meets the leader itself, and only a different index that carries the group sets other_leader.
  if (unit.kind == 0) {
    const std::uint16_t g = unit.group;
    bool other_leader = false;
    for (std::size_t j = 0; j < units.size(); ++j) {
      if (units[j].group != g) continue;
      if (units[j].kind != 0) return "remove the leader's units first";
      if (j != i) other_leader = true;
    }
    // A converted scenario can give two leaders one number: the group and its
    // orders stay while another leader carries it.
    if (!other_leader) {
      auto& groups = editor_part(doc).groups;
      // Every scenario text with the group's id goes along with the group, since editor_place_unit
      // stored the name under that id.
      std::erase_if(groups, [&](const EditorGroup& eg) { return eg.number == g; });
      std::erase_if(doc.scenario.texts, [&](const ScenarioText& t) { return t.id == g; });
    }
  }
  // Erasing shifts every later unit down by one, so indices held from before the call now name
  // different units.
  units.erase(units.begin() + static_cast<std::ptrdiff_t>(i));
  return std::nullopt;
}

std::optional<EditorMessage> editor_resize_map(EditorDocument& doc, std::int32_t w, std::int32_t h) {
  // Width must be odd and between 1 and 89; height must be between 1 and 89. Widths 8, 91 and 0,
  // and heights 90 and 0, are all refused with this text.
  if (w < 1 || w > kEditorMaxMapSize || w % 2 == 0 || h < 1 || h > kEditorMaxMapSize) {
    return fmt::format("the width must be odd, and both sizes at most {}", kEditorMaxMapSize);
  }
  // Second hexes count too, so a double unit reaching past the new edge blocks the resize. No unit
  // is ever removed here.
  for (const EditorHex& at : editor_occupied_hexes(doc, std::nullopt)) {
    if (at.col >= w || at.row >= h) return "the map can't be resized without removing units";
  }
  const BattleMap& old = doc.map;
  // A fresh map of the new size keeps the old name and the settings copied below. Hexes beyond the
  // old map keep whatever map_new gives them.
  BattleMap map = map_new(old.name, static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h));
  map.hex_number_base = old.hex_number_base;
  map.art_variant = old.art_variant;
  map.feature_costs = old.feature_costs;
  map.road_moves = old.road_moves;
  map.elevation_mode = old.elevation_mode;
  // Terrain is copied over the overlap of the old and new sizes. Each side is indexed with its own
  // width, because a row starts at a different place once the width changes.
  const std::uint64_t cols = std::min(old.width, map.width), rows = std::min(old.height, map.height);
  for (std::uint64_t r = 0; r < rows; ++r) {
    for (std::uint64_t c = 0; c < cols; ++c) map.terrain[c + r * map.width] = old.terrain[c + r * old.width];
  }
  // Features are copied the same way, over the overlap of the two feature grids, whose cells are
  // row times grid_columns plus column. Empty cells are skipped, which leaves the new map's own.
  const std::uint64_t grid_cols = std::min(old.grid_columns(), map.grid_columns());
  const std::uint64_t grid_rows = std::min(old.grid_rows(), map.grid_rows());
  for (std::uint64_t r = 0; r < grid_rows; ++r) {
    for (std::uint64_t c = 0; c < grid_cols; ++c) {
      const std::uint64_t from = r * old.grid_columns() + c;
      const std::span<const std::uint16_t> codes(old.feature_codes.data() + old.feature_starts[from],
                                                 old.feature_starts[from + 1] - old.feature_starts[from]);
      if (!codes.empty()) map_set_features(map, r * map.grid_columns() + c, codes);
    }
  }
  doc.map = std::move(map);
  return std::nullopt;
}

std::optional<std::size_t> editor_unit_at(const EditorDocument& doc, std::int32_t col, std::int32_t row) {
  const auto& units = doc.scenario.units;
  // Computed in 64 bits, so any column and row compare without overflow. A unit standing on the
  // hex wins over any double unit whose second hex is there, and only doubles on a hex of the map
  // are tried.
  const std::int64_t number = std::int64_t{col} * 100 + row + doc.map.hex_number_base;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i].hex == number) return i;
  }
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (!editor_unit_is_double(units[i])) continue;
    const auto at = editor_unit_hex(doc, units[i]);
    if (!at) continue;
    if (second_hex(*at, units[i].facing) == EditorHex{col, row}) return i;
  }
  return std::nullopt;
}

}  // namespace tolvaran
