/*
 * Routes keys to an open dialog that has a focused edit field. dialog_key_event handles named keys
 * first: Enter confirms through dialog_apply_enter, Tab moves the focus along the template's edit
 * controls, Backspace removes the last UTF-8 character and Escape closes. Any other key's text is
 * appended to the focused field, filtered character by character with text_input_char_allowed.
 * Every change recomposes the screen and requests a redraw. The Tab order is read from the current
 * game executable's dialog template on each press.
 */
#include "app/dialog_keys.h"

#include <algorithm>

#include "formats/dialog_template.h"
#include "formats/text.h"
#include "app/game_files.h"
#include "app/net_game.h"
#include "app/saved_games.h"
#include "app/screen.h"

namespace tolvaran {

namespace {

// Compose first, then ask the window to redraw; every key that changes the dialog ends here.
void redraw(AppState& app) {
  compose_screen(app);
  app_request_redraw(app);
}

// The template's edit controls in template order: the Tab order.
std::vector<std::uint16_t> edit_controls(AppState& app, const OpenDialog& dialog) {
  std::vector<std::uint16_t> ids;
  const ExeResources* resources = current_game_executable(app).resources.get();
  // Without the executable's resources or this template there are no ids, and Tab then leaves the
  // focus where it is.
  if (!resources) return ids;
  const auto layout = pe_dialog_template(*resources, dialog.resource);
  if (!layout) return ids;
  for (const DialogItem& item : layout->items) {
    // 0x81 is the predefined Edit class atom of Windows dialog templates, so only edit controls
    // take part in the Tab order.
    if (item.class_name.as_id() == std::uint16_t{0x81}) ids.push_back(item.id);
  }
  return ids;
}

void next_edit_field(AppState& app, OpenDialog& dialog) {
  const std::vector<std::uint16_t> ids = edit_controls(app, dialog);
  // Callers reach this only with a focused edit, which dialog_key_event checks. A focused id that
  // is not among the template's edit controls changes nothing.
  const auto at = std::find(ids.begin(), ids.end(), *dialog.focused_edit);
  if (at == ids.end()) return;
  // Wraps from the last edit control back to the first: with ids {12, 13}, focus 12 goes to 13 and
  // 13 goes back to 12.
  dialog.focused_edit = std::next(at) == ids.end() ? ids.front() : *std::next(at);
}

void remove_last_character(OpenDialog& dialog) {
  const auto it = dialog.texts.find(*dialog.focused_edit);
  // Having no text entry, or an empty one, for the focused field removes nothing.
  if (it == dialog.texts.end() || it->second.empty()) return;
  std::string& text = it->second;
  // Step back over UTF-8 continuation bytes to the start of the last character.
  std::size_t at = text.size() - 1;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80 && text.size() - at < 4) --at;
  // If the bytes from `at` do not decode as one character ending exactly at the end, only the last
  // byte is dropped. For "aé" (61 C3 A9), `at` steps from 2 back to 1, decodes a 2-byte character
  // ending at 3, and resize(1) leaves "a".
  if (const auto ch = decode_utf8(text, at); !ch || at + ch->len != text.size()) at = text.size() - 1;
  text.resize(at);
}

void type_text(OpenDialog& dialog, std::string_view text) {
  // Only control 12 of a LoadSave dialog is restricted to the file-name character set.
  const bool restricted = dialog_is<dialog_purpose::LoadSave>(dialog.purpose) && *dialog.focused_edit == 12;
  // operator[] creates an empty text for a focused field that has none yet.
  std::string& field = dialog.texts[*dialog.focused_edit];
  std::size_t at = 0;
  while (at < text.size()) {
    const auto ch = decode_utf8(text, at);
    if (!ch) {  // not UTF-8: the byte is skipped
      ++at;
      continue;
    }
    // A refused character is dropped on its own; the rest of the text is still typed. The
    // character's original bytes are appended as given.
    if (text_input_char_allowed(restricted, ch->cp)) field.append(text.substr(at, ch->len));
    at += ch->len;
  }
}

}  // namespace

bool text_input_char_allowed(bool restricted, char32_t c) {
  // Refuses the C0 controls, DEL and the C1 controls in every field.
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return false;
  if (!restricted) return true;
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == '-' ||
         c == '_';
}

bool dialog_key_event(AppState& app, std::optional<NamedKey> named, std::optional<std::string_view> text) {
  // Returning false lets the key go elsewhere when no dialog, or no edit field, has the focus.
  if (!app.open_dialog || !app.open_dialog->focused_edit) return false;
  OpenDialog& dialog = *app.open_dialog;
  if (named) {
    switch (*named) {
      case NamedKey::Enter: dialog_apply_enter(app); return true;
      case NamedKey::Tab: next_edit_field(app, dialog); redraw(app); return true;
      case NamedKey::Backspace: remove_last_character(dialog); redraw(app); return true;
      case NamedKey::Escape: app.open_dialog.reset(); redraw(app); return true;
      // Space can arrive as a named key without text; it becomes a blank and falls through to
      // typing.
      case NamedKey::Space: text = " "; break;
      default: break;
    }
  }
  // A named key that has no text, such as an arrow, is still taken by the dialog.
  if (!text) return true;
  type_text(dialog, *text);
  redraw(app);
  return true;
}

void dialog_apply_enter(AppState& app) {
  if (!app.open_dialog) return;
  const OpenDialog& dialog = *app.open_dialog;
  if (dialog_is<dialog_purpose::LoadSave>(dialog.purpose)) {
    load_save_dialog_confirm(app);
  } else if (dialog_is<dialog_purpose::Network>(dialog.purpose)) {
    // A copy: hosting or joining replaces the dialog.
    const OpenDialog network = dialog;
    // When network_dialog_stage gives no stage, nothing is done and the dialog stays open.
    if (const auto stage = network_dialog_stage(network)) net_host_or_join(app, *stage, network);
  } else if (dialog_is<dialog_purpose::NetChat>(dialog.purpose)) {
    net_chat_confirm(app);
  } else {
    // Enter closes any other dialog without further action.
    app.open_dialog.reset();
  }
  redraw(app);
}

}  // namespace tolvaran
