#pragma once

// A scenario editor over the synthetic third game, and the clicks the
// screen's tests make on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "editor/editor_click.h"
#include "editor/editor_map_view.h"
#include "editor/editor_panel.h"
#include "editor/editor_session.h"
#include "testkit/data_folder_builder.h"

namespace tolvaran::editor_test {

inline constexpr std::int64_t kWidth = 1280;
inline constexpr std::int64_t kHeight = 800;
inline constexpr std::int32_t kPx = 960;  // where the panel starts in such a window

// The synthetic third game's folder (zoom level 1 art, the editor's files)
// and an editor opened on it.
class ScreenFixture : public ::testing::Test {
 protected:
  // `marked_tiles`: no two tiles of a terrain group look alike.
  explicit ScreenFixture(bool marked_tiles = false) {
    testkit::SyntheticFolderSpec spec;
    spec.terrain = testkit::TerrainArt::ThirdGame;
    spec.marked_tiles = marked_tiles;
    spec.zoom_levels = {1};
    folder_ = testkit::synthetic_data_folder(spec);
    testkit::add_synthetic_editor_files(folder_);
    folder_.write_to(data_.path());
    editor_ = scenario_editor_new(data_.path(), user_.path() / "scenarios");
    // Both sides have nations, so units can be placed.
    editor_.document.scenario.home.nation = 6;
    editor_.document.scenario.visitor.nation = 7;
    editor_.snapshot = editor_.document;
  }

  // The control of that action and those arguments on the panel as drawn.
  std::optional<PanelControl> control(PanelAction action, std::int64_t a = 0, std::int64_t b = 0,
                                      std::int64_t width = kWidth, std::int64_t height = kHeight) const {
    const EditorPanel panel = editor_build_panel(editor_, width, height);
    for (const PanelControl& c : panel.controls) {
      if (c.action == action && c.a == a && c.b == b) return c;
    }
    return std::nullopt;
  }

  // Clicks the control's middle; a missing control fails the test.
  EditorAction press(PanelAction action, std::int64_t a = 0, std::int64_t b = 0) {
    const auto c = control(action, a, b);
    EXPECT_TRUE(c) << "no control " << static_cast<int>(action) << " " << a << " " << b;
    if (!c) return editor_action::Nothing{};
    return editor_click(editor_, c->rect.x + c->rect.w / 2, c->rect.y + c->rect.h / 2, kWidth, kHeight);
  }

  // A hex centre in window pixels (the view taken off). With the view at 0,
  // 0 rows from 16 up lie left of the panel (the map's columns run down the
  // image, its rows from right to left).
  std::pair<std::int64_t, std::int64_t> hex_point(std::int32_t col, std::int32_t row) const {
    const auto centre = hex_to_pixel(editor_.battlefield->map, editor_.battlefield->view,
                                     static_cast<std::uint64_t>(col), static_cast<std::uint64_t>(row));
    EXPECT_TRUE(centre);
    if (!centre) return {0, 0};
    return {centre->x - editor_.view_x, centre->y - editor_.view_y};
  }

  EditorAction click_hex(std::int32_t col, std::int32_t row, std::int32_t dx = 0, std::int32_t dy = 0) {
    const auto [x, y] = hex_point(col, row);
    return editor_click(editor_, x + dx, y + dy, kWidth, kHeight);
  }

  std::uint8_t level(std::int32_t col, std::int32_t row) const {
    return editor_.document.map.terrain[static_cast<std::size_t>(col) +
                                        static_cast<std::size_t>(row) * editor_.document.map.width];
  }

  testkit::TempFolder data_, user_;
  testkit::DataFolderBuilder folder_;
  ScenarioEditor editor_;
};

}  // namespace tolvaran::editor_test
