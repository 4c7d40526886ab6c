// Writes a synthetic game installation: make_game_folder ROOT [vorsanth|ilvret]
// [lower] [no-palette] [no-exe] [intro] [music] [campaign] [title=TEXT]. Prints the
// data folder. "campaign" writes the campaign's own art and battle files.
#include <cstdio>
#include <string>

#include "testkit/game_folder_builder.h"

int main(int argc, char** argv) {
  using namespace tolvaran;
  if (argc < 2) {
    std::fputs("usage: make_game_folder ROOT [vorsanth|ilvret] [lower] [no-palette] [no-exe] [intro] [music] [campaign] [title=TEXT]\n", stderr);
    return 2;
  }
  testkit::GameFolderSpec spec;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "vorsanth") spec.game = GameKind::Vorsanth;
    if (arg == "ilvret") spec.game = GameKind::Ilvret;
    if (arg == "lower") spec.lower_case_names = true;
    if (arg == "no-palette") spec.palette = false;
    if (arg == "no-exe") spec.executable = false;
    if (arg == "intro") spec.intro = true;
    if (arg == "music") spec.music = true;
    if (arg == "campaign") spec.campaign = true;
    if (arg.starts_with("title=")) spec.title = arg.substr(6);
  }
  std::puts(testkit::write_game_folder(argv[1], spec).string().c_str());
  return 0;
}
