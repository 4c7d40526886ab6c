/*
 * Imports a game into the library in three steps. import_check finds the DATA folder and the
 * matching executable in the chosen folder. import_start copies them on a detached thread, and
 * import_poll, called again and again by the shell, reports progress and the outcome. The worker
 * and the UI share only an ImportProgress: atomic done and total byte counters, plus a status
 * guarded by its mutex. Files go into "<key>.importing" first. Then the current copy is moved to
 * "<key>.old", the new one takes its place, and the old one is restored if that swap fails.
 */
#include "start/import.h"

#include <algorithm>
#include <thread>

#include <fmt/format.h>

#include "formats/folder.h"
#include "formats/text.h"
#include "app/game_files.h"
#include "start/game_library.h"
#include "start/shell_screens.h"

namespace tolvaran {

// Each default file operation wraps the std::filesystem overload that reports through an
// error_code, so an empty code means success.
std::error_code ImportFiles::create_folders(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return ec;
}

std::error_code ImportFiles::copy_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  return ec;
}

std::error_code ImportFiles::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return ec;
}

std::error_code ImportFiles::remove_all(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  return ec;
}

namespace {

std::string path_text(const std::filesystem::path& path) { return path.string(); }

// An unreadable size counts as zero, so the progress total can come out low but never stops the
// import.
std::uint64_t size_or_zero(const std::filesystem::path& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<std::uint64_t>(size);
}

// The path with ".<extension>" added to its last name.
std::filesystem::path with_extension(const std::filesystem::path& path, std::string_view extension) {
  // The extension is appended, not replaced, so "games/ilvret" becomes "games/ilvret.importing"
  // even when the key holds a dot.
  std::filesystem::path out = path;
  out += ".";
  out += std::string(extension);
  return out;
}

void set_status(AppState& app, std::string text, bool error) {
  app.shell.status = std::move(text);
  app.shell.status_error = error;
}

// Steps 4 to 7 of the worker: the copies and the swap into place. Gives the
// failure's message, or nothing.
std::optional<std::string> copy_into_library(const ImportJob& job, const GameSlot& slot) {
  ImportFiles& files = *job.files;
  const std::filesystem::path dest = job.library / std::string(slot.key);
  const std::filesystem::path staging = with_extension(dest, "importing");
  const std::filesystem::path old = with_extension(dest, "old");
  // Clears what an interrupted earlier run left behind; a failure here is ignored.
  files.remove_all(staging);

  std::vector<std::filesystem::path> list;
  list_files_recursive(job.data, list);
  std::uint64_t total = size_or_zero(job.executable);
  for (const auto& file : list) total += size_or_zero(file);
  // The total is published before any copy starts, so every poll divides by the final figure.
  job.progress->total.store(total);

  for (const auto& file : list) {
    // The path relative to the data folder keeps its subfolders under staging/DATA.
    const std::filesystem::path relative = file.lexically_relative(job.data);
    const std::filesystem::path target = staging / "DATA" / relative;
    if (std::error_code ec = files.create_folders(target.parent_path())) return ec.message();
    // On failure the staging folder stays half filled; the next import's first remove_all clears
    // it.
    if (std::error_code ec = files.copy_file(file, target)) return fmt::format("{}: {}", path_text(file), ec.message());
    job.progress->done.fetch_add(size_or_zero(file));
  }

  const std::filesystem::path exe_name = job.executable.filename();
  if (exe_name.empty()) return std::string("no executable name");
  if (std::error_code ec = files.copy_file(job.executable, staging / exe_name)) return ec.message();
  job.progress->done.fetch_add(size_or_zero(job.executable));

  // The old copy stays playable until the new one is in place.
  files.remove_all(old);
  std::error_code exists_ec;
  // symlink_status counts even a dangling link at dest as present, so it is moved aside. If the
  // check itself errors, the swap proceeds as if there were no old copy.
  const bool had_old = std::filesystem::exists(std::filesystem::symlink_status(dest, exists_ec));
  if (had_old) {
    if (std::error_code ec = files.rename(dest, old)) return ec.message();
  }
  if (std::error_code ec = files.rename(staging, dest)) {
    // Puts the old copy back when the new one cannot take its place; a failure of this rename goes
    // unreported.
    if (had_old) files.rename(old, dest);
    return ec.message();
  }
  if (had_old) files.remove_all(old);
  return std::nullopt;
}

}  // namespace

// Accepts either a folder that contains DATA (any case) or a data folder itself, recognised by a
// palette file.
tl::expected<ImportPlan, std::string> import_check(const std::filesystem::path& folder, GameKind game) {
  const auto wanted = game_slot(game);
  if (!wanted) return tl::unexpected(std::string("no such game"));

  std::filesystem::path data;
  std::string where;  // the folder the player chose, as the messages name it
  if (auto found = find_folder_ignore_case(folder, "DATA")) {
    data = *found;
    where = fmt::format("in {}", path_text(folder));
  } else if (holds_palette_file(folder)) {
    data = folder;
    where = fmt::format("beside {}", path_text(folder));
  } else {
    return tl::unexpected(fmt::format("No DATA folder in {}.", path_text(folder)));
  }
  if (!holds_palette_file(data)) {
    return tl::unexpected(fmt::format("{} has no palette file: not a Vandrelle game.", path_text(data)));
  }
  const std::string missing = fmt::format("No executable of {} {}.", wanted->title, where);
  // Executables are searched for in the folder that game_folder_of gives for the data folder;
  // without one, the executable is reported missing.
  const std::optional<std::filesystem::path> root = game_folder_of(data);
  if (!root) return tl::unexpected(missing);

  std::vector<std::filesystem::path> candidates;
  std::error_code ec;
  std::filesystem::directory_iterator it(*root, ec), end;
  if (ec) return tl::unexpected(ec.message());
  for (; it != end; it.increment(ec)) {
    // A listing error stops the scan, and the candidates found so far are still tried.
    if (ec) break;
    if (ascii_lowered(it->path().extension().string()) == ".exe") candidates.push_back(it->path());
  }
  // Byte order of names, so that every machine tries the same file first;
  // then the game's own executable name before all others.
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return a.filename().native() < b.filename().native(); });
  // The stable sort keeps the byte order among the other names. For example, A.EXE, ILVRET.EXE and
  // Z.EXE become ILVRET.EXE, A.EXE, Z.EXE for the third game.
  std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
    const auto named = [&](const std::filesystem::path& p) {
      return ascii_lowered(p.filename().string()) == ascii_lowered(wanted->executable);
    };
    return named(a) && !named(b);
  });

  // The first candidate whose title names the wanted game wins. A candidate naming another game
  // ends the search, even if a later file would have matched. Files without a readable title are
  // skipped.
  for (const std::filesystem::path& candidate : candidates) {
    const auto title = exe_file_title(candidate);
    if (!title) continue;
    if (exe_title_names_game(*title, game)) return ImportPlan{candidate, data, game};
    for (const GameSlot& other : game_slots()) {
      if (exe_title_names_game(*title, other.game)) {
        return tl::unexpected(fmt::format("That folder holds {}, not {}.", other.title, wanted->title));
      }
    }
  }
  return tl::unexpected(missing);
}

void import_worker(const ImportJob& job) {
  std::optional<std::string> failure;
  if (const auto slot = game_slot(job.game)) {
    failure = copy_into_library(job, *slot);
  } else {
    failure = "no such game";
  }
  // Only the status needs the lock; the byte counters are atomics.
  const std::lock_guard lock(job.progress->mutex);
  if (failure) {
    job.progress->status = ImportFailed{std::move(*failure)};
  } else {
    job.progress->status = ImportDone{};
  }
}

tl::expected<std::shared_ptr<ImportProgress>, std::string> import_start(const ImportPlan& plan,
                                                                        const std::filesystem::path& library,
                                                                        std::shared_ptr<ImportFiles> files) {
  auto progress = std::make_shared<ImportProgress>();
  ImportJob job{plan.executable, plan.data, library, plan.game, progress, std::move(files)};
  try {
    // The job is moved into the thread. If the thread cannot be created, system_error is thrown
    // and reported, and the progress object is dropped.
    std::thread worker([job = std::move(job)] { import_worker(job); });
    // The detached worker holds its own shared pointers to the progress and the files, so it can
    // finish even if the UI lets go of them.
    worker.detach();
  } catch (const std::system_error& e) {
    return tl::unexpected(std::string(e.what()));
  }
  return progress;
}

void import_game(AppState& app, GameKind game, FolderPicker& picker, std::shared_ptr<ImportFiles> files) {
  const auto slot = game_slot(game);
  if (!slot) return;
  const FolderPick picked = picker.pick(fmt::format("Choose the folder where {} is installed", slot->title));
  // A cancel leaves the status line and the screen as they were.
  if (std::holds_alternative<FolderCancelled>(picked)) return;
  if (std::holds_alternative<FolderPickerMissing>(picked)) {
    set_status(app, "No folder picker: install zenity.", true);
    show_shell_screen(app);
    return;
  }
  auto plan = import_check(std::get<FolderChosen>(picked).folder, game);
  if (!plan) {
    set_status(app, plan.error(), true);
    show_shell_screen(app);
    return;
  }
  auto progress = import_start(*plan, game_library_root(app.env), std::move(files));
  if (!progress) {
    set_status(app, fmt::format("Import failed: {}", progress.error()), true);
    show_shell_screen(app);
    return;
  }
  set_status(app, fmt::format("Importing {}...", slot->title), false);
  // Storing the progress is what lets import_poll follow the worker.
  app.shell.progress = std::move(*progress);
  app.shell.importing = game;
  show_shell_screen(app);
}

void import_poll(AppState& app) {
  // Without a progress object, no import is running, so any stale importing mark is cleared.
  if (!app.shell.progress) {
    app.shell.importing = GameKind::None;
    return;
  }
  ImportStatus status = ImportRunning{};
  {
    const std::lock_guard lock(app.shell.progress->mutex);
    // The swap takes the status out and leaves ImportRunning behind, so a Done or Failed result is
    // handled exactly once.
    std::swap(status, app.shell.progress->status);
  }
  const auto slot = game_slot(app.shell.importing);
  const std::string title(slot ? slot->title : std::string_view("the game"));
  if (std::holds_alternative<ImportRunning>(status)) {
    const std::uint64_t done = app.shell.progress->done.load();
    // A floor of 1 avoids dividing by zero when every size read as zero.
    const std::uint64_t total = std::max<std::uint64_t>(app.shell.progress->total.load(), 1);
    // done x 100 cannot overflow for any real copy, but the division first
    // keeps it exact-enough and safe for any counter.
    const std::uint64_t percent = done > UINT64_MAX / 100 ? done / total * 100 : done * 100 / total;
    set_status(app, fmt::format("Importing {}: {}%", title, percent), false);
  } else if (std::holds_alternative<ImportDone>(status)) {
    const GameKind game = app.shell.importing;
    app.shell.progress.reset();
    app.shell.importing = GameKind::None;
    set_status(app, fmt::format("{} imported.", title), false);
    // The imported game becomes the chosen game only when none was chosen yet, and the settings
    // are saved at once.
    if (app.settings.game == GameKind::None) {
      app.settings.game = game;
      settings_save(app.settings, app.env);
    }
  } else {
    app.shell.progress.reset();
    app.shell.importing = GameKind::None;
    set_status(app, fmt::format("Import failed: {}", std::get<ImportFailed>(status).message), true);
  }
  // The screen is redrawn on every poll, so the status line tracks each change.
  show_shell_screen(app);
}

}  // namespace tolvaran
