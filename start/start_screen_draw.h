#pragma once

// Drawing the imported game's four start screens into 8-bit canvases in the
// game's palette, and fitting the current one into the window: pictures
// smaller than the title picture stand framed over a dimmed copy of it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/dialog_template.h"
#include "render/canvas.h"
#include "app/app_state.h"
#include "app/start_screen_flow.h"
#include "app/start_screens.h"

namespace tolvaran {

// A rectangle in dialog units, or in pixels.
struct StartRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;

  bool operator==(const StartRect&) const = default;
};

// Dialog units to pixels: x and width by 7/4, y and height by 13/8.
StartRect start_pixel_rect(StartRect units);
// Whether the point lies in the rectangle, right and bottom edges excluded.
bool start_rect_contains(StartRect r, std::int32_t x, std::int32_t y);

// The k-th (0..3) of the program's own buttons on the title picture, in
// dialog units: under the template's column of buttons when it is narrower
// than 140 units, else in the top-left corner.
StartRect start_extra_button_rect(const std::optional<DialogTemplate>& startgame, std::size_t k);
// Their labels: "Content Manager", "Settings", "All Battles", "Scenario Editor".
std::string_view start_extra_button_label(std::size_t k);

// One push button in dialog units with its text ("&" removed).
void draw_start_button(const StartScreens& s, Canvas& canvas, StartRect units, std::string_view text);

// A one-pixel outline, clipped to the canvas.
void frame_rect_outline_colour(Canvas& canvas, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                               std::uint8_t colour);

// The dimmed, framed backdrop of a W x H window with room for a centred
// w x h picture.
Canvas start_screen_picture(const StartScreens& s, std::int64_t width, std::int64_t height, std::int64_t inner_width,
                            std::int64_t inner_height);

// The picture of the current state.
Canvas build_start_state(const StartScreens& s);

// The state's picture fitted to a window: the canvas, the display scale and
// where the state's picture lies in the canvas.
struct StartFit {
  Canvas canvas;
  float scale = 1;
  std::int32_t origin_x = 0, origin_y = 0;
};
// Without a window size the picture's own size is taken. The background is
// kept in the screens for the next fitting of the same sizes.
StartFit fit_start_screen(StartScreens& s, std::optional<WindowSize> window);

// The fitted picture of the application's start screens (none without
// them); stores the display scale and the picture's origin.
std::optional<Canvas> render_start_screen_fitted(AppState& app);

// Renders the fitted picture and makes it the one picture shown.
void show_start_screen(AppState& app);

}  // namespace tolvaran
