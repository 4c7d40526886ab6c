#pragma once

// The games' presentations played as slide shows: the movie's score stepped
// frame by frame at its tempo, the sprites' bitmaps drawn onto an 8-bit stage
// in the movie's palette, wipes and dissolves, the two sound channels and the
// frame scripts' sound and quit commands.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "formats/director.h"
#include "render/canvas.h"
#include "app/services.h"

namespace tolvaran {

using SlideClock = std::chrono::steady_clock;

struct SlideTransition {
  std::vector<std::uint8_t> old_picture;
  std::vector<std::uint32_t> cells;  // the dissolve's order of stage pixels
  SlideClock::time_point start;
  std::uint8_t kind = 0;
  double duration = 0;  // seconds
};

class SlideShowPlayer final : public SlideStream {
 public:
  SlideShowPlayer(DirectorMovie movie, std::filesystem::path data_dir, SlideClock::time_point now);

  bool tick(AppServices& sound, SlideClock::time_point now) override;
  Canvas compose(std::uint64_t width, std::uint64_t height) const override;
  const std::array<std::uint8_t, 768>& colours() const override { return palette_; }
  bool finished() const override { return finished_; }

  void step_frame(std::size_t index, AppServices& sound, SlideClock::time_point now);
  const std::vector<std::uint8_t>& stage() const { return stage_; }
  std::uint64_t stage_width() const { return width_; }
  std::uint64_t stage_height() const { return height_; }
  std::size_t frame_index() const { return frame_; }
  SlideClock::time_point deadline() const { return deadline_; }
  const std::optional<SlideTransition>& transition() const { return transition_; }

 private:
  const std::optional<DirectorBitmap>& bitmap(std::uint16_t member);

  DirectorMovie movie_;
  std::filesystem::path data_dir_;
  std::uint64_t width_, height_;
  std::vector<std::uint8_t> stage_;
  std::optional<SlideTransition> transition_;
  SlideClock::time_point deadline_;
  SlideClock::time_point last_now_;
  std::map<std::uint16_t, std::optional<DirectorBitmap>> bitmaps_;
  std::size_t frame_ = 0;
  std::array<std::uint8_t, 768> palette_{};
  std::uint16_t tempo_;
  bool finished_ = false;
  bool started_ = false;
};

// The program read as a presentation; nothing when it cannot be read or is
// not one.
std::unique_ptr<SlideShowPlayer> open_director_projector(const std::filesystem::path& file,
                                                         const std::filesystem::path& data_dir,
                                                         SlideClock::time_point now);

// Among indexes 1..255: the darkest colour (smallest red + green + blue), and
// the colour nearest to entry 0; ties go to the lowest index.
std::uint8_t slides_darkest_index(const std::array<std::uint8_t, 768>& palette);
std::uint8_t slides_nearest_to_background(const std::array<std::uint8_t, 768>& palette);

// The dissolve's order of `count` cells.
std::vector<std::uint32_t> slides_cell_order(std::uint32_t count);

}  // namespace tolvaran
