#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvaran {

// Which imported game a file, folder or battle belongs to.
enum class GameKind : std::uint8_t {
  Talvorian = 0,
  Vorsanth = 1,
  Ilvret = 2,
  Editor = 3,  // the engine's own editor format
  None = 255,
};

// "Talvorian", "Vorsanth", "Ilvret", "Editor"; empty for None.
std::string_view game_kind_display(GameKind kind);

// "The Vandrelle of Talvorian", "… of Vorsanth", "… of Ilvret": the games'
// full titles, shown in every message about a game; empty for Editor and
// None.
constexpr std::string_view game_kind_title(GameKind kind) {
  switch (kind) {
    case GameKind::Talvorian: return "The Vandrelle of Talvorian";
    case GameKind::Vorsanth: return "The Vandrelle of Vorsanth";
    case GameKind::Ilvret: return "The Vandrelle of Ilvret";
    case GameKind::Editor:
    case GameKind::None: break;
  }
  return {};
}

// The game library's keys: "talvorian", "vorsanth", "ilvret"; empty otherwise.
std::string_view game_kind_key(GameKind kind);
std::optional<GameKind> game_kind_from_key(std::string_view key);

}  // namespace tolvaran
