// Random editor operations on a small document: a refused operation leaves
// the document as it was, a painted hex keeps what was painted (on any map),
// painting keeps neighbouring land within one level (as long as the map was
// so: a resize adds new land at level 1), and the document always saves,
// reads back and compiles its plans.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "ai/ai_compiler.h"
#include "editor/ai_plan_writer.h"
#include "editor/editor_document.h"
#include "editor/editor_save_set.h"
#include "formats/editor_scenario.h"
#include "testkit/editor_plan_library.h"

namespace {

using namespace tolvaran;

// Answers the plan compiler's include requests: the written plan as plan.ai, the test library as
// basicman.ai, and "not found" for any other name.
class Reader : public AiIncludeReader {
 public:
  std::string plan;
  tl::expected<std::string, std::string> read(std::string_view name) override {
    if (name == "plan.ai") return plan;
    if (name == "basicman.ai") return std::string(testkit::kEditorPlanLibrary);
    return tl::unexpected(std::string("not found"));
  }
};

// Holds when, for every hex and each of its six on-map neighbours, two land hexes (level above 0)
// differ by at most one level and a hex beside level 0 is at most level 1. So 3 beside 1 fails, 2
// beside 0 fails, and 1 beside 0 holds.
bool slope_holds(const EditorDocument& doc) {
  for (std::int32_t r = 0; r < static_cast<std::int32_t>(doc.map.height); ++r) {
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(doc.map.width); ++c) {
      const int a = doc.map.terrain[static_cast<std::size_t>(c) + static_cast<std::size_t>(r) * doc.map.width];
      for (int s = 0; s < 6; ++s) {
        const EditorHex n = editor_neighbour({c, r}, s);
        if (!editor_on_map(doc, n)) continue;
        const int b = doc.map.terrain[static_cast<std::size_t>(n.col) + static_cast<std::size_t>(n.row) * doc.map.width];
        if ((a > 0 && b > 0 && std::abs(a - b) > 1) || (b == 0 && a > 1)) return false;
      }
    }
  }
  return true;
}

// The name is a letter A..H from name % 8, followed by " x" when bit 3 is set and ".x" otherwise.
// Kind 0 gets a leader payload; any other kind gets a plain payload whose last value is 1 when
// wide.
ScenarioUnit record(std::uint8_t kind, std::uint8_t name, bool wide) {
  ScenarioUnit u;
  u.name = std::string(1, static_cast<char>('A' + name % 8)) + (name & 8 ? " x" : ".x");
  u.kind = kind;
  if (kind == 0) {
    u.payload = LeaderPayload{1, 2, 3, 0};
  } else {
    u.payload = PlainPayload{std::nullopt, 8, 6, static_cast<std::uint8_t>(wide ? 1 : 0)};
  }
  u.unit_type_index = 10;
  return u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Width is odd, 1..11; height is 1..11.
  EditorDocument doc = editor_new_document(map_new("Fuzz", 1 + 2 * (data[0] % 6), 1 + data[1] % 11), "F.MAP");
  doc.scenario.home.nation = 0;
  doc.scenario.visitor.nation = 6;
  bool sloped = true;
  // At most 200 operations of 4 bytes after the two size bytes; a trailing group shorter than 4
  // bytes is ignored.
  for (std::size_t at = 2; at + 4 <= size && at < 2 + 4 * 200; at += 4) {
    const std::uint8_t op = data[at] % 10, a = data[at + 1], b = data[at + 2], c = data[at + 3];
    // Columns and rows run -2..13, so some operations fall outside even the largest map.
    const std::int32_t col = static_cast<std::int32_t>(a % 16) - 2, row = static_cast<std::int32_t>(b % 16) - 2;
    // A copy for the check below that a refused operation changed nothing.
    const EditorDocument before = doc;
    std::optional<std::string> msg;
    switch (op) {
      case 0:
        msg = editor_paint_terrain(doc, col, row, c % 7, c / 7);
        // A paint that succeeds keeps the painted hex at its level on every
        // map, steps or not: where the ripple can't, the paint is refused.
        if (!msg && c % 7 <= 1) {
          // Code 1 must leave level 0; code 0 must leave c / 7 clamped to 1..9. For example, c =
          // 70 gives code 0 and level 10, so 9 is expected.
          const int want = c % 7 == 1 ? 0 : std::clamp(c / 7, 1, 9);
          if (doc.map.terrain[static_cast<std::size_t>(col) + static_cast<std::size_t>(row) * doc.map.width] != want) {
            __builtin_trap();
          }
        }
        break;
      case 1: editor_toggle_side_feature(doc, col, row, c % 7, c & 1 ? 6 : 9); break;
      case 2: editor_clear_hex(doc, col, row); break;
      case 3: {
        // Kind 0 when c % 3 is 0, otherwise kind 6.
        auto placed = editor_place_unit(doc, record(c % 3 == 0 ? 0 : 6, c >> 2, c & 2), col, row, c & 1,
                                        c & 4, static_cast<std::uint16_t>(c % 5));
        if (!placed) msg = placed.error();
        break;
      }
      case 4: msg = editor_move_unit(doc, c % 8, col, row); break;
      case 5: msg = editor_rotate_unit(doc, c % 8, c & 1); break;
      case 6: msg = editor_remove_unit(doc, c % 8); break;
      case 7: msg = editor_resize_map(doc, a % 24, b % 24); break;
      case 8: (void)editor_unit_at(doc, col, row); break;
      case 9:
        if (doc.scenario.editor && !doc.scenario.editor->groups.empty()) {
          auto& g = doc.scenario.editor->groups[a % doc.scenario.editor->groups.size()];
          // Written straight into the group, not through an editor operation; msg stays empty, so
          // the check for refusals never applies to this case.
          g.orders[b % kEditorOrderSlots] = EditorOrderSlot{c % 4u, static_cast<std::uint16_t>(a * b), static_cast<std::uint16_t>(c * 257)};
          g.final_order = a % 4;
        }
        break;
    }
    if (msg && doc != before) __builtin_trap();
    // A resize sets afresh whether the slope rule holds, because its new land is added at level 1.
    // Any other operation must keep the rule only while it held.
    if (op == 7) {
      sloped = slope_holds(doc);
    } else if (sloped && !slope_holds(doc)) {
      __builtin_trap();
    }
  }
  SaveIdCounter counter;
  const SaveId id = editor_save_id(counter, std::chrono::system_clock::time_point{});
  auto entries = editor_build_file_set(doc, "FUZZ", id, id);
  // The save set must always build, and its first entry must read back with the same number of
  // units.
  if (!entries) __builtin_trap();
  const auto back = scenario_read_editor((*entries)[0].data);
  if (!back || back->units.size() != doc.scenario.units.size()) __builtin_trap();
  // The plans written for both sides must compile, with their includes served by Reader.
  for (EditorSide side : {EditorSide::Home, EditorSide::Visitor}) {
    Reader reader;
    reader.plan = ai_plan_write(doc, side);
    if (!ai_plan_compile("plan.ai", reader)) __builtin_trap();
  }
  return 0;
}
