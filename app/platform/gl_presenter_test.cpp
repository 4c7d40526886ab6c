/*
 * Tests GlPresenter on a real window and GL context. SDL video starts once per suite. Each test
 * gets a fresh 320×200 presenter whose palette holds the test kit's colours. Its frames are read
 * back and checked against reference_frame, against index 0 around a layer without a tile, and
 * against refused oversize layers.
 */
#include "app/platform/gl_presenter.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "testkit/game_folder_builder.h"

namespace tolvaran {
namespace {

class GlPresenterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    auto made = GlPresenter::create(320, 200);
    ASSERT_TRUE(made) << made.error();
    presenter_ = std::move(*made);
    for (int i = 0; i < 256; ++i) {
      const auto c = testkit::game_folder_colour(static_cast<std::uint8_t>(i));
      std::copy(c.begin(), c.end(), palette_.rgb.begin() + i * 3);
    }
    presenter_->upload_palette(palette_);
  }

  // The index at (x, y) is (7x + 13y + seed) mod 256, and holes zero every third diagonal: at seed
  // 0, (1, 2) would be 33 but becomes 0 because 1 + 2 is a multiple of 3.
  static Canvas pattern(std::uint64_t w, std::uint64_t h, int seed, bool holes) {
    Canvas c{std::vector<std::uint8_t>(w * h), w, h};
    for (std::uint64_t y = 0; y < h; ++y) {
      for (std::uint64_t x = 0; x < w; ++x) {
        auto v = static_cast<std::uint8_t>((x * 7 + y * 13 + static_cast<std::uint64_t>(seed)) % 256);
        if (holes && (x + y) % 3 == 0) v = 0;
        c.pixels[y * w + x] = v;
      }
    }
    return c;
  }

  std::unique_ptr<GlPresenter> presenter_;
  Palette palette_;
};

// The GPU frame equals the processor's reference pixel for pixel: a picture
// smaller than the window surrounded by its tile (tiled from a negative
// origin), and an overlay with see-through holes and a see-through outside.
TEST_F(GlPresenterTest, FrameEqualsTheReferenceAtScalesOneAndTwo) {
  const Canvas layer = pattern(90, 70, 0, false);
  const Canvas tile = pattern(5, 3, 100, false);
  const Canvas overlay = pattern(60, 40, 50, true);
  TileDescriptor td{tile.pixels, 5, 3, -7, 4};
  ASSERT_TRUE(presenter_->set_layers({layer}, {td}));
  presenter_->upload_overlay_image(&overlay);
  const WindowSize size = presenter_->inner_size();

  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    // At scale 1, window pixel centre 0.5 samples picture column floor(-40.5 + 0.5) = -40, inside
    // the tile area, and picture column 0 appears at window x 40. The tile origin repeats the
    // descriptor's (-7, 4).
    ViewUniform view{-40.5f, -13, 90, 70, scale, 0, -7, 4};
    ViewUniform over{0, 0, 60, 40, scale, 1, 0, 0};
    presenter_->render(0, view, over);
    presenter_->finish();
    const auto got = presenter_->read_pixels();
    const auto want = reference_frame(size, palette_, layer, &tile, view, &overlay, over);
    ASSERT_EQ(got.size(), want.size());
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i] != want[i] && differing++ == 0) first = i;
    }
    // The first differing byte's index becomes a pixel position: divided by 4, then split by the
    // frame width.
    EXPECT_EQ(differing, 0u) << "first at pixel " << first / 4 % size.width << "," << first / 4 / size.width;
  }
}

TEST_F(GlPresenterTest, LayerWithoutTileShowsIndexZeroAround) {
  const Canvas layer = pattern(10, 10, 3, false);
  ASSERT_TRUE(presenter_->set_layers({layer}, {}));
  presenter_->upload_overlay_image(nullptr);
  // With origin -20 at scale 1, the picture covers window pixels 20 to 29. Window (0,0) shows the
  // fallback tile, and window (25,25) shows picture pixel (5,5), index (35 + 65 + 3) = 103.
  ViewUniform view{-20, -20, 10, 10, 1, 0, 0, 0};
  presenter_->render(0, view, ViewUniform{});
  presenter_->finish();
  const auto got = presenter_->read_pixels();
  // Index 0 of this palette is black; the picture's own pixel is not.
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 0);
  EXPECT_EQ(got[2], 0);
  const std::size_t inside = (25 * presenter_->inner_size().width + 25) * 4;
  EXPECT_NE(got[inside + 2], 0);
}

// Every layer checks its size, whichever side is too large; the old layers
// stay after a refusal.
TEST_F(GlPresenterTest, PictureLargerThanTheGpuAllowsIsRefused) {
  const std::uint32_t limit = presenter_->max_texture_size();
  ASSERT_GT(limit, 0u);
  const Canvas fits = pattern(4, 4, 0, false);
  ASSERT_TRUE(presenter_->set_layers({fits}, {}));
  for (bool wide : {true, false}) {
    // limit + 1 pixels as one row or as one column, so each side's check is reached on its own;
    // index 1 keeps the picture from being empty.
    Canvas big{std::vector<std::uint8_t>(limit + 1u, 1), wide ? limit + 1u : 1u, wide ? 1u : limit + 1u};
    auto r = presenter_->set_layers({fits, big}, {});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), fmt::format("battlefield is {} px wide, the GPU allows {}", limit + 1, limit));
  }
  presenter_->render(0, ViewUniform{0, 0, 4, 4, 1, 0, 0, 0}, ViewUniform{});
  presenter_->finish();
  const auto got = presenter_->read_pixels();
  const auto c = testkit::game_folder_colour(fits.pixels[0]);
  EXPECT_EQ(got[0], c[0]);
  EXPECT_EQ(got[1], c[1]);
}

}  // namespace
}  // namespace tolvaran
