#include "render/game_folder.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "formats/palette.h"
#include "formats/text.h"

namespace tolvaran {
namespace {

constexpr std::uint64_t kEifNameField = 128;

// A listed name joined to the folder; refuses anything but a plain name, so
// an index value can never reach outside the folder.
std::optional<std::filesystem::path> entry_path(const std::filesystem::path& folder, std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  return folder / std::filesystem::path(std::string(name));
}

std::optional<std::vector<std::uint8_t>> read_indexed(const std::filesystem::path& folder,
                                                      const EifNameIndex& index, std::string_view art_name) {
  auto found = index.find(std::string(art_name));
  if (found == index.end()) return std::nullopt;
  auto path = entry_path(folder, found->second);
  if (!path) return std::nullopt;
  return read_regular_file_or_none(*path, kArtLimit);
}

}  // namespace

std::optional<std::string> file_name_filter(std::string_view extension,
                                            const std::filesystem::directory_entry& entry) {
  std::error_code ec;
  (void)entry.status(ec);
  if (ec) return std::nullopt;
  std::string name = entry.path().filename().native();
  if (!is_valid_utf8(name) || !has_extension_ci(extension, name)) return std::nullopt;
  return name;
}

std::optional<Palette> folder_palette(const std::filesystem::path& dir) {
  for (const char* name : {"GAME.PAL", "VORSANTH.PAL", "ILVRET.PAL"}) {
    const auto path = find_file_ignore_case(dir, name);
    if (!path) continue;
    const auto bytes = read_regular_file(*path, kPaletteLimit);
    if (!bytes) return std::nullopt;
    auto palette = palette_read(*bytes);
    if (!palette) return std::nullopt;
    return std::move(*palette);
  }
  return std::nullopt;
}

EifNameIndex index_eif_names(std::span<const EifHeader> files) {
  EifNameIndex index;
  for (const EifHeader& file : files) {
    const std::size_t size = std::min<std::size_t>(file.header.size(), kEifNameField);
    std::string key = latin1_to_string_until_zero(std::span(file.header).first(size));
    index.try_emplace(std::move(key), file.file_name);
  }
  return index;
}

std::vector<EifHeader> eif_headers_of_folder(const std::filesystem::path& folder) {
  std::vector<EifHeader> files;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return files;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::filesystem::path& path = it->path();
    if (!equal_ignoring_ascii_case(path.extension().native(), ".eif")) continue;
    auto header = read_regular_file_head(path, kEifNameField);
    if (!header) continue;
    files.push_back({path.filename().native(), std::move(*header)});
  }
  std::sort(files.begin(), files.end(), [](const EifHeader& a, const EifHeader& b) {
    if (a.file_name != b.file_name) return a.file_name < b.file_name;
    return a.header < b.header;
  });
  return files;
}

EifNameIndex index_eif_folder(const std::filesystem::path& folder) {
  return index_eif_names(eif_headers_of_folder(folder));
}

ArtReader art_file_reader_folder(std::filesystem::path folder) {
  return [folder = std::move(folder)](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
    auto path = find_file_ignore_case(folder, name);
    if (!path) return std::nullopt;
    return read_regular_file_or_none(*path, kArtLimit);
  };
}

ArtReader art_file_reader_map(std::filesystem::path folder, EifNameIndex index) {
  // std::function needs a copyable callable; the index is shared, not copied.
  auto owned = std::make_shared<const EifNameIndex>(std::move(index));
  return [folder = std::move(folder), owned](std::string_view name) {
    return read_indexed(folder, *owned, name);
  };
}

ArtReader art_file_reader_map_borrowed(std::filesystem::path folder, const EifNameIndex& index) {
  return [folder = std::move(folder), &index](std::string_view name) {
    return read_indexed(folder, index, name);
  };
}

std::string_view game_exe_name(GameKind game) {
  switch (game) {
    case GameKind::Vorsanth: return "VORSANTH.EXE";
    case GameKind::Ilvret: return "ILVRET.EXE";
    default: return "TALV.EXE";
  }
}

namespace {

// The file of that name in the folder (letter case ignored) parsed by the
// reader; nothing for a missing or unreadable file or a reader's error.
template <class Read>
auto read_game_file(const std::filesystem::path& folder, std::string_view name, Read read)
    -> std::optional<typename decltype(read(Bytes{}))::value_type> {
  auto path = find_file_ignore_case(folder, name);
  if (!path) return std::nullopt;
  auto bytes = read_regular_file(*path, kArtLimit);
  if (!bytes) return std::nullopt;
  auto value = read(Bytes(*bytes));
  if (!value) return std::nullopt;
  return std::move(*value);
}

}  // namespace

namespace {

std::optional<std::vector<std::uint8_t>> read_exe_file(const std::filesystem::path& exe) {
  return read_regular_file_or_none(exe, kExecutableLimit);
}

std::optional<std::string> title_of(Bytes exe) {
  auto resources = pe_read_resources(exe);
  if (!resources) return std::nullopt;
  return pe_string(*resources, 1);
}

}  // namespace

std::optional<std::string> exe_file_title(const std::filesystem::path& exe) {
  auto bytes = read_exe_file(exe);
  if (!bytes) return std::nullopt;
  return title_of(Bytes(*bytes));
}

bool exe_title_names_game(std::string_view title, GameKind game) {
  const std::string_view key = game_kind_key(game);
  return !key.empty() && ascii_lowered(title).find(key) != std::string::npos;
}

namespace {

// As many links as the system follows in one path.
constexpr int kLinkLimit = 40;

// The game's executable in the game folder, and its contents when they were
// read to find it.
struct FoundExecutable {
  std::filesystem::path path;
  std::optional<std::vector<std::uint8_t>> bytes;
};

// The game's executable in the game folder: the file with the game's fixed
// name (letter case ignored, not read), else the first ".exe" in byte order
// of names whose title names the game (each read once, until one does).
std::optional<FoundExecutable> executable_in(const std::filesystem::path& folder, GameKind game) {
  if (auto fixed = find_file_ignore_case(folder, game_exe_name(game)))
    return FoundExecutable{*fixed, std::nullopt};
  if (game_kind_key(game).empty()) return std::nullopt;
  std::vector<std::filesystem::path> candidates;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    if (ascii_lowered(path.extension().string()) == ".exe") candidates.push_back(path);
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
  for (const std::filesystem::path& path : candidates) {
    auto bytes = read_exe_file(path);
    if (!bytes) continue;
    const auto title = title_of(Bytes(*bytes));
    if (title && exe_title_names_game(*title, game)) return FoundExecutable{path, std::move(bytes)};
  }
  return std::nullopt;
}

// A path without its trailing "." names and separators: "y/DATA/./" names
// the entry "y/DATA". A path of nothing else becomes empty; a root stays.
std::filesystem::path without_trailing_dots(std::filesystem::path path) {
  while (path.has_relative_path() && (path.filename().empty() || path.filename() == ".")) {
    path = path.parent_path();
  }
  return path;
}

// The entry a path names: its last name (trailing "." names and separators
// aside) and the folder holding it, resolved as the system does. None when
// the last name is ".." or there is none, or when the folder does not
// resolve.
struct NamedEntry {
  std::filesystem::path folder;
  std::filesystem::path name;
};

std::optional<NamedEntry> named_entry(const std::filesystem::path& path) {
  const std::filesystem::path named = without_trailing_dots(path);
  std::filesystem::path name = named.filename();
  if (name.empty() || name == "..") return std::nullopt;
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::canonical(
      named.has_parent_path() ? named.parent_path() : std::filesystem::path("."), ec);
  if (ec) return std::nullopt;
  return NamedEntry{std::move(folder), std::move(name)};
}

}  // namespace

std::optional<std::filesystem::path> game_folder_of(const std::filesystem::path& data_dir) {
  // The whole path resolved with the file system, links first and ".." after
  // them, gives the folder that the data folder's ".." names.
  if (data_dir.empty()) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::canonical(data_dir, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) return std::nullopt;
  const std::filesystem::path up = folder.parent_path();
  if (up.empty() || up == folder) return std::nullopt;
  // The entries that lead to the data folder, each in a folder other than
  // `up`: such a folder counts by the game's fixed executable name alone,
  // which a listing shows, so no program is opened. Without links the first
  // entry's folder is `up`.
  std::optional<GameKind> game;
  std::filesystem::path path = data_dir;
  for (int links = 0; links <= kLinkLimit; ++links) {
    const std::optional<NamedEntry> entry = named_entry(path);
    if (!entry || entry->folder == up) break;
    if (!game) game = detect_game_folder(folder);
    if (find_file_ignore_case(entry->folder, game_exe_name(*game))) return entry->folder;
    const std::filesystem::path link = entry->folder / entry->name;
    if (!std::filesystem::is_symlink(link, ec)) break;
    const std::filesystem::path target = std::filesystem::read_symlink(link, ec);
    if (ec) break;
    path = entry->folder / target;  // an absolute target replaces the folder
  }
  return up;
}

std::optional<std::filesystem::path> find_game_executable(const std::filesystem::path& data_dir) {
  const std::optional<std::filesystem::path> folder = game_folder_of(data_dir);
  if (!folder) return std::nullopt;
  auto found = executable_in(*folder, detect_game_folder(data_dir));
  if (!found) return std::nullopt;
  return std::move(found->path);
}

std::optional<std::filesystem::path> game_exe_path(const std::filesystem::path& data_dir) {
  return find_game_executable(data_dir);
}

GameExecutable read_game_executable(const std::filesystem::path& data_dir) {
  GameExecutable exe;
  exe.data_dir = data_dir;
  const std::optional<std::filesystem::path> folder = game_folder_of(data_dir);
  if (!folder) return exe;
  std::optional<FoundExecutable> found = executable_in(*folder, detect_game_folder(data_dir));
  if (!found) return exe;
  exe.path = std::move(found->path);
  std::optional<std::vector<std::uint8_t>> bytes =
      found->bytes ? std::move(found->bytes) : read_exe_file(*exe.path);
  if (!bytes) return exe;
  if (auto resources = pe_read_resources(Bytes(*bytes))) {
    exe.resources = std::make_shared<const ExeResources>(std::move(*resources));
  }
  exe.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
  return exe;
}

std::optional<ExeResources> load_game_exe_resources(const std::filesystem::path& data_dir) {
  const GameExecutable exe = read_game_executable(data_dir);
  if (!exe.resources) return std::nullopt;
  return *exe.resources;
}

std::optional<EifLibrary> load_eif(const std::filesystem::path& folder, std::string_view file_name) {
  return read_game_file(folder, file_name, eif_read);
}

}  // namespace tolvaran
