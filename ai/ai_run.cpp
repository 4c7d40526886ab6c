/*
 * Runs a computer side's plan for the active leader in repeated passes, and turns leader names
 * into plan constants. game_run_ai defines those constants first. Each pass then records every
 * unit's place, facing, cohesion hits and status, the orders used and the pending shocks. It runs
 * the leader's orders through a new AiBattleHost and keeps that host's lines up to the run's
 * limit. The loop stops on an error, on a pass that left all of that unchanged, or when the order
 * state or plan says it is done.
 */
#include "ai/ai_run.h"

#include "formats/text.h"
#include "game/activation.h"
#include "ai/ai_battle_host.h"

namespace tolvaran {
namespace {

// What a pass that changed nothing leaves as it found it.
struct UnitMark {
  std::int32_t col = 0;
  std::int32_t row = 0;
  std::int32_t cohesion_hits = 0;
  std::uint8_t facing = 0;
  UnitStatus status = UnitStatus::InPlay;
  friend bool operator==(const UnitMark&, const UnitMark&) = default;
};

// One mark per unit in battle order, so two snapshots also differ when the number of units
// changes.
std::vector<UnitMark> snapshot(const Game& game) {
  std::vector<UnitMark> out;
  out.reserve(game.battle.units.size());
  for (const Unit& u : game.battle.units) out.push_back({u.col, u.row, u.cohesion_hits, u.facing, u.status});
  return out;
}

// Counts as 0 while the phase is NoLeader, whatever `used` holds.
std::uint16_t orders_used(const Game& game) {
  return game.order_state.phase == OrderPhase::NoLeader ? 0 : game.order_state.used;
}

}  // namespace

void ai_define_leader_constants(AiRuntime& runtime, const std::vector<Unit>& units) {
  for (const Unit& u : units) {
    if (!u.is_leader) continue;
    // Bytes of non-ASCII characters are not letters or digits, so they split
    // the name too.
    std::string name;
    // Set by any non-alphanumeric byte; one underscore joins the next kept run, so "L. Vel-Antor"
    // gives L_VEL_ANTOR.
    bool split = false;
    for (char c : u.name) {
      if (!is_ascii_alnum(c)) {
        split = true;
        continue;
      }
      if (split && !name.empty()) name += '_';
      split = false;
      name += ascii_upper(c);
    }
    // A name of separators only, such as "--", defines nothing.
    if (name.empty()) continue;
    ai_runtime_set_constant(runtime, name, static_cast<std::uint16_t>(u.group));
  }
}

tl::expected<AiRunLog, std::string> game_run_ai(Game& game, AiRuntime& runtime) {
  AiRunLog log;
  const auto leader = game_active_leader(game);
  if (!leader || !unit_at(game.battle, *leader)) return log;
  const std::string name = game.battle.units[*leader].name;
  const auto group = static_cast<std::uint16_t>(game.battle.units[*leader].group);
  // Redefined on every run, so a leader renamed since the last run gives its new constant.
  ai_define_leader_constants(runtime, game.battle.units);
  for (int pass = 0; pass < kAiMaxPasses; ++pass) {
    const std::vector<UnitMark> before = snapshot(game);
    const std::uint16_t used = orders_used(game);
    const std::size_t shocks = game.pending_shocks.size();
    AiBattleHost host(game);
    // The room shrinks by the lines earlier passes kept: after a first pass of 700 lines, the
    // second host gets 300.
    host.log_room = kAiLogLines - log.lines.size();
    auto ran = ai_run_leader_orders(runtime, name, host, group);
    // Lines collected so far are discarded, but what earlier passes did to the battle stays.
    if (!ran) return tl::make_unexpected(std::move(ran.error()));
    for (auto& line : host.log) log.lines.push_back(std::move(line));
    log.dropped += host.log_dropped;
    const OrderState& o = game.order_state;
    if (o.phase == OrderPhase::NoLeader || !*ran || host.finish || o.used >= o.points) break;
    // A pass that moved, turned, shocked or spent nothing would repeat itself, so it ends the run.
    if (snapshot(game) == before && game.pending_shocks.size() == shocks && orders_used(game) == used) break;
  }
  return log;
}

}  // namespace tolvaran
