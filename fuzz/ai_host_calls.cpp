#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "game/activation.h"
#include "ai/ai_battle_host.h"
#include "game/game.h"
#include "testkit/game/rules_field.h"

// Plans call the host with whatever numbers they compute. A sequence of host
// calls, each with arguments in and out of range, on a crowded synthetic
// battle in the middle of an activation: nothing crashes, every host
// function answers, and the orders used never pass the command points.

namespace {

using namespace tolvaran;

struct CallBytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t next() { return at < size ? data[at++] : 0; }
  bool done() const { return at >= size; }
};

std::int32_t argument(CallBytes& in, std::size_t units) {
  const std::uint8_t kind = in.next();
  const std::uint8_t a = in.next();
  const std::uint8_t b = in.next();
  switch (kind % 6) {
    case 0: return static_cast<std::int32_t>(a % (units + 2)) - 1;  // a unit, or just outside
    case 1: return (a % 12) * 100 + b % 12;                         // a hex of the field
    case 2: return a % 24 - 4;                                      // small values: kinds, codes, lists
    case 3: {
      static constexpr std::array<std::int32_t, 6> kEdges = {std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max(),
                                                             -1,
                                                             -100,
                                                             9999,
                                                             1100};
      return kEdges[a % kEdges.size()];
    }
    default: return static_cast<std::int16_t>(a | (b << 8));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CallBytes in{data, size};
  const std::uint32_t seed = in.next() | (std::uint32_t{in.next()} << 8);
  const test::Field field = test::random_field(seed, 12);
  Game g;
  g.battle = field.battle;
  g.map = field.map;
  g.rng.state = seed * 0x9E3779B97F4A7C15ull;
  g.battle.cannae_penalty = (seed & 1) != 0;
  g.game_kind = static_cast<std::uint8_t>(seed / 2 % 3);
  g.activation = activation_new(g.battle, std::nullopt);
  if (!g.activation.leaders.empty()) {
    g.activation.active = in.next() % g.activation.leaders.size();
    g.order_state = OrderState{OrderPhase::LeaderActive, 0, static_cast<std::uint16_t>(in.next() % 6), 0};
    for (UnitIndex u = 0; u < g.battle.units.size(); ++u) {
      if (!g.battle.units[u].is_leader && in.next() % 2 == 0) g.command_list.push_back(u);
    }
  }
  g.leader_in_enemy_zone = in.next() % 8 == 0;

  const std::vector<std::string_view> names = ai_host_function_names();
  AiBattleHost host(g);
  for (int calls = 0; calls < 64 && !in.done(); ++calls) {
    const std::string_view name = names[in.next() % names.size()];
    std::vector<std::int32_t> args;
    const std::uint8_t count = in.next() % 4;
    for (std::uint8_t i = 0; i < count; ++i) args.push_back(argument(in, g.battle.units.size()));
    if (!ai_host_call(host, name, args)) std::abort();
    if (g.order_state.used > g.order_state.points) std::abort();
  }
  return 0;
}
