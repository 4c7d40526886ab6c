/*
 * Checks the video player against fake decoders: shell scripts in a per-process temporary folder
 * stand in for the probe and decoder, so each test chooses the probe's answer, the sound size and
 * the frame count. The cases cover reading the probe's size with its 320 x 200 fallback, naming
 * the probe beside the decoder, taking the sound once, pacing frames by the times passed in,
 * bounding the frame queue, killing the decoder when the player is dropped, and, where ffmpeg is
 * installed, a real generated video.
 */
#include "media/video.h"

#include <csignal>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "media/process.h"

namespace tolvaran {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

Palette grey_palette() {
  Palette p;
  for (std::size_t i = 0; i < 256; ++i) p.rgb[3 * i] = p.rgb[3 * i + 1] = p.rgb[3 * i + 2] = static_cast<std::uint8_t>(i);
  return p;
}

TEST(VideoTest, ProbeOutput) {
  struct Case {
    std::string_view out;
    VideoSize want;
  };
  // Only two decimal fields joined by a comma are taken, with an optional '+' and trailing
  // newline; 4096 is kept as a width and 4097 refused, while zero, a minus sign, spaces, a third
  // field or a non-digit byte all give 320 x 200.
  const Case cases[] = {
      {"640,480\n", {640, 480}}, {"+4,2", {4, 2}},        {"abc", {320, 200}},  {"0,5", {320, 200}},
      {"5,0", {320, 200}},       {"4097,2", {320, 200}},  {"4096,1", {4096, 1}}, {"7 , 8", {320, 200}},
      {"\xff,1", {320, 200}},    {"", {320, 200}},        {"-4,2", {320, 200}}, {"12,34,56", {320, 200}},
  };
  for (const auto& c : cases) EXPECT_EQ(video_parse_probe(c.out), c.want) << c.out;
}

TEST(VideoTest, ProbeProgramBesideTheDecoder) {
  // Each 'ffmpeg' in the file name becomes 'ffprobe' while folder and extension stay; a path
  // ending in a separator has no file name and gives no probe.
  EXPECT_EQ(video_probe_program("/usr/bin/ffmpeg"), "/usr/bin/ffprobe");
  EXPECT_EQ(video_probe_program("C:/tools/ffmpeg.exe"), "C:/tools/ffprobe.exe");
  EXPECT_EQ(video_probe_program("ffmpeg"), "ffprobe");
  EXPECT_EQ(video_probe_program("/x/ffmpeg-ffmpeg"), "/x/ffprobe-ffprobe");
  EXPECT_EQ(video_probe_program("/opt/"), std::nullopt);
}

// A fake decoder and probe in a folder of their own: the probe answers
// `probe`, the sound extraction writes `sound_bytes` bytes, the frame decoder
// records its process id and writes `frame_bytes` bytes.
struct FakeDecoder {
  fs::path dir;
  std::string decoder;

  FakeDecoder(const std::string& name, const std::string& probe, std::uint64_t sound_bytes, std::uint64_t frame_bytes) {
    // The test name and process id keep parallel runs apart, and the folder is cleared first in
    // case a run left it behind.
    dir = fs::temp_directory_path() / ("tolvaran_video_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    decoder = (dir / "ffmpeg").string();
    write_script(dir / "ffprobe", "printf '" + probe + "'\n");
    // Arguments containing -vn mark the sound extraction, which writes zeros and exits; any other
    // call records its pid and then execs head, so the recorded pid is the very process writing
    // frames.
    write_script(dir / "ffmpeg", "case \"$*\" in *-vn*) head -c " + std::to_string(sound_bytes) +
                                     " /dev/zero; exit 0;; esac\necho $$ > '" + (dir / "pid").string() +
                                     "'\nexec head -c " + std::to_string(frame_bytes) + " /dev/zero\n");
  }
  ~FakeDecoder() { fs::remove_all(dir); }

  static void write_script(const fs::path& path, const std::string& body) {
    // The stream is a temporary closed at the end of the statement, so the script is complete
    // before it is made executable.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
  }
  // The decoder starts asynchronously, so the pid file is polled for about two seconds; an
  // unwritten or half-written file fails the read and is tried again, and -1 means it never
  // appeared.
  int decoder_pid() const {
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(dir / "pid");
      int pid = 0;
      if (in >> pid) return pid;
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }
};

TEST(VideoTest, SoundTrackNeedsFortyFiveBytes) {
  for (std::uint64_t bytes : {44, 45}) {
    FakeDecoder fake("sound" + std::to_string(bytes), "4,2\\n", bytes, 0);
    auto player = start_video(fake.decoder, "movie.avi", grey_palette(), false, VideoClock::now());
    ASSERT_TRUE(player);
    auto sound = player->take_sound();
    EXPECT_EQ(sound.has_value(), bytes == 45) << bytes;
    if (sound) {
      EXPECT_EQ(sound->size(), 45u);
    }
    EXPECT_FALSE(player->take_sound());  // taken out once
  }
}

TEST(VideoTest, FifteenFramesAfterOneSecondThenFinished) {
  // Twenty frames of 4 x 2 pixels at 3 bytes are 480 bytes. One second after t0, 15 frames are
  // due; by t0 + 10 s all 20 and the end. t0 lies 100 s past the clock's epoch, so timing follows
  // the times passed in.
  FakeDecoder fake("fifteen", "4,2\\n", 0, 4 * 2 * 3 * 20);
  const auto t0 = VideoClock::time_point{} + 100s;
  auto player = start_video(fake.decoder, "movie.avi", grey_palette(), false, t0);
  ASSERT_TRUE(player);
  // The reader runs on its own thread: pump until it has delivered enough.
  for (int i = 0; i < 300 && player->frames_shown() < 15; ++i) {
    player->pump(t0 + 1s);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(player->frames_shown(), 15u);
  ASSERT_NE(player->image(), nullptr);
  EXPECT_EQ(player->image()->width, 4u);
  EXPECT_EQ(player->image()->height, 2u);
  EXPECT_FALSE(player->finished());
  for (int i = 0; i < 300 && !player->finished(); ++i) {
    player->pump(t0 + 10s);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(player->finished());
  EXPECT_EQ(player->frames_shown(), 20u);
}

TEST(VideoTest, FastDecoderStaysBoundedAndIsKilledWhenThePlayerIsDropped) {
  // With 10000 frames the decoder outruns display, yet after 200 ms the queue is no longer than
  // kVideoQueuedFrames and the decoder is still alive.
  FakeDecoder fake("flood", "4,2\\n", 0, 4 * 2 * 3 * 10000);
  auto player = start_video(fake.decoder, "movie.avi", grey_palette(), true, VideoClock::now());
  ASSERT_TRUE(player);
  const int pid = fake.decoder_pid();
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(200ms);
  EXPECT_LE(player->queue().size(), kVideoQueuedFrames);
  EXPECT_EQ(::kill(pid, 0), 0);  // still running, held back by the full queue
  // kill with signal 0 succeeds even for a zombie, so its failure shows the decoder was both
  // killed and reaped.
  player.reset();
  bool gone = false;
  for (int i = 0; i < 400 && !gone; ++i) {
    gone = ::kill(pid, 0) != 0;  // reaped: not even a zombie is left
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(gone);
}

TEST(VideoTest, MissingDecoderGivesNoVideo) {
  EXPECT_FALSE(start_video("/nonexistent/ffmpeg", "movie.avi", grey_palette(), false, VideoClock::now()));
}

TEST(VideoTest, RealDecoderPlaysAGeneratedVideo) {
  const fs::path dir = fs::temp_directory_path() / ("tolvaran_real_video_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path avi = dir / "intro.avi";
  // Makes a two-second 64 x 48 test picture at 15 frames per second with a sine tone; without
  // ffmpeg the test is skipped, not failed.
  auto made = run_and_collect("ffmpeg",
                              {"-loglevel", "quiet", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=15:duration=2", "-f",
                               "lavfi", "-i", "sine=duration=2", "-shortest", "-y", avi.string()},
                              1 << 20);
  if (!made || !fs::exists(avi)) {
    fs::remove_all(dir);
    GTEST_SKIP() << "ffmpeg is not installed";
  }
  const auto t0 = VideoClock::now();
  auto player = start_video("ffmpeg", avi, grey_palette(), false, t0);
  ASSERT_TRUE(player);
  auto sound = player->take_sound();
  ASSERT_TRUE(sound);
  EXPECT_EQ(std::string(sound->begin(), sound->begin() + 4), "RIFF");
  for (int i = 0; i < 500 && !player->finished(); ++i) {
    player->pump(t0 + 100s);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(player->finished());
  EXPECT_GE(player->frames_shown(), 29u);
  ASSERT_NE(player->image(), nullptr);
  EXPECT_EQ(player->image()->width, 64u);
  EXPECT_EQ(player->image()->height, 48u);
  player.reset();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tolvaran
