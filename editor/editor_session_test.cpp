// The editor's life: a new editor, the history of whole documents and the
// keys.

#include <gtest/gtest.h>

#include "editor/editor_screen_test.h"

namespace tolvaran {
namespace {

using editor_test::kHeight;
using editor_test::kWidth;

// Adds helpers that send a key press to the fixture's editor and paint terrain directly.
class EditorSession : public editor_test::ScreenFixture {
 protected:
  // With no key name, the text is what a character key typed.
  bool key(std::string text, bool control = false, bool shift = false, EditorKeyName name = EditorKeyName::None) {
    EditorKeyPress press;
    press.name = name;
    press.text = std::move(text);
    press.control = control;
    press.shift = shift;
    return editor_key(editor_, press, kWidth, kHeight);
  }
  void paint(std::int32_t col, std::int32_t row, std::uint8_t level) {
    // Paints straight into the document, with no commit, so the history sees the change only at
    // the next commit or undo; a false result counts as success.
    ASSERT_FALSE(editor_paint_terrain(editor_.document, col, row, 0, level));
  }
};

TEST_F(EditorSession, ANewEditorStartsOnTheFileTabWithAMapDrawn) {
  EXPECT_EQ(editor_.tab, kTabFile);
  EXPECT_EQ(editor_.brush, 1u);
  EXPECT_EQ(editor_.save_name, "MYBATTLE");
  EXPECT_EQ(editor_.status, "Start a scenario on a map, or open one (File).");
  EXPECT_EQ(editor_.document.map.width, 31u);
  EXPECT_EQ(editor_.document.scenario.map_name, "NEWMAP.MAP");
  // The synthetic folder's catalogue holds four units.
  EXPECT_EQ(editor_.catalogue.size(), 4u);
  ASSERT_TRUE(editor_.battlefield);
  EXPECT_GT(editor_.map_image.width, 100u);
  EXPECT_NE(editor_.colours.paper, editor_.colours.ink);
  // The synthetic folder's own map is offered.
  EXPECT_NE(std::find(editor_.map_files.begin(), editor_.map_files.end(), "TEST.MAP"), editor_.map_files.end());
}

TEST(EditorSessionFiles, MissingPaletteAndCatalogueStillOpen) {
  testkit::TempFolder empty, user;
  // An empty folder has no palette, no catalogue and no drawable map, yet an editor is still made.
  const ScenarioEditor editor = scenario_editor_new(empty.path(), user.path());
  EXPECT_TRUE(editor.catalogue.empty());
  EXPECT_EQ(editor.colours.paper, 1);  // a black palette: every index ties
  EXPECT_FALSE(editor.battlefield);
  EXPECT_TRUE(editor.status.starts_with("can't draw the map: ")) << editor.status;
}

TEST_F(EditorSession, HistoryKeepsTheLastHundredSteps) {
  std::vector<EditorDocument> states{editor_.document};
  // Each step changes the title, so every commit records one step.
  for (int i = 0; i < 101; ++i) {
    editor_.document.scenario.title = "Step " + std::to_string(i);
    editor_commit_undo(editor_);
    states.push_back(editor_.document);
  }
  // 101 commits leave 100 steps; states[0] is no longer reachable.
  EXPECT_EQ(editor_.undo.size(), kEditorUndoLimit);
  // Undo walks back from states[101] to states[1].
  for (int i = 0; i < 100; ++i) {
    editor_undo(editor_);
    EXPECT_EQ(editor_.document, states[static_cast<std::size_t>(100 - i)]);
  }
  EXPECT_EQ(editor_.document, states[1]);
  editor_.status = "as it was";
  editor_undo(editor_);  // the 101st: nothing left
  EXPECT_EQ(editor_.document, states[1]);
  // An undo with nothing left keeps the previous status.
  EXPECT_EQ(editor_.status, "as it was");
  editor_redo(editor_);
  EXPECT_EQ(editor_.document, states[2]);
  EXPECT_EQ(editor_.status, "Redone.");

  // A new change empties the redo list.
  paint(5, 5, 3);
  // The painted change enters the history only at this commit, which is also what clears redo.
  editor_commit_undo(editor_);
  EXPECT_TRUE(editor_.redo.empty());
  const EditorDocument now = editor_.document;
  // Redo with an empty list changes nothing.
  editor_redo(editor_);
  EXPECT_EQ(editor_.document, now);
}

TEST_F(EditorSession, AHistoryStepResetsTheSelectionAndAsksForARender) {
  editor_.selected_unit = 0;
  editor_.pending_move_slot = 3;
  editor_.selected_group = 4;
  editor_.properties_hex = EditorHex{30, 30};
  // Resized without a commit, so the undo commits the resize and then reverts to 31 x 31.
  ASSERT_FALSE(editor_resize_map(editor_.document, 11, 11));
  editor_undo(editor_);
  EXPECT_EQ(editor_.document.map.width, 31u);
  EXPECT_EQ(editor_.status, "Undone.");
  EXPECT_FALSE(editor_.selected_unit);
  EXPECT_FALSE(editor_.pending_move_slot);
  EXPECT_FALSE(editor_.selected_group);
  EXPECT_TRUE(editor_.properties_hex);  // still on the 31 x 31 map
  EXPECT_EQ(editor_.rerender_request, std::optional<bool>(true));
  EXPECT_TRUE(editor_.battlefield);
  // A non-zero view shows that redo's size change resets it.
  editor_.view_x = 40;
  editor_.view_y = 30;
  editor_redo(editor_);
  // The size changed: the view starts afresh, and the battlefield is built
  // again for the map when it is drawn.
  EXPECT_EQ(editor_.view_x, 0);
  EXPECT_EQ(editor_.view_y, 0);
  EXPECT_FALSE(editor_.properties_hex);
  // The deferred step carries out the requested render, rebuilding the battlefield for the 11 x 11
  // map.
  editor_deferred_step(editor_);
  ASSERT_TRUE(editor_.battlefield);
  EXPECT_EQ(editor_.battlefield->map, editor_.document.map);
}

TEST_F(EditorSession, ControlKeysUndoAndRedoPastAFocusedBox) {
  paint(3, 3, 4);
  // With the title focused, plain keys type instead of acting.
  editor_.focus = kFieldTitle;
  editor_.document.scenario.title.clear();
  ASSERT_TRUE(key("z"));  // plain: typed
  EXPECT_EQ(editor_.document.scenario.title, "z");
  // Control skips the text box, and the uncommitted paint is committed and then undone.
  ASSERT_TRUE(key("Z", true));  // with Control: undone
  EXPECT_NE(level(3, 3), 4);
  EXPECT_EQ(editor_.status, "Undone.");
  EXPECT_FALSE(editor_.rerender_request);  // carried out at once
  // Control with Shift and z redoes.
  ASSERT_TRUE(key("z", true, true));
  EXPECT_EQ(level(3, 3), 4);
  EXPECT_EQ(editor_.status, "Redone.");
  const EditorDocument now = editor_.document;
  EXPECT_TRUE(key("y", true));  // nothing to redo: still a redraw
  EXPECT_EQ(editor_.document, now);
  // An unknown letter and a two-character text are not handled, so no redraw is asked for.
  EXPECT_FALSE(key("q", true));
  EXPECT_FALSE(key("zz", true));
}

TEST_F(EditorSession, ArrowsScrollWithinTheMapImage) {
  // The view is already at the top left, so both keys clamp to 0 but still ask for a redraw.
  EXPECT_TRUE(key("", false, false, EditorKeyName::Up));
  EXPECT_TRUE(key("", false, false, EditorKeyName::Left));
  EXPECT_EQ(editor_.view_x, 0);
  EXPECT_EQ(editor_.view_y, 0);
  EXPECT_TRUE(editor_.redraw_requested);
  // The map area is the window minus the 320-pixel panel.
  const std::int64_t most_x = static_cast<std::int64_t>(editor_.map_image.width) - (kWidth - 320);
  const std::int64_t most_y = static_cast<std::int64_t>(editor_.map_image.height) - kHeight;
  // A hundred 60-pixel steps go past any image edge, so the view ends at the clamp.
  for (int i = 0; i < 100; ++i) {
    key("", false, false, EditorKeyName::Right);
    key("", false, false, EditorKeyName::Down);
  }
  // max with 0 covers an image smaller than the map area.
  EXPECT_EQ(editor_.view_x, std::max<std::int64_t>(most_x, 0));
  EXPECT_EQ(editor_.view_y, std::max<std::int64_t>(most_y, 0));
  // A map image narrower than the map area stays at 0.
  editor_.map_image = Canvas{std::vector<std::uint8_t>(100 * 100), 100, 100};
  key("", false, false, EditorKeyName::Right);
  EXPECT_EQ(editor_.view_x, 0);
}

}  // namespace
}  // namespace tolvaran
