/*
 * Lists, opens, unpacks and saves the editor's files across two folders. A listed name is found
 * ignoring case, first in the scenarios folder and then in the data folder, and is read within the
 * editor's size limit. Opening a scenario reads it and then the map it names before the editor
 * changes, so any failure leaves the document as it was. Opening a package checks every entry name
 * and needs a scenario entry. When unpacking would replace differing files, it records the package
 * as pending and writes only when the same name is opened again. Saving validates the document,
 * settles the stem and the map name, writes the set under existing spellings and refreshes the
 * lists; saving to play and saving a package both build on that.
 */
#include "editor/editor_files.h"

#include <algorithm>

#include <fmt/format.h>

#include "editor/editor_convert.h"
#include "formats/file_replace.h"
#include "formats/folder.h"
#include "formats/scenario.h"
#include "formats/text.h"
#include "render/game_folder.h"

namespace tolvaran {

namespace {

namespace fs = std::filesystem;

// A folder's names with the extension, byte-wise sorted so that the order
// never depends on the file system.
std::vector<std::string> folder_names(const fs::path& folder, std::string_view extension) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  // A missing or unreadable folder gives an empty list, so listing works before the scenarios
  // folder exists.
  if (ec) return names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // An error while advancing ends the listing with the names gathered so far instead of failing
    // it.
    if (ec) break;
    // Entries the filter rejects give no name and are skipped.
    if (auto name = file_name_filter(extension, *it)) names.push_back(std::move(*name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Only the last dot is cut: "old.battle.scn" gives "old.battle", and a name without a dot comes
// back whole.
std::string up_to_last_dot(std::string_view name) {
  const auto dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Where a file of the scenarios folder is written. "MyBattle.scn" replaces
// "MYBATTLE.scn" rather than landing beside it, where the case-blind look-up
// would keep finding the older file.
fs::path written_path(const fs::path& folder, std::string_view name) {
  // With no entry matching ignoring case, the name is joined as given.
  return find_file_ignore_case(folder, name).value_or(folder / std::string(name));
}

std::optional<std::string> create_folder(const fs::path& folder) {
  std::error_code ec;
  // Missing parents are made too; a folder that already exists is no error.
  fs::create_directories(folder, ec);
  if (ec) return fmt::format("cannot create {}: {}", folder.string(), ec.message());
  return std::nullopt;
}

std::optional<std::string> open_scenario(ScenarioEditor& editor, std::string_view name) {
  const EditorFolders folders = editor_folders(editor);
  auto bytes = editor_read_listed_file(folders, name);
  if (!bytes) return bytes.error();
  auto scenario = scenario_read(*bytes);
  if (!scenario) return scenario.error().text();
  // The map is looked up by the name the scenario stores, in the same two folders, so a missing
  // map fails with "MISSING.MAP not found".
  auto map_bytes = editor_read_listed_file(folders, scenario->map_name);
  if (!map_bytes) return map_bytes.error();
  auto map = editor_parse_map(*map_bytes);
  if (!map) return map.error().text();
  // save_name and the document change only after both files have parsed; every earlier return
  // leaves the editor untouched.
  editor.save_name = up_to_last_dot(name);
  editor_install_document(editor, editor_from_scenario(std::move(*scenario), std::move(*map)));
  return std::nullopt;
}

std::optional<std::string> open_package(ScenarioEditor& editor, std::string_view name) {
  const EditorFolders folders = editor_folders(editor);
  auto bytes = editor_read_listed_file(folders, name);
  if (!bytes) return bytes.error();
  auto package = scenario_package_read(*bytes);
  if (!package) return package.error().text();
  // A package from someone else must not reach outside the scenarios folder
  // or name anything but a plain file: refused whole, nothing written.
  for (const PackageEntry& e : package->entries) {
    if (!editor_package_name_allowed(e.name)) {
      return fmt::format("the package has a file name that is not allowed: {}", quote_escaped(e.name, '"'));
    }
  }
  // The first entry with a ".scn" extension, in any case, is the one opened after unpacking.
  const auto scenario = std::find_if(package->entries.begin(), package->entries.end(),
                                     [](const PackageEntry& e) { return has_extension_ci(".scn", e.name); });
  if (scenario == package->entries.end()) return "the package has no scenario";
  std::vector<std::string> replaced;
  for (const PackageEntry& e : package->entries) {
    // Entries with nothing under their name, or with a file holding exactly their bytes, are not
    // named.
    if (editor_package_file_differs(folders.scenarios, e)) replaced.push_back(e.name);
  }
  // Only a repeated open of the same package name passes. Opening another package in between moves
  // pending_package to that one, so each package needs its own second click.
  if (!replaced.empty() && editor.pending_package != std::string(name)) {
    editor.pending_package = std::string(name);
    std::string names;
    // Names are joined in entry order, e.g. "PACKED.scn, PACKED_V1.AI".
    for (std::size_t i = 0; i < replaced.size(); ++i) names += (i ? ", " : "") + replaced[i];
    return fmt::format("It would replace {}: click again to.", names);
  }
  // The confirmation is used up here, so a later open that would again replace files asks again.
  editor.pending_package.reset();
  if (auto failed = create_folder(folders.scenarios)) return failed;
  for (const PackageEntry& e : package->entries) {
    // Entries are written one by one. A failure returns at once and leaves the entries already
    // written in place.
    auto written = editor_write_file(folders.scenarios, e.name, e.data);
    if (!written) return written.error();
  }
  // The unpacked files are listed at once.
  editor_refresh_file_lists(editor);
  // The entry's name now resolves in the scenarios folder, ahead of any data-folder file of that
  // name.
  return open_scenario(editor, scenario->name);
}

}  // namespace

EditorFolders editor_folders(const ScenarioEditor& editor) {
  return EditorFolders{editor.data_folder, editor.scenarios_folder};
}

std::optional<fs::path> editor_find_listed_file(const EditorFolders& folders, std::string_view name) {
  if (auto found = find_file_ignore_case(folders.scenarios, name)) return found;
  return find_file_ignore_case(folders.data, name);
}

std::vector<std::string> editor_list_scenario_files(const EditorFolders& folders, std::string_view extension) {
  std::vector<std::string> names = folder_names(folders.scenarios, extension);
  for (std::string& n : folder_names(folders.data, extension)) names.push_back(std::move(n));
  // stable_sort keeps scenarios-folder names ahead of data-folder names that lower-case alike.
  // unique then keeps the first of each run, so "field.map" survives over "FIELD.MAP".
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return ascii_lowered(a) < ascii_lowered(b); });
  const auto last = std::unique(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return equal_ignoring_ascii_case(a, b);
  });
  names.erase(last, names.end());
  return names;
}

void editor_refresh_file_lists(ScenarioEditor& editor) {
  const EditorFolders folders = editor_folders(editor);
  editor.map_files.clear();
  for (std::string& name : editor_list_scenario_files(folders, ".map")) {
    // A name is listed only if the file reads and parses, so "broken.map" is dropped here although
    // the plain listing keeps it.
    if (editor_load_listed_file(folders, name, true)) editor.map_files.push_back(std::move(name));
  }
  editor.scenario_files.clear();
  for (std::string& name : editor_list_scenario_files(folders, ".scn")) {
    if (editor_load_listed_file(folders, name, false)) editor.scenario_files.push_back(std::move(name));
  }
  // Packages are appended after all scenarios rather than sorted among them, giving e.g.
  // {"OLD.SCN", "pack.PSF"}.
  for (std::string& name : editor_list_scenario_files(folders, ".psf")) {
    if (editor_listed_package_readable(folders, name)) editor.scenario_files.push_back(std::move(name));
  }
}

bool editor_load_listed_file(const EditorFolders& folders, std::string_view name, bool as_map) {
  const auto bytes = editor_read_listed_file(folders, name);
  if (!bytes) return false;
  // A read failure and a parse failure both give false.
  return as_map ? map_read(*bytes).has_value() : scenario_read(*bytes).has_value();
}

tl::expected<std::vector<std::uint8_t>, FileReadError> editor_read_file(const fs::path& path) {
  return read_regular_file(path, kEditorFileLimit);
}

FormatResult<BattleMap> editor_parse_map(Bytes bytes) { return map_read(bytes); }

tl::expected<std::vector<std::uint8_t>, std::string> editor_read_listed_file(const EditorFolders& folders,
                                                                             std::string_view name) {
  const auto path = editor_find_listed_file(folders, name);
  // The message uses the name as asked, not as found on disk.
  if (!path) return tl::make_unexpected(fmt::format("{} not found", name));
  auto bytes = editor_read_file(*path);
  if (!bytes) return tl::make_unexpected(file_read_error_text(bytes.error(), name));
  return std::move(*bytes);
}

bool editor_listed_package_readable(const EditorFolders& folders, std::string_view name) {
  const auto bytes = editor_read_listed_file(folders, name);
  return bytes && scenario_package_read(*bytes).has_value();
}

bool editor_package_file_differs(const fs::path& folder, const PackageEntry& entry) {
  // The comparison uses the path a write would use, so entry "PACKED.scn" is checked against
  // "packed.scn" on disk.
  const fs::path path = written_path(folder, entry.name);
  std::error_code ec;
  // symlink_status does not follow links, so a broken link counts as present. Only nothing at all
  // under the name means no replacement.
  if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return false;
  // What cannot be read and compared (a file over the limit, a folder, a
  // pipe, a broken link) would be replaced unseen: it counts as differing.
  const auto bytes = editor_read_file(path);
  return !bytes || *bytes != entry.data;
}

bool editor_package_name_allowed(std::string_view name) {
  // These names are the folder itself or its parent.
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    // Either platform's separator or ':' would put the file somewhere other than the folder; the
    // control range includes NUL. Bytes from 0x80 up pass, so UTF-8 names are allowed.
    return c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F;
  });
}

tl::expected<fs::path, std::string> editor_write_file(const fs::path& folder, std::string_view name,
                                                      const std::vector<std::uint8_t>& bytes) {
  const fs::path path = written_path(folder, name);
  auto written = write_file_replacing(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!written) return tl::make_unexpected(written.error());
  return path;
}

std::optional<std::string> editor_open_file(ScenarioEditor& editor, std::string_view name) {
  // A ".psf" extension in any case means a package; every other name is handed to the scenario
  // reader, which reports what it cannot parse.
  if (has_extension_ci(".psf", name)) return open_package(editor, name);
  return open_scenario(editor, name);
}

std::string editor_save_file_stem(std::string_view save_name) {
  std::string out;
  for (const char c : save_name) {
    // The limit counts only kept characters: "my battle 2024!" gives "mybattle".
    if (out.size() == 8) break;
    if (is_ascii_alnum(c) || c == '_') out.push_back(c);
  }
  return out;
}

tl::expected<std::vector<PackageEntry>, std::string> editor_save_files(ScenarioEditor& editor) {
  const auto problems = editor_validate(editor.document);
  // Only the first problem is reported, and nothing is written.
  if (!problems.empty()) return tl::make_unexpected(problems.front());
  const std::string name = editor_save_file_stem(editor.save_name);
  // This is checked before the folder is created, so a name with no usable character leaves the
  // disk untouched.
  if (name.empty()) return tl::make_unexpected("type a file name");
  const std::string map_name = fmt::format("{}.MAP", name);
  // The names are compared upper-cased, so a stem typed in another case keeps the stored spelling
  // and asks for no redraw.
  if (ascii_uppered(editor.document.scenario.map_name) != ascii_uppered(map_name)) {
    editor.document.scenario.map_name = map_name;
    // The battle file's name chooses how its terrain is painted.
    editor.rerender_request = true;
  }
  if (auto failed = create_folder(editor.scenarios_folder)) return tl::make_unexpected(*failed);
  // A single clock reading feeds both ids, drawn scenario first and then map.
  const auto now = editor.clock();
  const SaveId scenario_id = editor_save_id(*editor.save_ids, now);
  const SaveId map_id = editor_save_id(*editor.save_ids, now);
  auto entries = editor_build_file_set(editor.document, name, scenario_id, map_id);
  if (!entries) return tl::make_unexpected(entries.error());
  // Entries are written in order; on a failure the files already replaced stay replaced.
  for (const PackageEntry& e : *entries) {
    auto written = editor_write_file(editor.scenarios_folder, e.name, e.data);
    if (!written) return tl::make_unexpected(written.error());
  }
  editor_refresh_file_lists(editor);
  return entries;
}

tl::expected<fs::path, std::string> editor_save_and_play(ScenarioEditor& editor) {
  auto entries = editor_save_files(editor);
  if (!entries) return tl::make_unexpected(entries.error());
  // The set starts with the scenario, and it is located under its on-disk spelling.
  const std::string& name = entries->front().name;
  return find_file_ignore_case(editor.scenarios_folder, name).value_or(editor.scenarios_folder / name);
}

tl::expected<fs::path, std::string> editor_save_package(ScenarioEditor& editor) {
  auto entries = editor_save_files(editor);
  if (!entries) return tl::make_unexpected(entries.error());
  // After the swap the package holds the map first, and [1] is the scenario whose stem names the
  // package: "PACKED.scn" gives "PACKED.psf".
  std::swap((*entries)[0], (*entries)[1]);
  const std::string base = up_to_last_dot((*entries)[1].name);
  auto bytes = scenario_package_write(*entries);
  if (!bytes) return tl::make_unexpected(bytes.error().msg);
  auto written = editor_write_file(editor.scenarios_folder, base + ".psf", *bytes);
  if (!written) return tl::make_unexpected(written.error());
  // The new package is listed at once beside the loose files just saved.
  editor_refresh_file_lists(editor);
  return *written;
}

}  // namespace tolvaran
