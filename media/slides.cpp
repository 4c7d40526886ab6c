/*
 * Plays a Director movie's score as a slide show on an 8-bit stage. tick waits for each frame's
 * deadline, runs the frame script of the frame being left, then calls step_frame on the next
 * frame. step_frame redraws the stage from the sprites, records a transition from the old picture,
 * starts changed sounds and sets the next deadline. compose is const: it mixes the old and new
 * pictures using the time of the last tick, then centres the result on a screen filled with the
 * palette's darkest colour. Bitmaps are decoded on first use and cached.
 */
#include "media/slides.h"

#include <algorithm>
#include <cmath>

#include "formats/folder.h"
#include "render/game_folder.h"

namespace tolvaran {

namespace {

// duration_cast truncates toward zero.
SlideClock::duration seconds(double s) {
  return std::chrono::duration_cast<SlideClock::duration>(std::chrono::duration<double>(s));
}

double elapsed(SlideClock::time_point from, SlideClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

std::uint8_t slides_darkest_index(const std::array<std::uint8_t, 768>& p) {
  // Entry 0 is never a candidate, so a palette whose entries are all equal yields 1.
  std::uint8_t best = 1;
  int best_sum = 1 << 30;
  for (int i = 1; i < 256; ++i) {
    const auto at = static_cast<std::size_t>(3 * i);
    const int sum = p[at] + p[at + 1] + p[at + 2];
    if (sum < best_sum) best_sum = sum, best = static_cast<std::uint8_t>(i);
  }
  return best;
}

std::uint8_t slides_nearest_to_background(const std::array<std::uint8_t, 768>& p) {
  std::uint8_t best = 1;
  int best_d = 1 << 30;
  for (int i = 1; i < 256; ++i) {
    const auto at = static_cast<std::size_t>(3 * i);
    const int dr = p[at] - p[0], dg = p[at + 1] - p[1], db = p[at + 2] - p[2];
    // Squared RGB distance to entry 0; compose uses the winner in place of pixel value 0.
    const int d = dr * dr + dg * dg + db * db;
    if (d < best_d) best_d = d, best = static_cast<std::uint8_t>(i);
  }
  return best;
}

// A Fisher–Yates shuffle driven by a fixed-seed linear congruential generator, so every run
// dissolves in the same order. The result is a permutation of 0..count-1. For a count of 0 or 1
// the loop does not run.
std::vector<std::uint32_t> slides_cell_order(std::uint32_t count) {
  std::vector<std::uint32_t> cells(count);
  for (std::uint32_t i = 0; i < count; ++i) cells[i] = i;
  std::uint32_t x = 0x12345678;
  // Because of the j >= 2 bound, the unsigned j stops at 1 and never wraps.
  for (std::uint32_t j = count; j >= 2; --j) {
    x = x * 1103515245u + 12345u;
    const std::uint32_t k = (x >> 8) % j;
    std::swap(cells[j - 1], cells[k]);
  }
  return cells;
}

// Negative stage sizes are clamped to 0, which gives an empty stage. The first tick acts at once
// because deadline_ starts at now.
SlideShowPlayer::SlideShowPlayer(DirectorMovie movie, std::filesystem::path data_dir, SlideClock::time_point now)
    : movie_(std::move(movie)),
      data_dir_(std::move(data_dir)),
      width_(static_cast<std::uint64_t>(std::max<std::int64_t>(movie_.stage_width, 0))),
      height_(static_cast<std::uint64_t>(std::max<std::int64_t>(movie_.stage_height, 0))),
      stage_(static_cast<std::size_t>(width_ * height_), 255),
      deadline_(now),
      last_now_(now),
      tempo_(movie_.tempo) {
  // The first frame that names a palette decides the starting colours.
  for (const auto& frame : movie_.score) {
    if (frame.palette == 0) continue;
    if (auto colours = director_palette_member(movie_, frame.palette)) palette_ = *colours;
    // The loop stops even when that member is no palette, so a later frame cannot supply the
    // colours and they stay all zero.
    break;
  }
}

const std::optional<DirectorBitmap>& SlideShowPlayer::bitmap(std::uint16_t member) {
  auto it = bitmaps_.find(member);
  // Failed lookups are cached as empty too. References into the std::map stay valid as more
  // members are inserted.
  if (it == bitmaps_.end()) it = bitmaps_.emplace(member, director_bitmap_member(movie_, member)).first;
  return it->second;
}

void SlideShowPlayer::step_frame(std::size_t index, AppServices& sound, SlideClock::time_point now) {
  if (index >= movie_.score.size()) return;
  const ScoreFrame& frame = movie_.score[index];
  // For frame 0, an empty previous frame lets any nonzero sound start.
  static const ScoreFrame kEmpty;
  const ScoreFrame& previous = index > 0 ? movie_.score[index - 1] : kEmpty;

  if (frame.palette != 0)
    if (auto colours = director_palette_member(movie_, frame.palette)) palette_ = *colours;

  // The picture before the redraw; a transition fades from it.
  std::vector<std::uint8_t> old = stage_;
  // Each frame is redrawn from 255; sprites are painted in score order, so later ones cover
  // earlier ones.
  std::fill(stage_.begin(), stage_.end(), 255);
  for (const ScoreSprite& sprite : frame.sprites) {
    const auto& bmp = bitmap(sprite.member);
    if (!bmp) continue;
    // The bitmap's registration point lands on the sprite's position.
    const std::int64_t left = static_cast<std::int64_t>(sprite.x) - bmp->reg_x;
    const std::int64_t top = static_cast<std::int64_t>(sprite.y) - bmp->reg_y;
    // Only ink 1 (after masking with 0x3F) makes value 0 transparent; every other ink copies all
    // pixels.
    const bool see_through = (sprite.ink & 0x3F) == 1;
    for (std::uint32_t y = 0; y < bmp->height; ++y) {
      const std::int64_t sy = top + y;
      if (sy < 0 || sy >= static_cast<std::int64_t>(height_)) continue;
      for (std::uint32_t x = 0; x < bmp->width; ++x) {
        const std::int64_t sx = left + x;
        if (sx < 0 || sx >= static_cast<std::int64_t>(width_)) continue;
        const std::uint8_t v = bmp->pixels[static_cast<std::size_t>(y) * bmp->width + x];
        if (see_through && v == 0) continue;
        stage_[static_cast<std::size_t>(sy) * width_ + static_cast<std::size_t>(sx)] = v;
      }
    }
  }

  // One frame lasts 1/tempo seconds, and a tempo of 0 counts as 1. For example, tempo 60 gives
  // 1/60 s.
  double duration = 1.0 / std::max<std::uint16_t>(tempo_, 1);
  if (frame.transition != 0) {
    if (auto info = director_transition_info(movie_, frame.transition)) {
      const double length = info->duration_ms / 1000.0;
      transition_ = SlideTransition{std::move(old), slides_cell_order(static_cast<std::uint32_t>(stage_.size())), now,
                                    info->kind, length};
      duration += length;
    }
  }
  const std::uint16_t members[2] = {frame.sound1, frame.sound2};
  const std::uint16_t before[2] = {previous.sound1, previous.sound2};
  for (std::uint16_t n = 0; n < 2; ++n) {
    // A channel starts only when its member differs from the previous frame's. Members 7, 7, 0, 7
    // start at frames 0 and 3.
    if (members[n] == 0 || members[n] == before[n]) continue;
    if (auto s = director_sound_member(movie_, members[n]))
      sound.sound_channel_play_pcm(static_cast<std::uint16_t>(n + 1), s->rate, s->samples);
  }
  // The base duration above used the old tempo. For stage tempo 10 and a frame tempo of 30, the
  // duration is max(0.1, 1/30) = 0.1 s; later frames then run at 1/30 s. A negative value waits
  // that many seconds: -3 gives max(0.1, 3) = 3 s.
  if (frame.tempo > 0) {
    tempo_ = static_cast<std::uint16_t>(frame.tempo);
    duration = std::max(duration, 1.0 / frame.tempo);
  } else if (frame.tempo < 0) {
    duration = std::max(duration, -static_cast<double>(frame.tempo));
  }
  deadline_ = now + seconds(duration);
}

// While waiting, the call returns whether a transition was running when it began, so the call that
// ends a transition still reports one more change.
bool SlideShowPlayer::tick(AppServices& sound, SlideClock::time_point now) {
  last_now_ = now;
  if (finished_) return false;
  if (!started_) {
    started_ = true;
    if (movie_.score.empty()) {
      finished_ = true;
      return true;
    }
    step_frame(0, sound, now);
    return true;
  }
  const bool was_running = transition_.has_value();
  // A transition is dropped once its duration has passed, even before the frame's deadline.
  if (transition_ && elapsed(transition_->start, now) >= transition_->duration) transition_.reset();
  if (now < deadline_) return was_running;

  // The script of the frame being left runs once that frame's deadline has passed.
  const ScoreFrame& frame = movie_.score[frame_];
  if (frame.script != 0) {
    auto script = std::find_if(movie_.scripts.begin(), movie_.scripts.end(),
                               [&](const FrameScript& s) { return s.number == frame.script; });
    if (script != movie_.scripts.end()) {
      for (const ScriptCommand& command : script->commands) {
        if (const auto* play = std::get_if<PlayFile>(&command)) {
          if (auto path = find_file_ignore_case(data_dir_, play->file))
            sound.sound_channel_play_file(play->channel, *path);
        } else if (const auto* fade = std::get_if<FadeOut>(&command)) {
          // Ticks are sixtieths of a second, with a floor of 0.01 s; 0 ticks gives 0.01.
          sound.sound_channel_fade_out(fade->channel, std::max(fade->ticks / 60.0f, 0.01f));
        } else {
          // Any other command ends the show, but the remaining commands of the same script still
          // run.
          finished_ = true;
        }
      }
    }
  }
  if (finished_) return true;
  if (++frame_ >= movie_.score.size()) {
    finished_ = true;
    return true;
  }
  step_frame(frame_, sound, now);
  return true;
}

Canvas SlideShowPlayer::compose(std::uint64_t width, std::uint64_t height) const {
  Canvas picture{stage_, width_, height_};
  // Progress p runs from 0 to 1 and uses last_now_. The 0.001 floor keeps a zero-length transition
  // from dividing by zero.
  if (transition_ && transition_->old_picture.size() == stage_.size()) {
    const double p = std::min(elapsed(transition_->start, last_now_) / std::max(transition_->duration, 0.001), 1.0);
    picture.pixels = transition_->old_picture;
    auto take = [&](std::size_t i) { picture.pixels[i] = stage_[i]; };
    const auto w = static_cast<double>(width_), h = static_cast<double>(height_);
    switch (transition_->kind) {
      case 1:
      case 2:
      case 3:
      case 4:
        for (std::uint64_t y = 0; y < height_; ++y)
          for (std::uint64_t x = 0; x < width_; ++x) {
            const auto fx = static_cast<double>(x), fy = static_cast<double>(y);
            // Kind 1 wipes in from the left, 2 from the right, 3 from the top and 4 from the
            // bottom. On a 4-wide stage at p = 0.5, kind 1 takes the new pixels at x < 2.
            const bool fresh = transition_->kind == 1   ? fx < p * w
                               : transition_->kind == 2 ? fx >= (1 - p) * w
                               : transition_->kind == 3 ? fy < p * h
                                                        : fy >= (1 - p) * h;
            if (fresh) take(static_cast<std::size_t>(y * width_ + x));
          }
        break;
      default: {
        const std::size_t n = transition_->cells.size();
        // The first floor(p·n) cells of the shuffled order show the new picture; 100 cells at p =
        // 0.25 give 25.
        const std::size_t due = std::min(n, static_cast<std::size_t>(std::floor(p * static_cast<double>(n))));
        for (std::size_t i = 0; i < due; ++i) take(transition_->cells[i]);
        break;
      }
    }
  }
  auto screen = canvas_new(width, height, slides_darkest_index(palette_));
  // When canvas_new fails, an empty canvas is returned.
  if (!screen) return Canvas{};
  const std::uint8_t zero = slides_nearest_to_background(palette_);
  // Value 0 is replaced wherever it comes from, including ink 0 sprites.
  for (auto& v : picture.pixels)
    if (v == 0) v = zero;
  // Integer division truncates. For a 1-wide screen and a 3-wide stage the offset is (1-3)/2 = -1,
  // so stage column 1 lands on screen column 0.
  const auto x = static_cast<std::int32_t>((static_cast<std::int64_t>(width) - static_cast<std::int64_t>(width_)) / 2);
  const auto y = static_cast<std::int32_t>((static_cast<std::int64_t>(height) - static_cast<std::int64_t>(height_)) / 2);
  canvas_blit(*screen, picture, x, y);
  return std::move(*screen);
}

std::unique_ptr<SlideShowPlayer> open_director_projector(const std::filesystem::path& file,
                                                         const std::filesystem::path& data_dir,
                                                         SlideClock::time_point now) {
  // The whole file is read, but only under the size limit.
  auto bytes = read_regular_file(file, kPresentationLimit);
  if (!bytes) return nullptr;
  auto movie = director_read_projector(std::move(*bytes));
  if (!movie) return nullptr;
  return std::make_unique<SlideShowPlayer>(std::move(*movie), data_dir, now);
}

}  // namespace tolvaran
