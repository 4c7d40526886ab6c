#pragma once

// A presenter for headless tests: it records what the application asks of
// the window and the GPU.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/presenter.h"

namespace tolvaran::testing_presenter {

struct Recording {
  WindowSize size{1280, 800};
  double factor = 1;
  std::uint32_t max_texture = 16384;
  std::vector<std::string> titles;
  int redraws = 0;
  std::vector<std::string> cursors;
  std::vector<std::size_t> layer_counts;
  std::vector<std::pair<std::size_t, Canvas>> layer_updates;
  std::optional<Canvas> overlay;
  int overlay_uploads = 0;
  std::optional<Palette> palette;
  std::vector<std::pair<ViewUniform, ViewUniform>> draws;
  // The layer list the GPU holds, and the layer of the last frame drawn.
  std::vector<Canvas> layers;
  std::vector<TileDescriptor> tiles;
  std::optional<std::size_t> drawn_level;
  // While set, the GPU refuses every layer list with this message.
  std::optional<std::string> refuse_layers;
};

// The 8-bit picture of the last frame drawn, as the shader composes it:
// the layer, and the overlay over it where the overlay is not see-through.
// None before a frame was drawn. (It reads the overlay held now: draw again
// after an upload.)
inline std::optional<Canvas> presented_picture(const Recording& r) {
  if (!r.drawn_level || r.draws.empty() || *r.drawn_level >= r.layers.size()) return std::nullopt;
  const std::size_t level = *r.drawn_level;
  const Canvas& layer = r.layers[level];
  std::optional<Canvas> tile;
  if (level < r.tiles.size() && r.tiles[level].pixels) {
    tile = Canvas{*r.tiles[level].pixels, r.tiles[level].width, r.tiles[level].height};
  }
  const auto& [layer_view, overlay_view] = r.draws.back();
  Canvas picture{std::vector<std::uint8_t>(std::size_t{r.size.width} * r.size.height, 0), r.size.width,
                 r.size.height};
  for (std::uint32_t y = 0; y < r.size.height; ++y) {
    for (std::uint32_t x = 0; x < r.size.width; ++x) {
      std::optional<std::uint8_t> index =
          fragment_index(layer_view, layer, tile ? &*tile : nullptr, x + 0.5, y + 0.5);
      if (r.overlay) {
        if (auto top = fragment_index(overlay_view, *r.overlay, nullptr, x + 0.5, y + 0.5)) index = top;
      }
      picture.pixels[std::size_t{y} * r.size.width + x] = index.value_or(0);
    }
  }
  return picture;
}

class FakePresenter final : public Presenter {
 public:
  explicit FakePresenter(Recording* r) : r_(r) {}
  WindowSize inner_size() const override { return r_->size; }
  double scale_factor() const override { return r_->factor; }
  void set_title(std::string_view t) override { r_->titles.emplace_back(t); }
  void request_redraw() override { ++r_->redraws; }
  bool add_cursor(std::string_view name, const CursorImage&) override {
    r_->cursors.emplace_back(name);
    return true;
  }
  std::uint32_t max_texture_size() const override { return r_->max_texture; }
  tl::expected<void, std::string> set_layers(const std::vector<Canvas>& canvases,
                                             const std::vector<TileDescriptor>& tiles) override {
    if (r_->refuse_layers) return tl::unexpected(*r_->refuse_layers);
    for (const Canvas& c : canvases) {
      if (auto e = texture_size_error(c, r_->max_texture)) return tl::unexpected(*e);
    }
    r_->layer_counts.push_back(canvases.size());
    r_->layers = canvases;
    r_->tiles = tiles;
    return {};
  }
  void update_layer(std::size_t level, const Canvas& canvas) override {
    r_->layer_updates.emplace_back(level, canvas);
    if (level < r_->layers.size()) r_->layers[level] = canvas;
  }
  void upload_overlay_image(const Canvas* image) override {
    ++r_->overlay_uploads;
    r_->overlay = image ? std::optional<Canvas>(*image) : std::nullopt;
  }
  void upload_palette(const Palette& p) override { r_->palette = p; }
  void resize(WindowSize s) override { r_->size = s; }
  void draw(std::size_t level, const ViewUniform& a, const ViewUniform& b) override {
    r_->draws.emplace_back(a, b);
    r_->drawn_level = level;
  }

 private:
  Recording* r_;
};

inline PresenterFactory fake(Recording* r) {
  return [r]() -> tl::expected<std::unique_ptr<Presenter>, std::string> { return std::make_unique<FakePresenter>(r); };
}

}  // namespace tolvaran::testing_presenter
