#pragma once

// Variant scenarios on the start screens: the game's "VARIANTDLG" listing
// the variants of the chosen battle or the data folder's other scenario
// files, and loading a chosen scenario file into the start screens.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/start_screens.h"
#include "ui/open_dialog.h"

namespace tolvaran {

// The folder's scenario files that are not the games' own, sorted by name.
std::vector<std::string> read_variant_folder(const std::filesystem::path& folder);

// Loads a scenario file (by name, matched against the entries of the data
// folder, else of the user's scenarios folder) into the screens: its sides,
// rout levels and file are appended and the sides screen shows it. False,
// and nothing changed, when it cannot be found, read or parsed.
bool load_scenario_from_folder(StartScreens& s, const std::filesystem::path& data_dir,
                               const std::filesystem::path& user_scenarios, const std::string& name);

// The dialog of the data folder's other scenario files; nothing when there
// are none.
void open_variant_folder_dialog(AppState& app);
// The dialog of a battle's variants, "Standard" (string 47) first.
void open_variant_list_dialog(AppState& app, const std::vector<std::pair<std::string, std::string>>& variants);

// A click in one of the two dialogs, with what the hit test found.
void variant_dialog_click(AppState& app, const DialogPointer& pointer);

}  // namespace tolvaran
