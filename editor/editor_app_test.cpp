// The editor in the application: opened from the third game, driven by the
// window's events, the test battle it starts and leaving it.

#include <gtest/gtest.h>

#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/recording_presenter_test.h"
#include "app/scheduler.h"
#include "app/window_events.h"
#include "editor/editor_app.h"
#include "editor/editor_panel.h"
#include "editor/editor_session.h"
#include "editor/scenario_editor.h"
#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"

namespace tolvaran {
namespace {

struct LibraryServices : AppServices {
  std::optional<std::filesystem::path> third;
  std::vector<BattleRequest> battles;

  std::vector<GameKind> imported_games(std::span<const GameKind> games) override {
    std::vector<GameKind> out;
    for (GameKind g : games) {
      if (g == GameKind::Ilvret && third) out.push_back(g);
    }
    return out;
  }
  std::optional<std::filesystem::path> imported_data_dir(GameKind g) override {
    return g == GameKind::Ilvret ? third : std::nullopt;
  }
  tl::expected<BattleSetup, std::string> load_battle(const BattleFolders& folders,
                                                      const BattleRequest& request) override {
    battles.push_back(request);
    return AppServices::load_battle(folders, request);
  }
};
using Services = EditorServices<LibraryServices>;

class EditorApp : public ::testing::Test {
 protected:
  AppState running(bool third_game) {
    auto services = std::make_unique<Services>();
    if (third_game) {
      testkit::GameFolderSpec spec;
      spec.game = GameKind::Ilvret;
      services->third = testkit::write_game_folder(root_.path() / "user" / "games" / "ilvret", spec);
    }
    services_ = services.get();
    const std::string saves = (root_.path() / "user" / "saves").string();
    EnvLookup env = [saves](std::string_view n) -> std::optional<std::string> {
      if (n == "YELT_SAVES") return saves;
      return std::nullopt;
    };
    auto app = app_start(StartInputs{{}, env, Clock::time_point{}, std::move(services)});
    EXPECT_TRUE(app);
    EXPECT_TRUE(app_resumed(*app, [this]() -> tl::expected<std::unique_ptr<Presenter>, std::string> {
      return std::unique_ptr<Presenter>(std::make_unique<testing_presenter::FakePresenter>(&rec_));
    }));
    return std::move(*app);
  }

  static void click(AppState& app, std::int64_t x, std::int64_t y) {
    app_window_event(app, window_event::CursorMoved{{static_cast<double>(x), static_cast<double>(y)}});
    app_window_event(app, window_event::Button{MouseButton::Left, true});
    app_window_event(app, window_event::Button{MouseButton::Left, false});
  }
  static void click_control(AppState& app, PanelAction action, std::int64_t a = 0, std::int64_t b = 0) {
    const EditorPanel panel = editor_build_panel(*app.editor, 1280, 800);
    for (const PanelControl& c : panel.controls) {
      if (c.action == action && c.a == a && c.b == b) return click(app, c.rect.x + c.rect.w / 2, c.rect.y + c.rect.h / 2);
    }
    ADD_FAILURE() << "no control " << static_cast<int>(action);
  }

  testkit::TempFolder root_;
  testing_presenter::Recording rec_;
  Services* services_ = nullptr;
};

TEST_F(EditorApp, WithoutTheThirdGameAMessageShows) {
  AppState app = running(false);
  app.services->open_scenario_editor(app);
  EXPECT_FALSE(app.editor);
  ASSERT_TRUE(app.open_dialog);
}

TEST_F(EditorApp, OpensAtTheBaseScaleAsTheWholeWindow) {
  AppState app = running(true);
  app.display_scale = 3;
  app.services->open_scenario_editor(app);
  ASSERT_TRUE(app.editor);
  EXPECT_EQ(app.display_scale, app.base_scale);
  ASSERT_EQ(app.canvases.size(), 1u);
  EXPECT_EQ(app.canvases[0].width, 1280u);
  EXPECT_EQ(app.canvases[0].height, 800u);
  EXPECT_EQ(rec_.titles.back(), "tolvaran: Scenario editor");
  EXPECT_EQ(rec_.palette, app.editor->palette);
  EXPECT_FALSE(rec_.overlay);
  EXPECT_EQ(app.editor->scenarios_folder, root_.path() / "user" / "scenarios");

  // A resize lays the screen out again.
  rec_.size = {900, 600};
  app_window_event(app, window_event::Resized{{900, 600}});
  EXPECT_EQ(app.canvases[0].width, 900u);
}

TEST_F(EditorApp, DragsPaintUntilTheReleaseMakesOneStep) {
  AppState app = running(true);
  app.services->open_scenario_editor(app);
  ScenarioEditor& editor = *app.editor;
  click_control(app, PanelAction::SelectTab, kTabMap);
  click_control(app, PanelAction::SelectBrush, 5);
  const auto centre = [&](int col, int row) {
    return *hex_to_pixel(editor.battlefield->map, editor.battlefield->view, static_cast<std::uint64_t>(col),
                         static_cast<std::uint64_t>(row));
  };
  const auto level = [&](int col, int row) { return editor.document.map.terrain[static_cast<std::size_t>(col + row * 31)]; };
  app_window_event(app, window_event::CursorMoved{{static_cast<double>(centre(3, 20).x), static_cast<double>(centre(3, 20).y)}});
  app_window_event(app, window_event::Button{MouseButton::Left, true});
  for (int col = 4; col <= 8; ++col) {
    app_window_event(app, window_event::CursorMoved{{static_cast<double>(centre(col, 20).x), static_cast<double>(centre(col, 20).y)}});
  }
  EXPECT_TRUE(editor.rerender_request);
  app_window_event(app, window_event::Button{MouseButton::Left, false});
  for (int col = 3; col <= 8; ++col) EXPECT_EQ(level(col, 20), 5) << col;
  EXPECT_EQ(editor.undo.size(), 1u);

  // The scheduler's pass carries out the render.
  struct Loop : EventLoopControl {
    void wait_until(Clock::time_point) override {}
    void exit() override {}
  } loop;
  app_about_to_wait(app, loop, Clock::now());
  EXPECT_FALSE(editor.rerender_request);

  // A drag that starts over the panel paints nothing.
  app_window_event(app, window_event::CursorMoved{{1000, 400}});
  app_window_event(app, window_event::Button{MouseButton::Left, true});
  app_window_event(app, window_event::CursorMoved{{900, 400}});
  app_window_event(app, window_event::CursorMoved{{static_cast<double>(centre(3, 28).x), static_cast<double>(centre(3, 28).y)}});
  app_window_event(app, window_event::Button{MouseButton::Left, false});
  EXPECT_EQ(level(3, 28), 1);
  EXPECT_EQ(editor.undo.size(), 1u);

  // Ctrl+Z undoes the whole drag.
  app_window_event(app, window_event::ModifiersChanged{kModControl});
  app_window_event(app, window_event::Key{std::string("z"), true});
  EXPECT_EQ(level(5, 20), 1);
  EXPECT_EQ(editor.status, "Undone.");
}

TEST_F(EditorApp, SaveAndPlayStartsTheBattleAgainstTheComputer) {
  AppState app = running(true);
  app.services->open_scenario_editor(app);
  ScenarioEditor& editor = *app.editor;
  editor.document.scenario.home.nation = 6;
  editor.document.scenario.visitor.nation = 7;
  editor.document.scenario.home.rout_level = 30;
  editor.document.scenario.visitor.rout_level = 40;
  ASSERT_TRUE(editor_place_unit(editor.document, editor.catalogue[0], 3, 20, true, false, 0));
  ASSERT_TRUE(editor_place_unit(editor.document, editor.catalogue[0], 20, 20, false, false, 0));
  click_control(app, PanelAction::SaveAndPlay);
  EXPECT_FALSE(app.editor);
  ASSERT_EQ(services_->battles.size(), 1u);
  EXPECT_EQ(services_->battles[0].computer_sides, 0x0100);
  EXPECT_TRUE(services_->battles[0].trusted_path);
  EXPECT_TRUE(std::filesystem::exists(services_->battles[0].file));
  ASSERT_TRUE(app.play) << "no battle";
}

TEST_F(EditorApp, LeavingReturnsToTheStart) {
  AppState app = running(true);
  app.services->open_scenario_editor(app);
  click_control(app, PanelAction::LeaveEditor);
  EXPECT_FALSE(app.editor);
  // Without the game's start screens, the program's own screen shows.
  EXPECT_TRUE(app.shell_screen);
}

}  // namespace
}  // namespace tolvaran
