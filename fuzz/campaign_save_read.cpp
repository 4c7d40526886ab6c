#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "campaign/campaign_rounds.h"
#include "campaign/campaign_state.h"
#include "campaign/campaign_text.h"

// A campaign text comes from a saved game anyone can edit. The input is the
// text up to its first zero byte; the bytes after it pick round operations to
// play on what the text reads as. Nothing may read outside a table (the
// sanitizers watch), and every state reached reads back from its own text.
namespace {

using namespace tolvaran;

// What a save writes reads back and writes the same text again. (A text may
// set fields another game's rules never use, which its game's text leaves
// out; from the written text on, nothing changes.)
void round_trips(const CampaignState& state) {
  const std::string text = campaign_save_write(state);
  const std::optional<CampaignState> read = campaign_save_read(text);
  if (!read || campaign_save_write(*read) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  const std::string_view text = input.substr(0, zero);
  std::optional<CampaignState> state = campaign_save_read(text);
  if (!state) return 0;
  round_trips(*state);
  if (zero == std::string_view::npos) return 0;
  std::string_view ops = input.substr(zero + 1);
  const auto next = [&]() -> std::uint8_t {
    if (ops.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(ops.front());
    ops.remove_prefix(1);
    return b;
  };
  // Provinces picked a little past the map, to try the refusals.
  const auto province = [&]() -> std::uint64_t { return next() % 16; };
  for (int steps = 0; !ops.empty() && steps < 512; ++steps) {
    CampaignState& s = *state;
    switch (next() % 10) {
      case 0: campaign_after_battle(s, next() & 1); break;
      case 1: campaign_finish_turn(s); break;
      case 2: campaign_resolve_round(s, next() & 1); break;
      case 3: campaign_begin_round(s); break;
      case 4: campaign_march_to(s, province()); break;
      case 5: campaign_can_march_to(s, province()); break;
      case 6: campaign_battle_ahead(s); break;
      case 7: {
        const std::uint64_t from = province();
        const std::uint64_t to = province();
        const std::uint64_t kind = next() % 3;
        campaign_transfer_troops(s, from, to, kind, static_cast<std::uint16_t>(next() * 7));
        break;
      }
      case 8: campaign_final_result(s); break;
      default: s.subjugate = next() & 1; break;
    }
    // The log grows with every operation; keep a long run's memory small.
    if (s.events.size() > 4096) s.events.clear();
    if (steps % 32 == 31) round_trips(s);
  }
  round_trips(*state);
  return 0;
}
