/*
 * Maps each game kind to its display name and to its lowercase library key, and maps a key back to
 * its kind.
 */
#include "formats/game_kind.h"

namespace tolvaran {

std::string_view game_kind_display(GameKind kind) {
  switch (kind) {
    case GameKind::Talvorian: return "Talvorian";
    case GameKind::Vorsanth: return "Vorsanth";
    case GameKind::Ilvret: return "Ilvret";
    case GameKind::Editor: return "Editor";
    case GameKind::None: break;
  }
  // None leaves the switch and gets an empty name.
  return {};
}

std::string_view game_kind_key(GameKind kind) {
  switch (kind) {
    case GameKind::Talvorian: return "talvorian";
    case GameKind::Vorsanth: return "vorsanth";
    case GameKind::Ilvret: return "ilvret";
    default: return {};
  }
}

std::optional<GameKind> game_kind_from_key(std::string_view key) {
  // Only the three imported games are searched, so no key ever maps back to Editor or None.
  for (GameKind k : {GameKind::Talvorian, GameKind::Vorsanth, GameKind::Ilvret}) {
    if (game_kind_key(k) == key) return k;
  }
  return std::nullopt;
}

}  // namespace tolvaran
