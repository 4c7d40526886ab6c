#pragma once

// The running application for headless tests: a synthetic game folder, a
// saves and a home folder of the test's own, the recording presenter, and
// clicks through the window events.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/recording_presenter_test.h"
#include "app/window_events.h"

namespace tolvaran::testing_app {

// Services that hand out one prepared battle for the first battle asked
// for, then answer as the defaults do.
struct PreparedBattleServices : AppServices {
  std::optional<BattleSetup> battle;
  tl::expected<BattleSetup, std::string> load_battle(const BattleFolders& folders,
                                                      const BattleRequest& request) override {
    if (!battle) return AppServices::load_battle(folders, request);
    BattleSetup setup = std::move(*battle);
    battle.reset();
    return setup;
  }
};

// A battle "Test Battle" of the given play with three plain zoom pictures.
inline BattleSetup prepared_battle(PlayState play) {
  BattleSetup b;
  b.title = "Test Battle";
  b.play = std::move(play);
  for (std::uint64_t w : {400u, 200u, 100u}) b.canvases.push_back(Canvas{std::vector<std::uint8_t>(w * w / 2, 5), w, w / 2});
  return b;
}

class RunningAppTest : public ::testing::Test {
 protected:
  // The application started on a fresh synthetic folder with the given
  // arguments after the folder (a scenario name, or none) and resumed on
  // the recording presenter; none when it does not start.
  std::optional<AppState> start_app(std::vector<std::string> after_folder, std::unique_ptr<AppServices> services,
                                    const testkit::GameFolderSpec& spec = {}) {
    auto data = testkit::write_game_folder(temp_.path() / ("game" + std::to_string(++folders_)), spec);
    EnvLookup env = [this](std::string_view n) -> std::optional<std::string> {
      if (n == "YELT_SAVES") return (temp_.path() / "saves").string();
      if (n == "YELT_HOME") return (temp_.path() / "home").string();
      return std::nullopt;
    };
    std::vector<std::string> args{data.string()};
    args.insert(args.end(), after_folder.begin(), after_folder.end());
    auto app = app_start(StartInputs{std::move(args), env, Clock::time_point{}, std::move(services)});
    EXPECT_TRUE(app) << (app ? "" : app.error().message);
    if (!app) return std::nullopt;
    EXPECT_TRUE(app_resumed(*app, testing_presenter::fake(&rec_)));
    return std::move(*app);
  }

  void click(AppState& app, double x, double y) {
    using namespace window_event;
    app_window_event(app, CursorMoved{{x, y}});
    app_window_event(app, Button{MouseButton::Left, true});
    app_window_event(app, Button{MouseButton::Left, false});
  }

  std::uint8_t overlay_at(std::uint64_t x, std::uint64_t y) const {
    return rec_.overlay->pixels[y * rec_.overlay->width + x];
  }

  testkit::TempFolder temp_;
  int folders_ = 0;
  testing_presenter::Recording rec_;
};

}  // namespace tolvaran::testing_app
