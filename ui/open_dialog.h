#pragma once

// The one game dialog open at a time: which of the game's dialog templates
// it shows, what the program put into its controls, and what it is for.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "play/play_state.h"
#include "play/saved_game.h"

namespace tolvaran {

// What an open dialog is for, with the data its handler needs. The click
// dispatcher picks the handler by the alternative; the alternatives' order
// gives the purpose codes 0..10.
namespace dialog_purpose {
struct Momentum {  // MOMENTUMDLG
  bool operator==(const Momentum&) const = default;
};
struct BattleResult {  // the dialogs of the rules' results and questions
  DialogEvent event;
  bool operator==(const BattleResult&) const = default;
};
struct GroupCommandConfirm {
  bool operator==(const GroupCommandConfirm&) const = default;
};
struct LoadSave {  // LOADSAVEDLG
  bool save = false;
  std::vector<SaveListEntry> entries;
  bool operator==(const LoadSave&) const = default;
};
struct Preferences {
  bool operator==(const Preferences&) const = default;
};
struct MessageBox {
  bool operator==(const MessageBox&) const = default;
};
struct NetChat {
  bool operator==(const NetChat&) const = default;
};
struct Video {
  bool operator==(const Video&) const = default;
};
struct VariantFolder {  // VARIANTDLG listing a folder's other scenario files
  std::vector<std::string> files;
  bool operator==(const VariantFolder&) const = default;
};
struct VariantList {  // VARIANTDLG listing the variants: none for "Standard", then (file, title)
  std::vector<std::optional<std::pair<std::string, std::string>>> entries;
  bool operator==(const VariantList&) const = default;
};
struct Network {  // ENUMDIALOG, STARTSERVER, STARTCLIENT
  bool operator==(const Network&) const = default;
};
}  // namespace dialog_purpose

using DialogPurpose =
    std::variant<dialog_purpose::Momentum, dialog_purpose::BattleResult, dialog_purpose::GroupCommandConfirm,
                 dialog_purpose::LoadSave, dialog_purpose::Preferences, dialog_purpose::MessageBox,
                 dialog_purpose::NetChat, dialog_purpose::Video, dialog_purpose::VariantFolder,
                 dialog_purpose::VariantList, dialog_purpose::Network>;

// True when the purpose is the alternative P.
template <class P>
bool dialog_is(const DialogPurpose& purpose) {
  return std::holds_alternative<P>(purpose);
}

// What the open dialog's hit test found under the pointer at a click.
struct DialogPointer {
  bool inside = false;
  std::optional<std::uint16_t> control;  // the control under the pointer
  std::optional<std::size_t> list_row;   // the list box row under the pointer
  // A slider the press landed on (its index in `sliders`) and its new value.
  std::optional<std::pair<std::size_t, std::uint16_t>> slider;

  bool operator==(const DialogPointer&) const = default;
};

// A slider of a dialog: its top-left in dialog units within the client area
// and its value 0..10000.
struct DialogSlider {
  std::int32_t x = 0, y = 0;
  std::uint16_t value = 0;

  bool operator==(const DialogSlider&) const = default;
};

// The one game dialog open at a time: the game's own template of that name,
// drawn every frame, with what the program put into its controls.
struct OpenDialog {
  std::string resource;  // template name, e.g. "MESSAGEBOX"
  DialogPurpose purpose;
  // Text overrides by control id; id 0 replaces the caption.
  std::map<std::uint16_t, std::string> texts;
  std::vector<std::uint16_t> ticked;  // ticked check boxes and radio buttons
  std::vector<std::string> list_items;
  std::optional<std::uint64_t> list_selection;
  std::vector<DialogSlider> sliders;
  std::optional<std::uint16_t> focused_edit;  // the edit control that has the keyboard

  bool operator==(const OpenDialog&) const = default;
};

// The game's MESSAGEBOX with up to three lines on its controls 101, 102 and
// 103 (further lines are dropped); the other controls keep their texts.
OpenDialog message_box_dialog(const std::vector<std::string>& lines);

}  // namespace tolvaran
