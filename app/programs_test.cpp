/*
 * Tests for running a game program, starting the intro as a presentation or a video, and composing
 * the video screen, all checked against fakes. FakeMedia appends one line to calls for each
 * service request, and its presentation and program_starts flags decide what those requests
 * return. ProgramsTest::app_on builds an AppState on a fresh temporary game folder, with FakeMedia
 * as its services, a palette named GAMEPAL marked by rgb[3] = 1, and a FakePresenter that writes
 * into rec_. The tests then compare the order of media_->calls and the palette and overlay that
 * rec_ last received. media_ is a raw pointer into the services of the last app built, so each
 * app_on call replaces it.
 */
#include "app/programs.h"

#include <fstream>

#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "testkit/data_folder_forms.h"
#include "testkit/game_folder_builder.h"
#include "app/recording_presenter_test.h"
#include "app/scheduler.h"
#include "app/screen.h"
#include "app/window_events.h"

namespace tolvaran {
namespace {

namespace fs = std::filesystem;
using testing_presenter::FakePresenter;
using testing_presenter::Recording;

// A slide stream that never finishes. Its colours differ from the game's at rgb[3] (200 against
// 1), so a test can tell which colours reached the presenter.
struct FakeShow : SlideStream {
  std::array<std::uint8_t, 768> rgb{};
  FakeShow() { rgb[3] = 200; }
  bool tick(AppServices&, std::chrono::steady_clock::time_point) override { return false; }
  // Fills every pixel with 9, so an overlay starting with 9 shows that the presentation's canvas
  // was uploaded.
  Canvas compose(std::uint64_t w, std::uint64_t h) const override {
    return Canvas{std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), 9), w, h};
  }
  const std::array<std::uint8_t, 768>& colours() const override { return rgb; }
  bool finished() const override { return false; }
};

// A 320 x 200 video frame filled with index 7, with black index 4. take_sound always hands over 45
// bytes, which is why the expected calls read "voice 45".
struct FakeVideo : VideoStream {
  Canvas frame{std::vector<std::uint8_t>(320 * 200, 7), 320, 200};
  std::optional<Palette> own;
  bool pump(std::chrono::steady_clock::time_point) override { return false; }
  const Canvas* image() const override { return &frame; }
  // Points into own while it is set, and is null otherwise.
  const Palette* own_palette() const override { return own ? &*own : nullptr; }
  std::uint8_t black_index() const override { return 4; }
  bool finished() const override { return false; }
  std::optional<std::vector<std::uint8_t>> take_sound() override { return std::vector<std::uint8_t>(45, 1); }
};

// Stands in for the platform services and records each request as text, for example "start
// history.exe in DATA".
struct FakeMedia : AppServices {
  std::vector<std::string> calls;
  bool presentation = false;
  bool program_starts = false;
  std::optional<SlideShow> open_presentation(const fs::path& program, const fs::path&,
                                             std::chrono::steady_clock::time_point) override {
    calls.push_back("open " + program.filename().string());
    // Without the presentation flag no slide show opens, and the code under test goes on to start
    // the program.
    if (!presentation) return std::nullopt;
    return SlideShow{std::make_unique<FakeShow>()};
  }
  bool start_program(const fs::path& program, const fs::path& dir) override {
    calls.push_back("start " + program.filename().string() + " in " + dir.filename().string());
    return program_starts;
  }
  std::optional<VideoPlayer> start_video(const fs::path& video, const Palette&, bool own,
                                         std::chrono::steady_clock::time_point) override {
    // The " own" suffix records that the video was asked to use its own colours.
    calls.push_back("video " + video.filename().string() + (own ? " own" : ""));
    auto v = std::make_unique<FakeVideo>();
    // Every fake video comes with its own palette.
    v->own = Palette{};
    return VideoPlayer{std::move(v)};
  }
  void sound_set_music_state(std::uint8_t s) override { calls.push_back("music " + std::to_string(s)); }
  void sound_remove_channels() override { calls.push_back("remove channels"); }
  void sound_play_voice(std::vector<std::uint8_t> s) override { calls.push_back("voice " + std::to_string(s.size())); }
  void sound_stop_voice() override { calls.push_back("stop voice"); }
};

class ProgramsTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before ownership moves into app.services, and it stays valid only
  // while this app lives.
  AppState app_on(const testkit::GameFolderSpec& spec = {}) {
    AppState app;
    auto media = std::make_unique<FakeMedia>();
    media_ = media.get();
    app.services = std::move(media);
    app.data_dir = testkit::write_game_folder(temp_.path() / "game", spec);
    // The name and rgb[3] = 1 mark the game's palette, so later checks can tell it apart from the
    // show's colours (200).
    app.palette.name = "GAMEPAL";
    app.palette.rgb[3] = 1;
    app.presenter = std::make_unique<FakePresenter>(&rec_);
    return app;
  }
  testkit::TempFolder temp_;
  Recording rec_;
  FakeMedia* media_ = nullptr;
};

TEST_F(ProgramsTest, RunningAProgram) {
  struct Case {
    const char* name;
    GameKind game;
    bool file, presentation, starts;
    std::vector<std::string> calls;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"missing, first game", GameKind::Talvorian, false, false, false, {}, "Not available in this version."},
      {"missing, second game", GameKind::Vorsanth, false, false, false, {}, "See the game's manual for details."},
      {"a presentation", GameKind::Talvorian, true, true, false, {"open history.exe", "music 2"}, std::nullopt},
      {"a program that starts", GameKind::Talvorian, true, false, true, {"open history.exe", "start history.exe in DATA"},
       std::nullopt},
      {"a program that cannot start", GameKind::Ilvret, true, false, false,
       {"open history.exe", "start history.exe in DATA"}, "See the game's manual for details."},
  };
  for (const auto& c : cases) {
    testkit::GameFolderSpec spec;
    spec.game = c.game;
    AppState app = app_on(spec);
    // The file is written in lower case while the program is asked for as "HISTORY.EXE". The
    // expected calls name it as it lies on disk.
    if (c.file) std::ofstream(app.data_dir / "history.exe") << "MZ";
    media_->presentation = c.presentation;
    media_->program_starts = c.starts;
    run_game_program(app, "HISTORY.EXE", Clock::time_point{});
    EXPECT_EQ(media_->calls, c.calls) << c.name;
    if (c.message) {
      ASSERT_TRUE(app.open_dialog) << c.name;
      // The message is read from text 101 of the open dialog.
      EXPECT_EQ(app.open_dialog->texts[101], *c.message) << c.name;
    } else {
      EXPECT_FALSE(app.open_dialog) << c.name;
    }
    // Slides exist exactly in the cases where a presentation opened.
    EXPECT_EQ(app.slides.has_value(), c.presentation) << c.name;
    if (c.presentation) {
      ASSERT_TRUE(rec_.palette);
      EXPECT_EQ(rec_.palette->name, "GAMEPAL");
      // The uploaded palette keeps the game palette's name but carries the show's colours.
      EXPECT_EQ(rec_.palette->rgb[3], 200);
      ASSERT_TRUE(rec_.overlay);
      EXPECT_EQ(rec_.overlay->pixels.front(), 9);
    }
    // Removing the folder lets the next case write its own game kind afresh.
    fs::remove_all(temp_.path() / "game");
  }
}

TEST_F(ProgramsTest, AKeyOrAPressEndsThePresentationOrTheIntro) {
  for (bool key : {true, false}) {
    AppState app = app_on();
    std::ofstream(app.data_dir / "INTRO.EXE") << "MZ";
    media_->presentation = true;
    start_intro(app, Clock::time_point{});
    ASSERT_TRUE(app.slides);
    // Clearing the calls keeps only those made while the intro ends.
    media_->calls.clear();
    const WindowEvent event = key ? WindowEvent{window_event::Key{NamedKey::Escape, true}}
                                  : WindowEvent{window_event::Button{MouseButton::Left, true}};
    EXPECT_EQ(app_window_event(app, event), LoopControl::Continue);  // Escape does not end the program here
    EXPECT_FALSE(app.slides);
    EXPECT_FALSE(app.press_recorded);
    EXPECT_EQ(media_->calls, std::vector<std::string>{"remove channels"});
    // After the show ends, the presenter holds the game's colours again (rgb[3] = 1).
    EXPECT_EQ(rec_.palette->rgb[3], 1);  // the game's colours again
    fs::remove_all(temp_.path() / "game");
  }
}

TEST_F(ProgramsTest, IntroVideoBesideTheDataFolder) {
  AppState app = app_on();
  // The video lies in the parent of the data folder, that is the game folder itself.
  std::ofstream(app.data_dir.parent_path() / "intro.avi") << "RIFF";
  start_intro(app, Clock::time_point{});
  // The order is fixed: the video opens, then music state 2 is set, then the video's first sound
  // plays.
  EXPECT_EQ(media_->calls, (std::vector<std::string>{"video intro.avi own", "music 2", "voice 45"}));
  ASSERT_TRUE(app.video);
  EXPECT_TRUE(app.intro_playing);
  ASSERT_TRUE(rec_.overlay);
  EXPECT_EQ(rec_.overlay->pixels.front(), 7);  // 320 x 200 enlarged 4 times fills 1280 x 800
  media_->calls.clear();
  app_window_event(app, window_event::Key{std::string("a"), true});
  EXPECT_FALSE(app.video);
  EXPECT_FALSE(app.intro_playing);
  EXPECT_EQ(media_->calls, (std::vector<std::string>{"stop voice", "music 3"}));  // and the start tune

  // A second app replaces media_, so its calls list starts empty.
  AppState off = app_on();
  off.preferences.intro_video = 0;
  start_intro(off, Clock::time_point{});
  // With the intro_video preference at 0 no service is asked for anything.
  EXPECT_TRUE(media_->calls.empty());
}

// The intro video and the executable lie in the game folder
// (game_folder_of): found however the player writes the data folder, through
// a link to it too, and when the data folder is a link in the game folder.
TEST_F(ProgramsTest, IntroVideoAndExecutableBesideEveryFormOfTheDataFolder) {
  testkit::GameFolderSpec spec;
  spec.title = "Beside";
  const fs::path game = temp_.path() / "game";
  testkit::write_game_folder(game, spec);
  std::ofstream(game / "Intro.Avi") << "RIFF";
  // The expected paths are the resolved form of the game folder, however the data folder is
  // written.
  const fs::path real = fs::canonical(game);
  const auto forms = testkit::data_folder_forms(game, temp_.path() / "elsewhere");
  for (const testkit::DataFolderForm& form : forms) {
    const testkit::WorkingFolder working(form.working);
    EXPECT_EQ(intro_video_path(form.path), real / "Intro.Avi") << form.name;
    EXPECT_EQ(game_exe_title(form.path), "Beside") << form.name;
  }
  // The intro starts from a link to the data folder.
  AppState app = app_on();
  // A link made by data_folder_forms under "elsewhere". The video is still found, and it keeps its
  // mixed-case name "Intro.Avi".
  app.data_dir = temp_.path() / "elsewhere" / "LINK";
  start_intro(app, Clock::time_point{});
  EXPECT_EQ(media_->calls, (std::vector<std::string>{"video Intro.Avi own", "music 2", "voice 45"}));
  EXPECT_TRUE(app.intro_playing);
  fs::remove(game / "Intro.Avi");
  // Once the file is gone there is no path, and an empty data folder gives none either.
  EXPECT_FALSE(intro_video_path(app.data_dir));
  EXPECT_FALSE(intro_video_path(""));
}

// The video is enlarged by a whole factor and centred. For 1280 x 800 the factor is 4 and fills
// every pixel. For 1000 x 700 the factor is 3 (1000/320 and 700/200 both round down to 3), giving
// 960 x 600 at offset (20, 50), so pixel (20, 50) is video and (19, 50) and (20, 49) are black.
// For 100 x 50 the factor stays at 1 and the frame is clipped to the screen.
TEST(VideoScreenTest, WholeFactorCentred) {
  auto video = std::make_unique<FakeVideo>();
  VideoPlayer player{std::move(video)};
  auto big = compose_video_screen(player, 1280, 800);
  ASSERT_TRUE(big);
  EXPECT_EQ(std::count(big->pixels.begin(), big->pixels.end(), 7), 1280 * 800);
  auto mid = compose_video_screen(player, 1000, 700);
  ASSERT_TRUE(mid);
  EXPECT_EQ(std::count(mid->pixels.begin(), mid->pixels.end(), 7), 960 * 600);
  EXPECT_EQ(mid->pixels[50 * 1000 + 20], 7);
  EXPECT_EQ(mid->pixels[50 * 1000 + 19], 4);  // the video's black around it
  EXPECT_EQ(mid->pixels[49 * 1000 + 20], 4);
  auto small = compose_video_screen(player, 100, 50);  // larger than the screen: clipped at factor 1
  ASSERT_TRUE(small);
  EXPECT_EQ(std::count(small->pixels.begin(), small->pixels.end(), 7), 100 * 50);
}

}  // namespace
}  // namespace tolvaran
