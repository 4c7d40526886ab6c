// A battlefield built from a synthetic data folder whose EIF files are
// replaced by the fuzzer's bytes, then one frame composed from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/map.h"
#include "formats/palette.h"
#include "fuzz/seeds/battlefield_folder.h"
#include "render/battlefield.h"
#include "render/scene.h"
#include "testkit/data_folder_builder.h"

namespace {

using namespace tolvaran;

struct Fixture {
  testkit::DataFolderBuilder folders[2];  // first game, third game
  BattleMap map;
  Palette palette;
};

const Fixture& fixture() {
  static const Fixture f = [] {
    const testkit::SyntheticFolderSpec spec = fuzz::battlefield_folder_spec(false);
    Fixture made;
    made.folders[0] = testkit::synthetic_data_folder(spec);
    made.folders[1] = testkit::synthetic_data_folder(fuzz::battlefield_folder_spec(true));
    made.map = *map_read(*made.folders[0].find(spec.map_file));
    made.palette = *palette_read(*made.folders[0].find("GAME.PAL"));
    return made;
  }();
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const Fixture& f = fixture();
  // Byte 0: the view, which folder, and whether the pieces replace files or
  // edit them; byte 1: the first file a piece goes to. The rest is cut at
  // every "|EIF|" into pieces. An edit piece is a list of (16-bit offset,
  // byte) changes to the file, so that most files still parse and the damage
  // reaches groups and cels.
  const std::uint8_t turned = data[0] & 1;
  const bool edit = (data[0] & 4) != 0;
  testkit::DataFolderBuilder folder = f.folders[(data[0] >> 1) & 1];
  std::vector<std::string> names;
  for (const auto& [name, bytes] : folder.files) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".EIF") == 0) names.push_back(name);
  }
  const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  std::size_t start = 0, which = data[1];
  while (start <= rest.size()) {
    std::size_t end = rest.find("|EIF|", start);
    if (end == std::string::npos) end = rest.size();
    const std::string& name = names[which % names.size()];
    if (edit) {
      std::vector<std::uint8_t> bytes = *folder.find(name);
      for (std::size_t i = start; i + 3 <= end && !bytes.empty(); i += 3) {
        const std::size_t at =
            (static_cast<std::uint8_t>(rest[i]) | (static_cast<std::uint8_t>(rest[i + 1]) << 8));
        bytes[at % bytes.size()] = static_cast<std::uint8_t>(rest[i + 2]);
      }
      folder.file(name, std::move(bytes));
    } else {
      folder.file(name, std::vector<std::uint8_t>(rest.begin() + static_cast<std::ptrdiff_t>(start),
                                                  rest.begin() + static_cast<std::ptrdiff_t>(end)));
    }
    which = which * 31 + 7;
    start = end + 5;
  }
  const ArtReader file_reader = [&](std::string_view name) { return folder.read_file(name); };
  const ArtReader art_reader = [&](std::string_view title) { return folder.read_art(title); };
  const std::uint64_t types[] = {6, 17, 22, 200};
  auto battlefield =
      build_battlefield("CHAERONE.MAP", f.map, 2, turned, f.palette, 1, types, file_reader, art_reader);
  if (!battlefield) {
    (void)art_error_display(battlefield.error());
    return 0;
  }
  battlefield->show_grid = 1;
  std::vector<UnitSpriteState> units(3);
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i].col = i;
    units[i].row = i;
    units[i].unit_type = types[i];
    units[i].unit_index = i;
    units[i].facing = 3;
  }
  const std::uint64_t flagged[] = {0, 2};
  DebrisItem debris;
  debris.kind = 33;
  debris.unit_type = 6;
  (void)compose_scene(*battlefield, units, flagged, {&debris, 1}, {}, {});
  return 0;
}
