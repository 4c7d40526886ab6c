// One painting step of a drag in the scenario editor on an 89 x 89 map with
// 200 units: the paint, the terrain rebuilt at zoom level 1 and the scene
// composed, against a plain copy of the map image's bytes. With the synthetic
// art's alike tiles the step repaints about the hexes it changed; with every
// tile marked apart, a change of the painter's generator sequence redraws
// most of the map below the painted hex, as the games' own art would.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "editor/editor_map_view.h"
#include "editor/editor_panel.h"
#include "editor/editor_session.h"
#include "testkit/data_folder_builder.h"

namespace tolvaran {
namespace {

void BM_EditorPaintDrag(benchmark::State& state, bool marked_tiles) {
  using Clock = std::chrono::steady_clock;
  testkit::SyntheticFolderSpec spec;
  spec.marked_tiles = marked_tiles;
  spec.terrain = testkit::TerrainArt::ThirdGame;
  spec.zoom_levels = {1};
  testkit::DataFolderBuilder folder = testkit::synthetic_data_folder(spec);
  testkit::add_synthetic_editor_files(folder);
  testkit::TempFolder data, user;
  folder.write_to(data.path());
  ScenarioEditor editor = scenario_editor_new(data.path(), user.path());
  editor_install_document(editor, editor_new_document(map_new("BENCH", 89, 89), "BENCH.MAP"));
  editor.document.scenario.home.nation = 6;
  editor.document.scenario.visitor.nation = 7;
  if (editor.catalogue.size() < 2 || !editor.battlefield) {
    state.SkipWithError("no catalogue or battlefield");
    return;
  }
  // 200 units: leaders with a phalanx each, every other column.
  for (std::int32_t i = 0; i < 100; ++i) {
    const std::int32_t col = 2 + (i % 10) * 8, row = 2 + (i / 10) * 8;
    ScenarioUnit legate = editor.catalogue[0], phalanx = editor.catalogue[1];
    legate.name += " " + std::to_string(i);
    phalanx.name += " " + std::to_string(i);
    auto leader = editor_place_unit(editor.document, legate, col, row, i % 2 == 0, false, 0);
    if (!leader) {
      state.SkipWithError(leader.error().c_str());
      return;
    }
    const std::uint16_t group = editor.document.scenario.units[*leader].group;
    if (!editor_place_unit(editor.document, phalanx, col, row + 1, i % 2 == 0, true, group)) {
      state.SkipWithError("no room for a phalanx");
      return;
    }
  }
  editor_render_map(editor, true);
  editor.tab = kTabMap;
  editor.brush = 2;  // Level 2
  constexpr std::int64_t kWidth = 1280, kHeight = 800;
  const auto point = [&](std::int32_t col, std::int32_t row) {
    const auto c = hex_to_pixel(editor.battlefield->map, editor.battlefield->view, static_cast<std::uint64_t>(col),
                                static_cast<std::uint64_t>(row));
    return std::pair<std::int32_t, std::int32_t>{c->x, c->y};
  };
  Canvas copy = editor.map_image;
  Clock::duration copy_time{}, step_time{};
  std::int32_t col = 3;
  std::int64_t painted = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::memcpy(copy.pixels.data(), editor.map_image.pixels.data(), editor.map_image.pixels.size());
    benchmark::DoNotOptimize(copy.pixels.data());
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    // One hex down a row near the window's left edge, over ten columns.
    const std::int32_t next = col == 12 ? 3 : col + 1;
    const auto from = point(col, 85), to = point(next, 85);
    editor.brush = editor.brush == 2 ? 3 : 2;
    editor.last_painted.reset();
    editor_pointer_moved(editor, from.first, from.second, to.first, to.second, kWidth, kHeight);
    if (editor.rerender_request) ++painted;
    editor_deferred_step(editor);
    benchmark::DoNotOptimize(editor.map_image.pixels.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    col = next;
    copy_time += t1 - t0;
    step_time += t2 - t1;
  }
  if (painted == 0) state.SkipWithError("the drag painted nothing");
  state.counters["ratio_to_copy"] =
      std::chrono::duration<double>(step_time).count() / std::chrono::duration<double>(copy_time).count();
  state.counters["image_pixels"] = static_cast<double>(editor.map_image.pixels.size());
}

BENCHMARK_CAPTURE(BM_EditorPaintDrag, alike_tiles, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditorPaintDrag, marked_tiles, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvaran
