#pragma once

// The game's PREFERENCES dialog: what its clicks do, and applying and saving
// the confirmed preferences.

#include "app/app_state.h"

namespace tolvaran {

// A click while PREFERENCES is open, as the dialog's hit test saw it: a
// slider press stores the value and starts the drag; OK (1) takes the
// dialog's preferences, closes it and applies them; cancel (2) closes; help
// (9) opens the help contents; the radio pair 254/255 ticks the one clicked;
// a check box toggles.
void preferences_dialog_event(AppState& app, const DialogPointer& pointer);

// Writes preferences.txt (a failure is printed as "preferences: {}" and the
// preferences still apply), re-renders the three zoom levels when the
// sparse-trees setting changed, and sets the sound volumes. The running
// battle's rules stay as they were when it began: the Triarii preference
// applies from the next battle.
void apply_and_save_preferences(AppState& app);

}  // namespace tolvaran
