#pragma once

// The campaign text: the plain-text form of a CampaignState that a saved
// game carries. One key and its values per line, each line ending in "\n";
// the second and third games begin with a "game vorsanth" or "game ilvret"
// line and their own keys, then come the keys every game shares.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "campaign/campaign_state.h"

namespace tolvaran {

// The text of a campaign. The log of events is not part of it.
std::string campaign_save_write(const CampaignState& state);

// The campaign of a text, with an empty event log. Unknown keys, tokens that
// are not integers and surplus values are ignored; list entries a line does
// not reach keep their initial values. None (no campaign) when a key that
// needs one or two values has fewer, or when a value would send the rules
// outside their tables: a province (`last`, `current`, an enemy army, a route
// entry) not on the game's map (the first game's `last` and `current` may be
// 8, outside its map), a subjugation or status level above 2, or a battle
// (`pending`, `later`, `later2`, `last_battle`) outside the game's battle
// table.
std::optional<CampaignState> campaign_save_read(std::string_view text);

// True when some line of `text`, white space trimmed from both ends, equals
// `line` exactly.
bool campaign_text_has_line(std::string_view text, std::string_view line);

// The queue's elements as decimal numbers separated by single spaces, each
// written as its low 16 bits, unsigned.
std::string campaign_format_queue(const CampaignQueue& queue);

}  // namespace tolvaran
