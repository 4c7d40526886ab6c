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
  const Case cases[] = {
      {"640,480\n", {640, 480}}, {"+4,2", {4, 2}},        {"abc", {320, 200}},  {"0,5", {320, 200}},
      {"5,0", {320, 200}},       {"4097,2", {320, 200}},  {"4096,1", {4096, 1}}, {"7 , 8", {320, 200}},
      {"\xff,1", {320, 200}},    {"", {320, 200}},        {"-4,2", {320, 200}}, {"12,34,56", {320, 200}},
  };
  for (const auto& c : cases) EXPECT_EQ(video_parse_probe(c.out), c.want) << c.out;
}

TEST(VideoTest, ProbeProgramBesideTheDecoder) {
  EXPECT_EQ(video_probe_program("/usr/bin/ffmpeg"), "/usr/bin/ffprobe");
  EXPECT_EQ(video_probe_program("C:/tools/ffmpeg.exe"), "C:/tools/ffprobe.exe");
  EXPECT_EQ(video_probe_program("ffmpeg"), "ffprobe");
  EXPECT_EQ(video_probe_program("/x/ffmpeg-ffmpeg"), "/x/ffprobe-ffprobe");
  EXPECT_EQ(video_probe_program("/opt/"), std::nullopt);
}

TEST(VideoTest, NearestTableAndDithering) {
  Palette p;
  p.rgb.fill(0);
  // Index 0 is never chosen; 5 and 9 are equally near to pure red.
  p.rgb[0] = 255;
  p.rgb[3 * 5] = 245;
  p.rgb[3 * 9] = 255, p.rgb[3 * 9 + 1] = 10;
  p.rgb[3 * 200 + 2] = 255;
  const auto table = video_build_rgb555_table(p);
  EXPECT_EQ(table[31 << 10], 5);
  EXPECT_EQ(table[31], 200);
  EXPECT_EQ(table[0], 1);  // black: the first of the many black entries
  const std::uint8_t rgb[] = {255, 0, 0, 0, 0, 255};
  std::uint8_t out[2];
  video_map_rgb24_table(rgb, 2, table, out);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 200);

  // White dithers to 252 and black to 1 at every position of the matrix.
  std::vector<std::uint8_t> white(16 * 3, 255), black(16 * 3, 0), got(16);
  video_dither_rgb24(white.data(), 16, 4, got.data());
  EXPECT_EQ(got, std::vector<std::uint8_t>(16, 252));
  video_dither_rgb24(black.data(), 16, 4, got.data());
  EXPECT_EQ(got, std::vector<std::uint8_t>(16, 1));
  // Mid grey 128 lands between cube levels and follows the threshold matrix.
  std::vector<std::uint8_t> grey(4 * 3, 128), row(4);
  video_dither_rgb24(grey.data(), 4, 4, row.data());
  // r = (80*128 + 255m) div 4080: m 0 -> 2, m 8 -> 3; g = (96*128 + 255m) div 4080: 3 either way.
  EXPECT_EQ(row[0], 1 + 42 * 2 + 6 * 3 + 2);
  EXPECT_EQ(row[1], 1 + 42 * 3 + 6 * 3 + 3);
  // Rows of five: the matrix column restarts at each row and the row moves on.
  std::vector<std::uint8_t> grey10(10 * 3, 128), two_rows(10);
  video_dither_rgb24(grey10.data(), 10, 5, two_rows.data());
  EXPECT_EQ(two_rows[4], 1 + 42 * 2 + 6 * 3 + 2);  // (4, 0): m 0
  EXPECT_EQ(two_rows[5], 1 + 42 * 3 + 6 * 3 + 3);  // (0, 1): m 12

  const Palette own = video_own_palette(grey_palette());
  EXPECT_EQ(own.rgb[3 * 252], 255);
  EXPECT_EQ(own.rgb[3 * 252 + 1], 255);
  EXPECT_EQ(own.rgb[3 * (1 + 6)  + 1], 42);
  for (std::size_t i : {0, 253, 254, 255}) EXPECT_EQ(own.rgb[3 * i] + own.rgb[3 * i + 1] + own.rgb[3 * i + 2], 0);
}

// The straightforward per-pixel conversions, against which the fast ones are
// checked on frames of many widths, partial last rows and every channel
// value at every position of the threshold matrix.
std::vector<std::uint8_t> reference_nearest(const std::vector<std::uint8_t>& rgb, const std::vector<std::uint8_t>& table) {
  std::vector<std::uint8_t> out(rgb.size() / 3);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = table[(rgb[3 * i] >> 3) << 10 | (rgb[3 * i + 1] >> 3) << 5 | (rgb[3 * i + 2] >> 3)];
  }
  return out;
}

std::vector<std::uint8_t> reference_dither(const std::vector<std::uint8_t>& rgb, std::size_t width) {
  static constexpr std::uint32_t kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<std::uint8_t> out(rgb.size() / 3);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint32_t t = 255 * kMatrix[(i / width) & 3][(i % width) & 3];
    const std::uint32_t r = std::min<std::uint32_t>((80 * rgb[3 * i] + t) / 4080, 5);
    const std::uint32_t g = std::min<std::uint32_t>((96 * rgb[3 * i + 1] + t) / 4080, 6);
    const std::uint32_t b = std::min<std::uint32_t>((80 * rgb[3 * i + 2] + t) / 4080, 5);
    out[i] = static_cast<std::uint8_t>(1 + 42 * r + 6 * g + b);
  }
  return out;
}

TEST(VideoTest, ConvertedFramesEqualThePerPixelConversion) {
  Palette p;
  std::uint32_t seed = 7;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<std::uint8_t>(seed >> 16); };
  for (auto& v : p.rgb) v = next();
  const auto table = video_build_rgb555_table(p);
  struct Case {
    std::size_t width, pixels;
  };
  const Case cases[] = {{1, 7}, {5, 23}, {16, 64}, {17, 70}, {31, 31 * 5 + 9}, {37, 37 * 9}, {640, 640 * 6 + 33}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> rgb(c.pixels * 3);
    for (auto& v : rgb) v = next();
    std::vector<std::uint8_t> got(c.pixels);
    video_map_rgb24_table(rgb.data(), c.pixels, table, got.data());
    EXPECT_EQ(got, reference_nearest(rgb, table)) << c.width;
    video_dither_rgb24(rgb.data(), c.pixels, c.width, got.data());
    EXPECT_EQ(got, reference_dither(rgb, c.width)) << c.width;
  }
  // Every value of each channel at all four columns of the matrix, on all
  // four rows, and every 15-bit colour.
  const std::size_t width = 1024;
  std::vector<std::uint8_t> sweep(width * 4 * 3);
  for (std::size_t i = 0; i < width * 4; ++i) {
    const std::size_t v = (i % width) >> 2;
    sweep[3 * i] = static_cast<std::uint8_t>(v);
    sweep[3 * i + 1] = static_cast<std::uint8_t>(v * 7 + 1);
    sweep[3 * i + 2] = static_cast<std::uint8_t>(v * 13 + 5);
  }
  std::vector<std::uint8_t> got(width * 4);
  video_dither_rgb24(sweep.data(), got.size(), width, got.data());
  EXPECT_EQ(got, reference_dither(sweep, width));
  std::vector<std::uint8_t> colours(32768 * 3);
  for (std::size_t c = 0; c < 32768; ++c) {
    colours[3 * c] = static_cast<std::uint8_t>((c >> 10) << 3 | 7);
    colours[3 * c + 1] = static_cast<std::uint8_t>(((c >> 5) & 31) << 3);
    colours[3 * c + 2] = static_cast<std::uint8_t>((c & 31) << 3 | (c & 7));
  }
  std::vector<std::uint8_t> mapped(32768);
  video_map_rgb24_table(colours.data(), mapped.size(), table, mapped.data());
  EXPECT_EQ(mapped, table);
}

// A fake decoder and probe in a folder of their own: the probe answers
// `probe`, the sound extraction writes `sound_bytes` bytes, the frame decoder
// records its process id and writes `frame_bytes` bytes.
struct FakeDecoder {
  fs::path dir;
  std::string decoder;

  FakeDecoder(const std::string& name, const std::string& probe, std::uint64_t sound_bytes, std::uint64_t frame_bytes) {
    dir = fs::temp_directory_path() / ("tolvaran_video_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    decoder = (dir / "ffmpeg").string();
    write_script(dir / "ffprobe", "printf '" + probe + "'\n");
    write_script(dir / "ffmpeg", "case \"$*\" in *-vn*) head -c " + std::to_string(sound_bytes) +
                                     " /dev/zero; exit 0;; esac\necho $$ > '" + (dir / "pid").string() +
                                     "'\nexec head -c " + std::to_string(frame_bytes) + " /dev/zero\n");
  }
  ~FakeDecoder() { fs::remove_all(dir); }

  static void write_script(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
  }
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
  FakeDecoder fake("flood", "4,2\\n", 0, 4 * 2 * 3 * 10000);
  auto player = start_video(fake.decoder, "movie.avi", grey_palette(), true, VideoClock::now());
  ASSERT_TRUE(player);
  const int pid = fake.decoder_pid();
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(200ms);
  EXPECT_LE(player->queue().size(), kVideoQueuedFrames);
  EXPECT_EQ(::kill(pid, 0), 0);  // still running, held back by the full queue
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
