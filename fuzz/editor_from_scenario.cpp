// Scenario bytes of any layout through the editor's conversion, its checks,
// its plan writer and its save set; the written scenario reads back, and
// once read it writes and reads again to the same value.

#include <cstddef>
#include <cstdint>

#include "editor/ai_plan_writer.h"
#include "editor/editor_convert.h"
#include "editor/editor_save_set.h"
#include "formats/editor_scenario.h"
#include "formats/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvaran;
  auto scenario = scenario_read(Bytes(data, size));
  if (!scenario) return 0;
  EditorDocument doc = editor_from_scenario(std::move(*scenario), map_new("Fuzz", 9, 9));
  if (doc.scenario.game_kind != GameKind::Editor) __builtin_trap();
  (void)editor_validate(doc);
  (void)ai_plan_write(doc, EditorSide::Home);
  SaveIdCounter counter;
  const SaveId id = editor_save_id(counter, std::chrono::system_clock::time_point{});
  auto entries = editor_build_file_set(doc, "FUZZ", id, id);
  if (!entries || entries->size() != 4) __builtin_trap();

  const auto first = scenario_read_editor((*entries)[0].data);
  if (!first) __builtin_trap();
  const auto bytes = scenario_write(*first);
  const auto second = scenario_read_editor(bytes);
  if (!second || *second != *first || scenario_write(*second) != bytes) __builtin_trap();
  return 0;
}
