/*
 * Draws the editor's whole screen, the map part on the left and the 320-pixel panel on the right,
 * into one canvas, and records every clickable control with its rectangle, action and two
 * arguments, so clicks are matched against the same layout that was drawn. A Painter bundles the
 * editor, the canvas and the control list; each tab's draw function places buttons, text boxes and
 * lines of text at fixed offsets from the panel's left edge, and draw_screen adds the tab row,
 * Undo and Redo, and the status strip. editor_build_panel draws into a fresh image.
 * editor_build_panel_into keeps the image and redraws the map part only when its inputs changed.
 * editor_panel_controls draws on an empty canvas to get the controls alone. The Units list's
 * filtering and ordering, the brush table and the nation and kind names live here too.
 */
#include "editor/editor_panel.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "formats/text.h"
#include "formats/unit_types.h"
#include "render/unit_art.h"

namespace tolvaran {

namespace {

// The panel's width in window pixels, the same value as kEditorPanelWidth in the map view's
// header; the map part takes what is left of the window.
constexpr std::int32_t kPanel = 320;
// Windows larger than this are drawn at this size.
constexpr std::int64_t kMaxScreenSide = 16384;

// Indexed by brush number: a SelectBrush button carries its index, and the button whose index
// equals editor.brush is lit. draw_map_tab lays the brushes out three to a row.
constexpr std::array<MapBrush, kMapBrushCount> kBrushes{{
    {MapBrushKind::Terrain, 1, 0, "Water"},
    {MapBrushKind::Terrain, 0, 1, "Level 1"},
    {MapBrushKind::Terrain, 0, 2, "Level 2"},
    {MapBrushKind::Terrain, 0, 3, "Level 3"},
    {MapBrushKind::Terrain, 0, 4, "Level 4"},
    {MapBrushKind::Terrain, 0, 5, "Level 5"},
    {MapBrushKind::Terrain, 0, 6, "Level 6"},
    {MapBrushKind::Terrain, 0, 7, "Level 7"},
    {MapBrushKind::Terrain, 0, 8, "Level 8"},
    {MapBrushKind::Terrain, 5, 0, "Clear"},
    {MapBrushKind::Terrain, 2, 0, "Woods"},
    {MapBrushKind::Terrain, 3, 0, "Rocky"},
    {MapBrushKind::Terrain, 4, 0, "Road"},
    {MapBrushKind::Side, 0, 6, "Stream"},
    {MapBrushKind::Side, 0, 9, "Wall"},
    {MapBrushKind::Properties, 0, 0, "Properties"},
    {MapBrushKind::ClearHex, 0, 0, "Clear hex"},
}};

// Indexed by tab number: each tab button sends its index with SelectTab, and draw_screen lights
// the one equal to editor.tab.
constexpr std::array<std::string_view, 5> kTabLabels{"Map", "Units", "Groups", "Scenario", "File"};

// Indexed by unit kind (0..17); editor_kind_label returns "?" past the end, and the Units tab's
// filter button i stands for kind i - 1.
constexpr std::array<std::string_view, 18> kKindLabels{
    "Leader",          "Artillery",   "Heavy Cavalry",      "Light Cavalry",     "Chariot",
    "Elephant",        "Heavy Infantry", "Light Infantry",  "Medium Infantry",   "Lancer",
    "Skirmisher",      "Oxybeles",    "Phalanx",            "Legionnaire",       "Roman Cavalry",
    "Barbarian Infantry", "Barbarian Cavalry", "Cohort"};

// Indexed by the nation byte; editor_nation_name gives none for 12 and above, and callers show a
// fallback text instead.
constexpr std::array<std::string_view, 12> kNations{"Greek",    "Persian",      "Macedonian", "Indian",
                                                    "Danubian", "Scythian",     "Roman",      "Carthaginian",
                                                    "Seleucid", "Ilvretian",    "Varrenian",  "Barbarian"};

// Labels for hex sides 0..5, in the order the side buttons pass as their direction.
constexpr std::array<std::string_view, 6> kSideNames{"N", "NE", "SE", "S", "SW", "NW"};

// Only side byte 1 is Home; every other value names the visitor.
std::string_view side_name(std::uint8_t side) { return side == 1 ? "Home" : "Visitor"; }

// Same rule as side_name: byte 1 gives the home header, any other value the visitor's.
const ScenarioSide& side_header(const EditorDocument& doc, std::uint8_t side) {
  return side == 1 ? doc.scenario.home : doc.scenario.visitor;
}

// The column and row of a hex number on the map, as "{:02}{:02}" shows them.
std::optional<EditorHex> hex_on_map(const BattleMap& map, std::uint16_t hex) {
  // Hex numbers below the base stand for no hex, so a zero or unset target shows no " to" text.
  if (hex < map.hex_number_base) return std::nullopt;
  const std::int32_t offset = hex - map.hex_number_base;
  // Example: with a base of 1000, hex 2010 gives offset 1010, column 10, row 10. The row is the
  // offset mod 100, so it never exceeds 99.
  const EditorHex h{offset / 100, offset % 100};
  // A number that decodes to a column or row outside the map also gives none, so the panel never
  // prints a hex that is not there.
  if (static_cast<std::uint64_t>(h.col) >= map.width || static_cast<std::uint64_t>(h.row) >= map.height) {
    return std::nullopt;
  }
  return h;
}

// The last n characters of a UTF-8 text.
std::string_view last_characters(std::string_view text, std::size_t n) {
  // Records the byte offset where each character starts. A byte that does not decode counts as one
  // character of length 1, so the scan always moves forward.
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    starts.push_back(at);
    const auto ch = decode_utf8(text, at);
    at += ch ? ch->len : 1;
  }
  // With n characters or fewer the whole text comes back. Example: "Café" with n = 2 has starts
  // {0, 1, 2, 3} and yields "fé".
  if (starts.size() <= n) return text;
  return text.substr(starts[starts.size() - n]);
}

std::int32_t narrow(std::int64_t v) {
  // Clamps rather than casts, so very large 64-bit coordinates pin to the 32-bit edge instead of
  // wrapping to the other side.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void fill(Canvas& c, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::uint8_t colour) {
  // Turns a width and height into an end-exclusive box; clipping is left to canvas_fill_box.
  canvas_fill_box(c, PixelBox{x, y, x + w, y + h}, colour);
}

// Draws the panel: every helper draws and, for a control, records it.
struct Painter {
  const ScenarioEditor& editor;
  Canvas& canvas;
  std::vector<PanelControl>& controls;
  // px is the panel's left edge in window pixels; every tab offsets from it. height decides how
  // many list rows fit.
  std::int32_t px;
  std::int32_t width;
  std::int32_t height;

  void text(std::string_view s, std::int64_t x, std::int64_t y) {
    bitmap_font_draw_text(editor.font, canvas, s, narrow(x), narrow(y));
  }
  // Controls are appended in drawing order; a and b carry the action's arguments, such as a brush
  // number or a slot and a step.
  void control(PanelAction action, std::int64_t a, std::int64_t b, PanelRect rect) {
    controls.push_back(PanelControl{action, a, b, rect});
  }
  void button(std::string_view label, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, bool lit,
              PanelAction action, std::int64_t a = 0, std::int64_t b = 0) {
    // The drawn box and the recorded hit area are one rectangle, so a click lands exactly where
    // the button shows.
    const PanelRect rect{narrow(x), narrow(y), narrow(w), narrow(h)};
    editor_draw_button(editor, canvas, rect, label, lit);
    control(action, a, b, rect);
  }
  void text_box(std::string_view s, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                std::uint8_t field) {
    const PanelRect rect{narrow(x), narrow(y), narrow(w), narrow(h)};
    // The focused box is filled with the field colour, the others with paper; its click focuses
    // the field whose number it carries.
    fill(canvas, x, y, w, h, editor.focus == field ? editor.colours.field : editor.colours.paper);
    editor_rect_outline(canvas, rect, editor.colours.ink);
    text(s, x + 3, y + 4);
    control(PanelAction::FocusField, field, 0, rect);
  }
};

std::string nation_or(std::uint8_t nation, std::string_view none) {
  // Falls back to the given text when the nation byte has no name.
  return std::string(editor_nation_name(nation).value_or(none));
}

void draw_map_tab(Painter& p) {
  const ScenarioEditor& e = p.editor;
  const EditorDocument& doc = e.document;
  const std::int32_t px = p.px;
  p.text("Click hexes to paint; a side brush near a hex's edge.", px + 10, 43);
  for (std::size_t i = 0; i < kMapBrushCount; ++i) {
    // Brush i sits in column i % 3 and row i / 3. The 17 brushes fill six rows, the last ending at
    // y 188, above the size text at 203.
    p.button(kBrushes[i].label, px + 10 + 100 * static_cast<std::int64_t>(i % 3), 58 + 22 * static_cast<std::int64_t>(i / 3),
             96, 20, e.brush == i, PanelAction::SelectBrush, static_cast<std::int64_t>(i));
  }
  p.text(fmt::format("Map: {} x {} hexes", doc.map.width, doc.map.height), px + 10, 203);
  static constexpr std::array<std::string_view, 4> kSteps{"w-", "w+", "h-", "h+"};
  // Width steps by 2 and height by 1; the pair goes out as the button's a and b.
  static constexpr std::array<std::pair<int, int>, 4> kDeltas{{{-2, 0}, {2, 0}, {0, -1}, {0, 1}}};
  for (std::size_t i = 0; i < 4; ++i) {
    p.button(kSteps[i], px + 10 + 32 * static_cast<std::int64_t>(i), 218, 30, 18, false, PanelAction::StepResizeSize,
             kDeltas[i].first, kDeltas[i].second);
  }
  p.text(fmt::format("{} x {}", e.resize_width, e.resize_height), px + 142, 221);
  p.button("Resize", px + 240, 218, 70, 18, false, PanelAction::ResizeMap);
  std::optional<EditorHex> hex = e.properties_hex;
  // A remembered hex that editor_on_map rejects is treated as none, so the terrain lookup below
  // only runs for a hex it accepts.
  if (hex && !editor_on_map(doc, *hex)) hex.reset();
  if (!hex) {
    p.text("Properties: click a hex to see and set its sides.", px + 10, 249);
    return;
  }
  // The terrain is row-major: index = col + row * width.
  const std::uint8_t level = doc.map.terrain[static_cast<std::size_t>(hex->col) +
                                             static_cast<std::size_t>(hex->row) * doc.map.width];
  // Level 0 is shown as water, every other value as its level number.
  const std::string level_text = level == 0 ? std::string("water") : fmt::format("level {}", level);
  std::string_view cover = "clear";
  // Only centre feature kinds 2, 3 and 4 name a cover; any other kind is shown as clear.
  switch (editor_centre_feature_kind(doc, hex->col, hex->row)) {
    case 2: cover = "woods"; break;
    case 3: cover = "rough ground"; break;
    case 4: cover = "a road"; break;
    default: break;
  }
  p.text(fmt::format("Hex {:02}{:02}: {}, {}", hex->col, hex->row, level_text, cover), px + 10, 249);
  static constexpr std::array<std::pair<std::string_view, std::uint16_t>, 2> kRows{
      {{"Stream", kFeatureStream}, {"Wall", kFeatureWall}}};
  for (std::size_t r = 0; r < kRows.size(); ++r) {
    const std::int64_t y = r == 0 ? 264 : 286;
    p.text(kRows[r].first, px + 10, y + 3);
    // One button per side, lit when that side has the row's feature; it sends the direction and
    // the feature as a and b.
    for (int d = 0; d < 6; ++d) {
      p.button(kSideNames[static_cast<std::size_t>(d)], px + 66 + 38 * d, y, 36, 18,
               editor_side_feature_at(doc, hex->col, hex->row, d, kRows[r].second), PanelAction::ToggleHexSide, d,
               kRows[r].second);
    }
  }
}

void draw_unit_picture(Painter& p, const ScenarioUnit& unit, std::int64_t bx, std::int64_t by) {
  const ScenarioEditor& e = p.editor;
  // Each missing step (no battlefield, no type for the record, no art, no frame, or an
  // inconsistent image) draws no picture, leaving the empty box.
  if (!e.battlefield) return;
  const auto type = unit_type_of_record(unit);
  if (!type) return;
  const UnitArt* art = battlefield_unit_art(*e.battlefield, static_cast<std::uint64_t>(*type));
  if (!art) return;
  const SpriteFrame* frame = art_frame_at(*art, 4, 0);
  if (!frame || !canvas_is_consistent(frame->image)) return;
  const Canvas& img = frame->image;
  // Sizes are capped at 2^20 so that the doubled sizes and pixel offsets stay well inside 64 bits.
  const std::int64_t w = static_cast<std::int64_t>(std::min<std::uint64_t>(img.width, 1 << 20));
  const std::int64_t h = static_cast<std::int64_t>(std::min<std::uint64_t>(img.height, 1 << 20));
  auto half_down = [](std::int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  // Centres the doubled sprite in the 60 x 56 box. Example: a 20-wide frame gives ox = bx + 10,
  // and a 40-wide one gives bx - 10, its overhang clipped below.
  const std::int64_t ox = bx + half_down(60 - 2 * w), oy = by + half_down(56 - 2 * h);
  for (std::int64_t sy = 0; sy < h; ++sy) {
    for (std::int64_t sx = 0; sx < w; ++sx) {
      const std::uint8_t v = img.pixels[static_cast<std::size_t>(sy * static_cast<std::int64_t>(img.width) + sx)];
      // Colour 0 is skipped as transparent, letting the box's field colour show through.
      if (v == 0) continue;
      // Each source pixel becomes a 2 x 2 block: bit 0 of k steps x and bit 1 steps y.
      for (std::int64_t k = 0; k < 4; ++k) {
        const std::int64_t x = ox + 2 * sx + (k & 1), y = oy + 2 * sy + (k >> 1);
        // Clips first to the picture box, then to the canvas, so an empty or small canvas is never
        // written past.
        if (x < bx || x >= bx + 60 || y < by || y >= by + 56) continue;
        if (x < 0 || y < 0 || x >= static_cast<std::int64_t>(p.canvas.width) ||
            y >= static_cast<std::int64_t>(p.canvas.height)) {
          continue;
        }
        p.canvas.pixels[static_cast<std::size_t>(y * static_cast<std::int64_t>(p.canvas.width) + x)] = v;
      }
    }
  }
}

void draw_units_tab(Painter& p) {
  const ScenarioEditor& e = p.editor;
  const EditorDocument& doc = e.document;
  const std::int32_t px = p.px;
  p.button(fmt::format("{}: {}", side_name(1), nation_or(doc.scenario.home.nation, "(none)")), px + 10, 40, 146, 20,
           e.units_side == 1, PanelAction::SelectSide, 1);
  p.button(fmt::format("{}: {}", side_name(0), nation_or(doc.scenario.visitor.nation, "(none)")), px + 160, 40, 146,
           20, e.units_side == 0, PanelAction::SelectSide, 0);
  // Nineteen buttons: "All" (type_filter_on 0), then one per kind, lit only while the filter is on
  // and its kind matches.
  for (std::size_t i = 0; i < 19; ++i) {
    const std::int64_t x = px + 10 + 100 * static_cast<std::int64_t>(i % 3), y = 66 + 20 * static_cast<std::int64_t>(i / 3);
    if (i == 0) {
      p.button("All", x, y, 96, 18, e.type_filter_on == 0, PanelAction::SetTypeFilter, 0, 0);
    } else {
      const auto kind = static_cast<std::uint8_t>(i - 1);
      p.button(type_filter_label(kKindLabels[kind]), x, y, 96, 18, e.type_filter_on != 0 && e.type_filter == kind,
               PanelAction::SetTypeFilter, 1, kind);
    }
  }
  constexpr std::int64_t F = 140;
  p.text("Search", px + 10, F + 76);
  p.text_box(e.search, px + 60, F + 72, 250, 20, kFieldSearch);
  const std::vector<std::size_t> list = editor_catalogue_list(e);
  // Rows that fit below the list's top. Example: height 600 gives (600 - 448) / 18 = 8 rows; a
  // result under 4 becomes 3.
  std::int64_t rows = (std::int64_t{p.height} - F - 308) / 18;
  if (rows < 4) rows = 3;
  editor_rect_outline(p.canvas, PanelRect{px + 8, narrow(F + 96), 304, narrow(18 * rows + 4)}, e.colours.ink);
  if (list.empty()) p.text("(no unit matches)", px + 13, F + 101);
  for (std::int64_t k = 0; k < rows; ++k) {
    // Stops at the list's end; the first test also keeps the subtraction from wrapping when
    // list_first is past the end.
    if (e.list_first >= list.size() || static_cast<std::size_t>(k) >= list.size() - e.list_first) break;
    const std::size_t index = list[e.list_first + static_cast<std::size_t>(k)];
    const ScenarioUnit& unit = e.catalogue[index];
    const std::int64_t y = F + 98 + 18 * k;
    // The highlight and the recorded control both use the catalogue index, not the position in the
    // filtered list.
    if (e.chosen_catalogue == index) fill(p.canvas, px + 10, y, 278, 18, e.colours.highlight);
    p.text(fmt::format("{} ({})", unit.name, nation_or(unit.nation, "?")), px + 13, y + 3);
    p.control(PanelAction::ChooseCatalogueUnit, static_cast<std::int64_t>(index), 0,
              PanelRect{px + 10, narrow(y), 278, 18});
  }
  p.button("^", px + 290, F + 98, 20, 18, false, PanelAction::ListUp);
  // Placed beside the last row: F + 98 + 18 * (rows - 1) equals F + 80 + 18 * rows.
  p.button("v", px + 290, F + 18 * rows + 80, 20, 18, false, PanelAction::ListDown);

  std::int64_t y0 = F + 18 * rows + 108;
  const ScenarioUnit* placed = nullptr;
  // A placed unit, when selected with a valid index, is shown in preference to the catalogue
  // choice; both indexes are checked against their vectors.
  if (e.selected_unit && *e.selected_unit < doc.scenario.units.size()) placed = &doc.scenario.units[*e.selected_unit];
  const ScenarioUnit* shown = placed;
  if (!shown && e.chosen_catalogue && *e.chosen_catalogue < e.catalogue.size()) shown = &e.catalogue[*e.chosen_catalogue];
  if (shown) {
    fill(p.canvas, px + 10, y0, 60, 56, e.colours.field);
    editor_rect_outline(p.canvas, PanelRect{px + 10, narrow(y0), 60, 56}, e.colours.ink);
    draw_unit_picture(p, *shown, px + 10, y0);
    p.text(shown->name, px + 78, y0 + 6);
    p.text(fmt::format("{}, {}", editor_kind_label(shown->kind), nation_or(shown->nation, "?")), px + 78, y0 + 22);
    std::string values;
    // Leaders show their command values; plain units show quality and size; any other form adds
    // its range.
    if (const LeaderPayload* leader = shown->leader()) {
      values = fmt::format("Initiative {}, range {}, charisma {}{}", leader->initiative, leader->command_range,
                           leader->charisma, leader->elite != 0 ? ", elite" : "");
    } else if (shown->form() == UnitForm::Plain) {
      values = fmt::format("TQ {}, size {}", shown->troop_quality(), shown->size());
    } else {
      values = fmt::format("TQ {}, size {}, range {}", shown->troop_quality(), shown->size(), shown->range());
    }
    p.text(values, px + 78, y0 + 38);
    // The detail block moves everything below it down; without a shown unit the next line starts
    // at the list's foot.
    y0 += 62;
  }
  if (placed) {
    p.text(fmt::format("Selected: {}", placed->name), px + 10, y0 + 3);
    p.button("Turn left", px + 10, y0 + 18, 96, 20, false, PanelAction::TurnUnit, 0);
    p.button("Turn right", px + 110, y0 + 18, 96, 20, false, PanelAction::TurnUnit, 1);
    p.button("Remove", px + 210, y0 + 18, 96, 20, false, PanelAction::RemoveUnit);
    p.text("Click an empty hex to move it there.", px + 10, y0 + 45);
    y0 += 60;
  } else {
    p.text("Click an empty hex to place; a unit to select.", px + 10, y0 + 3);
    y0 += 18;
  }
  std::string joined = "(none: place a leader)";
  if (e.selected_group) {
    // The joined text names the selected group's leader when editor_group_leader finds one;
    // otherwise it keeps the prompt.
    if (auto leader = editor_group_leader(doc, *e.selected_group)) joined = doc.scenario.units[*leader].name;
  }
  p.text(fmt::format("Group joined: {}", joined), px + 10, y0 + 3);
}

void draw_groups_tab(Painter& p) {
  const ScenarioEditor& e = p.editor;
  const EditorDocument& doc = e.document;
  const std::int32_t px = p.px;
  static const std::vector<EditorGroup> kNone;
  // Without the editor part there are no groups, and an empty vector stands in so the loop and the
  // lookup need no branch.
  const std::vector<EditorGroup>& groups = doc.scenario.editor ? doc.scenario.editor->groups : kNone;
  std::int64_t y = 40;
  if (groups.empty()) {
    p.text("No groups yet: place leaders (Units).", px + 10, 43);
    y = 58;
  }
  const EditorGroup* selected = nullptr;
  for (const EditorGroup& g : groups) {
    const bool lit = e.selected_group == g.number;
    // The first group with the selected number supplies the orders; any later group sharing that
    // number is only lit.
    if (lit && !selected) selected = &g;
    p.button(g.name, px + 10, y, 300, 18, lit, PanelAction::SelectGroup, g.number);
    y += 20;
  }
  if (!selected) return;
  p.text("Orders, in turn (turns each; a move to its hex):", px + 10, y + 11);
  y += 26;
  for (std::size_t slot = 0; slot < selected->orders.size(); ++slot) {
    const EditorOrderSlot& order = selected->orders[slot];
    // Empty slots (kind 0) are skipped, but slot keeps counting, so each button acts on the true
    // slot index.
    if (order.kind == 0) continue;
    // Kind 1 reads as Defend, 2 as Move, and any other non-zero kind as Attack.
    const std::string_view kind = order.kind == 1 ? "Defend" : order.kind == 2 ? "Move" : "Attack";
    std::string target;
    if (auto hex = hex_on_map(doc.map, order.hex)) target = fmt::format(" to {:02}{:02}", hex->col, hex->row);
    p.text(fmt::format("{} {} turns{}", kind, order.turns, target), px + 10, y + 3);
    const auto s = static_cast<std::int64_t>(slot);
    p.button("-", px + 174, y, 32, 18, false, PanelAction::StepOrderTurns, s, -1);
    p.button("+", px + 208, y, 32, 18, false, PanelAction::StepOrderTurns, s, 1);
    // Only moves take a hex; the button stays lit while this slot waits for a map click to pick
    // it.
    if (order.kind == 2) p.button("Hex", px + 242, y, 32, 18, e.pending_move_slot == slot, PanelAction::PickOrderHex, s);
    p.button("X", px + 276, y, 32, 18, false, PanelAction::DeleteOrder, s);
    y += 20;
  }
  p.button("+ Defend", px + 10, y, 96, 20, false, PanelAction::AddOrder, 1);
  p.button("+ Move", px + 110, y, 96, 20, false, PanelAction::AddOrder, 2);
  p.button("+ Attack", px + 210, y, 96, 20, false, PanelAction::AddOrder, 3);
  p.button(selected->final_order == 3 ? "Then: attack" : "Then: defend", px + 10, y + 26, 300, 20, false,
           PanelAction::ToggleThen);
  const std::vector<std::size_t> units = editor_group_units(doc, selected->number);
  p.text(fmt::format("Its units ({}): click one to find it", units.size()), px + 10, y + 59);
  // List rows that fit under the order buttons; fewer than two becomes one.
  std::int64_t rows = (std::int64_t{p.height} - y - 144) / 18;
  if (rows < 2) rows = 1;
  for (std::int64_t k = 0; k < rows && static_cast<std::size_t>(k) < units.size(); ++k) {
    const std::size_t index = units[static_cast<std::size_t>(k)];
    const ScenarioUnit& unit = doc.scenario.units[index];
    const std::int64_t yk = y + 74 + 18 * k;
    if (e.selected_unit == index) fill(p.canvas, px + 10, yk, 300, 18, e.colours.highlight);
    std::string at;
    if (auto hex = hex_on_map(doc.map, unit.hex)) at = fmt::format(" at {:02}{:02}", hex->col, hex->row);
    p.text(fmt::format("{}{}", unit.name, at), px + 13, yk + 3);
    p.control(PanelAction::FindUnit, static_cast<std::int64_t>(index), 0, PanelRect{px + 10, narrow(yk), 300, 18});
  }
  // Units past the shown rows are counted rather than listed.
  if (static_cast<std::int64_t>(units.size()) > rows) {
    p.text(fmt::format("and {} more", static_cast<std::int64_t>(units.size()) - rows), px + 13, y + 18 * rows + 77);
  }
}

void draw_scenario_tab(Painter& p) {
  const ScenarioEditor& e = p.editor;
  const EditorDocument& doc = e.document;
  const std::int32_t px = p.px;
  static const std::string kEmpty;
  const std::string& author = doc.scenario.editor ? doc.scenario.editor->author : kEmpty;
  const std::string& description = doc.scenario.editor ? doc.scenario.editor->description : kEmpty;
  // The box position doubles as the field number passed to text_box: 0 title, 1 author, 2
  // description.
  const std::array<std::pair<std::string_view, const std::string*>, 3> boxes{
      {{"Title", &doc.scenario.title}, {"Author", &author}, {"Description", &description}}};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const std::int64_t y = 40 + 44 * static_cast<std::int64_t>(i);
    p.text(boxes[i].first, px + 10, y + 3);
    // Only the last 48 characters are shown, so the end where typing lands stays visible.
    p.text_box(last_characters(*boxes[i].second, 48), px + 10, y + 18, 300, 20, static_cast<std::uint8_t>(i));
  }
  // Home is drawn first, at y 172, then the visitor at 216.
  for (const std::uint8_t side : {std::uint8_t{1}, std::uint8_t{0}}) {
    const ScenarioSide& header = side_header(doc, side);
    const std::int64_t y = side == 1 ? 172 : 216;
    p.text(fmt::format("{}: {}, rout level {}", side_name(side), nation_or(header.nation, "(choose)"),
                       header.rout_level),
           px + 10, y + 3);
    p.button("<", px + 10, y + 18, 34, 18, false, PanelAction::StepNation, side, -1);
    p.button(">", px + 46, y + 18, 34, 18, false, PanelAction::StepNation, side, 1);
    p.button("-5", px + 82, y + 18, 34, 18, false, PanelAction::StepRoutLevel, side, -5);
    p.button("+5", px + 118, y + 18, 34, 18, false, PanelAction::StepRoutLevel, side, 5);
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 4> kEdges{
        {{"N", 1}, {"E", 3}, {"S", 5}, {"W", 7}}};
    for (std::size_t i = 0; i < kEdges.size(); ++i) {
      // Each edge button sends its edge code and the side, and is lit when that side's header
      // already uses the code.
      p.button(kEdges[i].first, px + 160 + 24 * static_cast<std::int64_t>(i), y + 18, 22, 18,
               header.retreat_edge == kEdges[i].second, PanelAction::SetRetreatEdge, kEdges[i].second, side);
    }
  }
  p.text("Retreat edge: where its routed units flee.", px + 10, 263);
  // The turn limit reads as off when the scenario has no editor part.
  const bool on = doc.scenario.editor && doc.scenario.editor->turn_limit_on;
  p.button(on ? "Turn limit: on" : "Turn limit: off", px + 10, 282, 120, 20, on, PanelAction::ToggleTurnLimit);
  if (!on) return;
  p.button("-", px + 136, 282, 24, 20, false, PanelAction::StepTurnLimit, -1);
  p.button("+", px + 162, 282, 24, 20, false, PanelAction::StepTurnLimit, 1);
  p.text(fmt::format("{} turns", doc.scenario.editor->turn_limit), px + 192, 286);
  // A turn_limit_byte of 0 reads as the home side, any other value as the visitor.
  p.button(fmt::format("The {} must win by then", doc.scenario.editor->turn_limit_byte == 0 ? "home side" : "visitor"),
           px + 10, 306, 300, 20, false, PanelAction::ToggleMustWinSide);
}

void draw_file_tab(Painter& p) {
  const ScenarioEditor& e = p.editor;
  const std::int32_t px = p.px;
  p.text("New map:", px + 10, 43);
  static constexpr std::array<std::string_view, 4> kSteps{"w-", "w+", "h-", "h+"};
  static constexpr std::array<std::pair<int, int>, 4> kDeltas{{{-2, 0}, {2, 0}, {0, -1}, {0, 1}}};
  for (std::size_t i = 0; i < 4; ++i) {
    p.button(kSteps[i], px + 10 + 32 * static_cast<std::int64_t>(i), 58, 30, 18, false, PanelAction::StepNewMapSize,
             kDeltas[i].first, kDeltas[i].second);
  }
  p.text(fmt::format("{} x {}", e.new_width, e.new_height), px + 142, 61);
  p.button("New", px + 240, 58, 70, 18, false, PanelAction::NewMap);
  p.text("Start on a map:", px + 10, 87);
  // One cap n serves both file lists, (height - 244) / 36, at least 3; longer lists are cut off.
  std::int64_t n = (std::int64_t{p.height} - 244) / 36;
  if (n < 4) n = 3;
  std::int64_t y = 102;
  for (std::size_t i = 0; i < e.map_files.size() && static_cast<std::int64_t>(i) < n; ++i) {
    p.button(e.map_files[i], px + 10, y, 300, 18, false, PanelAction::OpenMap, static_cast<std::int64_t>(i));
    y += 18;
  }
  p.text("Open (editor or game scenarios):", px + 10, y + 9);
  y += 24;
  for (std::size_t i = 0; i < e.scenario_files.size() && static_cast<std::int64_t>(i) < n; ++i) {
    p.button(e.scenario_files[i], px + 10, y, 300, 18, false, PanelAction::OpenScenario, static_cast<std::int64_t>(i));
    y += 18;
  }
  p.text("Save as:", px + 10, y + 11);
  p.text_box(e.save_name, px + 10, y + 26, 240, 20, kFieldSaveName);
  p.button("Save", px + 254, y + 26, 56, 20, false, PanelAction::Save);
  p.button("Save as a package (.psf)", px + 10, y + 50, 300, 20, false, PanelAction::SavePackage);
  p.button("Save and play", px + 10, y + 76, 146, 22, false, PanelAction::SaveAndPlay);
  p.button("Leave the editor", px + 160, y + 76, 146, 22, false, PanelAction::LeaveEditor);
}

}  // namespace

// Exposes the brush table without copying it, at its fixed size.
std::span<const MapBrush, kMapBrushCount> editor_map_brushes() { return kBrushes; }

std::optional<std::string_view> editor_nation_name(std::uint8_t nation) {
  if (nation < kNations.size()) return kNations[nation];
  return std::nullopt;
}

std::string_view editor_kind_label(std::uint8_t kind) { return kind < kKindLabels.size() ? kKindLabels[kind] : "?"; }

// Shortens every "Barbarian" to "Barb.": "Barbarian Cavalry" becomes "Barb. Cavalry"; other labels
// pass through unchanged.
std::string type_filter_label(std::string_view label) {
  std::string out;
  constexpr std::string_view kLong = "Barbarian";
  for (std::size_t at = 0; at < label.size();) {
    if (label.substr(at, kLong.size()) == kLong) {
      out += "Barb.";
      at += kLong.size();
    } else {
      out += label[at++];
    }
  }
  return out;
}

// Squared RGB distance over entries 1..255. Entry 0, the value draw_unit_picture skips as
// transparent, is never returned, and a tie keeps the lower index.
std::uint8_t editor_nearest_colour(const Palette& palette, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  auto distance = [&](std::size_t i) {
    const std::int64_t dr = palette.rgb[3 * i] - r, dg = palette.rgb[3 * i + 1] - g, db = palette.rgb[3 * i + 2] - b;
    return dr * dr + dg * dg + db * db;
  };
  std::size_t best = 1;
  std::int64_t best_distance = distance(1);
  for (std::size_t i = 2; i < 256; ++i) {
    const std::int64_t d = distance(i);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return static_cast<std::uint8_t>(best);
}

bool editor_catalogue_matches(const ScenarioEditor& editor, std::string_view lowered_search, std::size_t index) {
  if (index >= editor.catalogue.size()) return false;
  const ScenarioUnit& unit = editor.catalogue[index];
  // The kind filter applies first; an empty search then admits every unit that passed it.
  if (editor.type_filter_on != 0 && unit.kind != editor.type_filter) return false;
  if (lowered_search.empty()) return true;
  // The search must already be lowered. It matches inside the unit's name or inside its nation's
  // name, so "pha" finds a Phalanx by name.
  if (ascii_lowered(unit.name).find(lowered_search) != std::string::npos) return true;
  const auto nation = editor_nation_name(unit.nation);
  return nation && ascii_lowered(*nation).find(lowered_search) != std::string::npos;
}

// Three-way order: the given nation's units first, then by nation number, then by name compared
// byte by byte; equal entries give 0.
int editor_entry_order(const ScenarioEditor& editor, std::uint8_t nation, std::size_t a, std::size_t b) {
  const ScenarioUnit& ua = editor.catalogue[a];
  const ScenarioUnit& ub = editor.catalogue[b];
  const bool own_a = ua.nation == nation, own_b = ub.nation == nation;
  if (own_a != own_b) return own_a ? -1 : 1;
  if (ua.nation != ub.nation) return ua.nation < ub.nation ? -1 : 1;
  const int c = ua.name.compare(ub.name);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool editor_entry_less(const ScenarioEditor& editor, std::uint8_t nation, std::size_t a, std::size_t b) {
  return editor_entry_order(editor, nation, a, b) < 0;
}

std::vector<std::size_t> editor_catalogue_list(const ScenarioEditor& editor) {
  // The search is trimmed and lowered once here, not once for each catalogue entry.
  const std::string search = ascii_lowered(trim_ascii_space(editor.search));
  std::vector<std::size_t> list;
  for (std::size_t i = 0; i < editor.catalogue.size(); ++i) {
    if (editor_catalogue_matches(editor, search, i)) list.push_back(i);
  }
  const std::uint8_t nation = side_header(editor.document, editor.units_side).nation;
  // The order puts the Units tab's chosen side's nation first. The stable sort keeps catalogue
  // order among entries that compare equal.
  std::stable_sort(list.begin(), list.end(),
                   [&](std::size_t a, std::size_t b) { return editor_entry_less(editor, nation, a, b); });
  return list;
}

// Indexes of the units in the group, in document order; an unused number gives an empty list.
std::vector<std::size_t> editor_group_units(const EditorDocument& doc, std::uint16_t group) {
  std::vector<std::size_t> units;
  for (std::size_t i = 0; i < doc.scenario.units.size(); ++i) {
    if (doc.scenario.units[i].group == group) units.push_back(i);
  }
  return units;
}

void editor_rect_outline(Canvas& canvas, PanelRect rect, std::uint8_t colour) {
  // A zero or negative size draws nothing; otherwise four one-pixel strips, which overlap at the
  // corners.
  if (rect.w <= 0 || rect.h <= 0) return;
  fill(canvas, rect.x, rect.y, rect.w, 1, colour);
  fill(canvas, rect.x, std::int64_t{rect.y} + rect.h - 1, rect.w, 1, colour);
  fill(canvas, rect.x, rect.y, 1, rect.h, colour);
  fill(canvas, std::int64_t{rect.x} + rect.w - 1, rect.y, 1, rect.h, colour);
}

void editor_draw_button(const ScenarioEditor& editor, Canvas& canvas, PanelRect rect, std::string_view label,
                        bool highlighted) {
  fill(canvas, rect.x, rect.y, rect.w, rect.h, highlighted ? editor.colours.highlight : editor.colours.paper);
  editor_rect_outline(canvas, rect, editor.colours.ink);
  const std::int64_t t = bitmap_font_text_width(editor.font, label);
  const std::int64_t spare = std::int64_t{rect.w} - t;
  std::int64_t x = rect.x + 2;
  // Centres the label when at least 5 pixels are spare, else starts it 2 pixels in. Example: a
  // 96-wide button and 40-pixel text give x = rect.x + 28.
  if (spare >= 5) x = rect.x + spare / 2;
  // Vertical centring takes the font's line as 11 pixels tall.
  const std::int64_t y = rect.y + (std::int64_t{rect.h} - 11) / 2;
  bitmap_font_draw_text(editor.font, canvas, label, narrow(x), narrow(y));
}

namespace {

// Draws the screen of a width x height window (already clamped) on `c` and
// records its controls. Every drawing step clips to `c`: on an empty canvas
// only the controls come out.
std::int32_t panel_left(std::int64_t w) { return static_cast<std::int32_t>(w > kPanel ? w - kPanel : 0); }

// The map shows left of the panel, on ink where it is transparent or ends.
void draw_map_part(const ScenarioEditor& editor, Canvas& c, std::int64_t w, std::int64_t h) {
  const std::int32_t px = panel_left(w);
  // Ink first, so the parts of the map image that are transparent or past its edge show as ink.
  fill(c, 0, 0, px, h, editor.colours.ink);
  // The image is shifted left and up by the view offsets and clipped to the area left of the
  // panel.
  canvas_blit_within(c, editor.map_image, -std::int64_t{editor.view_x}, -std::int64_t{editor.view_y}, 0,
                     editor.map_image.width, PixelBox{0, 0, px, h});
}

// The panel, right of the map part, which it leaves alone.
void draw_screen(const ScenarioEditor& editor, Canvas& c, std::vector<PanelControl>& controls, std::int64_t w,
                 std::int64_t h) {
  const std::int32_t px = panel_left(w);
  fill(c, px, 0, kPanel, h, editor.colours.paper);
  // A two-pixel ink line separates the panel from the map.
  fill(c, px, 0, 2, h, editor.colours.ink);
  Painter p{editor, c, controls, px, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
  for (std::size_t i = 0; i < kTabLabels.size(); ++i) {
    p.button(kTabLabels[i], px + 10 + 60 * static_cast<std::int64_t>(i), 8, 56, 22, editor.tab == i,
             PanelAction::SelectTab, static_cast<std::int64_t>(i));
  }
  switch (editor.tab) {
    case kTabMap: draw_map_tab(p); break;
    case kTabUnits: draw_units_tab(p); break;
    case kTabGroups: draw_groups_tab(p); break;
    case kTabScenario: draw_scenario_tab(p); break;
    case kTabFile: draw_file_tab(p); break;
    default: break;
  }
  // Undo and Redo sit 50 pixels above the window's bottom, over the status strip.
  const PanelRect undo{px + 10, static_cast<std::int32_t>(h - 50), 60, 20};
  const PanelRect redo{px + 74, static_cast<std::int32_t>(h - 50), 60, 20};
  editor_draw_button(editor, c, undo, "Undo", false);
  editor_draw_button(editor, c, redo, "Redo", false);
  // Both buttons are always drawn, but each becomes clickable only with something to undo (a
  // recorded step, or a document that differs from its snapshot) or to redo.
  if (!editor.undo.empty() || !(editor.document == editor.snapshot)) p.control(PanelAction::Undo, 0, 0, undo);
  if (!editor.redo.empty()) p.control(PanelAction::Redo, 0, 0, redo);
  // The status strip takes the bottom 24 pixels, or the whole height when the window is no taller
  // than that.
  const std::int64_t strip = h > 24 ? h - 24 : 0;
  fill(c, px + 2, strip, kPanel - 2, h - strip, editor.colours.highlight);
  p.text(editor.status, px + 10, h - 19);
}

// Every side is kept in 1..16384 before any image is made.
std::int64_t screen_side(std::int64_t side) { return std::clamp<std::int64_t>(side, 1, kMaxScreenSide); }

// A new image for the screen, or a kept one of the right size: the screen
// covers every pixel of it. False when it was made anew.
bool keep_screen_image(Canvas& image, std::uint64_t w, std::uint64_t h, std::uint8_t ink) {
  // A kept image is reused as it is: the map part and the panel between them cover every pixel.
  if (image.width == w && image.height == h && canvas_is_consistent(image)) return true;
  auto made = canvas_new(w, h, ink);
  // When a new canvas cannot be made, a 1 x 1 ink canvas is used, and drawing clips to it.
  image = made ? std::move(*made) : Canvas{{ink}, 1, 1};
  return false;
}

}  // namespace

EditorPanel editor_build_panel(const ScenarioEditor& editor, std::int64_t width, std::int64_t height) {
  const std::int64_t w = screen_side(width), h = screen_side(height);
  EditorPanel panel;
  // A fresh panel never has a matching image, so this always draws whole.
  keep_screen_image(panel.image, static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h), editor.colours.ink);
  draw_map_part(editor, panel.image, w, h);
  draw_screen(editor, panel.image, panel.controls, w, h);
  return panel;
}

void editor_build_panel_into(EditorPanel& panel, const ScenarioEditor& editor, std::int64_t width,
                             std::int64_t height) {
  const std::int64_t w = screen_side(width), h = screen_side(height);
  const bool kept =
      keep_screen_image(panel.image, static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h), editor.colours.ink);
  // Most steps change only the panel: the map part is compared, not drawn.
  auto& drawn = panel.drawn_map;
  // The map part is redrawn when the image was remade or on the first call, or when the view
  // offsets, the ink or the map image itself differ from the last one drawn.
  if (!kept || !drawn || drawn->view_x != editor.view_x || drawn->view_y != editor.view_y ||
      drawn->ink != editor.colours.ink || drawn->map_image != editor.map_image) {
    draw_map_part(editor, panel.image, w, h);
    if (!drawn) drawn.emplace();
    // Keeps a copy of what was drawn, so the next call can compare against it.
    drawn->map_image = editor.map_image;
    drawn->view_x = editor.view_x;
    drawn->view_y = editor.view_y;
    drawn->ink = editor.colours.ink;
  }
  // draw_screen appends, so the old controls must go first or clicks would find stale ones.
  panel.controls.clear();
  draw_screen(editor, panel.image, panel.controls, w, h);
}

std::vector<PanelControl> editor_panel_controls(const ScenarioEditor& editor, std::int64_t width,
                                                std::int64_t height) {
  // The controls come from the same drawing code at the same clamped size, so click tests agree
  // with the screen that was shown.
  Canvas none{{}, 0, 0};
  std::vector<PanelControl> controls;
  draw_screen(editor, none, controls, screen_side(width), screen_side(height));
  return controls;
}

}  // namespace tolvaran
