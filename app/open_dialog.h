#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "play/saved_game.h"

namespace tolvaran {

// Why a game dialog is open; decides what its buttons do.
enum class DialogPurpose : std::uint8_t {
  MessageBox,
  Preferences,
  VariantFolder,
  VariantList,
  LoadSave,
  Other,
};

// A slider of a dialog: its position in dialog units and its value 0..10000.
struct DialogSlider {
  std::int32_t x = 0, y = 0;
  std::uint16_t value = 0;

  bool operator==(const DialogSlider&) const = default;
};

// What a LoadSave dialog is for: saving or loading, and the saves it lists
// (newest first), one per list row.
struct LoadSaveList {
  bool save_mode = false;
  std::vector<SaveListEntry> entries;

  bool operator==(const LoadSaveList&) const = default;
};

// What the open dialog's hit test found under the pointer at a click.
struct DialogPointer {
  bool inside = false;
  std::optional<std::uint16_t> control;  // the control under the pointer
  std::optional<std::size_t> list_row;   // the list box row under the pointer
  // A slider the press landed on (its index in `sliders`) and its new value.
  std::optional<std::pair<std::size_t, std::uint16_t>> slider;

  bool operator==(const DialogPointer&) const = default;
};

// The one game dialog open at a time: the game's own template of that name,
// drawn every frame, with what the program put into its controls.
struct OpenDialog {
  std::string resource;                           // template name, e.g. "MESSAGEBOX"
  DialogPurpose purpose = DialogPurpose::Other;
  std::map<std::uint16_t, std::string> texts;     // text overrides by control id
  std::vector<std::uint16_t> ticked;              // ticked check boxes and radio buttons
  std::vector<std::string> list_items;
  std::optional<std::size_t> list_selection;
  std::vector<DialogSlider> sliders;
  std::optional<std::uint16_t> focused_edit;
  std::optional<LoadSaveList> load_save;  // with purpose LoadSave

  bool operator==(const OpenDialog&) const = default;
};

}  // namespace tolvaran
