/*
 * Processor-side checks and a reference renderer for the presenter. texture_size_error and
 * cursor_image_usable validate inputs before they reach the GPU or window. fragment_index models
 * the shader for one window pixel: the view maps it to an image pixel, which gives a palette
 * index, a tile index, 0 or a discard. reference_frame calls it once for the layer and once for
 * the overlay at every pixel centre and writes palette colours into an RGBA buffer.
 */
#include "app/presenter.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace tolvaran {

std::optional<std::string> texture_size_error(const Canvas& canvas, std::uint32_t limit) {
  // Only the larger side is compared: a 5000 x 300 canvas against a limit of 4096 fails and
  // reports 5000.
  const std::uint64_t side = std::max(canvas.width, canvas.height);
  if (side <= limit) return std::nullopt;
  return fmt::format("battlefield is {} px wide, the GPU allows {}", side, limit);
}

bool cursor_image_usable(const CursorImage& image) {
  if (image.width == 0 || image.height == 0) return false;
  constexpr auto side = static_cast<std::uint32_t>(kMaxCursorSide);
  if (image.width > side || image.height > side) return false;
  // The byte count is computed in 64 bits; a 32 x 32 cursor needs exactly 4096 bytes.
  if (image.rgba.size() != std::uint64_t{image.width} * image.height * 4) return false;
  return image.hotspot_x < image.width && image.hotspot_y < image.height;
}

namespace {

// floor(a) - t * floor(floor(a) / t): the non-negative remainder.
std::int64_t wrap(std::int64_t q, std::int64_t t) {
  // C++ % truncates toward zero, so -3 % 5 is -3; adding t gives 2, which keeps the tiling
  // continuous left of and above the tile origin.
  std::int64_t r = q % t;
  return r < 0 ? r + t : r;
}

}  // namespace

std::optional<std::uint8_t> fragment_index(const ViewUniform& view, const Canvas& image, const Canvas* tile,
                                           double window_x, double window_y) {
  // The shader works in single precision; so does the reference.
  const float fx = std::floor(view.origin_x + static_cast<float>(window_x) / view.scale);
  const float fy = std::floor(view.origin_y + static_cast<float>(window_y) / view.scale);
  // Outside means past the view's image size. The overlay discards such fragments; a layer shows
  // its tile there, or index 0 when it has no usable tile.
  const bool outside = fx < 0 || fy < 0 || fx >= view.size_x || fy >= view.size_y;
  const bool overlay = view.overlay > 0.5f;
  if (outside) {
    if (overlay) return std::nullopt;
    if (tile == nullptr || tile->width == 0 || tile->height == 0) return std::uint8_t{0};
    // The position is taken relative to the tile origin and then wrapped: fx -1 with tile origin 0
    // and tile width 8 lands on tile column 7.
    const auto qx = static_cast<std::int64_t>(fx - view.tile_origin_x);
    const auto qy = static_cast<std::int64_t>(fy - view.tile_origin_y);
    const auto tw = static_cast<std::int64_t>(tile->width);
    const auto th = static_cast<std::int64_t>(tile->height);
    return tile->pixels[static_cast<std::size_t>(wrap(qy, th) * tw + wrap(qx, tw))];
  }
  const auto px = static_cast<std::uint64_t>(fx);
  const auto py = static_cast<std::uint64_t>(fy);
  // The view size can exceed the canvas itself; pixels beyond the canvas act like outside with no
  // tile: 0 for a layer, discarded for the overlay.
  if (px >= image.width || py >= image.height) return overlay ? std::nullopt : std::optional<std::uint8_t>(0);
  const std::uint8_t index = image.pixels[static_cast<std::size_t>(py * image.width + px)];
  // Index 0 is transparent in the overlay only; in a layer it is an ordinary colour.
  if (overlay && index == 0) return std::nullopt;
  return index;
}

std::vector<std::uint8_t> reference_frame(WindowSize size, const Palette& palette, const Canvas& layer,
                                          const Canvas* tile, const ViewUniform& layer_view, const Canvas* overlay,
                                          const ViewUniform& overlay_view) {
  std::vector<std::uint8_t> rgba(std::size_t{size.width} * size.height * 4, 0);
  for (std::uint32_t y = 0; y < size.height; ++y) {
    for (std::uint32_t x = 0; x < size.width; ++x) {
      std::optional<std::uint8_t> index = fragment_index(layer_view, layer, tile, x + 0.5, y + 0.5);
      if (overlay != nullptr) {
        // The overlay wins only where it is not discarded; elsewhere the layer's index stays.
        if (auto top = fragment_index(overlay_view, *overlay, nullptr, x + 0.5, y + 0.5)) index = top;
      }
      std::uint8_t* px = &rgba[(std::size_t{y} * size.width + x) * 4];
      // Without an index the pixel keeps the buffer's zero, black; alpha is 255 in every case.
      if (index) {
        px[0] = palette.rgb[*index * 3u];
        px[1] = palette.rgb[*index * 3u + 1];
        px[2] = palette.rgb[*index * 3u + 2];
      }
      px[3] = 255;
    }
  }
  return rgba;
}

}  // namespace tolvaran
