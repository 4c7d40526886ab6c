#pragma once

// Videos decoded by an outside ffmpeg: its raw 24-bit frames are read on a
// reader thread into a bounded queue and turned into 8-bit images, either by
// the nearest colour of the game palette or dithered to an own colour cube,
// and shown at 15 frames a second. The sound track is taken once as a WAV
// file in memory.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/palette.h"
#include "media/video_convert.h"
#include "render/canvas.h"
#include "app/environment.h"
#include "app/services.h"

namespace tolvaran {

using VideoClock = std::chrono::steady_clock;

inline constexpr std::uint64_t kVideoDefaultWidth = 320;
inline constexpr std::uint64_t kVideoDefaultHeight = 200;
inline constexpr std::uint64_t kVideoMaxSide = 4096;
inline constexpr std::size_t kVideoQueuedFrames = 8;
inline constexpr std::uint64_t kVideoMaxSound = 256u << 20;
inline constexpr std::uint64_t kVideoMinSound = 45;

struct VideoSize {
  std::uint64_t width = kVideoDefaultWidth;
  std::uint64_t height = kVideoDefaultHeight;
  bool operator==(const VideoSize&) const = default;
};

// The probe's answer "width,height" (white space around it allowed, a
// leading "+" on each number); anything else, and a side of 0 or above 4096,
// gives 320 x 200.
VideoSize video_parse_probe(std::string_view output);

// The probe program beside the decoder: every "ffmpeg" in the file name
// becomes "ffprobe"; nothing for a path without a file name.
std::optional<std::string> video_probe_program(const std::string& decoder);

// The frames between the reader thread and the player: the reader waits
// while the queue is full and gives up once the player is gone.
class FrameQueue {
 public:
  explicit FrameQueue(std::size_t capacity = kVideoQueuedFrames) : capacity_(capacity) {}
  // False when the receiver is gone.
  bool push(std::vector<std::uint8_t> frame);
  std::optional<std::vector<std::uint8_t>> try_pop();
  void close_sender();
  void close_receiver();
  bool disconnected();  // the sender is done and nothing is left
  std::size_t size();

 private:
  std::mutex mutex_;
  std::condition_variable space_;
  std::deque<std::vector<std::uint8_t>> frames_;
  std::size_t capacity_;
  bool sender_closed_ = false;
  bool receiver_closed_ = false;
};

class VideoPlayerImpl final : public VideoStream {
 public:
  VideoPlayerImpl(std::shared_ptr<FrameQueue> frames, VideoSize size, std::vector<std::uint8_t> table,
                  std::optional<Palette> own, std::optional<std::vector<std::uint8_t>> sound,
                  VideoClock::time_point start);
  ~VideoPlayerImpl() override;

  bool pump(VideoClock::time_point now) override;
  const Canvas* image() const override { return image_ ? &*image_ : nullptr; }
  const Palette* own_palette() const override { return own_ ? &*own_ : nullptr; }
  std::uint8_t black_index() const override { return table_.empty() ? 0 : table_[0]; }
  bool finished() const override { return finished_; }
  std::optional<std::vector<std::uint8_t>> take_sound() override { return std::exchange(sound_, std::nullopt); }

  std::uint64_t frames_shown() const { return shown_; }
  FrameQueue& queue() { return *frames_; }

 private:
  std::shared_ptr<FrameQueue> frames_;
  VideoSize size_;
  std::vector<std::uint8_t> table_;
  std::optional<Palette> own_;
  std::optional<std::vector<std::uint8_t>> sound_;
  VideoClock::time_point start_;
  std::optional<Canvas> image_;
  std::uint64_t shown_ = 0;
  bool finished_ = false;
};

// Starts the decoder (`decoder`: a path or a name on the search path) on the
// video: nothing when it cannot be started.
std::unique_ptr<VideoPlayerImpl> start_video(const std::string& decoder, const std::filesystem::path& video,
                                             const Palette& palette, bool own_palette, VideoClock::time_point now);

// The decoder the environment names (YELT_FFMPEG), else "ffmpeg".
std::string video_decoder(const EnvLookup& env);

}  // namespace tolvaran
