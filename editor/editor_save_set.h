#pragma once

// Checks a document before it is saved, and the set of four files every save
// writes: the editor scenario, its map and one generated AI plan per side.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "editor/editor_document.h"
#include "formats/scenario_package.h"

namespace tolvaran {

// The messages that keep a document from being saved, in a fixed order;
// empty when it may be saved. Callers show the first.
std::vector<std::string> editor_validate(const EditorDocument& doc);

// 16 bytes: nanoseconds since 1970 as a 96-bit little-endian number (0
// before 1970), then the run's sequence number as a u32.
using SaveId = std::array<std::uint8_t, 16>;

// The sequence of save ids of one program run. The caller owns it (one per
// run) and shares it; ids may be made from any thread.
class SaveIdCounter {
 public:
  std::uint32_t take() { return next_.fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint32_t> next_{0};
};

// The clock a save reads; tests pass a fixed one.
using SaveClock = std::function<std::chrono::system_clock::time_point()>;

SaveId editor_save_id(SaveIdCounter& counter, std::chrono::system_clock::time_point now);

std::string editor_scenario_file_name(std::string_view save_name);
std::string editor_home_plan_name(std::string_view save_name);
std::string editor_visitor_plan_name(std::string_view save_name);

// The four files in order: the scenario, the map under the document's map
// file name, the home plan, the visitor plan. Stores the plan names and the
// scenario's id in the document first. Fails only when the map cannot be
// written (a map the editor's rules cannot make).
tl::expected<std::vector<PackageEntry>, std::string> editor_build_file_set(EditorDocument& doc,
                                                                           std::string_view save_name,
                                                                           const SaveId& scenario_id,
                                                                           const SaveId& map_id);

}  // namespace tolvaran
