/*
 * Plays a video through an outside decoder. start_video asks the probe program for the frame size,
 * falling back to 320 x 200, then spawns the decoder writing raw RGB24 frames to a pipe. A
 * detached reader thread copies those frames one by one into a FrameQueue shared with the player.
 * The queue blocks the reader at capacity. The player's destructor closes the receiver, which
 * wakes and stops the reader, and the reader closes the sender when the pipe ends. pump converts
 * the frames due at 15 a second into 8-bit canvases, and the sound track is collected once as WAV
 * bytes.
 */
#include "media/video.h"

#include <thread>
#include <utility>

#include "formats/text.h"
#include "media/process.h"

namespace tolvaran {

namespace {

// An unsigned decimal number, a leading "+" allowed.
std::optional<std::uint64_t> parse_unsigned(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Rejects the digit that would push v past UINT64_MAX, so "18446744073709551615" parses and
    // one more digit gives nothing.
    if (v > (UINT64_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

// Stops at the first invalid UTF-8 sequence at either end, leaving it in place.
std::string_view trim_white(std::string_view s) {
  while (!s.empty()) {
    auto c = decode_utf8(s, 0);
    if (!c || !is_unicode_white_space(c->cp)) break;
    s.remove_prefix(c->len);
  }
  while (!s.empty()) {
    std::size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    auto c = decode_utf8(s, start);
    if (!c || start + c->len != s.size() || !is_unicode_white_space(c->cp)) break;
    s.remove_suffix(s.size() - start);
  }
  return s;
}

// Each frame is exactly frame_bytes; a trailing partial frame is dropped. The sender is closed
// only after the child is reaped, so disconnected reports the end once the queue drains.
void reader_thread(ChildProcess child, std::shared_ptr<FrameQueue> queue, std::uint64_t frame_bytes) {
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(frame_bytes));
  while (read_full(child.out_fd, buffer.data(), buffer.size())) {
    if (!queue->push(buffer)) break;
  }
  kill_and_reap(child);
  queue->close_sender();
}

}  // namespace

VideoSize video_parse_probe(std::string_view output) {
  // Invalid UTF-8 anywhere gives the default size.
  if (!is_valid_utf8(output)) return {};
  const std::string_view text = trim_white(output);
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return {};
  auto w = parse_unsigned(text.substr(0, comma));
  auto h = parse_unsigned(text.substr(comma + 1));
  // For example " 640,+480\n" gives 640 x 480, while "0,480" or "5000,480" gives 320 x 200.
  if (!w || !h || *w == 0 || *h == 0 || *w > kVideoMaxSide || *h > kVideoMaxSide) return {};
  return {*w, *h};
}

std::optional<std::string> video_probe_program(const std::string& decoder) {
  const std::filesystem::path path(decoder);
  std::string name = path.filename().string();
  if (name.empty()) return std::nullopt;
  // Searching resumes past the seven inserted characters, so the replacement is never matched
  // again: "/opt/ffmpeg" becomes "/opt/ffprobe".
  for (std::size_t at = name.find("ffmpeg"); at != std::string::npos; at = name.find("ffmpeg", at + 7))
    name.replace(at, 6, "ffprobe");
  return (path.parent_path() / name).string();
}


bool FrameQueue::push(std::vector<std::uint8_t> frame) {
  std::unique_lock lock(mutex_);
  // Woken by try_pop freeing a slot or by close_receiver.
  space_.wait(lock, [&] { return receiver_closed_ || frames_.size() < capacity_; });
  if (receiver_closed_) return false;
  frames_.push_back(std::move(frame));
  return true;
}

std::optional<std::vector<std::uint8_t>> FrameQueue::try_pop() {
  std::lock_guard lock(mutex_);
  if (frames_.empty()) return std::nullopt;
  auto frame = std::move(frames_.front());
  frames_.pop_front();
  space_.notify_one();
  return frame;
}

void FrameQueue::close_sender() {
  std::lock_guard lock(mutex_);
  sender_closed_ = true;
}

void FrameQueue::close_receiver() {
  std::lock_guard lock(mutex_);
  receiver_closed_ = true;
  // Frees the queued frames, and notify_all lets a reader blocked in push return false.
  frames_.clear();
  space_.notify_all();
}

bool FrameQueue::disconnected() {
  std::lock_guard lock(mutex_);
  return sender_closed_ && frames_.empty();
}

std::size_t FrameQueue::size() {
  std::lock_guard lock(mutex_);
  return frames_.size();
}

VideoPlayerImpl::VideoPlayerImpl(std::shared_ptr<FrameQueue> frames, VideoSize size, std::vector<std::uint8_t> table,
                                 std::optional<Palette> own, std::optional<std::vector<std::uint8_t>> sound,
                                 VideoClock::time_point start)
    : frames_(std::move(frames)),
      size_(size),
      table_(std::move(table)),
      own_(std::move(own)),
      sound_(std::move(sound)),
      start_(start) {}

// Without this a reader blocked on a full queue would wait forever and the child would keep
// running.
VideoPlayerImpl::~VideoPlayerImpl() { frames_->close_receiver(); }

bool VideoPlayerImpl::pump(VideoClock::time_point now) {
  const float seconds = std::chrono::duration<float>(now - start_).count();
  const float due_f = seconds / 0.06666667f;
  // A frame every 1/15 s: at 0.5 s, due is 7 and frames up to number 7 are converted; before
  // start, due is 0.
  const std::uint64_t due = due_f > 0 ? static_cast<std::uint64_t>(due_f) : 0;
  if (due < shown_) return false;
  bool converted = false;
  // Frames behind schedule are each converted in turn, but only the last stays in image_.
  while (auto frame = frames_->try_pop()) {
    Canvas canvas{std::vector<std::uint8_t>(static_cast<std::size_t>(size_.width * size_.height)), size_.width,
                  size_.height};
    if (own_)
      video_dither_rgb24(frame->data(), canvas.pixels.size(), size_.width, canvas.pixels.data());
    else
      video_map_rgb24_table(frame->data(), canvas.pixels.size(), table_, canvas.pixels.data());
    image_ = std::move(canvas);
    ++shown_;
    converted = true;
    if (shown_ > due) return true;
  }
  // Finished only when the reader has closed the sender and every frame has been taken.
  if (frames_->disconnected()) finished_ = true;
  return converted;
}

std::unique_ptr<VideoPlayerImpl> start_video(const std::string& decoder, const std::filesystem::path& video_path,
                                             const Palette& palette, bool own_palette, VideoClock::time_point now) {
  // An absolute path never reads as one of the decoder's options.
  std::error_code error;
  const std::string video = std::filesystem::absolute(video_path, error).string();
  if (error) return nullptr;
  VideoSize size;
  if (auto probe = video_probe_program(decoder)) {
    if (auto out = run_and_collect(*probe,
                                   {"-v", "quiet", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                                    "-of", "csv=p=0", video},
                                   4096)) {
      // Without a probe program, on failure or past 4096 bytes of output, size stays 320 x 200.
      if (!out->too_long)
        size = video_parse_probe(std::string_view(reinterpret_cast<const char*>(out->bytes.data()), out->bytes.size()));
    }
  }
  auto child = spawn_process(decoder, {"-loglevel", "quiet", "-i", video, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                             true);
  if (!child) return nullptr;
  auto queue = std::make_shared<FrameQueue>();
  try {
    // Each frame is width x height x 3 bytes, 192000 at 320 x 200; the thread holds its own copy
    // of the child.
    std::thread(reader_thread, *child, queue, size.width * size.height * 3).detach();
  } catch (const std::system_error&) {
    // No reader owns the child when the thread cannot start, so it is stopped here.
    kill_and_reap(*child);
    return nullptr;
  }
  std::optional<std::vector<std::uint8_t>> sound;
  if (auto out = run_and_collect(decoder, {"-loglevel", "quiet", "-i", video, "-vn", "-f", "wav", "-"},
                                 kVideoMaxSound)) {
    // Output over kVideoMaxSound or under 45 bytes leaves the video silent.
    if (!out->too_long && out->bytes.size() >= kVideoMinSound) sound = std::move(out->bytes);
  }
  // Built even with an own palette, since black_index reads its entry for black.
  auto table = video_build_rgb555_table(palette);
  std::optional<Palette> own;
  if (own_palette) own = video_own_palette(palette);
  return std::make_unique<VideoPlayerImpl>(std::move(queue), size, std::move(table), std::move(own), std::move(sound),
                                           now);
}

std::string video_decoder(const EnvLookup& env) {
  // With no lookup or the variable unset, the name "ffmpeg" is searched for.
  if (env)
    if (auto value = env("YELT_FFMPEG")) return *value;
  return "ffmpeg";
}

}  // namespace tolvaran
