#pragma once

// The ways a player names a data folder on the command line, and a guard
// that sets the working folder for a test and restores it.

#include <filesystem>
#include <string>
#include <vector>

namespace tolvaran::testkit {

// Sets the working folder while it lives; the one before comes back when it
// goes out of scope.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::filesystem::path& folder);
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path before_;
};

// A data folder as given: the path, and the working folder it is given from.
struct DataFolderForm {
  std::string name;  // for failure messages
  std::filesystem::path working;
  std::filesystem::path path;
};

// Every form of the data folder `game`/DATA (which must exist): relative
// from the game folder, with a trailing separator, "." from inside it, with
// ".." parts, absolute with and without a trailing separator, and through a
// link to it, absolute (LINK) and relative (RELATIVE_LINK), both placed in
// `elsewhere` (created when missing; any folder but the game folder), given
// relative, absolute, with a trailing separator and with ".." after the link.
// And a data folder that is itself a link in the game folder: a copy of
// `game`/DATA made now in `elsewhere`/store, which holds nothing else, and
// the links `game`/LINKED_DATA (absolute) and `game`/RELATIVE_LINKED_DATA
// (relative) to it, given relative, absolute with a trailing separator and
// with ".." parts, with "." after it (which names the same entry), through
// `elsewhere`/CHAINED_LINK, a link to the first, and through
// `elsewhere`/CHAIN_START, a link to `elsewhere`/middle/MIDDLE_LINK, a link
// relative to its own folder to `game`/LINKED_DATA, given from inside the
// data folder.
// Each form names the game folder `game`, which must hold the game's
// executable for the links in it to count.
std::vector<DataFolderForm> data_folder_forms(const std::filesystem::path& game,
                                              const std::filesystem::path& elsewhere);

}  // namespace tolvaran::testkit
