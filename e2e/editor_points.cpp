// For the X-server editor test: opens the scenario editor on a data folder
// and a scenarios folder as the program does (without a window) and prints
// where the test clicks in a 1280 x 800 window and what it looks for:
//   hex COL ROW X Y      the centre of a hex of a new 31 x 31 map
//   colour NAME R G B    the panel's paper and highlight colours
//   control NAME X Y     the middle of a File tab control (Save, SaveAndPlay,
//                        LeaveEditor, and OpenScenario of "mybattle.scn")
//   button ScenarioEditor X Y  the middle of the start screen's Scenario
//                        Editor button
//   button LoadGame X Y  the middle of its Load Game button
//   area Battle GEOMETRY the part of a battle's window above its status bar
//                        (WxH+X+Y), whose status line tells of saves and loads
// usage: editor_points DATA SCENARIOS
#include <cstdio>

#include <fmt/format.h>

#include "editor/editor_panel.h"
#include "editor/editor_session.h"
#include "formats/text.h"
#include "render/geometry.h"
#include "start/start_screen_build.h"
#include "start/start_screen_draw.h"
#include "ui/hud_draw.h"

int main(int argc, char** argv) {
  using namespace tolvaran;
  if (argc != 3) {
    std::fputs("usage: editor_points DATA SCENARIOS\n", stderr);
    return 2;
  }
  ScenarioEditor editor = scenario_editor_new(argv[1], argv[2]);
  const auto print_colour = [&](const char* name, std::uint8_t index) {
    fmt::print("colour {} {} {} {}\n", name, editor.palette.rgb[3 * index], editor.palette.rgb[3 * index + 1],
               editor.palette.rgb[3 * index + 2]);
  };
  print_colour("paper", editor.colours.paper);
  print_colour("highlight", editor.colours.highlight);

  // The title screen fitted to the window as the program shows it.
  StartScreens start = build_start_screens(argv[1]);
  const StartFit fit = fit_start_screen(start, WindowSize{1280, 800});
  const StartRect button = start_pixel_rect(start_extra_button_rect(start.startgame_template, 3));
  const auto window_point = [&](std::int64_t v, std::int64_t origin) {
    return static_cast<std::int64_t>(static_cast<float>(v + origin) * fit.scale);
  };
  fmt::print("button ScenarioEditor {} {}\n", window_point(std::int64_t{button.x} + button.width / 2, fit.origin_x),
             window_point(std::int64_t{button.y} + button.height / 2, fit.origin_y));
  if (start.startgame_template) {
    for (const DialogItem& item : start.startgame_template->items) {
      if (item.id != 101) continue;
      const StartRect load = start_pixel_rect(StartRect{item.x, item.y, item.cx, item.cy});
      fmt::print("button LoadGame {} {}\n", window_point(std::int64_t{load.x} + load.width / 2, fit.origin_x),
                 window_point(std::int64_t{load.y} + load.height / 2, fit.origin_y));
    }
  }

  fmt::print("area Battle 1280x{}+0+0\n", 800 - kStatusBarHeight);

  editor.tab = kTabFile;
  const EditorPanel panel = editor_build_panel(editor, 1280, 800);
  for (const PanelControl& c : panel.controls) {
    const char* name = nullptr;
    if (c.action == PanelAction::Save) name = "Save";
    if (c.action == PanelAction::SaveAndPlay) name = "SaveAndPlay";
    if (c.action == PanelAction::LeaveEditor) name = "LeaveEditor";
    if (c.action == PanelAction::OpenScenario && static_cast<std::size_t>(c.a) < editor.scenario_files.size() &&
        equal_ignoring_ascii_case(editor.scenario_files[static_cast<std::size_t>(c.a)], "mybattle.scn")) {
      name = "OpenMine";
    }
    if (name) fmt::print("control {} {} {}\n", name, c.rect.x + c.rect.w / 2, c.rect.y + c.rect.h / 2);
  }

  editor_install_document(editor, editor_new_document(map_new(editor.save_name, 31, 31), "MYBATTLE.MAP"));
  if (!editor.battlefield) {
    std::fprintf(stderr, "editor_points: %s\n", editor.status.c_str());
    return 1;
  }
  for (const auto& [col, row] : {std::pair{6, 24}, std::pair{6, 25}, std::pair{7, 25}, std::pair{14, 24}, std::pair{14, 25}}) {
    const auto centre = hex_to_pixel(editor.battlefield->map, editor.battlefield->view, static_cast<std::uint64_t>(col),
                                     static_cast<std::uint64_t>(row));
    if (!centre) return 1;
    fmt::print("hex {} {} {} {}\n", col, row, centre->x, centre->y);
  }
  return 0;
}
