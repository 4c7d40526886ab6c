#pragma once

// The camera and the mapping between window pixels and image pixels.

#include <cstdint>

#include "render/geometry.h"
#include "app/app_state.h"

namespace tolvaran {


// The base scale of a window scale factor: rounded half away from zero, at
// least 1.
float base_scale_from_factor(double factor);

// The window's inner size, or 1 x 1 before the window exists.
WindowSize window_inner_size(const AppState& app);

struct ViewSize {
  std::uint32_t width = 1, height = 1;

  bool operator==(const ViewSize&) const = default;
};

// The window size divided by the display scale, rounded up.
ViewSize view_size_in_pixels(const AppState& app);
ViewSize view_size_for(WindowSize window, float scale);

// A window point as an integer image point.
struct ImagePoint {
  std::int32_t x = 0, y = 0;

  bool operator==(const ImagePoint&) const = default;
};
ImagePoint image_point(const AppState& app, WindowPoint point);

// The centre kept inside the current level's canvas: a view wider (taller)
// than the canvas is centred on it.
ViewCentre clamp_view_centre(const AppState& app, ViewCentre centre);

// Scrolls by window pixels; nothing while the start screens are shown.
void scroll_view(AppState& app, float dx, float dy);

// Switches to a zoom level that has a canvas, keeping the battlefield point in
// the middle of the view.
void set_zoom_level(AppState& app, std::uint8_t level);

// The view uniforms of the current level and of the overlay for a frame.
ViewUniform layer_view(const AppState& app);
ViewUniform overlay_view(const AppState& app);

}  // namespace tolvaran
