#pragma once

// The scenario editor's state: the edited document with its history, the
// folders it works on, its File tab's lists, and the screen: the panel's
// choices, the rendered map and the pointer's drag state.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_document.h"
#include "editor/editor_save_set.h"
#include "formats/palette.h"
#include "formats/scenario.h"
#include "render/battlefield.h"
#include "render/canvas.h"
#include "render/game_folder.h"
#include "ui/bitmap_font.h"

namespace tolvaran {

// The panel's tabs.
enum EditorTab : std::uint8_t {
  kTabMap = 0,
  kTabUnits = 1,
  kTabGroups = 2,
  kTabScenario = 3,
  kTabFile = 4,
};

// The text boxes; kNoField when none has the focus.
enum EditorField : std::uint8_t {
  kFieldTitle = 0,
  kFieldAuthor = 1,
  kFieldDescription = 2,
  kFieldSaveName = 3,
  kFieldSearch = 4,
  kNoField = 255,
};

// The four palette indexes the panel is drawn with.
struct EditorColours {
  std::uint8_t paper = 1;      // panel, buttons, boxes without focus
  std::uint8_t ink = 1;        // outlines, the image's background
  std::uint8_t highlight = 1;  // chosen buttons and rows, the status strip
  std::uint8_t field = 1;      // the focused box, the unit picture box
};

// The hex side a side brush last set while dragging, and the state it gave.
struct EditorSideDrag {
  EditorHex hex;
  bool present = false;
  int direction = 0;
};

struct ScenarioEditor {
  // The third game's data folder (read only) and the user's scenarios
  // folder, where everything the editor writes goes.
  std::filesystem::path data_folder;
  std::filesystem::path scenarios_folder;

  EditorDocument document;
  EditorDocument snapshot;  // the document at the last undo step
  std::vector<EditorDocument> undo;
  std::vector<EditorDocument> redo;

  std::string save_name = "MYBATTLE";
  std::string status;
  std::optional<std::string> pending_package;  // waiting for its confirming click
  std::vector<std::string> map_files;
  std::vector<std::string> scenario_files;  // scenarios, then packages

  // Save ids: the run's counter (owned by the caller, one per run) and the
  // clock.
  std::shared_ptr<SaveIdCounter> save_ids = std::make_shared<SaveIdCounter>();
  SaveClock clock = [] { return std::chrono::system_clock::now(); };

  // What the screen is drawn with.
  Palette palette;
  EditorColours colours;
  BitmapFont font;
  std::vector<ScenarioUnit> catalogue;  // MainUnits.unt in file order
  EifNameIndex art_index;               // the data folder's art by internal name
  bool art_indexed = false;

  // The panel's choices.
  std::uint8_t tab = kTabFile;
  std::size_t brush = 1;
  std::uint8_t units_side = 1;  // 1 home, 0 visitor
  std::uint8_t type_filter_on = 0;
  std::uint8_t type_filter = 0;
  std::size_t list_first = 0;
  std::string search;
  std::optional<std::size_t> chosen_catalogue;
  std::optional<std::size_t> selected_unit;
  std::optional<std::uint16_t> selected_group;
  std::optional<std::size_t> pending_move_slot;
  std::optional<EditorHex> properties_hex;
  std::int32_t resize_width = 31, resize_height = 31;
  std::int32_t new_width = 31, new_height = 31;
  std::uint8_t focus = kNoField;

  // The map view.
  std::int32_t view_x = 0, view_y = 0;
  Canvas map_image{{0}, 1, 1};
  std::optional<Battlefield> battlefield;
  std::string battlefield_name;  // the battle file name its terrain was painted for
  std::uint64_t rendered_width = 0, rendered_height = 0;
  // What painting again only the changed part of the map keeps: the
  // terrain's draws (checked against the battlefield's map before use), the
  // sprites over the map image's terrain, and whether the image carries a
  // group's shading or target marks.
  std::shared_ptr<TerrainRepaint> terrain_repaint;
  // The terrain art the last repaint was made with, kept when the map is
  // built again whole so that the next repaint need not read it again.
  std::shared_ptr<const TerrainRepaintArt> terrain_art;
  std::vector<Sprite> scene_sprites;
  bool map_image_plain = false;
  bool redraw_requested = false;
  std::optional<bool> rerender_request;  // the rebuild flag of a pending render

  // Clicks and drags.
  std::optional<EditorHex> last_painted;
  std::optional<EditorSideDrag> side_drag;
  std::uint64_t window_width = 0, window_height = 0;
};

// Makes a new document the edited one: the history is emptied, the new
// document is the snapshot, the selection and the view start afresh, the map
// is drawn anew and the Scenario tab is shown.
void editor_install_document(ScenarioEditor& editor, EditorDocument document);

}  // namespace tolvaran
