// Clicks on the editor's screen: the panel's actions with their limits, and
// map clicks by tab and brush.

#include <gtest/gtest.h>

#include "editor/editor_screen_test.h"
#include "editor/editor_test_units.h"

namespace tolvaran {
namespace {

using A = PanelAction;
using editor_test::kHeight;
using editor_test::kWidth;

// Tests drive the editor through the fixture's press, click_hex, control and level helpers and
// read the editor_ state it holds.
class EditorClick : public editor_test::ScreenFixture {};

// Checks the range limits of the four step functions. New sizes stay between 11 and 89 wide and
// between 10 and 89 high. Resize targets stay between 1 and 89. An even width is pushed to odd: 30
// stepped by 2 gives 33.
TEST(EditorClickSizes, NewAndResizeSizesStayInRangeAndOdd) {
  struct Case {
    // Which of the four step functions a case checks, so one loop covers them all.
    std::int32_t (*step)(std::int32_t, std::int32_t);
    std::int32_t from, delta, to;
  };
  const Case cases[] = {
      {editor_step_new_width, 11, -2, 11},   {editor_step_new_width, 87, 2, 89},    {editor_step_new_width, 89, 2, 89},
      {editor_step_new_width, 30, 2, 33},    {editor_step_new_height, 10, -1, 10},  {editor_step_new_height, 89, 1, 89},
      {editor_step_new_height, 30, 1, 31},   {editor_step_resize_width, 1, -2, 1},  {editor_step_resize_width, 3, 2, 5},
      {editor_step_resize_width, 88, 2, 89}, {editor_step_resize_height, 2, -1, 1}, {editor_step_resize_height, 89, 1, 89},
  };
  // The streamed start and delta name the failing case.
  for (const Case& c : cases) EXPECT_EQ(c.step(c.from, c.delta), c.to) << c.from << " " << c.delta;
}

TEST_F(EditorClick, PanelActionsKeepTheirLimits) {
  // New map sizes through their buttons.
  editor_.new_width = 11;
  // The two arguments step width and height; 11 - 2 would go below the least new width and is
  // refused.
  press(A::StepNewMapSize, -2, 0);
  EXPECT_EQ(editor_.new_width, 11);
  editor_.new_height = 10;
  press(A::StepNewMapSize, 0, -1);
  EXPECT_EQ(editor_.new_height, 10);

  editor_.tab = kTabScenario;
  editor_.document.scenario.home.nation = 255;
  editor_.document.scenario.visitor.nation = 255;
  // The first argument picks the side (1 home, 0 visitor). A nation of 255, out of range, stepped
  // up gives 0 and stepped down gives 11. Then 11 stepped up wraps to 0, so nations run 0 to 11 in
  // a ring.
  press(A::StepNation, 1, 1);
  EXPECT_EQ(editor_.document.scenario.home.nation, 0);  // Greek
  press(A::StepNation, 0, -1);
  EXPECT_EQ(editor_.document.scenario.visitor.nation, 11);  // Barbarian
  press(A::StepNation, 0, 1);
  EXPECT_EQ(editor_.document.scenario.visitor.nation, 0);

  editor_.document.scenario.home.rout_level = 3;
  // Rout levels are clamped to 1..5000: 3 - 5 stops at 1, and 4998 + 5 stops at 5000.
  press(A::StepRoutLevel, 1, -5);
  EXPECT_EQ(editor_.document.scenario.home.rout_level, 1);
  editor_.document.scenario.visitor.rout_level = 4998;
  press(A::StepRoutLevel, 0, 5);
  EXPECT_EQ(editor_.document.scenario.visitor.rout_level, 5000);
  press(A::SetRetreatEdge, 7, 0);
  EXPECT_EQ(editor_.document.scenario.visitor.retreat_edge, 7);

  // The turn limit, off and on again, starts at 10 turns for the home side.
  editor_.document.scenario.editor.reset();
  // With the editor part reset, the toggle must create it before switching the limit on.
  press(A::ToggleTurnLimit);
  ASSERT_TRUE(editor_.document.scenario.editor);
  EXPECT_TRUE(editor_.document.scenario.editor->turn_limit_on);
  EXPECT_EQ(editor_.document.scenario.editor->turn_limit, 10);
  // 10 - 1 gives 9, and the must-win toggle sets turn_limit_byte to 1. Switching the limit off and
  // on again returns both to 10 and 0.
  press(A::StepTurnLimit, -1);
  press(A::ToggleMustWinSide);
  EXPECT_EQ(editor_.document.scenario.editor->turn_limit, 9);
  EXPECT_EQ(editor_.document.scenario.editor->turn_limit_byte, 1);
  press(A::ToggleTurnLimit);
  EXPECT_FALSE(editor_.document.scenario.editor->turn_limit_on);
  press(A::ToggleTurnLimit);
  EXPECT_EQ(editor_.document.scenario.editor->turn_limit, 10);
  EXPECT_EQ(editor_.document.scenario.editor->turn_limit_byte, 0);
  editor_.document.scenario.editor->turn_limit = 1;
  // The turn limit never goes below 1.
  press(A::StepTurnLimit, -1);
  EXPECT_EQ(editor_.document.scenario.editor->turn_limit, 1);
}

TEST_F(EditorClick, GroupOrdersAddStepAndDelete) {
  editor_.tab = kTabGroups;
  auto placed = editor_place_unit(editor_.document, editor_test::leader_record("Lead"), 2, 2, true, false, 0);
  ASSERT_TRUE(placed);
  press(A::SelectGroup, editor_.document.scenario.units[*placed].group);
  ASSERT_TRUE(editor_.selected_group);
  // Orders are appended with kind 1, 2 and 3; each new slot has 3 turns.
  press(A::AddOrder, 1);
  press(A::AddOrder, 2);
  press(A::AddOrder, 3);
  auto& orders = editor_.document.scenario.editor->groups[0].orders;
  EXPECT_EQ(orders[0], (EditorOrderSlot{1, 3, 0}));
  EXPECT_EQ(orders[2], (EditorOrderSlot{3, 3, 0}));
  // Three steps down from 3 turns stop at 1, the least turn count.
  for (int i = 0; i < 3; ++i) press(A::StepOrderTurns, 0, -1);
  EXPECT_EQ(orders[0].turns, 1);
  // Deleting slot 0 moves later orders up one and leaves an empty slot at the end; the list keeps
  // its 20 slots.
  press(A::DeleteOrder, 0);
  EXPECT_EQ(orders[0].kind, 2u);
  EXPECT_EQ(orders[1].kind, 3u);
  EXPECT_EQ(orders[2], (EditorOrderSlot{}));
  EXPECT_EQ(orders.size(), 20u);
  editor_.document.scenario.editor->groups[0].final_order = 1;
  // ToggleThen switches the group's final order between 1 and 3.
  press(A::ToggleThen);
  EXPECT_EQ(editor_.document.scenario.editor->groups[0].final_order, 3u);
  press(A::ToggleThen);
  EXPECT_EQ(editor_.document.scenario.editor->groups[0].final_order, 1u);
  // With all twenty slots in use, a further order is refused with a status message.
  for (auto& o : orders) o = {1, 3, 0};
  press(A::AddOrder, 2);
  EXPECT_EQ(editor_.status, "twenty orders at most");
}

TEST_F(EditorClick, MoveTargetsAreSetByAMapClickAndRefusedOffTheNumbers) {
  editor_.tab = kTabGroups;
  auto placed = editor_place_unit(editor_.document, editor_test::leader_record("Lead"), 2, 2, true, false, 0);
  ASSERT_TRUE(placed);
  editor_.selected_group = editor_.document.scenario.units[*placed].group;
  press(A::AddOrder, 2);
  // Picking an order's hex arms pending_move_slot and prompts; the next map click fills it.
  press(A::PickOrderHex, 0);
  EXPECT_EQ(editor_.status, "Click the hex the group moves to.");
  EXPECT_EQ(click_hex(5, 22), EditorAction(editor_action::Redraw{}));
  // A hex's number is the map's base plus column times 100 plus row: (5, 22) gives base + 522.
  EXPECT_EQ(editor_.document.scenario.editor->groups[0].orders[0].hex, editor_.document.map.hex_number_base + 522);
  EXPECT_FALSE(editor_.pending_move_slot);
  EXPECT_EQ(editor_.status, "");
  // Numbers past 65535 would wrap onto another hex: refused.
  editor_.document.map.hex_number_base = 65000;
  // With base 65000, hex (10, 20) would be 66020, past 65535, so the click is refused and the
  // earlier target kept.
  press(A::PickOrderHex, 0);
  click_hex(10, 20);
  EXPECT_EQ(editor_.status, "off the map");
  EXPECT_EQ(editor_.document.scenario.editor->groups[0].orders[0].hex, 1000 + 522);
}

TEST_F(EditorClick, MapClicksByBrush) {
  editor_.tab = kTabMap;
  // Brush 3 paints level 3 and remembers the hex as last_painted.
  press(A::SelectBrush, 3);  // Level 3
  EXPECT_EQ(click_hex(4, 24), EditorAction(editor_action::Redraw{}));
  EXPECT_EQ(level(4, 24), 3);
  EXPECT_EQ(editor_.last_painted, (EditorHex{4, 24}));

  // A side brush at the very centre asks for the side.
  press(A::SelectBrush, 13);
  // A click at the exact centre has no direction, so no side is set and the user is asked to click
  // nearer a side.
  click_hex(6, 26);
  EXPECT_EQ(editor_.status, "click nearer the hex side");
  EXPECT_FALSE(editor_side_feature_at(editor_.document, 6, 26, 0, kFeatureStream));
  // Right of the centre is side 0.
  click_hex(6, 26, 12, 0);
  EXPECT_TRUE(editor_side_feature_at(editor_.document, 6, 26, 0, kFeatureStream));
  EXPECT_EQ(editor_.status, "");
  ASSERT_TRUE(editor_.side_drag);
  EXPECT_TRUE(editor_.side_drag->present);

  press(A::SelectBrush, 15);
  // Brush 15 opens that hex's properties, whose side controls can toggle the stream off again.
  click_hex(6, 26);
  EXPECT_EQ(editor_.properties_hex, (EditorHex{6, 26}));
  editor_.tab = kTabMap;
  EXPECT_TRUE(control(A::ToggleHexSide, 0, kFeatureStream));
  press(A::ToggleHexSide, 0, kFeatureStream);
  EXPECT_FALSE(editor_side_feature_at(editor_.document, 6, 26, 0, kFeatureStream));

  // Beside every hex: nothing, and the status stays.
  editor_.status = "kept";
  // A click on no hex returns Nothing and leaves the status as it was.
  EXPECT_EQ(editor_click(editor_, 1, 1, kWidth, kHeight), EditorAction(editor_action::Nothing{}));
  EXPECT_EQ(editor_.status, "kept");
}

TEST(EditorSideDirection, SectorsNameTheSides) {
  struct Case {
    std::int32_t dx, dy;
    std::optional<int> side;
  };
  // Screen y grows downwards; a point right of the centre is side 0.
  const Case cases[] = {{0, 0, std::nullopt}, {10, 0, 0},  {10, -10, 5}, {0, -10, 4}, {-10, -10, 4},
                        {-10, 0, 3},          {-10, 10, 2}, {0, 10, 1},   {10, 10, 1},  {10, 5, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(editor_side_direction(100, 100, 100 + c.dx, 100 + c.dy), c.side) << c.dx << "," << c.dy;
  }
}

TEST_F(EditorClick, UnitsArePlacedSelectedMovedAndRemoved) {
  editor_.tab = kTabUnits;
  // Without a catalogue unit chosen, a unit-tab click only sets the prompt.
  click_hex(3, 23);
  EXPECT_EQ(editor_.status, "choose a unit from the list");
  press(A::ChooseCatalogueUnit, 0);  // the Legate
  click_hex(3, 23);
  ASSERT_EQ(editor_.document.scenario.units.size(), 1u);
  ASSERT_TRUE(editor_.selected_group);
  const std::uint16_t group = *editor_.selected_group;
  // With a group selected, the next placed unit joins it.
  press(A::ChooseCatalogueUnit, 1);  // a Phalanx joins the Legate's group
  click_hex(4, 23);
  ASSERT_EQ(editor_.document.scenario.units.size(), 2u);
  EXPECT_EQ(editor_.document.scenario.units[1].group, group);

  // A leader with units is not removed and stays selected.
  click_hex(3, 23);
  ASSERT_EQ(editor_.selected_unit, 0u);
  press(A::RemoveUnit);
  EXPECT_EQ(editor_.selected_unit, 0u);
  EXPECT_NE(editor_.status, "Removed.");
  EXPECT_EQ(editor_.document.scenario.units.size(), 2u);

  // A move, also a refused one, deselects.
  click_hex(4, 23);
  ASSERT_EQ(editor_.selected_unit, 1u);
  // A click on no hex keeps the selection.
  EXPECT_EQ(editor_click(editor_, 1, 1, kWidth, kHeight), EditorAction(editor_action::Nothing{}));  // no hex
  EXPECT_EQ(editor_.selected_unit, 1u);
  // Clicking an empty hex with a unit selected moves it there and clears the selection.
  click_hex(8, 28);
  EXPECT_FALSE(editor_.selected_unit);
  EXPECT_EQ(editor_unit_at(editor_.document, 8, 28), 1u);
  click_hex(8, 28);
  ASSERT_EQ(editor_.selected_unit, 1u);
  // Hex numbers that would pass 65535 refuse the move.
  editor_.document.map.hex_number_base = 65000;
  // Hex (9, 28) would be numbered 65928, past 65535, so the move is refused but the unit is still
  // deselected.
  click_hex(9, 28);
  EXPECT_EQ(editor_.status, "off the map");
  EXPECT_FALSE(editor_.selected_unit);
  editor_.document.map.hex_number_base = 1000;
  EXPECT_EQ(editor_unit_at(editor_.document, 8, 28), 1u);

  click_hex(8, 28);
  press(A::TurnUnit, 1);
  press(A::RemoveUnit);
  EXPECT_EQ(editor_.status, "Removed.");
  EXPECT_EQ(editor_.document.scenario.units.size(), 1u);
}

TEST_F(EditorClick, FindUnitCentresTheView) {
  editor_.tab = kTabGroups;
  // A unit at (29, 1) is placed so the view must scroll; the map is rendered first so a
  // battlefield exists.
  auto placed = editor_place_unit(editor_.document, editor_test::leader_record("Lead"), 29, 1, true, false, 0);
  ASSERT_TRUE(placed);
  editor_render_map(editor_, false);
  editor_.selected_group = editor_.document.scenario.units[*placed].group;
  press(A::FindUnit, static_cast<std::int64_t>(*placed));
  EXPECT_EQ(editor_.selected_unit, *placed);
  const auto centre = hex_to_pixel(editor_.battlefield->map, editor_.battlefield->view, 29, 1);
  ASSERT_TRUE(centre);
  // The view is aimed at the unit's pixel centre, offset by 160 against half the width
  // horizontally and by half the height vertically, then clamped.
  EXPECT_EQ(editor_.view_x, editor_clamp_view_x(editor_, centre->x - (kWidth / 2 - 160), kWidth));
  EXPECT_EQ(editor_.view_y, editor_clamp_view_y(editor_, centre->y - kHeight / 2, kHeight));
  EXPECT_TRUE(editor_.redraw_requested);
}

TEST_F(EditorClick, SaveAndPlayNeedsAValidDocument) {
  // Nation 255 fails validation, so saving is refused with a status and only a redraw.
  editor_.document.scenario.home.nation = 255;
  const EditorAction refused = press(A::SaveAndPlay);
  EXPECT_EQ(refused, EditorAction(editor_action::Redraw{}));
  EXPECT_FALSE(editor_.status.empty());

  editor_.document.scenario.home.nation = 6;
  editor_.document.scenario.visitor.nation = 7;
  // Valid nations and one unit on each side let the save go through and return the written path.
  ASSERT_TRUE(editor_place_unit(editor_.document, editor_.catalogue[0], 3, 3, true, false, 0));
  ASSERT_TRUE(editor_place_unit(editor_.document, editor_.catalogue[0], 20, 20, false, false, 0));
  editor_.tab = kTabFile;
  const EditorAction play = press(A::SaveAndPlay);
  ASSERT_TRUE(std::holds_alternative<editor_action::Play>(play)) << editor_.status;
  EXPECT_TRUE(std::filesystem::exists(std::get<editor_action::Play>(play).path));
  EXPECT_EQ(press(A::LeaveEditor), EditorAction(editor_action::Leave{}));
}

TEST_F(EditorClick, NewMapAndResizeReplaceTheBattlefield) {
  editor_.new_width = 13;
  editor_.new_height = 11;
  editor_.view_x = 5;
  // A new map takes the pending 13 x 11 size and also becomes the resize target. It resets the
  // view, rebuilds the battlefield, clears undo and switches to the Scenario tab.
  press(A::NewMap);
  EXPECT_EQ(editor_.document.map.width, 13u);
  EXPECT_EQ(editor_.tab, kTabScenario);
  EXPECT_EQ(editor_.resize_width, 13);
  EXPECT_EQ(editor_.view_x, 0);
  ASSERT_TRUE(editor_.battlefield);
  EXPECT_EQ(editor_.battlefield->map.width, 13u);
  EXPECT_EQ(editor_.status, "A new map: paint it (Map), then place units (Units).");
  EXPECT_TRUE(editor_.undo.empty());

  editor_.tab = kTabMap;
  // Resizing steps the target width 13 + 2 = 15 and applies it to both document and battlefield.
  press(A::StepResizeSize, 2, 0);
  press(A::ResizeMap);
  EXPECT_EQ(editor_.status, "Resized.");
  EXPECT_EQ(editor_.document.map.width, 15u);
  EXPECT_EQ(editor_.battlefield->map.width, 15u);
}

TEST_F(EditorClick, PanelClickBesideTheControlsDropsTheFocus) {
  editor_.focus = kFieldSaveName;
  // A click in the panel that hits no control drops the text focus and asks for a redraw.
  EXPECT_EQ(editor_click(editor_, kWidth - 5, 400, kWidth, kHeight), EditorAction(editor_action::Redraw{}));
  EXPECT_EQ(editor_.focus, kNoField);
  press(A::FocusField, kFieldSaveName);
  EXPECT_EQ(editor_.focus, kFieldSaveName);
  press(A::SelectTab, kTabMap);
  // Only a click beside the controls clears focus; pressing another control leaves it.
  EXPECT_EQ(editor_.focus, kFieldSaveName);  // other controls keep it
}

}  // namespace
}  // namespace tolvaran
