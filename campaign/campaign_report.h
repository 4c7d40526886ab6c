#pragma once

// The campaign's report in words: one line per event of the campaign's log,
// the instruction line under the report, and the provinces a new round
// brings into view.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/exe_resources.h"
#include "campaign/campaign_state.h"

namespace tolvaran {

// The nation of the player's army in a game's scenarios: 2, 7 or 9.
std::uint8_t campaign_hero_nation(std::uint8_t game);

// The province's name from the list, else "Province {index}".
std::string campaign_province_name(std::span<const std::string> names, std::uint64_t province);

// The text of one event (empty when it has none). Texts of the game's string
// table come from `resources`; without them those events have no text.
std::string campaign_round_report_text(const CampaignEvent& event, std::span<const std::string> names,
                                       std::uint8_t game, const ExeResources* resources);

// The non-empty texts of the events, in order.
std::vector<std::string> campaign_report_lines(std::span<const CampaignEvent> events,
                                               std::span<const std::string> names, std::uint8_t game,
                                               const ExeResources* resources);

// For each subjugation change in order: its province and the level before.
std::vector<std::pair<std::uint64_t, std::uint8_t>> campaign_changed_provinces(
    std::span<const CampaignEvent> events);

// The number in decimal, with a leading "-" when negative.
std::string campaign_number_text(std::int16_t number);

// The line under the report when the round opens; none once the last round
// is over.
std::optional<std::string> campaign_instruction_line(std::uint8_t game, std::int16_t round);

// The line after the army's flag was dropped on a province.
std::string campaign_march_line(std::uint8_t game, bool battle_ahead, const std::string& province);

}  // namespace tolvaran
