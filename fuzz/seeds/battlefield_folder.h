#pragma once

// The synthetic data folder the battlefield target builds from, shared with
// the seed corpus so that its seeds name the folder's own EIF files.

#include "testkit/data_folder_builder.h"

namespace tolvaran::fuzz {

// The quarter-size art only, so that copying a folder per input is cheap.
inline testkit::SyntheticFolderSpec battlefield_folder_spec(bool third_game) {
  testkit::SyntheticFolderSpec spec;
  spec.map_width = 5;
  spec.map_height = 4;
  spec.map_file = "CHAERONE.MAP";
  spec.zoom_levels = {2};
  if (third_game) spec.terrain = testkit::TerrainArt::ThirdGame;
  return spec;
}

}  // namespace tolvaran::fuzz
