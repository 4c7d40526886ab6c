// The editor's map view: drags that paint or pan, the wheel, typing into the
// text boxes and the deferred render.

#include <filesystem>

#include <gtest/gtest.h>

#include "editor/editor_screen_test.h"
#include "editor/editor_test_units.h"

namespace tolvaran {
namespace {

using A = PanelAction;
using editor_test::kHeight;
using editor_test::kWidth;

class EditorMapView : public editor_test::ScreenFixture {
 protected:
  explicit EditorMapView(bool marked_tiles = false) : ScreenFixture(marked_tiles) {}

  // Paints strokes with several brushes, undoes them and moves a unit,
  // comparing the map image with a whole render after each.
  void paint_and_compare_with_whole_renders();

  void drag(std::pair<std::int64_t, std::int64_t> from, std::pair<std::int64_t, std::int64_t> to) {
    editor_pointer_moved(editor_, static_cast<std::int32_t>(from.first), static_cast<std::int32_t>(from.second),
                         static_cast<std::int32_t>(to.first), static_cast<std::int32_t>(to.second), kWidth, kHeight);
  }
};

TEST(EditorDragSamples, OneEverySixPixelsEndingAtTheNewPoint) {
  const auto samples = editor_drag_samples(100, 50, 160, 50);
  ASSERT_EQ(samples.size(), 10u);
  EXPECT_EQ(samples.front(), (std::pair<std::int64_t, std::int64_t>{106, 50}));
  EXPECT_EQ(samples.back(), (std::pair<std::int64_t, std::int64_t>{160, 50}));
  EXPECT_EQ(editor_drag_samples(10, 10, 12, 9).size(), 1u);
  EXPECT_EQ(editor_drag_samples(0, 0, -30, 61).size(), 10u);
  // A wild report is sampled no finer than across the largest window.
  EXPECT_LE(editor_drag_samples(0, 0, INT32_MAX, 0).size(), 16384u / 6 + 1);
}

TEST_F(EditorMapView, APaintingDragPaintsEachHexOnceAndIsOneUndoStep) {
  editor_.tab = kTabMap;
  press(A::SelectBrush, 4);  // Level 4
  click_hex(2, 20);
  for (int col = 3; col <= 12; ++col) drag(hex_point(col - 1, 20), hex_point(col, 20));
  for (int col = 2; col <= 12; ++col) EXPECT_EQ(level(col, 20), 4) << col;
  EXPECT_EQ(editor_.rerender_request, std::optional<bool>(true));

  // Back and forth inside the last hex paints nothing more.
  editor_.rerender_request.reset();
  const auto [x, y] = hex_point(12, 20);
  drag({x, y}, {x + 3, y});
  drag({x + 3, y}, {x, y + 2});
  EXPECT_FALSE(editor_.rerender_request);

  editor_commit_undo(editor_);  // the release
  EXPECT_EQ(editor_.undo.size(), 1u);
  editor_undo(editor_);
  for (int col = 2; col <= 12; ++col) EXPECT_EQ(level(col, 20), 1) << col;
}

// With every tile marked apart, a change of the painter's generator
// sequence repaints most of the map below the stroke.
class EditorMapViewMarkedTiles : public EditorMapView {
 protected:
  EditorMapViewMarkedTiles() : EditorMapView(true) {}
};

// Painting renders only what changed, and the map image is still the one a
// whole render gives, after each step of a drag and after each stroke,
// with the synthetic art's alike tiles and with tiles marked apart: units
// standing on painted hexes rise with them, and undoing the strokes brings
// the first picture back.
TEST_F(EditorMapView, APaintedMapLooksAsWhenRenderedWhole) { paint_and_compare_with_whole_renders(); }
TEST_F(EditorMapViewMarkedTiles, APaintedMapLooksAsWhenRenderedWhole) { paint_and_compare_with_whole_renders(); }

void EditorMapView::paint_and_compare_with_whole_renders() {
  auto leader = editor_place_unit(editor_.document, editor_.catalogue[0], 5, 20, true, false, 0);
  ASSERT_TRUE(leader);
  const std::uint16_t group = editor_.document.scenario.units[*leader].group;
  ASSERT_TRUE(editor_place_unit(editor_.document, editor_.catalogue[1], 6, 20, true, true, group));
  editor_commit_undo(editor_);
  editor_render_map(editor_, false);
  const Canvas first = editor_.map_image;
  const auto whole = [&] {
    ScenarioEditor fresh = editor_;
    fresh.battlefield.reset();
    editor_render_map(fresh, true);
    return fresh.map_image;
  };
  editor_.tab = kTabMap;
  for (const int brush : {4, 0, 10, 12, 2}) {  // Level 4, water, woods, road, Level 2
    press(A::SelectBrush, brush);
    click_hex(2, 20);
    for (int col = 3; col <= 8; ++col) {
      drag(hex_point(col - 1, 20), hex_point(col, 20));
      if (brush != 4) continue;
      editor_deferred_step(editor_);
      EXPECT_TRUE(editor_.map_image == whole()) << "brush " << brush << " column " << col;
    }
    editor_deferred_step(editor_);
    editor_commit_undo(editor_);
    EXPECT_TRUE(editor_.map_image == whole()) << "brush " << brush;
  }
  while (editor_.undo.size() > 1) {
    editor_undo(editor_);
    editor_deferred_step(editor_);
    EXPECT_TRUE(editor_.map_image == whole()) << "undo " << editor_.undo.size();
  }
  EXPECT_TRUE(editor_.map_image == first);

  // A unit moved, and the move undone: the terrain stays, only sprites move.
  ASSERT_EQ(editor_move_unit(editor_.document, 1, 12, 22), std::nullopt);
  editor_commit_undo(editor_);
  editor_render_map(editor_, true);
  EXPECT_TRUE(editor_.map_image == whole());
  editor_undo(editor_);
  editor_deferred_step(editor_);
  EXPECT_TRUE(editor_.map_image == first);
}

// A resize, its undo and a new map paint the terrain again on the
// battlefield they had, keeping its art, and look as an editor that built
// its battlefield afresh draws them; so does a group's shading drawn again.
TEST_F(EditorMapView, NewMapsAndResizesKeepTheArtAndLookAsWhenBuiltAfresh) {
  const auto whole = [&] {
    ScenarioEditor fresh = editor_;
    fresh.battlefield.reset();
    fresh.map_image = Canvas{{0}, 1, 1};
    editor_render_map(fresh, true);
    return fresh.map_image;
  };
  auto leader = editor_place_unit(editor_.document, editor_.catalogue[0], 5, 20, true, false, 0);
  ASSERT_TRUE(leader);
  const std::uint16_t group = editor_.document.scenario.units[*leader].group;
  editor_commit_undo(editor_);
  ASSERT_TRUE(editor_.battlefield);
  const auto art = editor_.battlefield->unit_art;
  const auto shown = [&](const char* step) {
    SCOPED_TRACE(step);
    editor_deferred_step(editor_);
    ASSERT_TRUE(editor_.battlefield);
    EXPECT_EQ(editor_.battlefield->unit_art, art);
    EXPECT_EQ(editor_.battlefield->map, editor_.document.map);
    EXPECT_TRUE(editor_.map_image == whole());
  };
  editor_.selected_group = group;
  editor_render_map(editor_, false);
  shown("group shaded");
  ASSERT_EQ(editor_move_unit(editor_.document, *leader, 6, 21), std::nullopt);
  editor_render_map(editor_, false);
  shown("group moved");
  editor_.selected_group.reset();
  editor_render_map(editor_, false);
  shown("group unselected");

  const BattleMap before = editor_.document.map;
  editor_.tab = kTabMap;
  editor_.resize_width = static_cast<std::int32_t>(before.width + 2);
  editor_.resize_height = static_cast<std::int32_t>(before.height + 1);
  press(A::ResizeMap);
  EXPECT_EQ(editor_.document.map.width, before.width + 2);
  shown("resized");
  editor_undo(editor_);
  EXPECT_EQ(editor_.document.map, before);
  shown("resize undone");

  editor_.tab = kTabFile;
  editor_.new_width = 9;
  editor_.new_height = 7;
  press(A::NewMap);
  EXPECT_EQ(editor_.document.map.width, 9u);
  EXPECT_EQ(editor_.document.map.height, 7u);
  shown("new map");

  // A resize whose terrain cannot be painted leaves no battlefield of the
  // old size behind to take clicks.
  editor_.terrain_art.reset();
  std::filesystem::remove(data_.path() / "LAND2.EIF");
  editor_.tab = kTabMap;
  editor_.resize_width = 11;
  press(A::ResizeMap);
  EXPECT_EQ(editor_.document.map.width, 11u);
  EXPECT_FALSE(editor_.battlefield);
}

// A battle file name with settings of its own (another land offset) paints
// the terrain its own way: a map renamed, as saving under another name
// does, is painted again whole, not in part over a terrain painted for the
// old name.
TEST_F(EditorMapViewMarkedTiles, ARenamedMapIsPaintedForItsNewName) {
  const auto whole = [&] {
    ScenarioEditor fresh = editor_;
    fresh.battlefield.reset();
    editor_render_map(fresh, true);
    return fresh.map_image;
  };
  editor_.document.map.terrain.at(4) = 3;
  editor_render_map(editor_, true);  // a repaint for the first name
  ASSERT_TRUE(editor_.terrain_repaint);
  for (const char* name : {"RUSPINA.MAP", "MYBATTLE.MAP"}) {
    SCOPED_TRACE(name);
    editor_.document.scenario.map_name = name;
    editor_render_map(editor_, true);
    EXPECT_TRUE(editor_.map_image == whole());
    editor_.document.map.terrain.at(5) = static_cast<std::uint8_t>(editor_.document.map.terrain.at(5) + 1);
    editor_render_map(editor_, true);
    EXPECT_TRUE(editor_.map_image == whole());
  }
}

TEST_F(EditorMapView, ASideDragSetsCrossedSidesToTheFirstClicksState) {
  editor_.tab = kTabMap;
  press(A::SelectBrush, 14);  // Wall
  for (int d = 0; d < 6; ++d) editor_toggle_side_feature(editor_.document, 6, 26, d, kFeatureWall);
  // The click removes the wall on side 0; the drag then removes the walls
  // it crosses (3, then 2 and 1) and adds none.
  const auto [x, y] = hex_point(6, 26);
  click_hex(6, 26, 12, 0);
  ASSERT_TRUE(editor_.side_drag);
  EXPECT_FALSE(editor_.side_drag->present);
  drag({x + 12, y}, {x - 12, y});
  drag({x - 12, y}, {x, y + 8});
  for (int d = 0; d < 6; ++d) EXPECT_EQ(editor_side_feature_at(editor_.document, 6, 26, d, kFeatureWall), d >= 4) << d;
  // Started on a side the click added, the drag adds.
  click_hex(6, 26, 12, 0);
  EXPECT_TRUE(editor_.side_drag->present);
  drag({x + 12, y}, {x - 12, y});
  EXPECT_TRUE(editor_side_feature_at(editor_.document, 6, 26, 3, kFeatureWall));
}

TEST_F(EditorMapView, DragsFromThePanelOrOnOtherTabs) {
  editor_.tab = kTabMap;
  press(A::SelectBrush, 4);
  const EditorDocument before = editor_.document;
  drag({kWidth - 100, 100}, hex_point(3, 23));
  EXPECT_EQ(editor_.document, before);
  // Other tabs pan: the map follows the pointer, kept on the image.
  editor_.tab = kTabUnits;
  drag({200, 200}, {150, 170});
  EXPECT_EQ(editor_.view_x, editor_clamp_view_x(editor_, 50, kWidth));
  EXPECT_EQ(editor_.view_y, editor_clamp_view_y(editor_, 30, kHeight));
  EXPECT_TRUE(editor_.redraw_requested);
  EXPECT_EQ(editor_.document, before);
}

TEST_F(EditorMapView, WheelScrollsTheMapAndTheList) {
  editor_map_scroll(editor_, 0, 1000000, kWidth, kHeight);
  EXPECT_EQ(editor_.view_y, editor_clamp_view_y(editor_, 1000000, kHeight));
  editor_map_scroll(editor_, -50, -1000000, kWidth, kHeight);
  EXPECT_EQ(editor_.view_x, 0);
  EXPECT_EQ(editor_.view_y, 0);
  editor_panel_scroll(editor_, 2);
  EXPECT_EQ(editor_.list_first, 2u);
  editor_panel_scroll(editor_, 100);
  EXPECT_EQ(editor_.list_first, 3u);  // the last of four rows
  editor_panel_scroll(editor_, -100);
  EXPECT_EQ(editor_.list_first, 0u);
}

TEST_F(EditorMapView, TextBoxesTakeWhatTheirFilesHold) {
  EXPECT_FALSE(editor_text_input(editor_, "x", false, false));  // no focus
  editor_.focus = kFieldTitle;
  editor_.document.scenario.title.clear();
  editor_text_input(editor_, "Caf\xC3\xA9 \xE2\x82\xAC\x01\x7F\xC2\x85!", false, false);
  EXPECT_EQ(editor_.document.scenario.title, "Caf\xC3\xA9 !");  // no euro sign, no controls
  EXPECT_TRUE(editor_text_input(editor_, "", true, false));
  EXPECT_TRUE(editor_text_input(editor_, "", true, false));
  EXPECT_TRUE(editor_text_input(editor_, "", true, false));
  EXPECT_EQ(editor_.document.scenario.title, "Caf");  // the accented letter went whole
  editor_.document.scenario.title.clear();
  editor_text_input(editor_, "", true, false);  // nothing to take away
  EXPECT_EQ(editor_.document.scenario.title, "");

  // The title and author stop at 255 characters; the description and save
  // name do not.
  editor_text_input(editor_, std::string(300, 'a'), false, false);
  EXPECT_EQ(editor_.document.scenario.title.size(), 255u);
  editor_.focus = kFieldDescription;
  editor_text_input(editor_, std::string(300, 'b'), false, false);
  EXPECT_EQ(editor_.document.scenario.editor->description.size(), 300u);
  editor_.focus = kFieldSaveName;
  editor_text_input(editor_, "\xE2\x82\xAC", false, false);
  EXPECT_EQ(editor_.save_name, "MYBATTLE\xE2\x82\xAC");

  // Enter leaves the box and records the typing as one step.
  editor_.focus = kFieldTitle;
  EXPECT_TRUE(editor_text_input(editor_, "", false, true));
  EXPECT_EQ(editor_.focus, kNoField);
  EXPECT_EQ(editor_.undo.size(), 1u);
}

TEST_F(EditorMapView, SearchTypingResetsTheListAndMakesAnEditorPart) {
  editor_.document.scenario.editor.reset();
  editor_.list_first = 3;
  editor_.focus = kFieldSearch;
  editor_text_input(editor_, "pha", false, false);
  EXPECT_EQ(editor_.list_first, 0u);
  EXPECT_TRUE(editor_.document.scenario.editor);
  EXPECT_EQ(editor_catalogue_list(editor_), (std::vector<std::size_t>{1, 2}));
}

TEST_F(EditorMapView, TheSelectedGroupIsShadedAndItsMovesMarked) {
  auto placed = editor_place_unit(editor_.document, editor_.catalogue[0], 4, 4, true, false, 0);
  ASSERT_TRUE(placed);
  const std::uint16_t group = editor_.document.scenario.units[*placed].group;
  ASSERT_TRUE(editor_place_unit(editor_.document, editor_.catalogue[1], 5, 4, true, true, group));
  EXPECT_EQ(editor_selected_group_hexes(editor_.document.scenario.units, group, editor_.document.map),
            (std::vector<Hex>{{4, 4}, {5, 4}}));
  editor_.document.scenario.editor->groups[0].orders[0] = {2, 3, static_cast<std::uint16_t>(1000 + 1010)};
  editor_render_map(editor_, false);
  const Canvas plain = editor_.map_image;
  editor_.selected_group = group;
  editor_render_map(editor_, false);
  const auto centre = hex_to_pixel(editor_.battlefield->map, editor_.battlefield->view, 10, 10);
  ASSERT_TRUE(centre);
  const auto at = [&](const Canvas& c, std::int64_t x, std::int64_t y) {
    return c.pixels[static_cast<std::size_t>(y * static_cast<std::int64_t>(c.width) + x)];
  };
  // The marker: a highlighted box outlined in ink around the centre.
  const std::int32_t w = bitmap_font_text_width(editor_.font, "1") + 8;
  EXPECT_EQ(at(editor_.map_image, centre->x - w / 2, centre->y - 8), editor_.colours.ink);
  EXPECT_EQ(at(editor_.map_image, centre->x - w / 2 + 1, centre->y + 6), editor_.colours.highlight);
  EXPECT_NE(editor_.map_image, plain);
}

TEST_F(EditorMapView, DeferredStepRendersOnceAndTakesBothRequests) {
  EXPECT_FALSE(editor_deferred_step(editor_));
  editor_.redraw_requested = true;
  EXPECT_TRUE(editor_deferred_step(editor_));
  EXPECT_FALSE(editor_.redraw_requested);
  ASSERT_FALSE(editor_paint_terrain(editor_.document, 3, 3, 1, 0));
  editor_.rerender_request = true;
  const Canvas before = editor_.map_image;
  EXPECT_TRUE(editor_deferred_step(editor_));
  EXPECT_FALSE(editor_.rerender_request);
  EXPECT_NE(editor_.map_image, before);
}

}  // namespace
}  // namespace tolvaran
