#pragma once

// Saving and loading the running battle, the autosave, and the game's load
// and save dialog (LOADSAVEDLG): what its clicks do to the application.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "play/saved_game.h"
#include "app/app_state.h"

namespace tolvaran {

// The save of the running battle, or none without a battle.
std::optional<SaveGame> build_save_record(const AppState& app, std::string description);

// "{title}; Turn #{turn + 1}; {active leader's name}"; empty without a battle.
std::string default_save_description(const AppState& app);

// The autosave of the after-command pass: "Autosave.sav" with the
// description "Autosaved Game: {}"; a failure is printed as "autosave: {}".
// The remembered save of the battle is not changed.
void write_autosave(AppState& app);

// Saves (save_mode) or loads under a typed name. A name that is blank after
// trimming does nothing, and the dialog stays open. A name that is no plain
// file name is refused on the status line and standard error. Saving prints
// "saved {path}" or "save: {error}"; loading prints "load {path}: {error}"
// and, on any failure, leaves the running battle, the campaign and the
// pending options as they were.
void save_or_load_game(AppState& app, bool save_mode, std::string_view name, std::string_view description);

// Opens LOADSAVEDLG in save or load mode (save mode needs a battle) listing
// the saves folder.
void open_load_save_dialog(AppState& app, bool save_mode);

// The save command of the game menu: saves again under the remembered name
// when there is one and a battle runs, else opens the save dialog.
void menu_save_game(AppState& app);

// Control ids of LOADSAVEDLG.
inline constexpr std::uint16_t kLoadSaveCaption = 0;
inline constexpr std::uint16_t kLoadSaveOk = 1;
inline constexpr std::uint16_t kLoadSaveCancel = 2;
inline constexpr std::uint16_t kLoadSaveDescription = 10;
inline constexpr std::uint16_t kLoadSaveList = 11;
inline constexpr std::uint16_t kLoadSaveName = 12;
inline constexpr std::uint16_t kLoadSaveDelete = 13;

// LOADSAVEDLG's OK, clicked or by Enter: saves or loads (as
// save_or_load_game) with its name and description fields.
void load_save_dialog_confirm(AppState& app);

// A click while LOADSAVEDLG is open, as the dialog's hit test saw it.
void load_save_dialog_event(AppState& app, const DialogPointer& pointer);

}  // namespace tolvaran
