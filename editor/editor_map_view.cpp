/*
 * Draws the scenario editor's battle map into the editor's map image and turns pointer drags,
 * scrolling and typed text into edits of the document. editor_render_map builds the battlefield on
 * first use. When the map's name is unchanged it repaints only the terrain that changed; otherwise
 * it rebuilds the battlefield whole. It then composes either just the region that differs from the
 * sprites kept from the last call, or the whole image. Edits made while dragging only set
 * rerender_request or redraw_requested. editor_deferred_step later takes those flags and renders
 * once.
 */
#include "editor/editor_map_view.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

#include "editor/editor_panel.h"
#include "editor/editor_session.h"
#include "formats/text.h"
#include "play/battle_animations.h"
#include "render/scene.h"
#include "render/unit_state.h"

namespace tolvaran {

namespace {

// One sample per 6 pixels across 16384 pixels, plus one: 2731 samples at most.
constexpr std::int64_t kMaxDragSamples = 16384 / 6 + 1;

// Every unit-type code the battle renderer knows.
constexpr std::uint64_t kUnitTypeCount = 158;

// All 158 codes, 0 to 157, built on the first call and shared by every later call; handed to
// build_battlefield.
const std::vector<std::uint64_t>& all_unit_types() {
  static const std::vector<std::uint64_t> types = [] {
    std::vector<std::uint64_t> t(kUnitTypeCount);
    std::iota(t.begin(), t.end(), std::uint64_t{0});
    return t;
  }();
  return types;
}

// The column and row of a hex number, when they lie on the map.
std::optional<EditorHex> hex_of_number(const BattleMap& map, std::uint16_t hex) {
  // Numbers below the base lie off the map, which also keeps the offset non-negative; rows of 100
  // or more cannot be encoded.
  if (hex < map.hex_number_base) return std::nullopt;
  // The offset holds column times 100 plus row: base + 1205 gives column 12, row 5.
  const std::int32_t offset = hex - map.hex_number_base;
  const EditorHex h{offset / 100, offset % 100};
  if (static_cast<std::uint64_t>(h.col) >= map.width || static_cast<std::uint64_t>(h.row) >= map.height) {
    return std::nullopt;
  }
  return h;
}

// Labels each kind-2 order of the group numbered `group` with its slot number plus one, in a box
// centred on the order's hex. Orders whose hex is off the map or has no pixel centre get no label.
void mark_move_targets(ScenarioEditor& editor, std::uint16_t group) {
  const EditorDocument& doc = editor.document;
  if (!doc.scenario.editor || !editor.battlefield) return;
  for (const EditorGroup& g : doc.scenario.editor->groups) {
    if (g.number != group) continue;
    for (std::size_t slot = 0; slot < g.orders.size(); ++slot) {
      const EditorOrderSlot& order = g.orders[slot];
      if (order.kind != 2) continue;
      const auto hex = hex_of_number(doc.map, order.hex);
      if (!hex) continue;
      const auto centre = hex_to_pixel(editor.battlefield->map, editor.battlefield->view,
                                       static_cast<std::uint64_t>(hex->col), static_cast<std::uint64_t>(hex->row));
      if (!centre) continue;
      const std::string text = fmt::format("{}", slot + 1);
      // The box is 4 pixels wider than the text on each side and 16 tall, its top 8 above the hex
      // centre.
      const std::int32_t w = bitmap_font_text_width(editor.font, text) + 8;
      const std::int32_t x = centre->x - w / 2, y = centre->y - 8;
      canvas_fill_box(editor.map_image, PixelBox{x, y, std::int64_t{x} + w, std::int64_t{y} + 16}, editor.colours.highlight);
      editor_rect_outline(editor.map_image, PanelRect{x, y, w, 16}, editor.colours.ink);
      bitmap_font_draw_text(editor.font, editor.map_image, text, x + 4, centre->y - 6);
    }
    // Only the first group with that number is marked.
    return;
  }
}

// Indexes the data folder once; later calls reuse that index.
void ensure_art_index(ScenarioEditor& editor) {
  if (editor.art_indexed) return;
  editor.art_index = index_eif_folder(editor.data_folder);
  editor.art_indexed = true;
}

// A hex of the battlefield under a map-image point.
std::optional<EditorHex> battlefield_hex(const Battlefield& battlefield, std::int64_t x, std::int64_t y) {
  // Map-image points come from window points plus the view offset, so they are checked before
  // narrowing to 32 bits.
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return std::nullopt;
  const auto hex = pixel_to_hex(battlefield.map, battlefield.view, static_cast<std::int32_t>(x),
                                static_cast<std::int32_t>(y));
  if (!hex) return std::nullopt;
  return EditorHex{static_cast<std::int32_t>(hex->col), static_cast<std::int32_t>(hex->row)};
}

// Notes that the battlefield was painted for the document's map.
void painted_for_document(ScenarioEditor& editor) {
  editor.battlefield_name = editor.document.scenario.map_name;
  editor.rendered_width = editor.document.map.width;
  editor.rendered_height = editor.document.map.height;
}

// Paints the document's map on the battlefield again whole, keeping its art.
std::optional<ArtError> rebuild_whole(ScenarioEditor& editor, const ArtReader& files, const ArtReader& art) {
  const EditorDocument& doc = editor.document;
  auto error = rebuild_battlefield(*editor.battlefield, doc.scenario.map_name, doc.map, editor.palette, files, art,
                                   editor.terrain_art.get());
  // On failure the record keeps the map it had before.
  if (!error) painted_for_document(editor);
  return error;
}

}  // namespace

// x and y are map-image coordinates; with no battlefield there is no hex.
std::optional<EditorHex> editor_hex_at_point(const ScenarioEditor& editor, std::int64_t x, std::int64_t y) {
  if (!editor.battlefield) return std::nullopt;
  return battlefield_hex(*editor.battlefield, x, y);
}

std::optional<int> editor_side_direction(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) {
  if (x == cx && y == cy) return std::nullopt;
  // Screen y grows downward, so it is flipped: 0 degrees points right and 90 degrees points up.
  double a = std::atan2(static_cast<double>(cy) - y, static_cast<double>(x) - cx) * 180.0 / std::numbers::pi;
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  // Each sector is 60 degrees wide and centred on a multiple of 60; the % 6 folds angles from 330
  // to 360 back into sector 0. A point 10 right of and 10 above the centre gives 45 degrees,
  // floor(75 / 60) = 1, so direction 5.
  const int sector = static_cast<int>(std::floor((a + 30.0) / 60.0)) % 6;
  // Directions therefore run clockwise on screen: 0 right, 1 lower right, 2 lower left, 3 left, 4
  // upper left, 5 upper right.
  static constexpr int kDirection[6] = {0, 5, 4, 3, 2, 1};
  return kDirection[sector];
}

// The side of `hex` nearest a map-image point, measured from the hex's pixel centre.
std::optional<int> editor_click_direction(const ScenarioEditor& editor, EditorHex hex, std::int64_t x, std::int64_t y) {
  if (!editor.battlefield) return std::nullopt;
  const auto centre = hex_to_pixel(editor.battlefield->map, editor.battlefield->view,
                                   static_cast<std::uint64_t>(hex.col), static_cast<std::uint64_t>(hex.row));
  if (!centre) return std::nullopt;
  return editor_side_direction(centre->x, centre->y, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

// With rebuild false only the sprites may have changed; with rebuild true the document's terrain
// may have changed too.
void editor_render_map(ScenarioEditor& editor, bool rebuild) {
  ensure_art_index(editor);
  const ArtReader files = art_file_reader_folder(editor.data_folder);
  const ArtReader art = art_file_reader_map_borrowed(editor.data_folder, editor.art_index);
  const EditorDocument& doc = editor.document;
  // The terrain pixels painted again, when only part of it was.
  std::optional<PixelBox> repainted;
  if (!editor.battlefield) {
    auto built = build_battlefield(doc.scenario.map_name, doc.map, 1, 0, editor.palette, 1, all_unit_types(), files, art);
    if (!built) {
      editor.status = fmt::format("can't draw the map: {}", art_error_display(built.error()));
      return;
    }
    // The repaint state and last sprites are dropped, and `repainted` stays empty, so the whole
    // image is composed below.
    editor.battlefield = std::move(*built);
    painted_for_document(editor);
    editor.terrain_repaint.reset();
    editor.scene_sprites.clear();
  } else if (rebuild) {
    // A map of the same size and name is painted again where it changed;
    // anything else is built again whole. The name chooses how the terrain
    // is painted: a terrain painted for another name is no base for a
    // repaint.
    if (editor.battlefield_name != doc.scenario.map_name) {
      editor.terrain_repaint.reset();
    } else if (!editor.terrain_repaint) {
      // Made on demand. The terrain art it holds is kept in the editor so that whole rebuilds can
      // reuse it.
      editor.terrain_repaint = terrain_repaint_new(*editor.battlefield, doc.scenario.map_name, files, editor.terrain_art);
      if (editor.terrain_repaint) editor.terrain_art = editor.terrain_repaint->art;
    }
    if (editor.terrain_repaint) {
      repainted = repaint_battlefield_terrain(*editor.battlefield, *editor.terrain_repaint, doc.map);
    }
    // No repaint state, or the repaint could not be done: the battlefield is built whole again.
    if (!repainted) {
      if (auto error = rebuild_whole(editor, files, art)) {
        editor.status = fmt::format("can't draw the map: {}", art_error_display(*error));
        // After a failed rebuild the old battlefield is kept when its size still matches, and the
        // status shows the error.
        if (editor.battlefield->map.width != doc.map.width || editor.battlefield->map.height != doc.map.height) {
          // A battlefield of another size would place clicks and units on
          // hexes the map does not have: the map goes undrawn, as when it
          // cannot be built at all.
          editor.battlefield.reset();
          editor.terrain_repaint.reset();
          return;
        }
      }
      // A whole rebuild invalidates both the repaint base and the sprite record, which forces a
      // full compose below.
      editor.terrain_repaint.reset();
      editor.scene_sprites.clear();
    }
  } else {
    // An empty box: no terrain changed, so only sprite differences are composed.
    repainted = PixelBox{};
  }
  std::vector<UnitSpriteState> units;
  units.reserve(doc.scenario.units.size());
  std::optional<std::uint64_t> highlighted;
  for (std::size_t i = 0; i < doc.scenario.units.size(); ++i) {
    // Units with no sprite state are left out. The index keeps each sprite tied to its place in
    // the scenario list.
    auto state = unit_sprite_state_from_scenario(editor.battlefield->map, doc.scenario.units[i], i);
    if (!state) continue;
    if (editor.selected_unit == i) highlighted = i;
    units.push_back(*state);
  }
  std::vector<std::uint64_t> flagged;
  if (highlighted) flagged.push_back(*highlighted);
  std::vector<Sprite> sprites = scene_sprites_default(*editor.battlefield, units, flagged);
  // Group shading and order labels are drawn over the composed image. A region compose is only
  // right when neither the last image nor this one carries them.
  const bool plain = !editor.selected_group;
  const Canvas& terrain = editor.battlefield->terrain;
  // The sprites are compared index by index with those of the last call, so the counts must match,
  // and the image must still be terrain-sized.
  if (repainted && plain && editor.map_image_plain && editor.map_image.width == terrain.width &&
      editor.map_image.height == terrain.height && sprites.size() == editor.scene_sprites.size()) {
    // Only what changed is composed again: the repainted terrain and every
    // sprite that moved, looks different or went, where it was and is.
    PixelBox box = *repainted;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
      if (sprites[i] == editor.scene_sprites[i]) continue;
      // The old and new boxes are both added, so a moved sprite is erased where it was and drawn
      // where it is.
      box = box_union(box_union(box, sprite_box(sprites[i])), sprite_box(editor.scene_sprites[i]));
    }
    compose_scene_default_region(editor.map_image, *editor.battlefield, units, flagged, sprites, box);
  } else {
    // Into the image's own storage: a new image each time would cost an
    // allocation of the whole map's size for every change.
    compose_scene_into(editor.map_image, *editor.battlefield, units, flagged, {}, {}, {});
  }
  // Kept for the next call's comparison.
  editor.scene_sprites = std::move(sprites);
  editor.map_image_plain = plain;
  // Drawn after composition; map_image_plain is false, so the next call composes whole.
  if (editor.selected_group) {
    battlefield_shade_hexes(editor.map_image, *editor.battlefield,
                            editor_selected_group_hexes(doc.scenario.units, *editor.selected_group,
                                                        editor.battlefield->map),
                            editor.palette);
    mark_move_targets(editor, *editor.selected_group);
  }
}

// Renders a document map that replaced the drawn one. The repaint base and sprite record are
// dropped, and the image is marked not plain, so the compose below is full.
void editor_render_new_map(ScenarioEditor& editor) {
  editor.terrain_repaint.reset();
  editor.scene_sprites.clear();
  editor.map_image_plain = false;
  if (editor.battlefield) {
    ensure_art_index(editor);
    // A failed rebuild drops the battlefield, so editor_render_map builds it fresh and reports the
    // error in the status.
    if (rebuild_whole(editor, art_file_reader_folder(editor.data_folder),
                      art_file_reader_map_borrowed(editor.data_folder, editor.art_index))) {
      // Built anew below, which tells why the map cannot be drawn.
      editor.battlefield.reset();
    }
  }
  editor_render_map(editor, false);
}

std::vector<Hex> editor_selected_group_hexes(const std::vector<ScenarioUnit>& units, std::uint16_t group,
                                             const BattleMap& map) {
  std::vector<Hex> hexes;
  for (const ScenarioUnit& u : units) {
    if (u.group != group) continue;
    // Units on hexes off the map are skipped.
    if (auto hex = hex_of_number(map, u.hex)) hexes.push_back(Hex{hex->col, hex->row});
  }
  return hexes;
}

std::int32_t editor_clamp_view_x(const ScenarioEditor& editor, std::int64_t value, std::int64_t width) {
  // The map's right edge may scroll up to the panel: an image 2000 wide in a 1280 window with the
  // panel gives 920 at most. An image narrower than the area gives 0.
  const std::int64_t most = std::max<std::int64_t>(0, static_cast<std::int64_t>(editor.map_image.width) - width + kEditorPanelWidth);
  // Capped at INT32_MAX so the cast cannot wrap.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::min<std::int64_t>(most, INT32_MAX)));
}

std::int32_t editor_clamp_view_y(const ScenarioEditor& editor, std::int64_t value, std::int64_t height) {
  // The panel takes no height, so the map area is the whole window height.
  const std::int64_t most = std::max<std::int64_t>(0, static_cast<std::int64_t>(editor.map_image.height) - height);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::min<std::int64_t>(most, INT32_MAX)));
}

// Handles a pointer moved from (x0, y0) to (x1, y1) in window coordinates. A drag that starts over
// the panel is ignored.
void editor_pointer_moved(ScenarioEditor& editor, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                          std::int32_t y1, std::int64_t width, std::int64_t height) {
  const std::int64_t panel_x = width - kEditorPanelWidth;
  if (x0 >= panel_x) return;
  const std::int64_t dx = std::int64_t{x1} - x0, dy = std::int64_t{y1} - y0;
  // A brush index past the end is treated as the last brush.
  const MapBrush& brush = editor_map_brushes()[std::min<std::size_t>(editor.brush, kMapBrushCount - 1)];
  if (brush.kind == MapBrushKind::Properties || editor.tab != kTabMap) {
    // View offsets move against the pointer, so the map follows the hand.
    editor.view_x = editor_clamp_view_x(editor, std::int64_t{editor.view_x} - dx, width);
    editor.view_y = editor_clamp_view_y(editor, std::int64_t{editor.view_y} - dy, height);
    editor.redraw_requested = true;
    return;
  }
  if (!editor.battlefield) return;
  // Sampled along the path so that fast moves still touch every hex between the two reports.
  for (const auto& [wx, wy] : editor_drag_samples(x0, y0, x1, y1)) {
    if (wx >= panel_x) continue;
    // Window point plus view offset gives the map-image point.
    const std::int64_t mx = wx + editor.view_x, my = wy + editor.view_y;
    const auto hex = battlefield_hex(*editor.battlefield, mx, my);
    if (!hex) continue;
    const auto direction = editor_click_direction(editor, *hex, mx, my);
    switch (brush.kind) {
      case MapBrushKind::Side: {
        if (!direction || !editor.side_drag) break;
        EditorSideDrag& drag = *editor.side_drag;
        // Repeated samples on the same side do nothing.
        if (drag.hex == *hex && drag.direction == *direction) break;
        drag.hex = *hex;
        drag.direction = *direction;
        // Every side crossed is set to drag.present, toggling only where it differs, so one drag
        // leaves all sides in one state.
        if (editor_side_feature_at(editor.document, hex->col, hex->row, *direction, brush.code) != drag.present) {
          editor_toggle_side_feature(editor.document, hex->col, hex->row, *direction, brush.code);
          // Rendered, with a rebuild, by editor_deferred_step.
          editor.rerender_request = true;
        }
        break;
      }
      case MapBrushKind::Terrain:
      case MapBrushKind::ClearHex: {
        // Each hex is painted once per visit, not once per sample.
        if (editor.last_painted == *hex) break;
        editor.last_painted = *hex;
        if (brush.kind == MapBrushKind::ClearHex) {
          editor_clear_hex(editor.document, hex->col, hex->row);
          editor.rerender_request = true;
        } else if (auto refused = editor_paint_terrain(editor.document, hex->col, hex->row, brush.terrain, brush.code)) {
          // A refused paint only sets the status; the map is not redrawn.
          editor.status = *refused;
        } else {
          editor.rerender_request = true;
        }
        break;
      }
      case MapBrushKind::Properties: break;
    }
  }
}

std::vector<std::pair<std::int64_t, std::int64_t>> editor_drag_samples(std::int32_t x0, std::int32_t y0,
                                                                       std::int32_t x1, std::int32_t y1) {
  const std::int64_t dx = std::int64_t{x1} - x0, dy = std::int64_t{y1} - y0;
  // A step longer than any window (a pointer report gone wild) is sampled no
  // finer than one across the largest window.
  const std::int64_t n = std::clamp<std::int64_t>(std::max(std::abs(dx), std::abs(dy)) / 6, 1, kMaxDragSamples);
  std::vector<std::pair<std::int64_t, std::int64_t>> samples;
  samples.reserve(static_cast<std::size_t>(n));
  // The start point is left out and the end point is always last. From (0, 0) to (20, 5), n is 3,
  // giving (6, 1), (13, 3) and (20, 5).
  for (std::int64_t k = 1; k <= n; ++k) samples.emplace_back(x0 + k * dx / n, y0 + k * dy / n);
  return samples;
}

void editor_map_scroll(ScenarioEditor& editor, std::int32_t dx, std::int32_t dy, std::int64_t width,
                       std::int64_t height) {
  editor.view_x = editor_clamp_view_x(editor, std::int64_t{editor.view_x} + dx, width);
  editor.view_y = editor_clamp_view_y(editor, std::int64_t{editor.view_y} + dy, height);
  editor.redraw_requested = true;
}

void editor_panel_scroll(ScenarioEditor& editor, std::int32_t rows) {
  const std::int64_t length = static_cast<std::int64_t>(editor_catalogue_list(editor).size());
  // The first row is capped at INT64_MAX / 2 before rows is added, so the sum cannot overflow.
  const std::int64_t next = static_cast<std::int64_t>(std::min<std::size_t>(editor.list_first, INT64_MAX / 2)) + rows;
  // The result lies between 0 and length − 1, and is 0 for an empty list.
  editor.list_first = static_cast<std::size_t>(std::clamp<std::int64_t>(next, 0, std::max<std::int64_t>(0, length - 1)));
}

namespace {

// The title and author are stored as 8-bit texts of at most 255 characters.
constexpr std::size_t kShortFieldLimit = 255;

// The string the focused field edits, or null for an unknown field.
std::string* field_text(ScenarioEditor& editor, std::uint8_t field) {
  switch (field) {
    case kFieldTitle: return &editor.document.scenario.title;
    case kFieldAuthor: return &editor_part(editor.document).author;
    case kFieldDescription: return &editor_part(editor.document).description;
    case kFieldSaveName: return &editor.save_name;
    case kFieldSearch: return &editor.search;
    default: return nullptr;
  }
}

// The start of the last UTF-8 character of a text (a byte that starts no
// valid character counts as one).
std::size_t last_character_start(std::string_view text) {
  // For "aé" (bytes a, C3, A9) this returns 1, so erasing from there removes both bytes of é.
  std::size_t at = 0, last = 0;
  while (at < text.size()) {
    last = at;
    const auto ch = decode_utf8(text, at);
    at += ch ? ch->len : 1;
  }
  return last;
}

}  // namespace

// Returns whether a field had focus and took the input. finish ends editing and records an undo
// step.
bool editor_text_input(ScenarioEditor& editor, std::string_view text, bool delete_last, bool finish) {
  if (editor.focus == kNoField) return false;
  if (finish) {
    editor.focus = kNoField;
    editor_commit_undo(editor);
    return true;
  }
  editor_part(editor.document);
  std::string* field = field_text(editor, editor.focus);
  if (!field) {
    editor.focus = kNoField;
    return false;
  }
  // The document's texts hold only what its file can: Latin-1 characters,
  // the title and author at most 255 of them.
  const bool stored = editor.focus <= kFieldDescription;
  const bool short_field = editor.focus <= kFieldAuthor;
  if (delete_last) {
    if (!field->empty()) field->erase(last_character_start(*field));
  } else {
    // Counted in characters, not bytes.
    std::size_t count = utf8_length(*field);
    for (std::size_t at = 0; at < text.size();) {
      const auto ch = decode_utf8(text, at);
      const std::size_t len = ch ? ch->len : 1;
      const char32_t cp = ch ? ch->cp : static_cast<unsigned char>(text[at]);
      const std::string_view piece = text.substr(at, len);
      at += len;
      // Bytes that start no valid character are dropped.
      if (!ch) continue;
      // Control characters are dropped: C0 codes, DEL and C1 codes.
      if (cp < 32 || (cp >= 127 && cp <= 159)) continue;
      if (stored && cp > 0xFF) continue;
      // Text past the 255th character is dropped entirely, not just that character.
      if (short_field && count >= kShortFieldLimit) break;
      field->append(piece);
      ++count;
    }
  }
  // A changed search shows its list from the top.
  if (editor.focus == kFieldSearch) editor.list_first = 0;
  return true;
}

bool editor_deferred_step(ScenarioEditor& editor) {
  const std::optional<bool> render = editor.rerender_request;
  const bool redraw = editor.redraw_requested;
  // Requests are cleared before rendering, so any request raised while rendering waits for the
  // next step.
  editor.rerender_request.reset();
  editor.redraw_requested = false;
  // The value held by rerender_request is the rebuild flag. A render also covers any pending
  // redraw, so true is returned.
  if (render) {
    editor_render_map(editor, *render);
    return true;
  }
  return redraw;
}

}  // namespace tolvaran
