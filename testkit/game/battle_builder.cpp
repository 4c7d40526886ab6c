/*
 * Builds test Games without a scenario and finds random states that give chosen draws. make_unit
 * and make_leader fill a Unit with fixed ratings. BattleBuilder edits a held Game; build() copies
 * it and builds the activation from the units present then, so later edits do not change games
 * already returned. rng_before_short and rng_before_long work backwards from a wanted next state:
 * they find the state whose product with the multiplier, plus one, equals it. rng_for_draws
 * instead tries seeds and checks each one with rng_draw.
 */
#include "testkit/game/battle_builder.h"

#include "formats/map.h"
#include "game/activation.h"
#include "testkit/map_builder.h"

namespace tolvaran::testkit {
namespace {

constexpr std::uint32_t kShortMul = 22695477u;
constexpr std::uint64_t kLongMul = 0x15A400004E35ull;

// Multiplicative inverses of the odd multipliers (Newton's iteration doubles
// the correct low bits each step).
constexpr std::uint32_t inverse32(std::uint32_t a) {
  std::uint32_t x = a;
  // For odd a, starting from x = a is already correct in the low 3 bits, since a*a is 1 mod 8.
  // Five steps give 96 correct bits, which covers 32; the 64-bit version runs six steps.
  for (int i = 0; i < 5; ++i) x *= 2u - a * x;
  return x;
}
constexpr std::uint64_t inverse64(std::uint64_t a) {
  std::uint64_t x = a;
  for (int i = 0; i < 6; ++i) x *= 2u - a * x;
  return x;
}
// Both inverses are checked at compile time.
static_assert(inverse32(kShortMul) * kShortMul == 1u);
static_assert(inverse64(kLongMul) * kLongMul == 1u);

bool fulfils(GameRng rng, std::span<const DrawWish> wishes) {
  for (const DrawWish& w : wishes) {
    // A modulus of 0 counts as unfulfilled rather than being divided by. rng is a copy, so the
    // caller's state is untouched.
    if (w.modulus == 0 || rng_draw(rng, w.long_draw) % w.modulus != w.value) return false;
  }
  return true;
}

}  // namespace

Unit make_unit(std::size_t unit_type, Hex hex, std::uint8_t facing, std::uint8_t army) {
  Unit u;
  u.name = "Unit";
  u.unit_type = unit_type;
  u.col = hex.col;
  u.row = hex.row;
  u.facing = facing;
  u.army = army;
  // The nation is set equal to the army number.
  u.nation = army;
  u.size = 10;
  u.troop_quality = 5;
  u.movement_allowance = 6;
  u.movement_left = 6;
  return u;
}

Unit make_leader(std::size_t unit_type, Hex hex, std::uint8_t facing, std::uint8_t army,
                 std::uint16_t charisma) {
  Unit u = make_unit(unit_type, hex, facing, army);
  u.name = "Leader";
  u.is_leader = true;
  u.size = 0;
  u.troop_quality = 0;
  u.initiative = 2;
  u.command_range = 2;
  u.elite = 0;
  u.charisma = charisma;
  return u;
}

BattleBuilder::BattleBuilder(std::uint64_t width, std::uint64_t height, GameKind kind) {
  game_.map = map_new("Test", width, height);
  game_.battle.raw_game_kind = kind;
  // Vorsanth maps to rules family 1, Ilvret and Editor to 2, and every other kind to 0. Feature
  // costs are on only for family 2.
  game_.game_kind = kind == GameKind::Vorsanth                               ? 1
                    : (kind == GameKind::Ilvret || kind == GameKind::Editor) ? 2
                                                                             : 0;
  game_.map.feature_costs = game_.game_kind == 2 ? 1 : 0;
  // State 1 makes a build without seed() repeatable.
  game_.rng.state = 1;
  game_.sides[0] = SideInfo{0, 100};
  game_.sides[1] = SideInfo{1, 100};
}

BattleBuilder& BattleBuilder::terrain(Hex hex, std::uint8_t level) {
  // A hex off the map is ignored. Terrain is stored row-major, col + row * width.
  if (hex_on_map(game_.map, hex)) game_.map.terrain[hex.col + hex.row * game_.map.width] = level;
  return *this;
}

BattleBuilder& BattleBuilder::hex_feature(Hex hex, std::uint16_t code) {
  add_features(game_.map, map_hex_cell(game_.map, hex.col, hex.row), {code});
  return *this;
}

BattleBuilder& BattleBuilder::side_feature(Hex hex, int side, std::uint16_t code) {
  add_features(game_.map, map_side_cell(game_.map, hex.col, hex.row, side), {code});
  return *this;
}

BattleBuilder& BattleBuilder::side(std::size_t side, std::uint8_t army_nation, std::uint16_t rout_level) {
  // at() throws for a side index past the array.
  game_.sides.at(side) = SideInfo{army_nation, rout_level};
  return *this;
}

BattleBuilder& BattleBuilder::first_game_battle(std::size_t index) {
  game_.first_game_battle = index;
  return *this;
}

BattleBuilder& BattleBuilder::seed(std::uint64_t state) {
  game_.rng.state = state;
  return *this;
}

UnitIndex BattleBuilder::add(Unit unit) {
  game_.battle.units.push_back(std::move(unit));
  return game_.battle.units.size() - 1;
}

Game BattleBuilder::build() const {
  Game g = game_;
  g.activation = activation_new(g.battle, g.first_game_battle);
  return g;
}

GameRng rng_before_short(std::uint32_t value, std::uint32_t upper) {
  // The wanted value sits in bits 16..30 of the next low half, with bits 0..15 zero: value 1 gives
  // 0x10000. Bits of the value above 14 are dropped. The upper half is kept as given.
  const std::uint32_t next_low = (value & 0x7FFFu) << 16;
  const std::uint32_t low = (next_low - 1u) * inverse32(kShortMul);
  return GameRng{(std::uint64_t{upper} << 32) | low};
}

GameRng rng_before_long(std::uint32_t value) {
  // The value sits in bits 32..62 of the next state. Subtracting one and multiplying by the
  // inverse undoes a step of state times kLongMul plus one, modulo 2^64.
  const std::uint64_t next = std::uint64_t{value & 0x7FFFFFFFu} << 32;
  return GameRng{(next - 1u) * inverse64(kLongMul)};
}

std::optional<GameRng> rng_for_draws(std::span<const DrawWish> wishes) {
  // With no wishes, any state fulfils them, so state 1 is returned.
  if (wishes.empty()) return GameRng{1};
  // States spread over all 64 bits so that long draws vary too.
  for (std::uint64_t k = 1; k < (1u << 24); ++k) {
    // Multiplying by an odd constant is one-to-one modulo 2^64, so every k tried gives a different
    // state.
    const GameRng rng{k * 0x9E3779B97F4A7C15ull};
    if (fulfils(rng, wishes)) return rng;
  }
  // No state among the 2^24 - 1 tried fulfils every wish.
  return std::nullopt;
}

}  // namespace tolvaran::testkit
