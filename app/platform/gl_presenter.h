#pragma once

// The window (SDL2) and the presenter (OpenGL 3.3 core): palette-indexed
// textures mapped through a 256-colour palette texture by one shader.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "app/presenter.h"

struct SDL_Window;
struct SDL_Cursor;

namespace tolvaran {

class GlPresenter final : public Presenter {
 public:
  // Creates a window of the given logical size (hidden when asked, for tests
  // and benchmarks) with its GL context and the shader. SDL's video part must
  // be initialised.
  static tl::expected<std::unique_ptr<GlPresenter>, std::string> create(int width, int height, bool hidden = false);
  ~GlPresenter() override;
  GlPresenter(const GlPresenter&) = delete;
  GlPresenter& operator=(const GlPresenter&) = delete;

  WindowSize inner_size() const override;
  double scale_factor() const override;
  void set_title(std::string_view title) override;
  void request_redraw() override { redraw_requested_ = true; }
  bool add_cursor(std::string_view name, const CursorImage& image) override;
  std::uint32_t max_texture_size() const override { return max_texture_size_; }
  tl::expected<void, std::string> set_layers(const std::vector<Canvas>& canvases,
                                             const std::vector<TileDescriptor>& tiles) override;
  void update_layer(std::size_t index, const Canvas& canvas) override;
  void upload_overlay_image(const Canvas* image) override;
  void upload_palette(const Palette& palette) override;
  void resize(WindowSize size) override;
  void draw(std::size_t level, const ViewUniform& layer_view, const ViewUniform& overlay_view) override;

  // Renders the frame into the back buffer without presenting it.
  void render(std::size_t level, const ViewUniform& layer_view, const ViewUniform& overlay_view);
  // The back buffer's pixels, RGBA, rows from the top.
  std::vector<std::uint8_t> read_pixels() const;
  // Waits until the GPU has finished every command.
  void finish() const;
  // True once after request_redraw.
  bool take_redraw_request() {
    bool r = redraw_requested_;
    redraw_requested_ = false;
    return r;
  }
  // Shows the named cursor, or the system's arrow for an unknown name.
  void show_cursor(std::string_view name);

  SDL_Window* window() const { return window_; }

 private:
  struct Layer {
    unsigned battlefield = 0, tile = 0;
    std::uint32_t width = 0, height = 0;
    float tile_origin_x = 0, tile_origin_y = 0;
  };

  GlPresenter() = default;
  tl::expected<Layer, std::string> create_gpu_layer(std::size_t index, const Canvas& canvas,
                                                    const std::vector<TileDescriptor>& tiles);
  void delete_layer(Layer& layer);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  unsigned program_ = 0, vertex_array_ = 0;
  unsigned palette_ = 0, default_tile_ = 0;
  unsigned view_buffer_ = 0, overlay_view_buffer_ = 0;
  unsigned overlay_ = 0;
  bool has_overlay_ = false;
  std::vector<Layer> layers_;
  std::uint32_t max_texture_size_ = 0;
  std::map<std::string, SDL_Cursor*, std::less<>> cursors_;
  bool redraw_requested_ = false;
};

}  // namespace tolvaran
