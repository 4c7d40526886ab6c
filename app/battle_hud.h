#pragma once

// The battle view's HUD as the application shows it: the picture composed
// from the application state, the HUD's share of a click (its windows, the
// toolbar, the status bar and the overview map), and the windows that open
// when the battle's results are in.

#include <array>
#include <cstdint>
#include <string>

#include "render/canvas.h"
#include "ui/hud_windows.h"
#include "app/app_state.h"
#include "app/camera.h"

namespace tolvaran {

// The three status texts: the hovered toolbar button's hint (else the
// battle's status line), "Turn {}" and the zoom label.
std::array<std::string, 3> battle_status_texts(const AppState& app);

// The end-of-game window's army and result while it is open; victory 2
// (no window) otherwise.
EndOfBattleOutcome battle_outcome_shown(const AppState& app);

// The HUD picture of the battle view for a W x H overlay.
Canvas compose_battle_hud(const AppState& app, std::uint32_t width, std::uint32_t height);
// The same picture, painted again only when what it shows has changed since
// the last call (the application's HUD picture cache).
const Canvas& battle_hud_picture(const AppState& app, std::uint32_t width, std::uint32_t height);

// The HUD's share of a click at an overlay point of the battle view: its
// open windows, the toolbar, the status bar and the overview map. True when
// the click stops there (the battlefield does not get it).
bool battle_hud_click(AppState& app, ImagePoint point);

// Whether the combat results and game overview windows can be shown: the
// HUD that draws them and takes their clicks exists.
bool hud_windows_shown(const AppState& app);

}  // namespace tolvaran
