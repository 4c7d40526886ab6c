#include "game/game.h"

namespace tolvaran {

std::uint32_t rng_draw_short(GameRng& rng) {
  const std::uint32_t low = static_cast<std::uint32_t>(rng.state) * 22695477u + 1u;
  rng.state = (rng.state & 0xFFFFFFFF00000000ull) | low;
  return (low >> 16) & 0x7FFFu;
}

std::uint32_t rng_draw_long(GameRng& rng) {
  rng.state = rng.state * 0x15A400004E35ull + 1u;
  return static_cast<std::uint32_t>(rng.state >> 32) & 0x7FFFFFFFu;
}

std::string_view move_block_name(MoveBlock block) {
  switch (block) {
    case MoveBlock::NoMovementPoints: return "NoMovementPoints";
    case MoveBlock::Unreachable: return "Unreachable";
    case MoveBlock::Blocked: return "Blocked";
    case MoveBlock::Routed: return "Routed";
    case MoveBlock::Held: return "Held";
  }
  return "";
}

bool battle_is_first_game(const Battle& battle) {
  if (battle.raw_game_kind != GameKind::Talvorian) return false;
  return battle.units.empty() || battle.units[0].unit_type < 45;
}

bool battle_is_third_game(const Battle& battle) {
  if (battle.raw_game_kind == GameKind::Ilvret || battle.raw_game_kind == GameKind::Editor) return true;
  return !battle.units.empty() && battle.units[0].unit_type >= 99;
}

}  // namespace tolvaran
