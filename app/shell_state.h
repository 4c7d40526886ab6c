#pragma once

// What the application keeps of the program's own screens (content manager,
// settings, rules, battle list) and of a running import. The screens, the
// game library and the import live in start/; the application holds their
// state and reaches them through its services.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "formats/game_kind.h"

namespace tolvaran {

// One row of the battle list: a battle file of a game, or the game's
// campaign (no file).
struct BattleListRow {
  GameKind game = GameKind::None;
  std::string title;
  std::optional<std::string> file;
  std::optional<std::string> detail;

  bool operator==(const BattleListRow&) const = default;
};

// Which of the program's own screens is shown.
enum class ShellScreenKind : std::uint8_t { ContentManager, Settings, Rules, BattleList };

struct ShellScreen {
  ShellScreenKind kind = ShellScreenKind::ContentManager;
  // The battle list's rows and its first visible row.
  std::vector<BattleListRow> rows;
  std::size_t first_row = 0;

  bool operator==(const ShellScreen&) const = default;
};

// One clickable rectangle of a shell screen, in shell-image pixels. The
// battle list's scroll segments and rows carry the row they stand for in
// `row`, so that no row number has to fit into the id.
struct ShellButton {
  std::uint16_t id = 0;
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  std::size_t row = 0;

  bool operator==(const ShellButton&) const = default;
};

// Ids of the shell screens' buttons.
inline constexpr std::uint16_t kShellContinue = 1;
inline constexpr std::uint16_t kShellQuit = 2;
inline constexpr std::uint16_t kShellBack = 3;
inline constexpr std::uint16_t kShellContentManager = 4;
inline constexpr std::uint16_t kShellGamePreferences = 7;
inline constexpr std::uint16_t kShellRules = 8;
inline constexpr std::uint16_t kShellImport = 100;       // + game
inline constexpr std::uint16_t kShellChooseGame = 200;   // + game
inline constexpr std::uint16_t kShellRuleOption = 300;   // + row of the rules table
inline constexpr std::uint16_t kShellScrollSegment = 500;  // row: the first row it jumps to
inline constexpr std::uint16_t kShellBattleRow = 1000;     // row: the battle list's row

// How an import ends.
struct ImportRunning {};
struct ImportDone {};
struct ImportFailed {
  std::string message;
};
using ImportStatus = std::variant<ImportRunning, ImportDone, ImportFailed>;

// Shared by the main thread and an import's worker: the worker writes the
// status once at its end and counts the bytes copied.
struct ImportProgress {
  std::mutex mutex;
  ImportStatus status = ImportRunning{};  // guarded by mutex
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
};

// The shell screens' side of the application state.
struct ShellState {
  // The clickable rectangles of the screen last drawn, and the display scale
  // it was drawn at.
  std::vector<ShellButton> buttons;
  float scale = 1;
  // The left button: down or not, and where it last went down or up, in
  // shell-image pixels.
  bool button_down = false;
  std::int32_t button_x = 0, button_y = 0;
  // The status line of the program's own screens.
  std::string status;
  bool status_error = false;
  // The game being imported (None while no import runs) and its progress.
  GameKind importing = GameKind::None;
  std::shared_ptr<ImportProgress> progress;
};

}  // namespace tolvaran
