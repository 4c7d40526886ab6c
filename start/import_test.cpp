// The game library and importing a game: the check of an installation, the
// worker's copy and its swap into the library, the progress poll, and the
// content manager's import action with a fake folder picker. Every
// installation is a synthetic one written into a temporary folder, with the
// user folder (YELT_SAVES) inside it.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "testkit/data_folder_forms.h"
#include "testkit/game_folder_builder.h"
#include "app/game_files.h"
#include "app/screen.h"
#include "app/settings.h"
#include "start/game_library.h"
#include "start/import.h"
#include "start/start_services.h"

namespace tolvaran {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the parent folders first, so tests can write deep paths in one call; it is also used to
// put a plain file where a folder is expected.
void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The title comes from the game's slot, so the synthetic executable's title names the game;
// import_check needs that to accept an executable under another name.
testkit::GameFolderSpec game_spec(GameKind game) {
  testkit::GameFolderSpec spec;
  spec.game = game;
  spec.title = std::string(game_slot(game)->title);
  return spec;
}

// Each test gets a fresh temporary root. The library lies under root_/user, beside the saves
// folder that env() gives, which is where imported_data_dir looks, as the worker test's expected
// path shows.
class ImportTest : public ::testing::Test {
 protected:
  testkit::TempFolder temp_;
  fs::path root_ = temp_.path();
  fs::path library_ = root_ / "user" / "games";

  // Answers only YELT_SAVES and treats every other name as unset, so the real environment never
  // affects the library's location.
  EnvLookup env() const {
    const std::string saves = (root_ / "user" / "saves").string();
    return [saves](std::string_view name) -> std::optional<std::string> {
      if (name == "YELT_SAVES") return saves;
      return std::nullopt;
    };
  }

  // A synthetic installation of the game under root_/name; gives its DATA.
  fs::path install(const std::string& name, GameKind game) {
    return testkit::write_game_folder(root_ / name, game_spec(game));
  }

  // Each job gets a fresh progress, so no status carries over from one import to the next. The
  // files default to the real operations.
  ImportJob job_for(const ImportPlan& plan, std::shared_ptr<ImportFiles> files = std::make_shared<ImportFiles>()) {
    return ImportJob{plan.executable, plan.data, library_, plan.game, std::make_shared<ImportProgress>(),
                     std::move(files)};
  }

  // Copies the status under the progress mutex, the same lock the worker writes it under.
  static ImportStatus status_of(const ImportJob& job) {
    const std::lock_guard lock(job.progress->mutex);
    return job.progress->status;
  }
  // Gives "(no failure)" for any status that is not a failure, so a wrong outcome shows readably
  // in EXPECT_EQ.
  static std::string failure_of(const ImportJob& job) {
    const ImportStatus status = status_of(job);
    const auto* failed = std::get_if<ImportFailed>(&status);
    return failed ? failed->message : "(no failure)";
  }
};

// The relative paths of every file under a folder, sorted.
std::vector<std::string> files_under(const fs::path& folder) {
  std::vector<std::string> out;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    // Links to folders are listed as single entries and not followed (the iterator's default), so
    // a looping link cannot recurse.
    if (!it->is_directory() || it->is_symlink()) out.push_back(it->path().lexically_relative(folder).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(ImportTest, CheckFindsTheDataFolderAndTheExecutable) {
  const fs::path data = install("talv", GameKind::Talvorian);
  const fs::path vdata = install("vors", GameKind::Vorsanth);
  // An executable under another name whose title names the game.
  const fs::path renamed_data = install("renamed", GameKind::Ilvret);
  // With the executable's own name gone, only its title can identify it.
  fs::rename(root_ / "renamed" / "ILVRET.EXE", root_ / "renamed" / "Ilvret95.exe");
  // Two games' executables in one folder: the wanted game's name first.
  const fs::path both = install("both", GameKind::Vorsanth);
  // Puts two games' executables in one folder, to test the order of the search.
  fs::copy_file(root_ / "talv" / "TALV.EXE", root_ / "both" / "TALV.EXE");
  // The data folder chosen through a link placed elsewhere.
  fs::create_directories(root_ / "links");
  fs::create_directory_symlink(data, root_ / "links" / "TALV_DATA");

  struct Case {
    const char* what;
    fs::path folder;
    GameKind game;
    fs::path exe, data;
  } cases[] = {
      {"installation folder", root_ / "talv", GameKind::Talvorian, root_ / "talv" / "TALV.EXE", data},
      {"the data folder itself", data, GameKind::Talvorian, root_ / "talv" / "TALV.EXE", data},
      {"the data folder with a trailing separator", data / "", GameKind::Talvorian,
       root_ / "talv" / "TALV.EXE", data / ""},
      {"the data folder through a link", root_ / "links" / "TALV_DATA", GameKind::Talvorian,
       root_ / "talv" / "TALV.EXE", root_ / "links" / "TALV_DATA"},
      {"renamed executable", root_ / "renamed", GameKind::Ilvret, root_ / "renamed" / "Ilvret95.exe",
       renamed_data},
      {"two games, the second wanted", root_ / "both", GameKind::Vorsanth, root_ / "both" / "VORSANTH.EXE",
       root_ / "both" / "DATA"},
      {"two games, the first wanted", root_ / "both", GameKind::Talvorian, root_ / "both" / "TALV.EXE",
       root_ / "both" / "DATA"},
  };
  // The expected data folder is the path exactly as chosen, never resolved: a trailing separator
  // and a link both stay as given.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto plan = import_check(c.folder, c.game);
    ASSERT_TRUE(plan) << plan.error();
    EXPECT_EQ(plan->executable, c.exe);
    EXPECT_EQ(plan->data, c.data);
    EXPECT_EQ(plan->game, c.game);
  }
  (void)vdata;
}

// The data folder chosen in any of its forms: the executable is the one in
// its game folder, as for the other readers of the game folder.
TEST_F(ImportTest, CheckFindsTheExecutableBesideEveryFormOfTheDataFolder) {
  install("talv", GameKind::Talvorian);
  for (const testkit::DataFolderForm& form :
       testkit::data_folder_forms(root_ / "talv", root_ / "elsewhere")) {
    SCOPED_TRACE(form.name);
    // Each form is paired with its working folder, so relative forms resolve against the right
    // place while the case is checked.
    const testkit::WorkingFolder working(form.working);
    auto plan = import_check(form.path, GameKind::Talvorian);
    ASSERT_TRUE(plan) << plan.error();
    EXPECT_EQ(plan->executable, root_ / "talv" / "TALV.EXE");
    // The plan keeps the data folder in the form it was chosen in.
    EXPECT_EQ(plan->data, form.path);
  }
}

TEST_F(ImportTest, CheckMessages) {
  // A DATA folder without a palette.
  testkit::GameFolderSpec no_palette = game_spec(GameKind::Talvorian);
  no_palette.palette = false;
  // A DATA folder exists but has no palette, so the message names that DATA folder itself.
  const fs::path bare_data = testkit::write_game_folder(root_ / "nopal", no_palette);
  // No DATA folder and no palette.
  fs::create_directories(root_ / "empty");
  // Another game's executable found first when the game's own is missing:
  // the rest are not tried.
  install("other", GameKind::Vorsanth);
  // A.EXE is Vorsanth's executable and comes first in byte order once TALV.EXE is gone, so the
  // check stops on it with the wrong-game message.
  fs::copy_file(root_ / "other" / "VORSANTH.EXE", root_ / "other" / "A.EXE");
  fs::remove(root_ / "other" / "VORSANTH.EXE");
  write_text(root_ / "other" / "B.EXE", "");  // would be skipped anyway
  // Executables that are no executables, or without a title: skipped.
  install("junk", GameKind::Talvorian);
  fs::remove(root_ / "junk" / "TALV.EXE");
  // A file under the game's own name whose contents are not a readable executable: it is skipped,
  // not reported.
  write_text(root_ / "junk" / "TALV.EXE", "MZ not really");
  {
    testkit::GameFolderSpec untitled = game_spec(GameKind::Talvorian);
    untitled.title = "";
    testkit::write_game_folder(root_ / "untitled", untitled);
    // A real executable with an empty title: it names no game, so it is skipped too.
    fs::copy_file(root_ / "untitled" / "TALV.EXE", root_ / "junk" / "NOTITLE.EXE");
  }
  // A real executable over the size limit is never read.
  install("huge", GameKind::Talvorian);
  // One byte over 64 MiB: 67108865 bytes.
  fs::resize_file(root_ / "huge" / "TALV.EXE", (64ull << 20) + 1);
  // A data folder that is a link to data kept elsewhere, and no executable
  // anywhere: the message names the folder chosen, not the one linked to.
  testkit::GameFolderSpec no_executable = game_spec(GameKind::Talvorian);
  no_executable.executable = false;
  const fs::path stored = testkit::write_game_folder(root_ / "store", no_executable);
  fs::create_directories(root_ / "linked");
  // The chosen folder's DATA is a link to a folder holding no executable beside it.
  fs::create_directory_symlink(stored, root_ / "linked" / "DATA");

  const std::string talv = "The Vandrelle of Talvorian";
  struct Case {
    fs::path folder;
    GameKind game;
    std::string message;
  } cases[] = {
      {root_ / "nopal", GameKind::Talvorian, bare_data.string() + " has no palette file: not a Vandrelle game."},
      {root_ / "empty", GameKind::Talvorian, "No DATA folder in " + (root_ / "empty").string() + "."},
      {root_ / "other", GameKind::Talvorian, "That folder holds The Vandrelle of Vorsanth, not " + talv + "."},
      {root_ / "junk", GameKind::Talvorian, "No executable of " + talv + " in " + (root_ / "junk").string() + "."},
      {root_ / "huge", GameKind::Talvorian, "No executable of " + talv + " in " + (root_ / "huge").string() + "."},
      {root_ / "linked", GameKind::Talvorian,
       "No executable of " + talv + " in " + (root_ / "linked").string() + "."},
      {root_ / "linked" / "DATA", GameKind::Talvorian,
       "No executable of " + talv + " beside " + (root_ / "linked" / "DATA").string() + "."},
  };
  // Choosing the installation folder gives "in <folder>", while choosing the data folder itself
  // gives "beside <folder>", as the last two cases show.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.string());
    auto plan = import_check(c.folder, c.game);
    ASSERT_FALSE(plan);
    EXPECT_EQ(plan.error(), c.message);
  }
}

TEST_F(ImportTest, WorkerCopiesRegularFilesAndLinksToFilesOnly) {
  const fs::path data = install("talv", GameKind::Talvorian);
  write_text(data / "SUB" / "deeper" / "NOTE.TXT", "note");
  write_text(root_ / "outside" / "SECRET.TXT", "not the game's");
  // A link back into the data folder: copying through it would never end.
  fs::create_directory_symlink(data, data / "SUB" / "loop");          // a cycle
  fs::create_directory_symlink(root_ / "outside", data / "ELSEWHERE");  // a folder outside
  fs::create_directory_symlink("/", data / "ROOT");                     // the whole disk
  fs::create_symlink(data / "SUB" / "deeper" / "NOTE.TXT", data / "LINKED.TXT");
  // A named pipe: reading it would block the worker, so it must be skipped.
  ASSERT_EQ(::mkfifo((data / "PIPE").c_str(), 0600), 0);

  auto plan = import_check(root_ / "talv", GameKind::Talvorian);
  ASSERT_TRUE(plan) << plan.error();
  const ImportJob job = job_for(*plan);
  import_worker(job);
  ASSERT_TRUE(std::holds_alternative<ImportDone>(status_of(job))) << failure_of(job);

  const fs::path copied = library_ / "talvorian" / "DATA";
  std::vector<std::string> want = files_under(data);
  // The links to folders and the pipe are what the copy must leave out; every other entry,
  // including the link to a file, must arrive.
  std::erase_if(want, [](const std::string& f) { return f == "PIPE" || f == "ROOT" || f == "ELSEWHERE" ||
                                                        f == "SUB/loop"; });
  EXPECT_EQ(files_under(copied), want);
  EXPECT_EQ(read_text(copied / "LINKED.TXT"), "note");
  // A link to a file arrives as a plain copy of its target's contents.
  EXPECT_FALSE(fs::is_symlink(copied / "LINKED.TXT"));
  EXPECT_EQ(read_text(library_ / "talvorian" / "TALV.EXE"), read_text(root_ / "talv" / "TALV.EXE"));
  // A successful swap leaves no staging folder behind.
  EXPECT_FALSE(fs::exists(library_ / "talvorian.importing"));
  // The counts end equal, and the total is more than zero.
  EXPECT_EQ(job.progress->done.load(), job.progress->total.load());
  EXPECT_GT(job.progress->total.load(), 0u);
  EXPECT_EQ(imported_data_dir(env(), GameKind::Talvorian), copied);
  // imported_games keeps only the games that are in the library, in the order given.
  EXPECT_EQ(imported_games(env(), std::array{GameKind::Ilvret, GameKind::Talvorian}),
            std::vector<GameKind>{GameKind::Talvorian});
}

// An executable imported under another name still gives the game its
// resources and title: every reader finds it by the rule the import took it
// by. One over the size limit is not read.
TEST_F(ImportTest, ReadersFindTheImportedExecutable) {
  install("renamed", GameKind::Ilvret);
  fs::rename(root_ / "renamed" / "ILVRET.EXE", root_ / "renamed" / "Ilvret95.exe");
  // AAA.EXE sorts before Ilvret95.exe in byte order ('A' before 'I'), so the search must skip it
  // as no executable.
  write_text(root_ / "renamed" / "AAA.EXE", "not an executable");
  auto plan = import_check(root_ / "renamed", GameKind::Ilvret);
  ASSERT_TRUE(plan) << plan.error();
  const ImportJob job = job_for(*plan);
  import_worker(job);
  const auto data = imported_data_dir(env(), GameKind::Ilvret);
  ASSERT_TRUE(data);
  EXPECT_EQ(find_game_executable(*data), library_ / "ilvret" / "Ilvret95.exe");
  EXPECT_TRUE(load_game_exe_resources(*data));
  EXPECT_EQ(game_exe_title(*data), "The Vandrelle of Ilvret");

  // The fixed name wins over a renamed one; over the size limit it is not read.
  const fs::path fixed = library_ / "ilvret" / "ILVRET.EXE";
  fs::copy_file(library_ / "ilvret" / "Ilvret95.exe", fixed);
  fs::resize_file(fixed, (64ull << 20) + 1);
  EXPECT_EQ(find_game_executable(*data), fixed);
  EXPECT_FALSE(load_game_exe_resources(*data));
  // Once the executable cannot be read, the title falls back to the program's name.
  EXPECT_EQ(game_exe_title(*data), "tolvaran");
}

// File operations that fail one chosen step and do the others.
struct FailingFiles : ImportFiles {
  // N copies succeed; from then on the counter stays at 0, so every later copy fails with no space
  // on device.
  int copies_before_failure = -1;  // -1: copies never fail
  std::optional<fs::path> failing_rename_from;
  std::error_code copy_file(const fs::path& from, const fs::path& to) override {
    if (copies_before_failure == 0) return std::make_error_code(std::errc::no_space_on_device);
    if (copies_before_failure > 0) --copies_before_failure;
    return ImportFiles::copy_file(from, to);
  }
  std::error_code rename(const fs::path& from, const fs::path& to) override {
    // Only a rename from the chosen path fails; every other rename, such as moving the old copy
    // aside, is done for real.
    if (failing_rename_from && from == *failing_rename_from) return std::make_error_code(std::errc::permission_denied);
    return ImportFiles::rename(from, to);
  }
};

TEST_F(ImportTest, FailuresKeepThePlayableCopy) {
  const fs::path data = install("talv", GameKind::Talvorian);
  auto plan = import_check(root_ / "talv", GameKind::Talvorian);
  ASSERT_TRUE(plan) << plan.error();
  const fs::path dest = library_ / "talvorian";
  // A first import, then the installation changes.
  import_worker(job_for(*plan));
  ASSERT_TRUE(imported_data_dir(env(), GameKind::Talvorian));
  // A file only the new copy would have, to tell which copy ends up in the library.
  write_text(data / "NEW.TXT", "new");

  const std::string no_space = std::make_error_code(std::errc::no_space_on_device).message();
  const std::string denied = std::make_error_code(std::errc::permission_denied).message();
  {
    SCOPED_TRACE("a copy fails part of the way");
    auto files = std::make_shared<FailingFiles>();
    // Two copies succeed and the third fails; the message names the third source file in
    // list_files_recursive order, then the system's text.
    files->copies_before_failure = 2;
    const ImportJob job = job_for(*plan, files);
    import_worker(job);
    std::vector<fs::path> list;
    list_files_recursive(data, list);
    EXPECT_EQ(failure_of(job), list[2].string() + ": " + no_space);
    // The failed staging folder stays in place, and the playable copy is untouched.
    EXPECT_TRUE(fs::exists(library_ / "talvorian.importing"));
    EXPECT_TRUE(imported_data_dir(env(), GameKind::Talvorian));
    EXPECT_FALSE(fs::exists(dest / "DATA" / "NEW.TXT"));
  }
  {
    SCOPED_TRACE("the executable cannot be copied");
    auto files = std::make_shared<FailingFiles>();
    // Exactly enough copies for every data file, so only the executable's copy fails; its message
    // is the bare system text, without a path.
    files->copies_before_failure = static_cast<int>(files_under(data).size());
    const ImportJob job = job_for(*plan, files);
    import_worker(job);
    EXPECT_EQ(failure_of(job), no_space);
    EXPECT_TRUE(imported_data_dir(env(), GameKind::Talvorian));
  }
  {
    SCOPED_TRACE("the last rename fails: the old copy is put back");
    auto files = std::make_shared<FailingFiles>();
    // Fails the rename of the staging folder into place, after the old copy has been moved aside.
    files->failing_rename_from = library_ / "talvorian.importing";
    const ImportJob job = job_for(*plan, files);
    import_worker(job);
    EXPECT_EQ(failure_of(job), denied);
    EXPECT_TRUE(imported_data_dir(env(), GameKind::Talvorian));
    EXPECT_FALSE(fs::exists(dest / "DATA" / "NEW.TXT"));
    EXPECT_FALSE(fs::exists(library_ / "talvorian.old"));
    // The new copy stays in the staging folder after the old one is put back.
    EXPECT_TRUE(fs::exists(library_ / "talvorian.importing" / "DATA" / "NEW.TXT"));
  }
  {
    SCOPED_TRACE("a re-import over the left-over staging folder succeeds");
    // Leftovers in both the staging and the .old folder. The import must clear them: STALE.TXT
    // must not reach the game's folder, and .old must be gone.
    write_text(library_ / "talvorian.importing" / "STALE.TXT", "stale");
    write_text(library_ / "talvorian.old" / "LEFT.TXT", "left over");
    const ImportJob job = job_for(*plan);
    import_worker(job);
    EXPECT_TRUE(std::holds_alternative<ImportDone>(status_of(job))) << failure_of(job);
    EXPECT_EQ(read_text(dest / "DATA" / "NEW.TXT"), "new");
    EXPECT_FALSE(fs::exists(dest / "STALE.TXT"));
    EXPECT_FALSE(fs::exists(library_ / "talvorian.importing"));
    EXPECT_FALSE(fs::exists(library_ / "talvorian.old"));
  }
}

TEST_F(ImportTest, WorkerFailsWhereNoFolderCanBeMade) {
  install("talv", GameKind::Talvorian);
  auto plan = import_check(root_ / "talv", GameKind::Talvorian);
  ASSERT_TRUE(plan) << plan.error();
  // A plain file where the library's folder must go.
  write_text(library_, "in the way");
  const ImportJob job = job_for(*plan);
  import_worker(job);
  EXPECT_EQ(failure_of(job), std::make_error_code(std::errc::not_a_directory).message());

  fs::remove(library_);
  ImportPlan nameless = *plan;
  // A path ending in a separator has an empty file name, which the worker reports as "no
  // executable name".
  nameless.executable = root_ / "talv" / "";
  const ImportJob no_name = job_for(nameless);
  import_worker(no_name);
  EXPECT_EQ(failure_of(no_name), "no executable name");
}

// An application state with the start services and a scripted picker.
struct ScriptedPicker : FolderPicker {
  std::vector<FolderPick> answers;
  std::vector<std::string> titles;
  // Records each title and takes the next scripted answer in order, so a test scripts one answer
  // per call.
  FolderPick pick(const std::string& title) override {
    titles.push_back(title);
    FolderPick answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
};

TEST_F(ImportTest, PollTurnsProgressIntoTheStatusLine) {
  AppState app;
  app.env = env();
  app.services = std::make_unique<StartServices>(env());
  app.shell_screen = ShellScreen{};
  // Stands in for a started import by setting the game being imported and a fresh progress.
  auto start = [&] {
    app.shell.importing = GameKind::Vorsanth;
    app.shell.progress = std::make_shared<ImportProgress>();
  };

  start();
  import_poll(app);
  // A total of 0 shows 0%.
  EXPECT_EQ(app.shell.status, "Importing The Vandrelle of Vorsanth: 0%");
  // 50 done of 200 shows 25%.
  app.shell.progress->total = 200;
  app.shell.progress->done = 50;
  import_poll(app);
  EXPECT_EQ(app.shell.status, "Importing The Vandrelle of Vorsanth: 25%");
  EXPECT_FALSE(app.shell.status_error);

  app.shell.progress->status = ImportFailed{"disk full"};
  import_poll(app);
  EXPECT_EQ(app.shell.status, "Import failed: disk full");
  EXPECT_TRUE(app.shell.status_error);
  EXPECT_EQ(app.shell.importing, GameKind::None);
  // A finished import, failed or done, clears the importing game and drops the progress.
  EXPECT_FALSE(app.shell.progress);

  // The first game imported becomes the chosen one, written at once; a later
  // one leaves the choice alone.
  start();
  app.shell.progress->status = ImportDone{};
  import_poll(app);
  EXPECT_EQ(app.shell.status, "The Vandrelle of Vorsanth imported.");
  EXPECT_FALSE(app.shell.status_error);
  // No game was chosen, so the finished one becomes the chosen game and is written to settings at
  // once.
  EXPECT_EQ(app.settings.game, GameKind::Vorsanth);
  EXPECT_EQ(settings_load(env()).game, GameKind::Vorsanth);
  start();
  // A later import finishing leaves the earlier choice in place.
  app.shell.importing = GameKind::Ilvret;
  app.shell.progress->status = ImportDone{};
  import_poll(app);
  EXPECT_EQ(settings_load(env()).game, GameKind::Vorsanth);
}

TEST_F(ImportTest, ImportActionFromPickerToLibrary) {
  install("talv", GameKind::Talvorian);
  auto picker = std::make_unique<ScriptedPicker>();
  ScriptedPicker& answers = *picker;
  AppState app;
  app.env = env();
  // The picker moves into the services, but the reference answers still reaches it, so the test
  // can script it and read its titles.
  app.services = std::make_unique<StartServices>(env(), std::move(picker));
  app.shell_screen = ShellScreen{};
  // One answer per import_game call below: cancel, no picker, a folder without data, then the real
  // installation.
  answers.answers = {FolderCancelled{}, FolderPickerMissing{"not found"}, FolderChosen{root_ / "nowhere"},
                     FolderChosen{root_ / "talv"}};

  app.shell.status = "kept";
  import_game(app, GameKind::Talvorian, answers, std::make_shared<ImportFiles>());
  // A cancel leaves the status line exactly as it was.
  EXPECT_EQ(app.shell.status, "kept");
  EXPECT_EQ(answers.titles.at(0), "Choose the folder where The Vandrelle of Talvorian is installed");

  import_game(app, GameKind::Talvorian, answers, std::make_shared<ImportFiles>());
  EXPECT_EQ(app.shell.status, "No folder picker: install zenity.");
  EXPECT_TRUE(app.shell.status_error);

  import_game(app, GameKind::Talvorian, answers, std::make_shared<ImportFiles>());
  // A failed check puts its message in the status line and starts nothing.
  EXPECT_EQ(app.shell.status, "No DATA folder in " + (root_ / "nowhere").string() + ".");
  EXPECT_EQ(app.shell.importing, GameKind::None);

  import_game(app, GameKind::Talvorian, answers, std::make_shared<ImportFiles>());
  EXPECT_EQ(app.shell.status, "Importing The Vandrelle of Talvorian...");
  EXPECT_FALSE(app.shell.status_error);
  EXPECT_EQ(app.shell.importing, GameKind::Talvorian);
  // Polls every 10 ms, up to 30 s, until a poll sees the worker's end and clears the importing
  // game.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (app.shell.importing != GameKind::None && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    import_poll(app);
  }
  EXPECT_EQ(app.shell.status, "The Vandrelle of Talvorian imported.");
  EXPECT_TRUE(app.services->imported_data_dir(GameKind::Talvorian));
  EXPECT_EQ(settings_load(env()).game, GameKind::Talvorian);
}

// zenity is found on PATH and started without a shell: its arguments arrive
// as given, its answer is the folder, a failure status is a cancel.
TEST_F(ImportTest, ZenityPicker) {
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  // Puts PATH back when the test's scope ends, including on an early return from a failed ASSERT.
  struct Restore {
    std::string path;
    ~Restore() { ::setenv("PATH", path.c_str(), 1); }
  } restore{saved};
  ::setenv("PATH", bin.c_str(), 1);
  EXPECT_TRUE(std::holds_alternative<FolderPickerMissing>(ZenityFolderPicker().pick("t")));

  auto script = [&](const std::string& body) {
    write_text(bin / "zenity", "#!/bin/sh\n" + body);
    // owner_all makes the script executable, so it is found on PATH.
    fs::permissions(bin / "zenity", fs::perms::owner_all);
  };
  // The fake picker writes each argument it gets on its own line, then prints a folder whose name
  // contains shell syntax.
  script("printf '%s\\n' \"$@\" > " + (root_ / "args").string() + "\necho '/games/my $(folder)'\n");
  // The shell characters in the title must reach the program unchanged, one argument each, which
  // only happens if no shell runs it.
  const FolderPick chosen = ZenityFolderPicker().pick("Choose; $(rm -rf x) 'here'");
  ASSERT_TRUE(std::holds_alternative<FolderChosen>(chosen));
  EXPECT_EQ(std::get<FolderChosen>(chosen).folder, "/games/my $(folder)");
  EXPECT_EQ(read_text(root_ / "args"),
            "--file-selection\n--directory\n--title=Choose; $(rm -rf x) 'here'\n");
  // A nonzero exit status reads as a cancel.
  script("exit 1\n");
  EXPECT_TRUE(std::holds_alternative<FolderCancelled>(ZenityFolderPicker().pick("t")));
}

}  // namespace
}  // namespace tolvaran
