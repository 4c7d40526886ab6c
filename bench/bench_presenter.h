#pragma once

// The presenter of the benchmarks that run the application headless: the
// test presenter, except that a level's picture handed to the GPU is not
// kept: the recording presenter copies every update, which the real one
// leaves to the GPU.

#include <memory>
#include <string>

#include "app/presenter.h"
#include "app/recording_presenter_test.h"

namespace tolvaran::bench {

class BenchPresenter final : public Presenter {
 public:
  BenchPresenter() : inner_(&recording_) {}
  WindowSize inner_size() const override { return inner_.inner_size(); }
  double scale_factor() const override { return inner_.scale_factor(); }
  void set_title(std::string_view title) override { inner_.set_title(title); }
  void request_redraw() override {}
  bool add_cursor(std::string_view name, const CursorImage& image) override {
    return inner_.add_cursor(name, image);
  }
  std::uint32_t max_texture_size() const override { return inner_.max_texture_size(); }
  tl::expected<void, std::string> set_layers(const std::vector<Canvas>& canvases,
                                             const std::vector<TileDescriptor>& tiles) override {
    return inner_.set_layers(canvases, tiles);
  }
  void update_layer(std::size_t, const Canvas&) override {}
  void upload_overlay_image(const Canvas* image) override { inner_.upload_overlay_image(image); }
  void upload_palette(const Palette& palette) override { inner_.upload_palette(palette); }
  void resize(WindowSize size) override { inner_.resize(size); }
  void draw(std::size_t, const ViewUniform&, const ViewUniform&) override {}

 private:
  testing_presenter::Recording recording_;
  testing_presenter::FakePresenter inner_;
};

inline PresenterFactory bench_presenter_factory() {
  return []() -> tl::expected<std::unique_ptr<Presenter>, std::string> {
    return std::make_unique<BenchPresenter>();
  };
}

}  // namespace tolvaran::bench
