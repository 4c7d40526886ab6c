// For the X-server network test: the window points (1280 x 800) of the
// places the test clicks, one "name x y" line each: the network dialogs'
// controls over the start screen (fitted at 5/3 its size), the join row of
// the first dialog, and in the battle view (scale 1) the &Options title, its
// &Message Log and &Chat... items and the chat dialog's Send button. Each
// dialog control's rectangle follows as "name_area WxH+X+Y" (an ImageMagick
// geometry), and "log_lines_area" gives the message window's lines.
// usage: net_points DATA
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "formats/dialog_template.h"
#include "render/game_folder.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "app/camera.h"

namespace {

using namespace tolvaran;

struct View {
  float scale = 1;
  std::int64_t width = 1280, height = 800;
};

View view_at(float scale) {
  const ViewSize size = view_size_for(WindowSize{1280, 800}, scale);
  return View{scale, size.width, size.height};
}

void print_point(std::string_view name, const View& view, double x, double y) {
  fmt::print("{} {} {}\n", name, static_cast<int>(x * view.scale), static_cast<int>(y * view.scale));
}

// "NAME_area WxH+X+Y": the window's part that shows a rectangle of the view.
void print_area(std::string_view name, const View& view, double x, double y, double width, double height) {
  const auto left = static_cast<int>(std::floor(x * view.scale)), top = static_cast<int>(std::floor(y * view.scale));
  fmt::print("{}_area {}x{}+{}+{}\n", name, static_cast<int>(std::ceil((x + width) * view.scale)) - left,
             static_cast<int>(std::ceil((y + height) * view.scale)) - top, left, top);
}

bool print_control(const ExeResources& resources, std::string_view dialog, std::uint16_t id, std::string_view name,
                   const View& view, std::int64_t row = -1) {
  const auto t = pe_dialog_template(resources, dialog);
  if (!t) return false;
  const DialogPlacement p = dialog_placement(t->cx, t->cy, view.width, view.height);
  for (const DialogItem& item : t->items) {
    if (item.id != id) continue;
    const DialogRect r = dialog_control_rect(p, item);
    const double y = row < 0 ? static_cast<double>(r.y) + r.height / 2.0
                             : static_cast<double>(r.y) + 2 + kDialogListRow * row + kDialogListRow / 2.0;
    print_point(name, view, static_cast<double>(r.x) + r.width / 2.0, y);
    print_area(name, view, r.x, r.y, r.width, r.height);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: net_points DATA\n", stderr);
    return 2;
  }
  const auto resources = load_game_exe_resources(argv[1]);
  if (!resources) {
    std::fputs("net_points: no game executable\n", stderr);
    return 1;
  }
  // The start screens' pictures are 768 x 480: fitted to 1280 x 800.
  const View start = view_at(std::min(1280.0f / 768.0f, 800.0f / 480.0f));
  const View battle = view_at(1);
  bool ok = print_control(*resources, "ENUMDIALOG", 101, "enum_join", start, 1) &&
            print_control(*resources, "ENUMDIALOG", 1, "enum_ok", start) &&
            print_control(*resources, "STARTSERVER", 103, "server_port", start) &&
            print_control(*resources, "STARTCLIENT", 102, "client_host", start) &&
            print_control(*resources, "STARTCLIENT", 103, "client_port", start) &&
            print_control(*resources, "NETCHAT", 107, "chat_text", battle) &&
            print_control(*resources, "NETCHAT", 108, "chat_send", battle);
  // The lines of the battle's message window (252 x 90 pixels, its bottom
  // 53 pixels above the view's and its right edge 3 pixels from the view's),
  // where a new line of the log shows.
  print_area("log_lines", battle, static_cast<double>(battle.width) - 255, static_cast<double>(battle.height) - 143,
             252, 90);
  const Menu menu = menu_load(argv[1], "CHILDMENU");
  ok = ok && menu.titles.size() > 1;
  if (ok) {
    // The &Options drop-down (17 pixels a row, 8 a separator): its &Message
    // Log and &Chat... items.
    const MenuRect r = menu_dropdown_rect(menu, 1);
    print_point("options_title", battle, r.x + 8, 9);
    for (const auto& [id, name] : {std::pair<std::uint16_t, const char*>{239, "log_item"}, {241, "chat_item"}}) {
      int y = r.y + 3;
      bool found = false;
      for (const MenuItem& item : menu.titles[1].children) {
        const int h = item.text.empty() ? 8 : 17;
        if (!item.text.empty() && item.id == id) {
          print_point(name, battle, r.x + 30, y + h / 2);
          found = true;
          break;
        }
        y += h;
      }
      ok = ok && found;
    }
  }
  if (!ok) {
    std::fputs("net_points: a dialog, control or menu item is missing\n", stderr);
    return 1;
  }
  return 0;
}
