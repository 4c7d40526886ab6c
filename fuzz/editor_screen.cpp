// Random clicks, drags, keys and typing on a headless scenario editor over
// the synthetic third game: after each, the document's scenario and map
// written and read back keep what the editor holds (its texts within the
// file's limits) and every index the screen keeps points into its list; at
// the end, the screen kept from drawing to drawing shows what a screen drawn
// afresh shows, pixel for pixel and control for control.
//
// An input is up to 16 operations of 4 bytes, enough to reach any tab's
// controls and use them. Each operation draws the whole screen, which under
// the sanitizers costs more than most operations: sequences this short let
// a run of a few seconds try thousands of them. The screen is drawn afresh
// once, at the end of the input: a new image of the window's size is a new
// mapping of memory under the address sanitizer, whose pages cost far more
// than drawing into the kept one.
//
// The upper bits of an operation's first byte let it do more at once: a
// click on the panel repeated up to 32 times (a map's size, a turn limit or
// a rout level stepped far), or a long text typed in pieces. Without them 16
// operations cannot reach maps beyond about 39 x 24 hexes (a click steps the
// new map's size by 2 or 1 from 11 x 10) or texts near the 255 characters
// of a title or an author. Long order lists stay out of reach: each order
// moves the Add buttons a row down, so that each takes an operation of its
// own after those that place a leader and pick its group. Seeds start with
// long texts in the Scenario tab's fields and on a map taller than the
// window; none starts on a large map, whose every operation costs many times
// a small one's: random inputs reach them through the repeated clicks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "editor/editor_click.h"
#include "editor/editor_map_view.h"
#include "editor/editor_panel.h"
#include "editor/editor_session.h"
#include "formats/editor_scenario.h"
#include "formats/map.h"
#include "formats/text.h"
#include "testkit/data_folder_builder.h"

namespace {

using namespace tolvaran;

constexpr std::int64_t kWidth = 640, kHeight = 480;
constexpr std::size_t kMostOperations = 16;
// Clicks right of this fall on the panel.
constexpr std::int32_t kPanelLeft = kWidth - 320;
// A long typed text: its three bytes ten times over in each piece (30 bytes,
// within one text event of the window), this many pieces: 260 copies, so
// that one character of the three that a field takes goes past the 255
// characters of a title.
constexpr int kLongTextPieces = 26;

// The synthetic game, written once for the whole run and only read.
const std::filesystem::path& game_folder() {
  static const testkit::TempFolder folder;
  static const bool written = [] {
    testkit::SyntheticFolderSpec spec;
    spec.terrain = testkit::TerrainArt::ThirdGame;
    spec.zoom_levels = {1};
    testkit::DataFolderBuilder files = testkit::synthetic_data_folder(spec);
    testkit::add_synthetic_editor_files(files);
    files.write_to(folder.path());
    return true;
  }();
  (void)written;
  return folder.path();
}

// An editor on a small new map, made once and copied for each input; its
// New map makes one of the same size unless the input steps it. Its
// scenarios folder lies under a file: saving is refused with a message and
// the game's folder stays as it was.
const ScenarioEditor& fresh_editor() {
  static const ScenarioEditor editor = [] {
    ScenarioEditor e = scenario_editor_new(game_folder(), game_folder() / "ILVRET.PAL" / "scenarios");
    editor_install_document(e, editor_new_document(map_new("FUZZ", 11, 10), "FUZZ.MAP"));
    e.new_width = 11;
    e.new_height = 10;
    // Drawn once more as a change of the map is: the terrain art of a
    // repaint is read here, once, and each copy's first repaint shares it.
    // The repaint itself (its draws change with the map) is not shared.
    editor_render_map(e, true);
    e.terrain_repaint.reset();
    return e;
  }();
  return editor;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void check_round_trip(const ScenarioEditor& editor) {
  const EditorDocument& doc = editor.document;
  // Texts the editor holds are what its file stores.
  check(utf8_length(doc.scenario.title) <= 255);
  check(!doc.scenario.editor || utf8_length(doc.scenario.editor->author) <= 255);
  const auto scenario = scenario_read_editor(scenario_write(doc.scenario));
  check(scenario.has_value());
  check(scenario->title == doc.scenario.title);
  check(scenario->units.size() == doc.scenario.units.size());
  for (std::size_t i = 0; i < doc.scenario.units.size(); ++i) {
    check(scenario->units[i].name == doc.scenario.units[i].name);
    check(scenario->units[i].hex == doc.scenario.units[i].hex);
    check(scenario->units[i].group == doc.scenario.units[i].group);
    check(scenario->units[i].facing == doc.scenario.units[i].facing);
  }
  check(scenario->home == doc.scenario.home);
  check(scenario->visitor == doc.scenario.visitor);
  check(scenario->editor.has_value() == doc.scenario.editor.has_value());
  if (doc.scenario.editor) {
    check(scenario->editor->author == doc.scenario.editor->author);
    check(scenario->editor->description == doc.scenario.editor->description);
    check(scenario->editor->groups == doc.scenario.editor->groups);
  }
  const auto bytes = map_write(doc.map);
  check(bytes.has_value());
  const auto map = map_read(*bytes);
  check(map.has_value());
  check(map->terrain == doc.map.terrain);
  check(map->feature_codes == doc.map.feature_codes);
  check(map->feature_starts == doc.map.feature_starts);
  check(!editor.selected_unit || *editor.selected_unit < doc.scenario.units.size());
}

// The screen kept from drawing to drawing against one drawn afresh, as the
// program draws it.
void check_screen(const EditorPanel& kept, const ScenarioEditor& editor) {
  const EditorPanel fresh = editor_build_panel(editor, kWidth, kHeight);
  check(kept.image == fresh.image);
  check(kept.controls == fresh.controls);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // One editor and one screen serve every input: the editor is assigned the
  // fresh one and the screen drawn into the same image, so that their
  // pixels are copied and filled in place rather than allocated afresh,
  // which under the address sanitizer costs far more than the operations.
  // The editor is set back at the end of the input rather than at its
  // start: each input then ends with as many allocations live as it found,
  // where one that ended with more would be run again by the leak check.
  static EditorPanel screen;
  static ScenarioEditor editor = fresh_editor();
  // The document the last round trip checked: an operation that left the
  // document and the selection as they were would check the same again.
  std::optional<EditorDocument> checked;
  std::optional<std::size_t> checked_selection;
  std::int32_t last_x = 0, last_y = 0;
  for (std::size_t at = 0; at + 4 <= size && at < 4 * kMostOperations; at += 4) {
    const std::uint8_t op = data[at] % 8;
    const int more = data[at] >> 3;
    const std::int32_t x = static_cast<std::int32_t>((data[at + 1] * kWidth) / 256);
    const std::int32_t y = static_cast<std::int32_t>((data[at + 2] * kHeight) / 256);
    const std::uint8_t c = data[at + 3];
    switch (op) {
      case 0:
      case 1: {
        // Leave and Play only tell the caller: the editor goes on here. A
        // click on the panel is repeated (a size stepped far): on the map it
        // would paint the same hex again.
        const int clicks = op == 1 && x >= kPanelLeft ? 1 + more : 1;
        for (int i = 0; i < clicks; ++i) {
          if (i > 0) editor_deferred_step(editor);
          (void)editor_click(editor, x, y, kWidth, kHeight);
        }
        last_x = x, last_y = y;
        break;
      }
      case 2: editor_pointer_moved(editor, last_x, last_y, x, y, kWidth, kHeight), last_x = x, last_y = y; break;
      case 3: editor_commit_undo(editor), editor.side_drag.reset(), editor.last_painted.reset(); break;
      case 4: {
        EditorKeyPress key;
        key.control = (c & 1) != 0;
        key.shift = (c & 2) != 0;
        key.name = static_cast<EditorKeyName>((c >> 2) % 7);
        key.text = std::string(1, "zyZY a\xC3"[(c >> 5) % 8]);
        editor_key(editor, key, kWidth, kHeight);
        break;
      }
      case 5: {
        // Typed as the window delivers it, a few characters at a time; a
        // long text in pieces of ten copies.
        const std::string three(reinterpret_cast<const char*>(data + at + 1), 3);
        const bool long_text = (more & 16) != 0;
        std::string text;
        for (int i = 0; i < (long_text ? 10 : 1); ++i) text += three;
        for (int i = 0; i < (long_text ? kLongTextPieces : 1); ++i) {
          editor_text_input(editor, text, (c & 1) != 0, false);
        }
        break;
      }
      case 6: editor_map_scroll(editor, x - 320, y - 240, kWidth, kHeight); break;
      case 7:
        editor_panel_scroll(editor, static_cast<std::int8_t>(c));
        editor.tab = static_cast<std::uint8_t>(c % 5);
        editor.brush = c % 17;
        break;
    }
    editor_deferred_step(editor);
    editor_build_panel_into(screen, editor, kWidth, kHeight);
    if (!checked || *checked != editor.document || checked_selection != editor.selected_unit) {
      check_round_trip(editor);
      checked = editor.document;
      checked_selection = editor.selected_unit;
    }
  }
  // Only a screen this input drew shows its editor.
  if (size >= 4) check_screen(screen, editor);
  editor = fresh_editor();
  return 0;
}
