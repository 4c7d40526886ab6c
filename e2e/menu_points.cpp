// For the X-server menu test: the window points (1280 x 800 at scale 1) of
// the synthetic game menu's places, on one line: the &View title, its
// Zoom &Out item, the &Help title, its &About... and &Contents items.
// usage: menu_points DATA
#include <cstdio>

#include <fmt/format.h>

#include "ui/menu.h"

namespace {

using namespace tolvaran;

// The middle of an item of a drop-down, found by its command id.
std::pair<int, int> item_point(const Menu& menu, std::size_t title, std::uint16_t id) {
  const MenuRect r = menu_dropdown_rect(menu, title);
  int y = r.y + 3;
  for (const MenuItem& item : menu.titles[title].children) {
    const int h = item.text.empty() ? 8 : 17;
    if (!item.text.empty() && item.id == id) return {r.x + 30, y + h / 2};
    y += h;
  }
  return {-1, -1};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: menu_points DATA\n", stderr);
    return 2;
  }
  const Menu menu = menu_load(argv[1], "CHILDMENU");
  if (menu.titles.size() < 4) {
    std::fputs("menu_points: no menu\n", stderr);
    return 1;
  }
  const auto zoom_out = item_point(menu, 2, 216);
  const auto about = item_point(menu, 3, 102);
  const auto contents = item_point(menu, 3, 238);
  fmt::print("{} 9 {} {} {} 9 {} {} {} {}\n", menu_dropdown_rect(menu, 2).x + 8, zoom_out.first, zoom_out.second,
             menu_dropdown_rect(menu, 3).x + 8, about.first, about.second, contents.first, contents.second);
  return 0;
}
