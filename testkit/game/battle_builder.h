#pragma once

// Builds battles for tests directly, without a scenario: a blank map with
// chosen terrain and features, and units placed with their type, hex,
// facing, army and ratings.

#include <cstdint>
#include <optional>
#include <span>

#include "formats/game_kind.h"
#include "game/game.h"

namespace tolvaran::testkit {

// Second-game unit types (the later games' rules) of the classes tests tell
// apart.
namespace later_type {
inline constexpr std::size_t kLeader = 48;
inline constexpr std::size_t kHeavyFoot = 55;   // heavy infantry
inline constexpr std::size_t kPhalanx = 57;     // two hexes
inline constexpr std::size_t kFoot = 58;        // medium infantry
inline constexpr std::size_t kLightFoot = 66;   // light infantry
inline constexpr std::size_t kLightHorse = 83;  // light cavalry
inline constexpr std::size_t kLancer = 86;
inline constexpr std::size_t kHeavyHorse = 91;  // heavy cavalry
inline constexpr std::size_t kElephant = 96;
}  // namespace later_type

// A unit ready to place: in play, full movement, troop quality 5, size 10.
Unit make_unit(std::size_t unit_type, Hex hex, std::uint8_t facing, std::uint8_t army);

// A leader: `is_leader` set with the given charisma (the other ratings 2).
Unit make_leader(std::size_t unit_type, Hex hex, std::uint8_t facing, std::uint8_t army,
                 std::uint16_t charisma);

class BattleBuilder {
 public:
  // A blank map of this size; the game kind decides the rules family, the
  // draws and the map's feature costs as the set-up from a scenario does.
  BattleBuilder(std::uint64_t width, std::uint64_t height, GameKind kind = GameKind::Talvorian);

  BattleBuilder& terrain(Hex hex, std::uint8_t level);
  BattleBuilder& hex_feature(Hex hex, std::uint16_t code);
  BattleBuilder& side_feature(Hex hex, int side, std::uint16_t code);
  // Side 0 home, 1 visitor.
  BattleBuilder& side(std::size_t side, std::uint8_t army_nation, std::uint16_t rout_level);
  BattleBuilder& first_game_battle(std::size_t index);
  BattleBuilder& seed(std::uint64_t state);

  // Appends a unit and returns its index.
  UnitIndex add(Unit unit);

  // The game: units in the order added, the activation built from them.
  Game build() const;

 private:
  Game game_;
};

// Random states for tests that need particular draws.
//
// A state whose next short draw (from a state with this upper half) is
// `value` (0..32767), or whose next long draw is `value` (0..2^31-1).
GameRng rng_before_short(std::uint32_t value, std::uint32_t upper = 0);
GameRng rng_before_long(std::uint32_t value);

// One wished draw: the short or long draw, taken modulo `modulus`, is
// `value`.
struct DrawWish {
  bool long_draw;
  std::uint32_t modulus;
  std::uint32_t value;
};

// A state whose next draws fulfil the wishes in order; none when the search
// (bounded) finds none. Meant for a few draws with small moduli.
std::optional<GameRng> rng_for_draws(std::span<const DrawWish> wishes);

}  // namespace tolvaran::testkit
