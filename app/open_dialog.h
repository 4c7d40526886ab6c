#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvaran {

// Why a game dialog is open; decides what its buttons do.
enum class DialogPurpose : std::uint8_t {
  MessageBox,
  Preferences,
  VariantFolder,
  VariantList,
  LoadSave,
  Network,  // the stage follows from the template (net_game.h)
  NetChat,
  Other,
};

// A slider of a dialog: its position in dialog units and its value 0..10000.
struct DialogSlider {
  std::int32_t x = 0, y = 0;
  std::uint16_t value = 0;

  bool operator==(const DialogSlider&) const = default;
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

  bool operator==(const OpenDialog&) const = default;
};

}  // namespace tolvaran
