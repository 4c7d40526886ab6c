/*
 * Turns clicks on the start screens into state changes and actions. start_screen_click maps the
 * cursor to a picture point; start_screen_hit sends it to the hit function for the current state;
 * run_start_action then carries out the returned action on the application. The states run 0
 * title, 1 scenario choice, 2 computer sides, 3 rout levels, and OK on state 3 starts the battle.
 * The hit functions change StartScreens directly (state, row, selected, computer, rout, check
 * boxes). In state 1, selected is a flag for "a row is chosen"; from state 2 on, it is the index
 * of the chosen file.
 */
#include "start/start_screen_clicks.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "app/battle_start.h"
#include "app/help.h"
#include "app/net_game.h"
#include "app/programs.h"
#include "app/saved_games.h"
#include "app/screen.h"
#include "app/start_screen_flow.h"
#include "start/battle_list.h"
#include "start/shell_screens.h"
#include "start/start_screen_draw.h"
#include "start/variant_dialogs.h"

namespace tolvaran {

namespace {

using K = StartActionKind;

// The order matches the index k of start_extra_button_rect in title_hit.
constexpr std::array<StartActionKind, 4> kExtraActions{K::ContentManager, K::Settings, K::AllBattles,
                                                       K::ScenarioEditor};
constexpr std::array<GameKind, 3> kGames{GameKind::Talvorian, GameKind::Vorsanth, GameKind::Ilvret};

StartAction act(StartActionKind kind) { return StartAction{kind, {}, 0, 0, {}, {}}; }

// The first control of the template under the point.
const DialogItem* control_at(const std::optional<DialogTemplate>& t, std::int32_t x, std::int32_t y) {
  // Controls are tried in template order, so where two overlap the earlier one wins.
  if (!t) return nullptr;
  for (const DialogItem& item : t->items) {
    if (start_rect_contains(start_pixel_rect(StartRect{item.x, item.y, item.cx, item.cy}), x, y)) return &item;
  }
  return nullptr;
}

bool is_check_box(const DialogItem& item) {
  // In dialog templates, class id 0x80 is the button class. Masking the style with 0x0E makes both
  // checkbox styles 2 and 3 match.
  return !item.class_name.as_name() && item.class_name.as_id() == 0x80 && (item.style & 0x0E) == 2;
}

StartAction title_hit(StartScreens& s, std::int32_t x, std::int32_t y) {
  // The program's own buttons are tested before the template's controls, so they win where they
  // overlap a game control.
  for (std::size_t k = 0; k < 4; ++k) {
    if (start_rect_contains(start_pixel_rect(start_extra_button_rect(s.startgame_template, k)), x, y)) {
      return act(kExtraActions[k]);
    }
  }
  const DialogItem* item = control_at(s.startgame_template, x, y);
  if (!item) return act(K::None);
  switch (item->id) {
    case 2: return act(K::Exit);
    case 101: return act(K::LoadGame);
    case 102: return act(K::Campaign);
    case 103: return act(K::Network);
    case 104: return act(K::Tutorial);
    case 105: return act(K::History);
    case 106:
      s.state = 1;
      s.row = 0;
      // Game 2 opens with row 0 already chosen (flag 1); other games open with nothing chosen.
      s.selected = s.game == 2 && !s.files.empty() ? 1 : 0;
      return act(K::Redraw);
    default: return act(K::None);
  }
}

StartAction scenario_hit(StartScreens& s, std::int32_t x, std::int32_t y) {
  // Label rects are already in picture pixels and are tested before the controls, so a label under
  // a button still chooses its battle.
  for (std::size_t i = 0; i < s.label_rects.size(); ++i) {
    const auto& r = s.label_rects[i];
    if (start_rect_contains(StartRect{r[0], r[1], r[2], r[3]}, x, y)) {
      s.selected = 1;
      s.row = i;
      return act(K::Redraw);
    }
  }
  const DialogItem* item = control_at(s.scenario_template, x, y);
  if (!item) return act(K::None);
  const bool chosen = s.selected == 1;
  switch (item->id) {
    case 1: {
      if (!chosen) return act(K::None);
      // A battle with variants returns the list of variants and stays in state 1; without variants
      // it moves to the sides screen. There side 1 is the computer's, and selected becomes the row
      // index.
      if (const auto* variants = start_list_entry(s.variants, s.row); variants && !variants->empty()) {
        StartAction a = act(K::VariantList);
        a.variants = *variants;
        return a;
      }
      s.state = 2;
      s.computer = {0, 1};
      s.selected = s.row;
      return act(K::Redraw);
    }
    case 2: s.state = 0; return act(K::Redraw);
    case 9: {
      if (!chosen) return act(K::None);
      StartAction a = act(K::MessageIds);
      a.ids = {83};
      return a;
    }
    case 10: {
      if (!chosen) return act(K::None);
      StartAction a = act(K::MessageIds);
      // Only game 0's row 10 has its own pair of texts; id 83 is shown by run_start_action as the
      // not-available message.
      a.ids = s.game == 0 && s.row == 10 ? std::vector<std::uint16_t>{81, 82} : std::vector<std::uint16_t>{83};
      return a;
    }
    case 11: return act(K::VariantFolder);
    default: return act(K::None);
  }
}

StartAction sides_hit(StartScreens& s, std::int32_t x, std::int32_t y) {
  const DialogItem* item = control_at(s.intro_template, x, y);
  if (!item) return act(K::None);
  switch (item->id) {
    case 103: s.computer[0] = 1; return act(K::Redraw);
    case 104: s.computer[0] = 0; return act(K::Redraw);
    case 105: s.computer[1] = 1; return act(K::Redraw);
    case 106: s.computer[1] = 0; return act(K::Redraw);
    case 1: {
      // A selected index past the rout list returns None and leaves the state unchanged.
      const std::uint32_t* pair = start_list_entry(s.rout_levels, s.selected);
      if (!pair) return act(K::None);
      s.state = 3;
      s.rout = {static_cast<std::uint16_t>(*pair & 0xFFFF), static_cast<std::uint16_t>(*pair >> 16)};
      // Row 1 marks the "scenario's levels" option, matching id 11 in rout_hit.
      s.row = 1;
      return act(K::Redraw);
    }
    default: return act(K::None);
  }
}

StartAction rout_hit(StartScreens& s, std::int32_t x, std::int32_t y) {
  // The arrows cover y 49..83 at x 100..115 for side 0 and x 257..272 for side 1. The upper half
  // raises a level up to 65535; the lower half lowers it to no less than 1, so 0 and 2 both become
  // 1.
  if (y >= 49 && y <= 83) {
    std::optional<std::size_t> side;
    if (x >= 100 && x <= 115) side = 0;
    if (x >= 257 && x <= 272) side = 1;
    if (side) {
      std::uint16_t& level = s.rout[*side];
      if (y < 66) {
        if (level < 65535) ++level;
      } else {
        level = level <= 2 ? 1 : static_cast<std::uint16_t>(level - 1);
      }
      s.row = 3;
      return act(K::Redraw);
    }
  }
  const DialogItem* item = control_at(s.army_rout_template, x, y);
  if (!item) return act(K::None);
  // Ids 10..13 set the option row. Ids 10..12 recompute both levels from the scenario's pair
  // rather than the current levels; id 13 keeps whatever the arrows set.
  if (item->id >= 10 && item->id <= 13) {
    s.row = item->id - 10u;
    if (item->id != 13) {
      if (const std::uint32_t* pair = start_list_entry(s.rout_levels, s.selected)) {
        const std::uint32_t stepped =
            rout_level_step(*pair, static_cast<std::uint8_t>(item->id - 10), start_computer_word(s));
        s.rout = {static_cast<std::uint16_t>(stepped & 0xFFFF), static_cast<std::uint16_t>(stepped >> 16)};
      }
    }
    return act(K::Redraw);
  }
  if (is_check_box(*item)) {
    // Check box 14 has its own flag; every other check box toggles the same shared flag.
    std::uint8_t& flag = item->id == 14 ? s.check_14 : s.check_other;
    flag = flag == 0 ? 1 : 0;
    return act(K::Redraw);
  }
  if (item->id == 1) {
    const std::string* file = start_list_entry(s.files, s.selected);
    if (!file) return act(K::None);
    StartAction a = act(K::StartBattle);
    a.file = *file;
    // Repacks with side 1 high and side 0 low, the same layout the scenario's pair uses.
    a.rout = std::uint32_t{s.rout[1]} << 16 | s.rout[0];
    a.computer = start_computer_word(s);
    return a;
  }
  return act(K::None);
}

}  // namespace

std::uint16_t start_computer_word(const StartScreens& s) {
  // Side 0's flag in the low byte and side 1's in the high byte: computer {0, 1} gives 0x0100.
  return static_cast<std::uint16_t>(s.computer[0] | (s.computer[1] << 8));
}

std::uint32_t rout_level_step(std::uint32_t rout, std::uint8_t choice, std::uint16_t computer) {
  // The person is side 1 only when side 0 alone is the computer's. With two people or two
  // computers, side 0 counts as the person's.
  const std::size_t person = (computer & 0x0001) != 0 && (computer & 0x0100) == 0 ? 1 : 0;
  std::array<std::uint32_t, 2> level{rout & 0xFFFF, rout >> 16};
  // Works in 32 bits so v + v/4 cannot wrap before the cap. With person on side 0 and choice 0,
  // levels 400 and 300 become 500 and 225.
  auto more = [](std::uint32_t v) { return std::min<std::uint32_t>(v + v / 4, 65535); };
  auto less = [](std::uint32_t v) { return v * 3 / 4; };
  if (choice == 0) {
    level[person] = more(level[person]);
    level[1 - person] = less(level[1 - person]);
  } else if (choice == 2) {
    level[person] = less(level[person]);
    level[1 - person] = more(level[1 - person]);
  }
  return level[1] << 16 | level[0];
}

StartAction start_screen_hit(StartScreens& s, std::int32_t x, std::int32_t y) {
  switch (s.state) {
    case 0: return title_hit(s, x, y);
    case 1: return scenario_hit(s, x, y);
    case 2: return sides_hit(s, x, y);
    case 3: return rout_hit(s, x, y);
    default: return act(K::None);
  }
}

void run_start_action(AppState& app, const StartAction& a) {
  // The status line is cleared before the action runs, so a message set while it runs stays until
  // the next action that is not None.
  if (a.kind != K::None && app.start_screens) app.start_screens->status.clear();
  switch (a.kind) {
    case K::None: return;
    case K::Redraw:
      show_start_screen(app);
      compose_screen(app);
      app_request_redraw(app);
      return;
    case K::Exit: app.exit_requested = true; return;
    case K::StartBattle: {
      // In a network game the offer goes to the network code and no battle starts here.
      if (app.net) {
        net_choose_battle(app, GameOffer{a.file, a.rout, a.computer});
        return;
      }
      // Deployment is pending only while the shared check-box flag is unticked.
      app.pending_deployment = app.start_screens && app.start_screens->check_other == 0;
      // The file name comes from a table or a variant file: it is matched
      // against the folders' entries only.
      if (auto started = start_battle(app, a.file, a.computer, a.rout); !started) {
        fmt::print(stderr, "error: {}\n", started.error());
      }
      return;
    }
    case K::LoadGame: open_load_save_dialog(app, false); return;
    case K::Campaign: app.services->campaign_new(app, app.current_game); return;
    case K::Network: open_network_dialog(app); return;
    case K::Tutorial: open_tutorial(app); return;
    case K::History: run_game_program(app, "HISTORY.EXE", app_now(app)); return;
    case K::VariantFolder: open_variant_folder_dialog(app); return;
    case K::VariantList: open_variant_list_dialog(app, a.variants); return;
    case K::MessageIds:
      // Exactly {83} means the not-available message; any other list of ids is shown as messages.
      if (a.ids == std::vector<std::uint16_t>{83}) {
        show_not_available_message(app);
      } else {
        show_message_ids(app, a.ids);
      }
      return;
    case K::ContentManager: set_shell_screen(app, ShellScreen{ShellScreenKind::ContentManager, {}, 0}); return;
    case K::Settings: set_shell_screen(app, ShellScreen{ShellScreenKind::Settings, {}, 0}); return;
    case K::AllBattles: {
      // Lists only the imported games among kGames, plus the user's scenarios folder.
      const std::vector<GameKind> games = app.services->imported_games(kGames);
      auto rows = build_battle_list(
          games, [&](GameKind g) { return app.services->imported_data_dir(g); }, user_scenarios_dir(app.env));
      set_shell_screen(app, ShellScreen{ShellScreenKind::BattleList, std::move(rows), 0});
      return;
    }
    case K::ScenarioEditor: app.services->open_scenario_editor(app); return;
  }
}

bool start_screen_click(AppState& app) {
  // Any click while the start screens exist is consumed, even one that hits nothing.
  if (!app.start_screens) return false;
  const StartPoint p = start_screen_point(app, app.cursor);
  const StartAction action = start_screen_hit(*app.start_screens, p.x, p.y);
  run_start_action(app, action);
  return true;
}

}  // namespace tolvaran
