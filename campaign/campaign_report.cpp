/*
 * Turns the campaign log's events into display lines and builds the instruction and march prompts
 * for games 0, 1 and 2; any other game number gets game 0's words. campaign_round_report_text
 * switches on the event kind, and campaign_report_lines runs it over a log and drops empty
 * results, so textless events leave no line. These include kind 2, unknown kinds, and string
 * events without resources. campaign_changed_provinces reads kind-6 events back into each
 * province's level before its change.
 */
#include "campaign/campaign_report.h"

#include <fmt/format.h>

namespace tolvaran {

namespace {

const char* goal_words(std::uint8_t game) {
  switch (game) {
    case 1: return "subdue Italy";
    case 2: return "win the civil war";
    default: return "conquer the world";
  }
}

const char* home_word(std::uint8_t game) {
  switch (game) {
    case 1: return "Carthage";
    case 2: return "Rome";
    default: return "Macedon";
  }
}

// Any kind but 0 is called cavalry.
const char* troop_word(std::uint64_t kind) { return kind == 0 ? "infantry" : "cavalry"; }

}  // namespace

std::uint8_t campaign_hero_nation(std::uint8_t game) {
  switch (game) {
    case 1: return 7;
    case 2: return 9;
    default: return 2;
  }
}

// Indexes beyond the list, or any index into an empty list, get a numbered name.
std::string campaign_province_name(std::span<const std::string> names, std::uint64_t province) {
  if (province < names.size()) return names[province];
  return fmt::format("Province {}", province);
}

std::string campaign_round_report_text(const CampaignEvent& event, std::span<const std::string> names,
                                       std::uint8_t game, const ExeResources* resources) {
  switch (event.kind) {
    case 0: {
      const int round = event.number;
      // Rounds left is 11 - round: round 1 gives 10 rounds, and round 10 gives 1 with the singular
      // word.
      return fmt::format("--- Round {} --- {} round{} left to {}.", round, 11 - round, round == 10 ? "" : "s",
                         goal_words(game));
    }
    case 1: return "--- The results of the last round ---";
    case 3: return fmt::format("Ilvret beats the Varrenian forces in {}.", campaign_province_name(names, event.value));
    case 4: return fmt::format("Ilvret marches into {}.", campaign_province_name(names, event.value));
    case 5: {
      // With no resources, a negative number or a string missing from the table, the result is
      // empty. The cast runs only for non-negative int16 values, which fit in uint16.
      if (!resources || event.number < 0) return {};
      return pe_string(*resources, static_cast<std::uint16_t>(event.number)).value_or("");
    }
    case 6: {
      const std::string province = campaign_province_name(names, event.value);
      // A rise to level 2 reads as wholly subjugated and any other rise as partly. A fall to level
      // 0 reads as wholly free and any other fall as partly.
      if (event.rose) {
        return fmt::format("{} is now {} subjugated.", province, event.level == 2 ? "wholly" : "partly");
      }
      return fmt::format("{} is {} free of {}.", province, event.level == 0 ? "wholly" : "partly", home_word(game));
    }
    case 7: {
      // A count of zero or below gives the "No" line. Otherwise reinforcements gather in the first
      // named province, with the plural dropped for exactly 1.
      if (event.number <= 0) return fmt::format("No {} reinforcements this round.", troop_word(event.value));
      return fmt::format("{} {} reinforcement{} gather in {}.", event.number, troop_word(event.value),
                         event.number == 1 ? "" : "s", campaign_province_name(names, 0));
    }
    default: return {};
  }
}

std::vector<std::string> campaign_report_lines(std::span<const CampaignEvent> events,
                                               std::span<const std::string> names, std::uint8_t game,
                                               const ExeResources* resources) {
  std::vector<std::string> lines;
  for (const CampaignEvent& event : events) {
    std::string line = campaign_round_report_text(event, names, game, resources);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::pair<std::uint64_t, std::uint8_t>> campaign_changed_provinces(
    std::span<const CampaignEvent> events) {
  std::vector<std::pair<std::uint64_t, std::uint8_t>> changed;
  for (const CampaignEvent& event : events) {
    if (event.kind != 6) continue;
    // A rise went one level up, so the level before is level - 1; a fall gives level + 1. For
    // example, a rise to 2 was at 1 before, and a fall to 0 was also at 1.
    const std::uint8_t before = event.rose ? static_cast<std::uint8_t>(event.level - 1)
                                           : static_cast<std::uint8_t>(event.level + 1);
    changed.emplace_back(event.value, before);
  }
  return changed;
}

std::string campaign_number_text(std::int16_t number) { return fmt::format("{}", number); }

// Past round 10 there is no line. Game 2's line does not depend on the round, and only game 0's
// first round gets the Battle prompt.
std::optional<std::string> campaign_instruction_line(std::uint8_t game, std::int16_t round) {
  if (round > 10) return std::nullopt;
  if (game == 2) return "Drag Ilvret's flag to march on a province, then press Finish.";
  if (game == 0 && round == 1) return "Press Battle to fight for Macedon.";
  return "Drag the army's flag to march on a province, or press Subjugate to stay.";
}

std::string campaign_march_line(std::uint8_t game, bool battle_ahead, const std::string& province) {
  // Game 2 always asks for Finish, whether or not a battle lies ahead.
  if (game == 2) {
    return battle_ahead ? fmt::format("Press Finish to fight the Varrenians in {}.", province)
                        : fmt::format("Press Finish to march into {}.", province);
  }
  return battle_ahead ? fmt::format("Press Battle to fight for {}.", province)
                      : fmt::format("Press Subjugate to hold {} this round.", province);
}

}  // namespace tolvaran
