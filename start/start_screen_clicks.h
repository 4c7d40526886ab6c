#pragma once

// The start screens' states and clicks: a click on the state's picture
// changes the state and asks for an action, which start_screen_click then
// carries out in the application.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/start_screens.h"

namespace tolvaran {

enum class StartActionKind : std::uint8_t {
  None,
  Redraw,
  Exit,
  StartBattle,
  LoadGame,
  Campaign,
  Network,
  Tutorial,
  History,
  VariantFolder,
  VariantList,
  MessageIds,
  ContentManager,
  Settings,
  AllBattles,
  ScenarioEditor,
};

// What a click asks for, with what the action needs.
struct StartAction {
  StartActionKind kind = StartActionKind::None;
  std::string file;                 // StartBattle
  std::uint32_t rout = 0;           // StartBattle: side 0 low, side 1 high
  std::uint16_t computer = 0;       // StartBattle: side 0 low byte, side 1 high byte
  std::vector<std::pair<std::string, std::string>> variants;  // VariantList
  std::vector<std::uint16_t> ids;   // MessageIds

  bool operator==(const StartAction&) const = default;
};

// The computer-sides word of the screens.
std::uint16_t start_computer_word(const StartScreens& s);

// The rout pair for a difficulty choice (0 easier, 1 as given, 2 harder for
// the person), computed from the scenario's pair; saturates at 65535.
std::uint32_t rout_level_step(std::uint32_t rout, std::uint8_t choice, std::uint16_t computer);

// A click at (x, y) in pixels of the state's picture.
StartAction start_screen_hit(StartScreens& s, std::int32_t x, std::int32_t y);

// A click at the cursor on the start screens, carried out; true when the
// start screens took it.
bool start_screen_click(AppState& app);

// Carries out an action of the start screens.
void run_start_action(AppState& app, const StartAction& action);

}  // namespace tolvaran
