// One frame's presentation for a 1280 x 800 window at scale 1: uploading a
// new overlay and drawing the frame, against uploading the same bytes with
// one glTexSubImage2D. Needs a display (run it under xvfb-run).
#include <benchmark/benchmark.h>

#include <chrono>

#include <SDL.h>
#include <epoxy/gl.h>

#include "app/platform/gl_presenter.h"

namespace {

using namespace tolvaran;

constexpr std::uint32_t kWidth = 1280, kHeight = 800;

struct Gpu {
  std::unique_ptr<GlPresenter> presenter;
  Canvas overlay;
  Canvas layer;

  Gpu() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    auto made = GlPresenter::create(kWidth, kHeight);
    if (!made) return;
    presenter = std::move(*made);
    overlay = Canvas{std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight), kWidth, kHeight};
    for (std::size_t i = 0; i < overlay.pixels.size(); ++i) overlay.pixels[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0 : i);
    layer = Canvas{std::vector<std::uint8_t>(std::size_t{2000} * 1500, 9), 2000, 1500};
    Palette palette;
    for (int i = 0; i < 768; ++i) palette.rgb[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    presenter->upload_palette(palette);
    (void)presenter->set_layers({layer}, {});
  }
};

Gpu& gpu() {
  static Gpu g;
  return g;
}

// Each iteration uploads the bytes once with one glTexSubImage2D into an
// existing texture, and once as a new overlay followed by the frame's draw,
// timing both, so the ratio compares the two under the same conditions.
void BM_OverlayUploadAndDraw(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Gpu& g = gpu();
  if (!g.presenter) {
    state.SkipWithError("no display");
    return;
  }
  const ViewUniform layer_view{360, 350, 2000, 1500, 1, 0, 0, 0};
  const ViewUniform overlay_view{0, 0, kWidth, kHeight, 1, 1, 0, 0};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8UI, kWidth, kHeight, 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE, nullptr);
  Clock::duration upload{}, overlay{}, frame{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
                    g.overlay.pixels.data());
    glFinish();
    const auto t1 = Clock::now();
    g.presenter->upload_overlay_image(&g.overlay);
    g.presenter->finish();
    const auto t2 = Clock::now();
    g.presenter->render(0, layer_view, overlay_view);
    g.presenter->finish();
    const auto t3 = Clock::now();
    upload += t1 - t0;
    overlay += t2 - t1;
    frame += t3 - t1;
  }
  glDeleteTextures(1, &texture);
  const double baseline = std::chrono::duration<double>(upload).count();
  // The whole frame (new overlay texture, then both draws), and the new
  // overlay texture alone.
  state.counters["ratio_to_upload"] = std::chrono::duration<double>(frame).count() / baseline;
  state.counters["overlay_only_ratio"] = std::chrono::duration<double>(overlay).count() / baseline;
}
BENCHMARK(BM_OverlayUploadAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace
