#pragma once

// The keys of an open game dialog with an edit field in focus: typed text,
// Backspace, Tab to the next edit field, Enter to confirm and Escape to
// close. While such a dialog is open, every key belongs to it.

#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/window_events.h"

namespace tolvaran {

// True when the open dialog took the key: a named key, or a key's text.
bool dialog_key_event(AppState& app, std::optional<NamedKey> named, std::optional<std::string_view> text);

// The open dialog's confirmation (Enter): a LoadSave dialog saves or loads
// with its name and description fields; any other dialog closes.
void dialog_apply_enter(AppState& app);

// Whether an edit field takes a typed character: never the control
// characters U+0000-U+001F and U+007F-U+009F; a restricted field (the save
// name, which becomes a file name) only digits, ASCII letters, the blank, "-"
// and "_".
bool text_input_char_allowed(bool restricted, char32_t c);


}  // namespace tolvaran
