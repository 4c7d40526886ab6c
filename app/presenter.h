#pragma once

// What the application needs of the window and the GPU, so that everything
// above it runs headless: viewer/platform/ implements it with a window and
// OpenGL, tests with a recording fake.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "formats/cursor_resource.h"
#include "formats/palette.h"
#include "render/canvas.h"

namespace tolvaran {

// One zoom level's background tile: the pixels (absent without a tile), its
// size, and the battlefield pixel where the tiling starts.
struct TileDescriptor {
  std::optional<std::vector<std::uint8_t>> pixels;
  std::uint32_t width = 0, height = 0;
  std::int32_t origin_x = 0, origin_y = 0;

  bool operator==(const TileDescriptor&) const = default;
};

// The shader's view uniform: 32 bytes, eight floats in this order. Origin is
// the image pixel at the window's top-left corner, size the image's size,
// overlay 1 for the overlay and 0 for a battlefield layer.
struct ViewUniform {
  float origin_x = 0, origin_y = 0;
  float size_x = 0, size_y = 0;
  float scale = 1;
  float overlay = 0;
  float tile_origin_x = 0, tile_origin_y = 0;

  bool operator==(const ViewUniform&) const = default;
};
static_assert(sizeof(ViewUniform) == 32);

struct WindowSize {
  std::uint32_t width = 1, height = 1;  // physical pixels

  bool operator==(const WindowSize&) const = default;
};

class Presenter {
 public:
  virtual ~Presenter() = default;

  // The window.
  virtual WindowSize inner_size() const = 0;
  virtual double scale_factor() const = 0;
  virtual void set_title(std::string_view title) = 0;
  virtual void request_redraw() = 0;
  // Makes a window cursor of a checked image (cursor_image_usable) and keeps
  // it under its name; false when the window layer cannot make it.
  virtual bool add_cursor(std::string_view name, const CursorImage& image) = 0;

  // The GPU. The largest width or height a texture may have.
  virtual std::uint32_t max_texture_size() const = 0;
  // Replaces the layer list: one layer per canvas, with tile k for canvas k
  // when the list has one. Every layer checks its size (texture_size_error);
  // on an error the old list stays.
  virtual tl::expected<void, std::string> set_layers(const std::vector<Canvas>& canvases,
                                                     const std::vector<TileDescriptor>& tiles) = 0;
  // Rewrites one layer's image after a re-render (same size).
  virtual void update_layer(std::size_t index, const Canvas& canvas) = 0;
  // A new overlay image, or none to remove it.
  virtual void upload_overlay_image(const Canvas* image) = 0;
  virtual void upload_palette(const Palette& palette) = 0;
  // After a resize: the surface takes the new inner size (each side at least 1).
  virtual void resize(WindowSize size) = 0;
  // One frame: clear to black, layer `level` with its view, then the overlay
  // (when there is one) with its view; then present.
  virtual void draw(std::size_t level, const ViewUniform& layer_view, const ViewUniform& overlay_view) = 0;
};

// Creates the window (1280 x 800 logical pixels) and the GPU presenter, or
// gives the error text ("create window: ...", "no GPU adapter", ...).
using PresenterFactory = std::function<tl::expected<std::unique_ptr<Presenter>, std::string>()>;

// "battlefield is {} px wide, the GPU allows {}" when the canvas's larger side
// exceeds the limit; nothing when it fits.
std::optional<std::string> texture_size_error(const Canvas& canvas, std::uint32_t limit);

// True when the cursor's pixels hold exactly width x height x 4 bytes, the
// size is within kMaxCursorSide and not empty, and the hotspot lies inside.
bool cursor_image_usable(const CursorImage& image);

// What one fragment shows, as the shader decides it: the palette index of
// window pixel (x, y) (pixel centres at +0.5) for a view over an image and its
// tile. Nothing means the fragment is discarded (overlay only).
std::optional<std::uint8_t> fragment_index(const ViewUniform& view, const Canvas& image, const Canvas* tile,
                                           double window_x, double window_y);

// A whole frame on the processor, rows from the top, RGBA: black, then the
// layer, then the overlay (when given). The reference the GPU output is
// compared with.
std::vector<std::uint8_t> reference_frame(WindowSize size, const Palette& palette, const Canvas& layer,
                                          const Canvas* tile, const ViewUniform& layer_view, const Canvas* overlay,
                                          const ViewUniform& overlay_view);

}  // namespace tolvaran
