#pragma once

// The battle view's zoom levels: re-rendering the current level, turning the
// battlefield about, and the overview window's model.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/battlefield.h"
#include "ui/hud_draw.h"
#include "app/app_state.h"
#include "app/presenter.h"

namespace tolvaran {

// One background tile per battlefield, in level order.
std::vector<TileDescriptor> collect_tile_descriptors(std::span<const Battlefield> battlefields);

// Re-renders the current level when it is flagged: the battle's units,
// debris and activation flags over the level's battlefield, written into the
// level's picture and GPU layer. Nothing without a battle.
void render_zoom_level(AppState& app);

// Flags every level for re-rendering, renders the current one and shows it:
// window title, overlay and a redraw.
void show_new_levels(AppState& app);

// Builds the zoom levels of the battle that were left for later, exactly as
// they would have been built at once, and gives them their GPU layers; they
// are re-rendered from the battle when shown. The battle goes on without a
// level it cannot have (AppState::levels_left_out): a failure to build them
// is printed as "zoom levels: {}" and leaves them all out, a level too large
// for the GPU is printed as "zoom level {key}: {}; ..." and left out alone.
void build_deferred_zoom_levels(AppState& app);

// Turns the battlefield by 180 degrees: the three levels are built again
// turned (or back), the debris, animations and running mounts turned with
// them and the view centre mirrored so that the same part of the field stays
// in view. A failure is printed as "reverse view: {}" and changes nothing.
void flip_battlefield(AppState& app);

// Markers of the units on the map (in play or routed): 249 for side 0's
// army, 252 for the other.
std::vector<OverviewMarker> overview_unit_markers(std::span<const Unit> units, const Battlefield& level,
                                                  std::uint8_t own_nation);

// The overview window's model; none without a battle, with the overview
// switched off, or for a battle that is not one of the first game's.
std::optional<OverviewModel> overview_model(const AppState& app);

}  // namespace tolvaran
