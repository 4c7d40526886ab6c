/*
 * Checks an editor document before it is saved and builds the files a save writes. editor_validate
 * collects every problem as a message and leaves the document alone. editor_save_id stamps an id
 * from a clock reading and a counter shared across the run. editor_build_file_set first writes the
 * plan names and the scenario id into the document and only then serialises it, so the scenario
 * bytes name the plan files that travel beside it. The name helpers are the single source of those
 * names, so the scenario's plan lists and the package entries always agree.
 */
#include "editor/editor_save_set.h"

#include <fmt/format.h>

#include "editor/ai_plan_writer.h"
#include "formats/editor_scenario.h"
#include "formats/map.h"
#include "formats/text.h"

namespace tolvaran {

std::vector<std::string> editor_validate(const EditorDocument& doc) {
  std::vector<std::string> out;
  const Scenario& s = doc.scenario;
  // Blank means empty after trimming ASCII spaces, so a title of only spaces and tabs such as " \t
  // " is refused.
  if (trim_ascii_space(s.title).empty()) out.push_back("the scenario needs a title");
  // Home is checked before visitor, and each side's checks run nation, edge, rout, which fixes the
  // order of the messages.
  for (const auto& [side, word] : {std::pair{&s.home, "home"}, std::pair{&s.visitor, "visitor"}}) {
    // Nations 0 to 11 pass; 12 or 255 fails.
    if (side->nation > 11) out.push_back(fmt::format("the {} side needs a nation", word));
    const std::uint8_t e = side->retreat_edge;
    // Only the four odd values pass; 0 and 2 both fail.
    if (e != 1 && e != 3 && e != 5 && e != 7) out.push_back(fmt::format("the {} side needs a retreat edge", word));
    if (side->rout_level == 0 || side->rout_level > 5000) {
      out.push_back(fmt::format("the {} side's rout level must be 1 to 5000", word));
    }
  }
  // The battle set-up refuses two sides of one nation: such a scenario could
  // be saved but never played.
  if (s.home.nation <= 11 && s.home.nation == s.visitor.nation) out.push_back("the two sides need different nations");
  // With no editor part, or with the limit switched off, any stored turn limit (even 0) passes.
  if (s.editor && s.editor->turn_limit_on && (s.editor->turn_limit == 0 || s.editor->turn_limit > 5000)) {
    out.push_back("the turn limit must be 1 to 5000");
  }
  return out;
}

SaveId editor_save_id(SaveIdCounter& counter, std::chrono::system_clock::time_point now) {
  SaveId id{};
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  // A time before 1970 gives a negative count, which becomes 0 rather than a wrapped huge number.
  const std::uint64_t value = ns > 0 ? static_cast<std::uint64_t>(ns) : 0;
  // The eight low bytes hold the clock value little-endian, e.g. 0x0102030405060708 gives 08 07 06
  // 05 04 03 02 01; bytes 8 to 11 stay zero.
  for (int i = 0; i < 8; ++i) id[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  const std::uint32_t seq = counter.take();
  // The sequence fills bytes 12 to 15, so two ids taken at the same reading differ here.
  for (int i = 0; i < 4; ++i) id[static_cast<std::size_t>(12 + i)] = static_cast<std::uint8_t>(seq >> (8 * i));
  return id;
}

// For "MYBATTLE": "MYBATTLE.scn", "MYBATTLE_H1.AI" and "MYBATTLE_V1.AI".
std::string editor_scenario_file_name(std::string_view save_name) { return fmt::format("{}.scn", save_name); }
std::string editor_home_plan_name(std::string_view save_name) { return fmt::format("{}_H1.AI", save_name); }
std::string editor_visitor_plan_name(std::string_view save_name) { return fmt::format("{}_V1.AI", save_name); }

tl::expected<std::vector<PackageEntry>, std::string> editor_build_file_set(EditorDocument& doc,
                                                                           std::string_view save_name,
                                                                           const SaveId& scenario_id,
                                                                           const SaveId& map_id) {
  const std::string home = editor_home_plan_name(save_name);
  const std::string visitor = editor_visitor_plan_name(save_name);
  // Any earlier plan lists are replaced by exactly one name per side, and this happens before
  // scenario_write so the written scenario carries them.
  doc.scenario.home_plans = {home};
  doc.scenario.visitor_plans = {visitor};
  editor_part(doc).id = scenario_id;
  auto map = map_write(doc.map, map_id);
  // The names and id stored above stay in the document even when this returns the map's error.
  if (!map) return tl::make_unexpected(map.error().msg);
  const auto text_bytes = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
  std::vector<PackageEntry> out;
  out.push_back({editor_scenario_file_name(save_name), scenario_write(doc.scenario)});
  // The map entry takes the document's own map file name, not the save name.
  out.push_back({doc.scenario.map_name, std::move(*map)});
  out.push_back({home, text_bytes(ai_plan_write(doc, EditorSide::Home))});
  out.push_back({visitor, text_bytes(ai_plan_write(doc, EditorSide::Visitor))});
  return out;
}

}  // namespace tolvaran
