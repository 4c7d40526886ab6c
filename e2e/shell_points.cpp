// For the X-server test of the program's own screens: prints the window
// point (the middle) of each button of the content manager as the program
// draws it in its first window (1280 x 800, nothing imported, no import
// running), one "id x y" line per button.
// usage: shell_points
#include <cstdio>

#include "start/shell_screens.h"

int main() {
  using namespace tolvaran;
  ShellView view;
  const ShellPicture picture = shell_draw_screen(ShellScreen{}, view, 1280, 800);
  for (const ShellButton& b : picture.buttons) {
    std::printf("%u %d %d\n", static_cast<unsigned>(b.id), b.x + b.width / 2, b.y + b.height / 2);
  }
  return 0;
}
