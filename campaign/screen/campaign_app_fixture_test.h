/*
 * Tests build a CampaignApp, which starts the application through app_start and app_resumed with
 * CampaignTestServices as its services, then steer and inspect the campaign through the kept
 * services pointer and the shared clock. The services hand battle loading to the real loader, so a
 * requested battle is really built, while music, voices, video and game switches only leave counts
 * and lists behind. FakeClock and FakeVideo are plain stubs whose fields tests change between
 * calls.
 */
#pragma once

// The program's state on a synthetic game folder with the campaign's
// screens installed as its services, a fake clock, a recording presenter
// and a battle start that records what it was asked.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "campaign/screen/campaign_services.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/recording_presenter_test.h"

namespace tolvaran::campaign_fixture {

struct FakeClock : CampaignClock {
  // Tests rebuild the expected campaign from `seconds` through campaign_seed, and pass `time`, an
  // hour past the start time given to app_start, to campaign_apply_step.
  std::int64_t seconds = 1'700'000'000;
  std::chrono::steady_clock::time_point time = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  std::int64_t unix_seconds() const override { return seconds; }
  std::chrono::steady_clock::time_point now() const override { return time; }
};

class FakeVideo final : public VideoStream {
 public:
  bool pump(std::chrono::steady_clock::time_point) override { return false; }
  const Canvas* image() const override { return nullptr; }
  const Palette* own_palette() const override { return nullptr; }
  std::uint8_t black_index() const override { return 0; }
  bool finished() const override { return false; }
  // Three bytes on every call, so end_campaign's film path plays exactly one voice for the tests
  // to count.
  std::optional<std::vector<std::uint8_t>> take_sound() override { return std::vector<std::uint8_t>{1, 2, 3}; }
};

struct CampaignTestServices : CampaignServices<AppServices> {
  explicit CampaignTestServices(std::shared_ptr<FakeClock> clock) : CampaignServices(std::move(clock)) {}

  std::vector<BattleRequest> requests;
  std::vector<std::uint8_t> music;
  int voices = 0;
  bool videos = false;
  std::vector<std::filesystem::path> videos_started;
  std::vector<GameKind> imported;  // the game library
  std::vector<GameKind> switches;

  std::vector<GameKind> imported_games(std::span<const GameKind>) override { return imported; }
  bool switch_game(AppState&, GameKind game) override {
    switches.push_back(game);
    return true;
  }

  tl::expected<BattleSetup, std::string> load_battle(const BattleFolders& folders,
                                                     const BattleRequest& request) override {
    requests.push_back(request);
    // Recorded before loading, so a request shows even when the battle then fails to build.
    return tolvaran::load_battle(folders, request);
  }
  void sound_set_music_state(std::uint8_t state) override { music.push_back(state); }
  void sound_play_voice(std::vector<std::uint8_t>) override { ++voices; }
  std::optional<VideoPlayer> start_video(const std::filesystem::path& video, const Palette&, bool,
                                         std::chrono::steady_clock::time_point) override {
    videos_started.push_back(video);
    // With `videos` false each start is recorded and refused, sending end_campaign to the victory
    // music instead of the film.
    if (!videos) return std::nullopt;
    return VideoPlayer{std::make_unique<FakeVideo>()};
  }
};

// The program started on a synthetic installation of `game`, showing its
// start screens in a 600 x 450 window.
class CampaignApp {
 public:
  explicit CampaignApp(GameKind game = GameKind::Talvorian) {
    data = testkit::write_game_folder(root.path() / "game", testkit::campaign_folder_spec(game));
    clock = std::make_shared<FakeClock>();
    auto owned = std::make_unique<CampaignTestServices>(clock);
    // Taken before `owned` is moved into app_start, so tests still reach the records of the object
    // handed over.
    services = owned.get();
    const EnvLookup env = [this](std::string_view name) -> std::optional<std::string> {
      if (name == "YELT_SAVES") return (user.path() / "saves").string();
      if (name == "YELT_MUTE") return "";
      return std::nullopt;
    };
    auto started = app_start(StartInputs{{data.string()}, env, std::chrono::steady_clock::time_point{}, std::move(owned)});
    EXPECT_TRUE(started);
    app = std::make_unique<AppState>(std::move(*started));
    // Set before app_resumed so compositions are 600 x 450, the size the tests' click points
    // assume.
    rec.size = {600, 450};
    EXPECT_TRUE(app_resumed(*app, testing_presenter::fake(&rec)));
    app->start_screens.emplace();
  }

  // Back on the start screens after a battle.
  void leave_battle() {
    // The battle is dropped directly, so tests call the campaign's battle-end service themselves.
    app->play.reset();
    app->start_screens.emplace();
  }

  testkit::TempFolder root, user;
  std::filesystem::path data;
  std::shared_ptr<FakeClock> clock;
  CampaignTestServices* services = nullptr;
  testing_presenter::Recording rec;
  std::unique_ptr<AppState> app;
};

}  // namespace tolvaran::campaign_fixture
