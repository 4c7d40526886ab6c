// For the X-server menu test: writes RALLY.SCN into a synthetic data folder
// (the home side's weak phalanxes face the computer's strong ones) and finds
// how many Enter presses (Next Phase) the program, started with that
// scenario and "ai", needs until a home unit has routed while the home
// leader is active and its rally, tried then, fails. It plays exactly as
// the program does, without a window. Prints on one line: the presses, the
// window point of the routed unit (1280 x 800 at scale 1) and of the rally
// dialog's OK button.
// usage: rally_points DATA
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "render/geometry.h"
#include "ui/dialog.h"
#include "app/app_start.h"
#include "app/window_events.h"
#include "play/unit_orders.h"
#include "testkit/scenario_builder.h"

namespace {

using namespace tolvaran;

constexpr int kMostPresses = 60;

std::vector<std::uint8_t> rally_scenario() {
  testkit::ScnBuilder scenario;
  scenario.map_name = "TEST.MAP";
  scenario.title = "Rally Battle";
  scenario.home_nation = 0;
  scenario.visitor_nation = 4;
  scenario.home_plans = {"PLAY.AI"};
  scenario.visitor_plans = {"PLAY.AI"};
  scenario.home_rout = 500;
  scenario.visitor_rout = 500;
  auto add = [&](std::uint8_t kind, std::uint8_t nation, std::uint16_t col, std::uint16_t row, std::uint8_t facing,
                 std::uint16_t quality) {
    testkit::ScnUnitRecord unit;
    unit.kind = kind;
    unit.name = kind == 0 ? "Leader" : nation == 0 ? "Home Phalanx" : "Visitor Phalanx";
    unit.nation = nation;
    unit.hex = static_cast<std::uint16_t>(1000 + col * 100 + row);
    unit.facing = facing;
    unit.troop_quality = quality;
    if (kind == 0 && nation == 0) unit.charisma = 1;  // a poor rallier
    scenario.unit(unit);
  };
  // Named as in the kit's play scenario: under other names the computer's
  // plan gives no orders here.
  add(0, 0, 1, 3, 2, 6);
  add(19, 0, 2, 3, 2, 2);
  add(19, 0, 2, 4, 2, 2);
  add(0, 4, 6, 1, 6, 6);
  add(19, 4, 6, 2, 6, 8);
  add(19, 4, 6, 3, 6, 8);
  return scenario.build();
}

std::optional<AppState> fresh(const std::filesystem::path& data) {
  auto app = app_start(StartInputs{{data.string(), "RALLY.SCN", "ai"}, process_environment(), Clock::now(), nullptr});
  if (!app || !app->play) return std::nullopt;
  return std::move(*app);
}

void press_enter(AppState& app) { app_window_event(app, window_event::Key{NamedKey::Enter, true}); }

// A routed home unit the active home leader may try to rally now.
std::optional<UnitIndex> rally_candidate(const AppState& app) {
  const PlayState& play = *app.play;
  if (app.open_dialog || play.battle_over || !play.active_leader) return std::nullopt;
  const Unit* leader = unit_at(play.game.battle, *play.active_leader);
  if (!leader || leader->army != play.game.sides[0].army_nation) return std::nullopt;
  for (UnitIndex i = 0; i < play.game.battle.units.size(); ++i) {
    const Unit& u = play.game.battle.units[i];
    if (u.army == leader->army && u.status == UnitStatus::Routed) return i;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: rally_points DATA\n", stderr);
    return 2;
  }
  const std::filesystem::path data = argv[1];
  const auto scenario = rally_scenario();
  std::ofstream(data / "RALLY.SCN", std::ios::binary)
      .write(reinterpret_cast<const char*>(scenario.data()), static_cast<std::streamsize>(scenario.size()));

  // First pass: the presses after which a rally could be tried.
  std::vector<int> candidates;
  {
    auto app = fresh(data);
    if (!app) {
      std::fputs("rally_points: no battle\n", stderr);
      return 1;
    }
    for (int n = 0; n <= kMostPresses && !app->play->battle_over; ++n) {
      if (rally_candidate(*app)) candidates.push_back(n);
      press_enter(*app);
    }
  }
  // Second pass: the first of them whose rally fails.
  for (int n : candidates) {
    auto app = fresh(data);
    if (!app) return 1;
    for (int i = 0; i < n; ++i) press_enter(*app);
    const auto unit = rally_candidate(*app);
    if (!unit) continue;
    PlayState& play = *app->play;
    const Unit& u = play.game.battle.units[*unit];
    const std::int32_t col = u.col, row = u.row;
    play_hex_click(play, col, row, 0);
    if (play.selection != unit || !play_rally(play)) continue;
    if (play.dialog_events.empty() || play.dialog_events.back() != DialogEvent{RallyResult{*unit, std::nullopt}}) {
      continue;
    }
    if (app->zoom_level >= app->battlefields.size()) return 1;
    const Battlefield& level = app->battlefields[app->zoom_level];
    const double left = app->view_centre.x - 640.0, top = app->view_centre.y - 400.0;
    const auto p = hex_to_pixel(level.map, level.view, static_cast<std::uint64_t>(col), static_cast<std::uint64_t>(row));
    if (!p || !app->hud) return 1;
    OpenDialog rally;
    rally.resource = "RALLYDLG";
    const auto origin = dialog_origin(*app->hud, rally, 1280, 800);
    if (!origin) return 1;
    fmt::print("{} {} {} {} {}\n", n, static_cast<int>(p->x - left), static_cast<int>(p->y - top),
               origin->x + 70 * 7 / 4 + 10, origin->y + 58 * 13 / 8 + 8);
    return 0;
  }
  std::fputs("rally_points: no failing rally found\n", stderr);
  return 1;
}
