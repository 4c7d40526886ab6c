/*
 * Maps window pixels to image pixels and to the current zoom level's canvas, and moves the view
 * over that canvas. The view centre is held in canvas pixels of the current level: scroll_view and
 * set_zoom_level change it, then compose the screen and request a redraw. clamp_view_centre is
 * applied each time the centre is used, so a stored centre may lie outside the canvas. layer_view
 * turns the clamped centre and the window size into the frame's top-left origin; overlay_view
 * gives the overlay the same display scale and sets no origin.
 */
#include "app/camera.h"

#include <cmath>
#include <limits>

#include "app/screen.h"
#include "app/zoom_levels.h"

namespace tolvaran {

namespace {

// Hex width and height of the three zoom levels.
constexpr float kHexWidth[3] = {130, 66, 34};
// set_zoom_level multiplies the centre by the ratio of these sizes: going from level 0 to level 1
// scales x by 66/130, so a centre x of 650 becomes 330.
constexpr float kHexHeight[3] = {64, 32, 16};

// Null when the zoom level has no canvas; callers then leave the centre or the view size
// unchanged.
const Canvas* current_canvas(const AppState& app) {
  if (app.zoom_level >= app.canvases.size()) return nullptr;
  return &app.canvases[app.zoom_level];
}

// Keeps a centre coordinate at least half a view from each canvas edge. Example: half 100 on a
// canvas of 1000 moves c = 50 to 100; half 200 on a canvas of 300 gives 150, the canvas middle.
float clamp_axis(float c, float half, float size) {
  if (2 * half >= size) return size / 2;
  return std::clamp(c, half, size - half);
}

}  // namespace

float base_scale_from_factor(double factor) {
  if (std::isnan(factor)) return 1;
  return static_cast<float>(std::max(std::round(factor), 1.0));
}

WindowSize window_inner_size(const AppState& app) {
  if (!app.presenter) return {1, 1};
  WindowSize size = app.presenter->inner_size();
  return {std::max<std::uint32_t>(size.width, 1), std::max<std::uint32_t>(size.height, 1)};
}

// Rounds up so a part-covered image pixel at the edge counts: 1001 window pixels at scale 2 give
// 501. The clamp keeps the result between 1 and 1e9 so it fits the unsigned side.
ViewSize view_size_for(WindowSize window, float scale) {
  auto side = [&](std::uint32_t pixels) {
    const double v = std::ceil(pixels / static_cast<double>(scale));
    return static_cast<std::uint32_t>(std::clamp(v, 1.0, 1e9));
  };
  return {side(window.width), side(window.height)};
}

ViewSize view_size_in_pixels(const AppState& app) { return view_size_for(window_inner_size(app), app.display_scale); }

ImagePoint image_point(const AppState& app, WindowPoint point) {
  return {saturating_i32(point.x / app.display_scale), saturating_i32(point.y / app.display_scale)};
}

ViewCentre clamp_view_centre(const AppState& app, ViewCentre centre) {
  const Canvas* canvas = current_canvas(app);
  if (canvas == nullptr) return centre;
  // Half the view's width and height in canvas pixels; without a presenter these match a 1 x 1
  // window.
  float hw = 0.5f / app.display_scale, hh = 0.5f / app.display_scale;
  if (app.presenter) {
    const WindowSize size = window_inner_size(app);
    hw = static_cast<float>(size.width) * 0.5f / app.display_scale;
    hh = static_cast<float>(size.height) * 0.5f / app.display_scale;
  }
  return {clamp_axis(centre.x, hw, static_cast<float>(canvas->width)),
          clamp_axis(centre.y, hh, static_cast<float>(canvas->height))};
}

void scroll_view(AppState& app, float dx, float dy) {
  if (app.start_screens) return;
  // NaN deltas become 0 so the centre cannot turn NaN; deltas are window pixels, so 32 at scale 2
  // move the centre 16 canvas pixels.
  if (std::isnan(dx)) dx = 0;
  if (std::isnan(dy)) dy = 0;
  app.view_centre = clamp_view_centre(
      app, {app.view_centre.x + dx / app.display_scale, app.view_centre.y + dy / app.display_scale});
  compose_screen(app);
  app_request_redraw(app);
}

void set_zoom_level(AppState& app, std::uint8_t level) {
  // A current level above 2 is refused too, since its hex sizes would be read past the tables.
  if (level > 2 || level >= app.canvases.size() || app.zoom_level > 2) return;
  build_deferred_zoom_levels(app);
  // Checked only after build_deferred_zoom_levels has run.
  if (app.levels_left_out[level]) return;
  // The centre is rescaled before zoom_level changes, because the ratio reads the old level's hex
  // size.
  app.view_centre.x *= kHexWidth[level] / kHexWidth[app.zoom_level];
  app.view_centre.y *= kHexHeight[level] / kHexHeight[app.zoom_level];
  app.zoom_level = level;
  render_zoom_level(app);
  update_window_title(app);
  compose_screen(app);
  app_request_redraw(app);
}

ViewUniform layer_view(const AppState& app) {
  const WindowSize window = window_inner_size(app);
  const ViewCentre c = clamp_view_centre(app, app.view_centre);
  const float s = app.display_scale;
  ViewUniform view;
  // The origin is the centre minus half the window in canvas pixels: a centre x of 400 with a
  // 600-pixel window at scale 2 gives 250.
  view.origin_x = c.x - static_cast<float>(window.width) * 0.5f / s;
  view.origin_y = c.y - static_cast<float>(window.height) * 0.5f / s;
  if (const Canvas* canvas = current_canvas(app)) {
    view.size_x = static_cast<float>(canvas->width);
    view.size_y = static_cast<float>(canvas->height);
  }
  view.scale = s;
  view.overlay = 0;
  // The tile origin is set only when the level's tile has pixels; otherwise it keeps its default.
  if (app.zoom_level < app.level_tiles.size()) {
    const TileDescriptor& tile = app.level_tiles[app.zoom_level];
    if (tile.pixels) {
      view.tile_origin_x = static_cast<float>(tile.origin_x);
      view.tile_origin_y = static_cast<float>(tile.origin_y);
    }
  }
  return view;
}

ViewUniform overlay_view(const AppState& app) {
  ViewUniform view;
  if (app.overlay_size) {
    view.size_x = static_cast<float>(app.overlay_size->width);
    view.size_y = static_cast<float>(app.overlay_size->height);
  }
  view.scale = app.display_scale;
  view.overlay = 1;
  return view;
}

}  // namespace tolvaran
