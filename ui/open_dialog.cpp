/*
 * Builds the MESSAGEBOX dialog and puts at most three of the given lines into controls 101 to 103
 * as text overrides.
 */
#include "ui/open_dialog.h"

namespace tolvaran {

OpenDialog message_box_dialog(const std::vector<std::string>& lines) {
  OpenDialog dialog;
  dialog.resource = "MESSAGEBOX";
  dialog.purpose = dialog_purpose::MessageBox{};
  for (std::size_t i = 0; i < lines.size() && i < 3; ++i) {
    dialog.texts[static_cast<std::uint16_t>(101 + i)] = lines[i];
  }
  return dialog;
}

}  // namespace tolvaran
