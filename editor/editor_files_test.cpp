/*
 * Tests the editor's file handling against two temporary folders: a game data folder, and a user
 * folder whose scenarios subfolder starts out missing. The fixture fixes the clock and installs a
 * new 9×7 document with a nation on each side. Small helpers write and read raw bytes and list a
 * folder's entries sorted. The package fixture saves a package, moves it into the data folder and
 * removes the scenarios folder, so each package test starts with an empty user side. The cases
 * cover listing and shadowing, save stems, repeated and failed saves, conversion on open, huge
 * sparse files, confirmation before replacing, and refused entry names.
 */
#include "editor/editor_files.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "editor/editor_session.h"
#include "editor/editor_test_units.h"
#include "formats/editor_scenario.h"
#include "formats/file_read.h"
#include "formats/map.h"
#include "formats/scenario.h"
#include "testkit/data_folder_builder.h"
#include "testkit/map_builder.h"
#include "testkit/scenario_builder.h"
#include "testkit/sparse_file.h"

namespace tolvaran {
namespace {

namespace fs = std::filesystem;
using testkit::TempFolder;

// Text as raw bytes, for files that must not parse.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Writes the bytes as they are, with no error check, so the folder must already exist.
void put(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> get(const fs::path& path) {
  // A file that cannot be read, or is over the limit, reads as no bytes, which no expected content
  // equals.
  return read_regular_file(path, kEditorFileLimit).value_or(std::vector<std::uint8_t>{});
}

std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // A missing folder gives an empty list through the error code.
  for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A map built by the test kit, with its stored name and size chosen so tests can tell which copy
// was read.
std::vector<std::uint8_t> map_bytes(std::string name, std::uint8_t w = 5, std::uint8_t h = 5) {
  testkit::MapBuilder m;
  m.size(w, h);
  m.name = std::move(name);
  return m.build();
}

class EditorFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_.data_folder = data_.path();
    editor_.scenarios_folder = user_.path() / "scenarios";
    // The fixed clock keeps the time given to editor_save_id the same in every test.
    editor_.clock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1000)); };
    EditorDocument doc = editor_new_document(map_new("Field", 9, 7), "NEWMAP.MAP");
    doc.scenario.home.nation = 0;
    doc.scenario.visitor.nation = 6;
    editor_install_document(editor_, std::move(doc));
  }
  fs::path scenarios() const { return editor_.scenarios_folder; }

  TempFolder data_, user_;
  ScenarioEditor editor_;
};

TEST_F(EditorFilesTest, ListsBothFoldersOnceUnderTheUsersSpelling) {
  fs::create_directories(scenarios());
  // The same name is in both folders in different case; the user's spelling and content must win.
  put(data_.path() / "FIELD.MAP", map_bytes("game"));
  put(scenarios() / "field.map", map_bytes("user"));
  put(data_.path() / "broken.map", bytes_of("no map"));
  put(data_.path() / "Alpha.MAP", map_bytes("alpha"));
  put(data_.path() / "notes.txt", bytes_of("x"));
  testkit::ScnBuilder game_scn;
  game_scn.map_name = "FIELD.MAP";
  put(data_.path() / "OLD.SCN", game_scn.build());
  put(scenarios() / "bad.scn", bytes_of("nope"));
  auto package = scenario_package_write({{"a.scn", game_scn.build()}});
  ASSERT_TRUE(package);
  put(scenarios() / "pack.PSF", *package);
  put(data_.path() / "junk.psf", bytes_of("junk"));

  const EditorFolders folders = editor_folders(editor_);
  // The plain listing keeps "broken.map" and drops "notes.txt" by extension.
  EXPECT_EQ(editor_list_scenario_files(folders, ".map"),
            (std::vector<std::string>{"Alpha.MAP", "broken.map", "field.map"}));
  editor_refresh_file_lists(editor_);
  EXPECT_EQ(editor_.map_files, (std::vector<std::string>{"Alpha.MAP", "field.map"}));
  // "bad.scn" and "junk.psf" fail to parse and are dropped; the package follows the scenario.
  EXPECT_EQ(editor_.scenario_files, (std::vector<std::string>{"OLD.SCN", "pack.PSF"}));
  const auto read = editor_read_listed_file(folders, "FIELD.MAP");
  ASSERT_TRUE(read);
  // The name asked in the game's case reads the user's file, named "user".
  EXPECT_EQ(map_read(*read)->name, "user");
  EXPECT_EQ(editor_read_listed_file(folders, "none.map").error(), "none.map not found");
}

TEST_F(EditorFilesTest, SaveNamesKeepTheirFirstEightPlainCharacters) {
  EXPECT_EQ(editor_save_file_stem("my battle 2024!"), "mybattle");
  // Punctuation and the bytes outside ASCII are dropped, and the underscore is kept.
  EXPECT_EQ(editor_save_file_stem("A_b-9\xc3\xa9z"), "A_b9z");
  // No letter, digit or underscore: refused before any folder is made.
  editor_.save_name = " !?. ";
  EXPECT_EQ(editor_save_files(editor_).error(), "type a file name");
  EXPECT_FALSE(fs::exists(scenarios()));
  editor_.save_name = "MYBATTLE";
  // A blank title fails validation, again before anything is created.
  editor_.document.scenario.title = " ";
  EXPECT_EQ(editor_save_files(editor_).error(), "the scenario needs a title");
  EXPECT_FALSE(fs::exists(scenarios()));
}

TEST_F(EditorFilesTest, SavingWritesTheSetAndSavingAgainReplacesIt) {
  editor_.save_name = "my battle 2024!";
  // Reset so the test sees whether this save asks for a redraw.
  editor_.rerender_request.reset();
  auto first = editor_save_files(editor_);
  ASSERT_TRUE(first) << first.error();
  // Renamed: the map is drawn again for its new name.
  EXPECT_EQ(editor_.rerender_request, std::optional<bool>(true));
  editor_.rerender_request.reset();
  // The stem of "my battle 2024!" is "mybattle". The map gets ".MAP", the scenario ".scn", and two
  // plan files are written.
  EXPECT_EQ(entries(scenarios()), (std::vector<std::string>{"mybattle.MAP", "mybattle.scn", "mybattle_H1.AI",
                                                             "mybattle_V1.AI"}));
  EXPECT_EQ(editor_.document.scenario.map_name, "mybattle.MAP");
  for (const PackageEntry& e : *first) EXPECT_EQ(get(scenarios() / e.name), e.data) << e.name;
  // The refresh after saving lists the new files.
  EXPECT_EQ(editor_.scenario_files, std::vector<std::string>{"mybattle.scn"});
  EXPECT_EQ(editor_.map_files, std::vector<std::string>{"mybattle.MAP"});

  // Typed in other letter case, the same files are replaced, not doubled.
  editor_.save_name = "MYBATTLE";
  editor_.document.scenario.title = "Second";
  // The second save keeps the stem's first spelling on disk.
  auto second = editor_save_files(editor_);
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(editor_.document.scenario.map_name, "mybattle.MAP");  // equal ignoring case: kept
  EXPECT_FALSE(editor_.rerender_request);
  EXPECT_EQ(entries(scenarios()), (std::vector<std::string>{"mybattle.MAP", "mybattle.scn", "mybattle_H1.AI",
                                                             "mybattle_V1.AI"}));
  EXPECT_EQ(scenario_read(get(scenarios() / "mybattle.scn"))->title, "Second");
  EXPECT_NE((*first)[0].data, (*second)[0].data);  // another id
  // The plan names stored in the scenario follow the stem as typed this time, while the files keep
  // their first spelling.
  EXPECT_EQ(scenario_read(get(scenarios() / "mybattle.scn"))->home_plans,
            std::vector<std::string>{"MYBATTLE_H1.AI"});

  const auto path = editor_save_and_play(editor_);
  ASSERT_TRUE(path);
  // The path carries the on-disk spelling, not "MYBATTLE".
  EXPECT_EQ(*path, scenarios() / "mybattle.scn");
}

TEST_F(EditorFilesTest, AFailedWriteLeavesTheEarlierFilesWhole) {
  editor_.save_name = "MYBATTLE";
  ASSERT_TRUE(editor_save_files(editor_));
  const auto before = get(scenarios() / "MYBATTLE.scn");
  const auto plan_before = get(scenarios() / "MYBATTLE_H1.AI");
  // The temporary file cannot be made: a folder stands in its place.
  fs::create_directory(scenarios() / "MYBATTLE.scn.tmp");
  editor_.document.scenario.title = "Changed";
  // The scenario file's write fails because its temporary path is taken.
  const auto failed = editor_save_files(editor_);
  ASSERT_FALSE(failed);
  // The message names the scenario file.
  EXPECT_NE(failed.error().find("MYBATTLE.scn"), std::string::npos) << failed.error();
  // The scenario file keeps its earlier bytes because the failed write never reached the rename.
  EXPECT_EQ(get(scenarios() / "MYBATTLE.scn"), before);
  EXPECT_EQ(get(scenarios() / "MYBATTLE_H1.AI"), plan_before);
  // The attempt's plan names and id stay in the document.
  EXPECT_EQ(editor_.document.scenario.home_plans, std::vector<std::string>{"MYBATTLE_H1.AI"});
}

TEST_F(EditorFilesTest, OpeningAGameScenarioConvertsItAndSavesEditorFiles) {
  put(data_.path() / "FIELD.MAP", map_bytes("field", 7, 5));
  testkit::ScnBuilder game_scn;
  game_scn.map_name = "FIELD.MAP";
  game_scn.title = "Old";
  // A dotted name: save_name keeps everything before the last dot.
  put(data_.path() / "Old.Battle.SCN", game_scn.build());
  // Opened under a different case than the file on disk.
  ASSERT_EQ(editor_open_file(editor_, "old.battle.scn"), std::nullopt);
  EXPECT_EQ(editor_.save_name, "old.battle");
  EXPECT_EQ(editor_.document.scenario.game_kind, GameKind::Editor);
  EXPECT_EQ(editor_.document.map.width, 7u);
  EXPECT_EQ(editor_.snapshot, editor_.document);
  editor_.document.scenario.home.nation = 0;
  editor_.document.scenario.visitor.nation = 6;
  editor_.document.scenario.home.retreat_edge = 1;
  editor_.document.scenario.visitor.retreat_edge = 5;
  editor_.document.scenario.home.rout_level = 50;
  editor_.document.scenario.visitor.rout_level = 50;
  const auto saved = editor_save_files(editor_);
  ASSERT_TRUE(saved) << saved.error();
  // "old.battle" loses its dot and stops at eight characters: "oldbattl". The files go only to the
  // scenarios folder.
  EXPECT_EQ(entries(scenarios()), (std::vector<std::string>{"oldbattl.MAP", "oldbattl.scn", "oldbattl_H1.AI",
                                                             "oldbattl_V1.AI"}));
  // The game's own files are left exactly as they were.
  EXPECT_EQ(entries(data_.path()), (std::vector<std::string>{"FIELD.MAP", "Old.Battle.SCN"}));

  EXPECT_EQ(editor_open_file(editor_, "gone.scn"), "gone.scn not found");
  put(data_.path() / "BAD.SCN", bytes_of("x"));
  // A scenario that does not parse gives some message and no document.
  EXPECT_NE(editor_open_file(editor_, "BAD.SCN"), std::nullopt);
  game_scn.map_name = "MISSING.MAP";
  put(data_.path() / "NOMAP.SCN", game_scn.build());
  // The scenario parses, but its map is missing, so the error names the map.
  EXPECT_EQ(editor_open_file(editor_, "NOMAP.SCN"), "MISSING.MAP not found");
  // The failed opens left save_name as the first open set it.
  EXPECT_EQ(editor_.save_name, "old.battle");
}

// Files of 200 GiB taking no room on disk: refused by their size before
// anything is allocated for them. The lists pass over them, opening one says
// which file and the limit, and the unit catalogue is empty.
TEST_F(EditorFilesTest, HugeFilesAreRefusedByTheirSize) {
  fs::create_directories(scenarios());
  for (const fs::path& big : {data_.path() / "BIG.MAP", data_.path() / "BIG.SCN", scenarios() / "BIG.PSF",
                              data_.path() / "HUGE.MAP"}) {
    // Each file reports a huge size without taking room on disk.
    testkit::write_sparse_file(big);
  }
  testkit::ScnBuilder huge_map;
  huge_map.map_name = "HUGE.MAP";
  put(data_.path() / "HUGEMAP.SCN", huge_map.build());
  put(data_.path() / "FIELD.MAP", map_bytes("field"));

  editor_refresh_file_lists(editor_);
  // Both huge maps are dropped from the list, and the ordinary map stays.
  EXPECT_EQ(editor_.map_files, std::vector<std::string>{"FIELD.MAP"});
  // HUGEMAP.SCN is listed because only the scenario is parsed when listing, not the map it names.
  EXPECT_EQ(editor_.scenario_files, std::vector<std::string>{"HUGEMAP.SCN"});
  const std::string big = " is larger than 64 MiB, the most a scenario editor file may be";
  for (const char* name : {"BIG.SCN", "BIG.PSF"}) EXPECT_EQ(editor_open_file(editor_, name), name + big);
  // Opening that scenario reaches its map and fails there, under the map's name.
  EXPECT_EQ(editor_open_file(editor_, "HUGEMAP.SCN"), "HUGE.MAP" + big);
  // The message uses the name as asked, in lower case, though the file is BIG.MAP.
  EXPECT_EQ(editor_read_listed_file(editor_folders(editor_), "big.map").error(), "big.map" + big);
  EXPECT_EQ(editor_.document.map.name, "Field");  // the document is as it was

  fs::create_directories(data_.path() / "Scenario Editor");
  testkit::write_sparse_file(data_.path() / "Scenario Editor" / "MainUnits.unt");
  // A huge unit file still yields an editor, with an empty catalogue.
  EXPECT_TRUE(scenario_editor_new(data_.path(), scenarios()).catalogue.empty());
}

class EditorPackageTest : public EditorFilesTest {
 protected:
  void SetUp() override {
    EditorFilesTest::SetUp();
    editor_.document.scenario.title = "Packed";
    editor_.save_name = "PACKED";
    // Saving the package also writes the loose files into the scenarios folder; they are removed
    // below.
    auto saved = editor_save_package(editor_);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, scenarios() / "PACKED.psf");
    auto package = scenario_package_read(get(*saved));
    ASSERT_TRUE(package);
    set_ = package->entries;
    // Start from an empty scenarios folder with the package in the data folder.
    fs::rename(*saved, data_.path() / "PACKED.psf");
    fs::remove_all(scenarios());
  }

  // Writes a package of the given entries straight into the data folder, ready to open.
  void add_package(const std::string& name, const std::vector<PackageEntry>& entries) {
    auto bytes = scenario_package_write(entries);
    ASSERT_TRUE(bytes);
    put(data_.path() / name, *bytes);
  }

  std::vector<PackageEntry> set_;
};

TEST_F(EditorPackageTest, APackageHoldsTheMapFirstAndUnpacksAtOnceIntoAnEmptyFolder) {
  // The map comes first, then the scenario, then the two plans.
  ASSERT_EQ(set_.size(), 4u);
  EXPECT_EQ(set_[0].name, "PACKED.MAP");
  EXPECT_EQ(set_[1].name, "PACKED.scn");
  EXPECT_EQ(set_[2].name, "PACKED_H1.AI");
  // Another document is installed so the open must visibly replace it.
  editor_install_document(editor_, editor_new_document(map_new("Other", 3, 3), "X.MAP"));
  // Opened under another case; the folder is empty, so nothing is replaced and no second click is
  // needed.
  ASSERT_EQ(editor_open_file(editor_, "packed.PSF"), std::nullopt);
  EXPECT_EQ(entries(scenarios()), (std::vector<std::string>{"PACKED.MAP", "PACKED.scn", "PACKED_H1.AI",
                                                             "PACKED_V1.AI"}));
  EXPECT_EQ(editor_.document.scenario.title, "Packed");
  EXPECT_EQ(editor_.save_name, "PACKED");
  // The unpacked scenario comes first, then PACKED.psf from the data folder.
  EXPECT_EQ(editor_.scenario_files, (std::vector<std::string>{"PACKED.scn", "PACKED.psf"}));
}

TEST_F(EditorPackageTest, ReplacingFilesAsksForASecondClickOnTheSamePackage) {
  fs::create_directories(scenarios());
  put(scenarios() / "packed.scn", bytes_of("mine"));
  put(scenarios() / "PACKED_H1.AI", set_[2].data);  // the same bytes: not named
  put(scenarios() / "PACKED_V1.AI", bytes_of("mine too"));
  // OTHER.psf shares the scenario entry and the V1 plan name with different bytes, so it would
  // replace the same two files.
  add_package("OTHER.psf", {set_[1], {"OTHER.MAP", set_[0].data}, {"PACKED_V1.AI", bytes_of("other")}});

  const std::string ask = "It would replace PACKED.scn, PACKED_V1.AI: click again to.";
  EXPECT_EQ(editor_open_file(editor_, "PACKED.psf"), ask);
  // The first open asked and wrote nothing.
  EXPECT_EQ(get(scenarios() / "packed.scn"), bytes_of("mine"));
  EXPECT_EQ(editor_open_file(editor_, "OTHER.psf"), "It would replace PACKED.scn, PACKED_V1.AI: click again to.");
  // Opening another package moves the pending name to it.
  EXPECT_EQ(editor_.pending_package, "OTHER.psf");
  EXPECT_EQ(editor_open_file(editor_, "PACKED.psf"), ask);  // asked again for this one
  // A second open of the same name in a row unpacks.
  EXPECT_EQ(editor_open_file(editor_, "PACKED.psf"), std::nullopt);
  EXPECT_EQ(editor_.pending_package, std::nullopt);
  // Replaced under the existing spelling, nothing beside it.
  EXPECT_EQ(entries(scenarios()), (std::vector<std::string>{"PACKED.MAP", "PACKED_H1.AI", "PACKED_V1.AI",
                                                             "packed.scn"}));
  EXPECT_EQ(get(scenarios() / "packed.scn"), set_[1].data);
  // After unpacking, the package's scenario is the open document.
  EXPECT_EQ(editor_.document.scenario.title, "Packed");
}

// A file of an entry's name that cannot be read and compared is asked about
// like one that differs, and nothing is written before the second click:
// one over the editor's limit (200 GiB taking no room on disk), a pipe, a
// folder, a link to nothing. The other entries, with no file of their name,
// are not named.
TEST_F(EditorPackageTest, FilesThatCannotBeReadAreAskedAboutToo) {
  struct Case {
    const char* what;
    std::string name;  // in the scenarios folder, under the last entry's name
    std::function<void(const fs::path&)> make;
    fs::file_type type;  // of what stays there until the second click
    bool replaced;       // by the second click
  };
  // The folder is the one case left in place: renaming a file over a directory fails with the
  // system's message.
  const Case cases[] = {
      {"huge", "packed_v1.ai", [](const fs::path& p) { testkit::write_sparse_file(p); },
       fs::file_type::regular, true},
      {"pipe", "PACKED_V1.AI", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       fs::file_type::fifo, true},
      {"folder", "PACKED_V1.AI", [](const fs::path& p) { fs::create_directories(p / "inside"); },
       fs::file_type::directory, false},
      {"broken link", "PACKED_V1.AI", [](const fs::path& p) { fs::create_symlink("nowhere", p); },
       fs::file_type::symlink, true},
  };
  ASSERT_EQ(set_[3].name, "PACKED_V1.AI");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a scenarios folder holding only its own obstacle.
    fs::remove_all(scenarios());
    fs::create_directories(scenarios());
    const fs::path there = scenarios() / c.name;
    c.make(there);
    // Cleared so the first open of each case asks.
    editor_.pending_package.reset();

    EXPECT_EQ(editor_open_file(editor_, "PACKED.psf"), "It would replace PACKED_V1.AI: click again to.");
    // Nothing was written after the first open: only the obstacle is there.
    EXPECT_EQ(entries(scenarios()), std::vector<std::string>{c.name});
    EXPECT_EQ(fs::symlink_status(there).type(), c.type);
    if (c.type == fs::file_type::regular) {
      // The huge file is still there at full size.
      EXPECT_EQ(fs::file_size(there), testkit::kHugeFileBytes);
    }

    const auto second = editor_open_file(editor_, "PACKED.psf");
    if (c.replaced) {
      EXPECT_EQ(second, std::nullopt);
      // The pipe, the link or the huge file itself is replaced by a regular file.
      EXPECT_EQ(fs::symlink_status(there).type(), fs::file_type::regular);
      EXPECT_EQ(get(there), set_[3].data);
    } else {
      // The error names the full path and the system's reason.
      EXPECT_EQ(second, "cannot replace " + there.string() + ": Is a directory");
      EXPECT_TRUE(fs::is_directory(there / "inside"));
    }
  }
}

TEST_F(EditorPackageTest, PackagesThatAreRefusedWriteNothing) {
  const struct {
    const char* name;
    std::string entry;
    std::string want;
  } cases[] = {
      {"NOSCN.psf", "PACKED.MAP", "the package has no scenario"},
      {"UP.psf", "../evil.scn", "the package has a file name that is not allowed: \"../evil.scn\""},
      {"SLASH.psf", "sub/x.AI", "the package has a file name that is not allowed: \"sub/x.AI\""},
      {"BACK.psf", "sub\\x.AI", "the package has a file name that is not allowed: \"sub\\\\x.AI\""},
      {"DRIVE.psf", "C:x.AI", "the package has a file name that is not allowed: \"C:x.AI\""},
      {"DOTS.psf", "..", "the package has a file name that is not allowed: \"..\""},
      {"DOT.psf", ".", "the package has a file name that is not allowed: \".\""},
      {"EMPTY.psf", "", "the package has a file name that is not allowed: \"\""},
      {"CTRL.psf", "a\x01.AI", "the package has a file name that is not allowed: \"a\\u{1}.AI\""},
      {"DEL.psf", "a\x7f.AI", "the package has a file name that is not allowed: \"a\\u{7f}.AI\""},
  };
  for (const auto& c : cases) {
    std::vector<PackageEntry> entries_of{set_[0], {c.entry, bytes_of("x")}};
    // Every case except NOSCN also carries the scenario entry, so the name check refuses it rather
    // than the missing scenario.
    if (std::string(c.name) != "NOSCN.psf") entries_of.push_back(set_[1]);
    add_package(c.name, entries_of);
    EXPECT_EQ(editor_open_file(editor_, c.name), c.want) << c.name;
    // The whole package is refused before the scenarios folder is even created.
    EXPECT_FALSE(fs::exists(scenarios())) << c.name;
    // No file escaped into the data folder's parent either.
    EXPECT_FALSE(fs::exists(data_.path().parent_path() / "evil.scn"));
  }
  // Spaces, bytes outside ASCII and leading dots are all allowed.
  for (const char* name : {"a.scn", "PACKED_H1.AI", "x y.map", "\xc3\xa9t\xc3\xa9.scn", "...scn"}) {
    EXPECT_TRUE(editor_package_name_allowed(name)) << name;
  }
}

}  // namespace
}  // namespace tolvaran
