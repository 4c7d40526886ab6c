/*
 * Builds filesystem fixtures for testing how a data folder path is resolved. A guard switches the
 * process's working folder and puts it back. A function creates links and a copy around an
 * existing game folder, then lists each way of naming its data folder together with the working
 * folder it is named from. The links have fixed names, so a second run on the same `elsewhere`
 * throws.
 */
#include "testkit/data_folder_forms.h"

namespace tolvaran::testkit {

namespace fs = std::filesystem;

WorkingFolder::WorkingFolder(const fs::path& folder) : before_(fs::current_path()) {
  fs::current_path(folder);
}

WorkingFolder::~WorkingFolder() {
  // The error_code overload keeps the destructor from throwing; if the earlier folder has gone,
  // the working folder just stays where it is.
  std::error_code ec;
  fs::current_path(before_, ec);
}

std::vector<DataFolderForm> data_folder_forms(const fs::path& game, const fs::path& elsewhere) {
  const fs::path data = game / "DATA";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(data, elsewhere / "LINK");
  // lexically_relative is purely textual and gives the target as seen from `elsewhere`: game /t/g
  // and elsewhere /t/e give ../g/DATA. Both paths therefore need the same form.
  fs::create_directory_symlink(data.lexically_relative(elsewhere), elsewhere / "RELATIVE_LINK");
  // The same data kept in another folder, which holds nothing else, through
  // links inside the game folder, and a link to such a link.
  const fs::path stored = elsewhere / "store" / "DATA";
  fs::create_directories(stored.parent_path());
  // copy_symlinks copies any link inside the data folder as a link instead of following it.
  fs::copy(data, stored, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  fs::create_directory_symlink(stored, game / "LINKED_DATA");
  fs::create_directory_symlink(stored.lexically_relative(game), game / "RELATIVE_LINKED_DATA");
  fs::create_directory_symlink(game / "LINKED_DATA", elsewhere / "CHAINED_LINK");
  // A chain of three links whose middle one is relative to its own folder,
  // neither the working folder nor the first link's.
  const fs::path middle = elsewhere / "middle" / "MIDDLE_LINK";
  fs::create_directories(middle.parent_path());
  // The target is relative to the link's own folder, e.g. ../../g/LINKED_DATA for game /t/g and
  // elsewhere /t/e, so resolving it from any other folder misses.
  fs::create_directory_symlink((game / "LINKED_DATA").lexically_relative(middle.parent_path()), middle);
  fs::create_directory_symlink(middle, elsewhere / "CHAIN_START");
  // Appending an empty path adds only a trailing separator, giving "DATA/".
  const fs::path slash = fs::path("DATA") / "";
  return {
      {"relative", game, "DATA"},
      {"relative, trailing separator", game, slash},
      {"dot inside it", data, "."},
      {"with .. parts", data, fs::path("..") / "DATA"},
      {"absolute", game, data},
      {"absolute, trailing separator", elsewhere, data / ""},
      {"absolute, dot-dot parts", elsewhere, game / "DATA" / ".." / "DATA" / "."},
      {"link, relative", elsewhere, "LINK"},
      {"link, trailing separator", elsewhere, fs::path("LINK") / ""},
      {"link, absolute", game, elsewhere / "LINK"},
      {"link, dot-dot after it", elsewhere, fs::path("LINK") / ".." / "DATA"},
      {"relative link", elsewhere, "RELATIVE_LINK"},
      {"relative link, absolute", data, elsewhere / "RELATIVE_LINK" / ""},
      {"link in the game folder", game, "LINKED_DATA"},
      {"link in the game folder, trailing separator", elsewhere, game / "LINKED_DATA" / ""},
      {"link in the game folder, dot-dot before it", elsewhere, data / ".." / "LINKED_DATA"},
      {"relative link in the game folder", data, fs::path("..") / "RELATIVE_LINKED_DATA"},
      {"link to the link in the game folder", elsewhere, "CHAINED_LINK"},
      {"link in the game folder, dot inside it", elsewhere, game / "LINKED_DATA" / "."},
      {"link in the game folder, dot and separator", game, fs::path("LINKED_DATA") / "." / ""},
      {"link in the game folder, dots", game, fs::path(".") / "LINKED_DATA" / "." / "."},
      {"chain with a relative middle link", data, (elsewhere / "CHAIN_START").lexically_relative(data)},
  };
}

}  // namespace tolvaran::testkit
