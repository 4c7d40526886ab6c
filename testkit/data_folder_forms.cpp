#include "testkit/data_folder_forms.h"

namespace tolvaran::testkit {

namespace fs = std::filesystem;

WorkingFolder::WorkingFolder(const fs::path& folder) : before_(fs::current_path()) {
  fs::current_path(folder);
}

WorkingFolder::~WorkingFolder() {
  std::error_code ec;
  fs::current_path(before_, ec);
}

std::vector<DataFolderForm> data_folder_forms(const fs::path& game, const fs::path& elsewhere) {
  const fs::path data = game / "DATA";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(data, elsewhere / "LINK");
  fs::create_directory_symlink(data.lexically_relative(elsewhere), elsewhere / "RELATIVE_LINK");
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
  };
}

}  // namespace tolvaran::testkit
