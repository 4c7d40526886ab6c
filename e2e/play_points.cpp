// For the X-server play test: starts the play scenario of a data folder as
// the program does (without a window) and prints, on one line, the window
// points of the active leader's first commanded unit and of the last hex it
// may move to ("x,y;x,y", a YELT_CLICKS script), then the window point of
// that hex's sprite anchor ("x y").
// usage: play_points DATA
#include <cstdio>

#include <fmt/format.h>

#include "game/command_range.h"
#include "render/geometry.h"
#include "app/app_start.h"
#include "play/battle_animations.h"
#include "app/camera.h"

int main(int argc, char** argv) {
  using namespace tolvaran;
  if (argc != 2) {
    std::fputs("usage: play_points DATA\n", stderr);
    return 2;
  }
  auto started = app_start(StartInputs{{argv[1], "PLAY.SCN"}, process_environment(), Clock::now(), nullptr});
  if (!started || !started->play || started->zoom_level >= started->battlefields.size()) {
    std::fputs("play_points: no battle\n", stderr);
    return 1;
  }
  AppState& app = *started;
  PlayState& play = *app.play;
  const auto commanded = game_commanded_units(play.game);
  if (commanded.empty()) return 1;
  play.selection = commanded.front();
  const std::vector<Hex> reach = play_highlight_hexes(play);
  if (reach.empty()) return 1;
  const Battlefield& level = app.battlefields[app.zoom_level];
  // The window is 1280 x 800 at scale 1; the view is centred on the picture.
  const double left = app.view_centre.x - 640.0, top = app.view_centre.y - 400.0;
  auto point = [&](Hex h, bool anchor) {
    const auto p = anchor ? hex_to_screen(level.map, level.view, static_cast<std::uint64_t>(h.col),
                                          static_cast<std::uint64_t>(h.row), 0, 0)
                          : hex_to_pixel(level.map, level.view, static_cast<std::uint64_t>(h.col),
                                         static_cast<std::uint64_t>(h.row));
    return p ? std::pair<double, double>{p->x - left, p->y - top} : std::pair<double, double>{-1, -1};
  };
  const auto a = point(play.game.battle.units[commanded.front()].hex(), false);
  const auto b = point(reach.back(), false);
  const auto c = point(reach.back(), true);
  fmt::print("{},{};{},{}\n{} {}\n", a.first, a.second, b.first, b.second, static_cast<int>(c.first),
             static_cast<int>(c.second));
  return 0;
}
