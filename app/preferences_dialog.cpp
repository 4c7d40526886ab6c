/*
 * Turns clicks in the open preferences dialog into edits of its slider values and ticked list. On
 * OK it builds the preferences from the dialog, saves them, re-renders the battlefields when the
 * sparse-trees setting differs, and sets the sound volumes. A slider press returns at once; every
 * other click ends by composing the screen and asking for a redraw.
 */
#include "app/preferences_dialog.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "app/help.h"
#include "app/screen.h"
#include "app/settings.h"
#include "app/zoom_levels.h"

namespace tolvaran {

namespace {

// Erases every copy of the id, so an id pushed twice still comes off in one call.
void untick(OpenDialog& dialog, std::uint16_t id) {
  dialog.ticked.erase(std::remove(dialog.ticked.begin(), dialog.ticked.end(), id), dialog.ticked.end());
}

bool is_ticked(const OpenDialog& dialog, std::uint16_t id) {
  return std::find(dialog.ticked.begin(), dialog.ticked.end(), id) != dialog.ticked.end();
}

}  // namespace

void preferences_dialog_event(AppState& app, const DialogPointer& pointer) {
  if (!app.open_dialog) return;
  OpenDialog& dialog = *app.open_dialog;
  // A slider index past the dialog's sliders falls through to control handling; a valid press is
  // clamped to kMaxVolume and recorded as the slider being dragged.
  if (pointer.slider && pointer.slider->first < dialog.sliders.size()) {
    dialog.sliders[pointer.slider->first].value = std::min(pointer.slider->second, kMaxVolume);
    app.slider_drag_active = true;
    app.slider_index = pointer.slider->first;
    return;
  }
  if (pointer.inside && pointer.control) {
    const std::uint16_t id = *pointer.control;
    if (id == 1) {
      // The preferences are taken from the dialog before it is reset, because the reset destroys
      // the dialog that preferences_from_dialog reads and leaves `dialog` dangling.
      app.preferences = preferences_from_dialog(app.preferences, dialog);
      app.open_dialog.reset();
      apply_and_save_preferences(app);
    } else if (id == 2) {
      app.open_dialog.reset();
    } else if (id == 9) {
      open_help_contents(app);
    } else if (id == 254 || id == 255) {
      untick(dialog, 254);
      untick(dialog, 255);
      dialog.ticked.push_back(id);
    } else if (preferences_is_toggle(id)) {
      if (is_ticked(dialog, id)) {
        untick(dialog, id);
      } else {
        dialog.ticked.push_back(id);
      }
    }
  }
  compose_screen(app);
  app_request_redraw(app);
}

void apply_and_save_preferences(AppState& app) {
  if (auto saved = preferences_save(app.preferences, preferences_path(app.env)); !saved) {
    std::fputs(fmt::format("preferences: {}\n", saved.error()).c_str(), stderr);
  }
  // Each battlefield is compared with the new setting; only when at least one differs are all of
  // them updated and all three re-render flags raised.
  const std::uint8_t sparse = app.preferences.sparse_trees;
  const bool changed = std::any_of(app.battlefields.begin(), app.battlefields.end(),
                                   [&](const Battlefield& level) { return level.sparse_trees != sparse; });
  if (changed) {
    for (Battlefield& level : app.battlefields) level.sparse_trees = sparse;
    app.rerender = {true, true, true};
    render_zoom_level(app);
  }
  const Preferences& p = app.preferences;
  // Volumes scale to 0..1, e.g. half of kMaxVolume gives 0.5; a switched-off channel gets 0, and
  // ambient sounds share the effects volume.
  const float volume = static_cast<float>(p.volume) / kMaxVolume;
  const float music = static_cast<float>(p.music_volume) / kMaxVolume;
  app.services->sound_set_volumes(p.sounds ? volume : 0.0f, p.ambient_sounds ? volume : 0.0f,
                                  p.music ? music : 0.0f);
}

}  // namespace tolvaran
