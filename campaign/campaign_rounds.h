#pragma once

// The rounds of a campaign: how a turn is finished, how a battle's result is
// fed in, how a round is resolved and the next opened (subjugation rolls,
// reinforcements), where the army may march, troop transfers and the final
// result. The operations take every game; the third game's own branches are
// in campaign_ilvret.h.
//
// A turn: campaign_begin_round when the map is shown; any number of
// campaign_transfer_troops and campaign_march_to; campaign_finish_turn; then
// campaign_after_battle after each battle it started, until a step other
// than fight comes back. A new campaign opens with
// campaign_after_battle(state, true).
//
// Every index is checked before a table is read: a state from
// campaign_save_read is always inside the tables, and one built by hand with
// a province or level outside them reads as if that entry did not exist.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "campaign/campaign_state.h"

namespace tolvaran {

enum class CampaignStepKind : std::uint64_t {
  Fight = 0,  // start the campaign battle `value` (an index of the game's battle table)
  Map = 1,    // show the campaign map for the (new) round
  Over = 2,   // the campaign has ended: compute its result
};

// What the application does next.
struct CampaignStep {
  CampaignStepKind kind = CampaignStepKind::Map;
  std::uint64_t value = 0;
  friend bool operator==(const CampaignStep&, const CampaignStep&) = default;
};

// The outcome of an ended campaign.
struct CampaignResult {
  std::uint64_t count = 0;       // provinces held; third game: enemy armies destroyed
  std::uint64_t rating = 0;      // first game 0 to 5; second 0; third as count
  std::uint64_t subjugated = 0;  // provinces wholly subjugated; third game 0
  std::int16_t round = 0;        // the round reached (first game: the round minus 1)
  std::optional<std::uint16_t> message;  // a string id of the game's string table
  bool victory = false;
  friend bool operator==(const CampaignResult&, const CampaignResult&) = default;
};

// A campaign battle has ended; `won` tells whether the player's side won.
CampaignStep campaign_after_battle(CampaignState& state, bool won);
// The player pressed Battle, Subjugate or Finish.
CampaignStep campaign_finish_turn(CampaignState& state);
// Resolves the turn after its battles.
CampaignStep campaign_resolve_round(CampaignState& state, bool won);
// Opens the round shown on the map; the events are also appended to the log.
std::vector<CampaignEvent> campaign_begin_round(CampaignState& state);
// The army's flag was dropped on a province; false (nothing changed) when
// the march is not allowed.
bool campaign_march_to(CampaignState& state, std::uint64_t province);
bool campaign_can_march_to(const CampaignState& state, std::uint64_t province);
// Whether the chosen move leads to a battle.
bool campaign_battle_ahead(const CampaignState& state);
// Moves `count` troops of `kind` (0 infantry, 1 cavalry) into a held
// province; false (nothing changed) when not allowed.
bool campaign_transfer_troops(CampaignState& state, std::uint64_t from, std::uint64_t to, std::uint64_t kind,
                              std::uint16_t count);
// The numbers of 50-, 10-, 5- and 1-point icons that show a troop count.
std::array<std::uint16_t, 4> campaign_troop_denominations(std::uint16_t count);
CampaignResult campaign_final_result(const CampaignState& state);

// The level a province's subjugation roll must reach to rise, before the
// second game's rule for province 6 after losing battle 0: provinces with
// level `level` and `troops` troop points, `fleets` of the hostile fleets
// that bear on it. The first game computes in double precision, the second
// its factor in single precision.
double campaign_subjugation_threshold(std::uint8_t game, std::uint8_t level, std::uint16_t troops,
                                      int fleets);

}  // namespace tolvaran
