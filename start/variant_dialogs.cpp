/*
 * Opens and answers one dialog resource used two ways: listing the data folder's scenario files,
 * or a battle's variants after a standard row. The dialog's purpose carries what each row stands
 * for, so a confirmed row index maps back through it to a file name or an optional variant. A
 * click selects or confirms; confirming closes the dialog, loads the scenario into the start
 * screens and shows them again.
 */
#include "start/variant_dialogs.h"

#include <algorithm>
#include <system_error>

#include "formats/folder.h"
#include "formats/scenario.h"
#include "render/game_folder.h"
#include "app/battle_start.h"
#include "app/game_files.h"
#include "app/screen.h"
#include "start/battle_list.h"
#include "start/start_screen_draw.h"

namespace tolvaran {

namespace {

// Control id of the dialog's list; only its clicks carry the row that was hit.
constexpr std::uint16_t kVariantList = 101;

OpenDialog variant_dialog(std::vector<std::string> rows, DialogPurpose purpose) {
  OpenDialog dialog;
  dialog.resource = "VARIANTDLG";
  dialog.purpose = std::move(purpose);
  dialog.list_items = std::move(rows);
  dialog.list_selection = 0;
  return dialog;
}

void show(AppState& app, OpenDialog dialog) {
  app.open_dialog = std::move(dialog);
  compose_screen(app);
  app_request_redraw(app);
}

std::string side_name(const StartScreens& s, std::uint8_t nation) {
  return nation < s.nation_names.size() ? s.nation_names[nation] : std::string();
}

void confirm(AppState& app, std::size_t row) {
  if (!app.open_dialog) return;
  // Copied before the dialog is reset below, so that folder and list still point at live data once
  // app.open_dialog is empty.
  const DialogPurpose purpose = app.open_dialog->purpose;
  if (const auto* folder = std::get_if<dialog_purpose::VariantFolder>(&purpose)) {
    // A row past the end is ignored and the dialog stays open.
    if (row >= folder->files.size()) return;
    app.open_dialog.reset();
    if (!app.start_screens) return;
    if (load_scenario_from_folder(*app.start_screens, app.data_dir, user_scenarios_dir(app.env), folder->files[row])) {
      show_start_screen(app);
    }
  } else if (const auto* list = std::get_if<dialog_purpose::VariantList>(&purpose)) {
    if (row >= list->entries.size()) return;
    app.open_dialog.reset();
    if (!app.start_screens) return;
    StartScreens& s = *app.start_screens;
    // An empty entry is the standard row: it loads nothing and only moves the screens on when they
    // are in state 1 with 1 selected, as a loaded file would.
    if (const auto& entry = list->entries[row]) {
      load_scenario_from_folder(s, app.data_dir, user_scenarios_dir(app.env), entry->first);
    } else if (s.state == 1 && s.selected == 1) {
      s.state = 2;
      s.computer = {0, 1};
      s.selected = s.row;
    }
    show_start_screen(app);
  }
}

}  // namespace

std::vector<std::string> read_variant_folder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return names;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    if (auto name = user_scenario_entry(folder, *it)) names.push_back(std::move(*name));
  }
  std::stable_sort(names.begin(), names.end());
  return names;
}

bool load_scenario_from_folder(StartScreens& s, const std::filesystem::path& data_dir,
                               const std::filesystem::path& user_scenarios, const std::string& name) {
  auto path = find_file_ignore_case(data_dir, name);
  // The data folder is searched first; the user's folder only when its path is not empty.
  if (!path && !user_scenarios.empty()) path = find_file_ignore_case(user_scenarios, name);
  if (!path) return false;
  const auto bytes = read_regular_file(*path, kBattleFileLimit);
  if (!bytes) return false;
  const auto scenario = scenario_read(*bytes);
  if (!scenario) return false;
  s.side_names.emplace_back(side_name(s, scenario->home.nation), side_name(s, scenario->visitor.nation));
  // The visitor's level goes in the high 16 bits, the home's in the low: visitor 3 and home 5 give
  // 0x00030005.
  s.rout_levels.push_back(std::uint32_t{scenario->visitor.rout_level} << 16 | scenario->home.rout_level);
  s.files.push_back(name);
  s.state = 2;
  s.computer = {0, 1};
  // Selects the file just appended: with two files before, selected becomes 2.
  s.selected = s.files.size() - 1;
  return true;
}

void open_variant_folder_dialog(AppState& app) {
  std::vector<std::string> files = read_variant_folder(app.data_dir);
  if (files.empty()) return;
  // The names are needed twice, as the visible rows and in the purpose that confirm reads.
  std::vector<std::string> rows = files;
  show(app, variant_dialog(std::move(rows), dialog_purpose::VariantFolder{std::move(files)}));
}

void open_variant_list_dialog(AppState& app, const std::vector<std::pair<std::string, std::string>>& variants) {
  std::string standard = "Standard";
  if (const ExeResources* resources = current_game_executable(app).resources.get()) {
    if (auto text = pe_string(*resources, 47)) standard = std::move(*text);
  }
  std::vector<std::string> rows{standard};
  dialog_purpose::VariantList purpose;
  // Row 0 is the standard row with no entry, so row i + 1 matches variants[i].
  purpose.entries.push_back(std::nullopt);
  for (const auto& v : variants) {
    rows.push_back(v.second);
    purpose.entries.emplace_back(v);
  }
  show(app, variant_dialog(std::move(rows), std::move(purpose)));
}

void variant_dialog_click(AppState& app, const DialogPointer& pointer) {
  if (!app.open_dialog || !pointer.control) return;
  switch (*pointer.control) {
    case kVariantList: {
      if (!pointer.list_row) return;
      const std::size_t row = *pointer.list_row;
      // A click on the selected row confirms it; any other row only becomes the selection. From
      // selection 0, clicking row 2 selects it, and clicking row 2 again confirms it.
      if (app.open_dialog->list_selection == std::optional<std::uint64_t>(row)) {
        confirm(app, row);
      } else {
        app.open_dialog->list_selection = row;
      }
      return;
    }
    case 1:
      // Confirms the current selection; with none, the click does nothing.
      if (app.open_dialog->list_selection) confirm(app, static_cast<std::size_t>(*app.open_dialog->list_selection));
      return;
    // Closes the dialog without loading anything.
    case 2: app.open_dialog.reset(); return;
    default: return;
  }
}

}  // namespace tolvaran
