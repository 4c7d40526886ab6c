#include "render/game_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "formats/unit_types.h"
#include "testkit/data_folder_builder.h"
#include "testkit/data_folder_forms.h"
#include "testkit/eif_builder.h"
#include "testkit/game_folder_builder.h"
#include "testkit/palette_builder.h"
#include "testkit/sparse_file.h"

namespace tolvaran {
namespace {

using testkit::TempFolder;
namespace fs = std::filesystem;

void write(const fs::path& path, std::vector<std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> eif_titled(std::string title) {
  testkit::EifBuilder b;
  b.title = std::move(title);
  b.group("G").solid_cel("c", 2, 2, 7);
  return b.build();
}

TEST(FindFileIgnoreCase, MatchesWholeNamesIgnoringAsciiCaseOnly) {
  TempFolder folder;
  write(folder.path() / "game.pal", bytes_of("p"));
  write(folder.path() / "Caf\xc3\xa9.eif", bytes_of("c"));
  fs::create_directory(folder.path() / "Music");
  struct Case {
    const char* request;
    const char* found;  // null: nothing
  };
  const Case cases[] = {
      {"GAME.PAL", "game.pal"},
      {"game.pal", "game.pal"},
      {"GaMe.PaL", "game.pal"},
      {"GAME.PA", nullptr},
      {"GAME.PALL", nullptr},
      {"GAME_PAL", nullptr},
      {"CAF\xc3\xa9.EIF", "Caf\xc3\xa9.eif"},  // bytes above 0x7f must be identical
      {"CAF\xc3\x89.EIF", nullptr},
      {"MUSIC", nullptr},  // a folder is not a file
      {"", nullptr},
      {"../game.pal", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    auto found = find_file_ignore_case(folder.path(), c.request);
    if (c.found) {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(*found, folder.path() / c.found);
    } else {
      EXPECT_FALSE(found.has_value());
    }
  }
  EXPECT_FALSE(find_file_ignore_case(folder.path() / "missing", "GAME.PAL").has_value());
}

TEST(FindFileIgnoreCase, NamesDifferingOnlyInCaseGiveTheBytewiseFirst) {
  // Whatever order the file system lists them in, the same entry is found.
  for (const auto& names : {std::vector<std::string>{"land.eif", "LAND.EIF", "Land.Eif"},
                            std::vector<std::string>{"Land.Eif", "land.eif", "LAND.EIF"}}) {
    TempFolder folder;
    for (const auto& name : names) write(folder.path() / name, bytes_of(name));
    EXPECT_EQ(find_file_ignore_case(folder.path(), "land.EIF"), folder.path() / "LAND.EIF");
    EXPECT_EQ(art_file_reader_folder(folder.path())("land.eif"), bytes_of("LAND.EIF"));
  }
}

TEST(FindFileIgnoreCase, AnEntryOfTheOtherKindHidesNothing) {
  // Byte order puts "GAME.PAL" before "game.pal" and "MUSIC" before "music":
  // the first entry of the wrong kind must not stand in for the one sought.
  TempFolder folder;
  const fs::path dir = folder.path();
  fs::create_directory(dir / "GAME.PAL");
  write(dir / "game.pal", testkit::PaletteBuilder{}.build());
  write(dir / "MUSIC", bytes_of("not a folder"));
  fs::create_directory(dir / "music");
  fs::create_symlink("game.pal", dir / "Land.eif");
  fs::create_symlink("nowhere", dir / "LAND.EIF");
  fs::create_symlink("music", dir / "Data");
  fs::create_directory(dir / "Only.folder");
  write(dir / "only.file", bytes_of("f"));
  struct Case {
    const char* request;
    const char* file;    // find_file_ignore_case; null: nothing
    const char* folder;  // find_folder_ignore_case; null: nothing
  };
  const Case cases[] = {
      {"GAME.PAL", "game.pal", "GAME.PAL"},
      {"Music", "MUSIC", "music"},
      {"land.eif", "Land.eif", nullptr},  // a link counts by its target; a broken one never
      {"DATA", nullptr, "Data"},
      {"ONLY.FOLDER", nullptr, "Only.folder"},
      {"ONLY.FILE", "only.file", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const auto file = find_file_ignore_case(dir, c.request);
    const auto sub = find_folder_ignore_case(dir, c.request);
    EXPECT_EQ(file, c.file ? std::optional(dir / c.file) : std::nullopt);
    EXPECT_EQ(sub, c.folder ? std::optional(dir / c.folder) : std::nullopt);
  }
  // What the readers of the folder see through the look-up.
  EXPECT_EQ(detect_game_folder(dir), GameKind::Talvorian);
  EXPECT_TRUE(folder_palette(dir).has_value());
  EXPECT_EQ(art_file_reader_folder(dir)("GAME.PAL"), testkit::PaletteBuilder{}.build());
}

TEST(FileNameFilter, KeepsValidNamesWithTheExtensionInAnyCase) {
  TempFolder folder;
  for (const char* name : {"A.MAP", "b.map", "c.scn", "d.map.bak", "\xff.map"}) write(folder.path() / name, {1});
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    if (auto name = file_name_filter(".map", entry)) kept.push_back(*name);
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"A.MAP", "b.map"}));
}

TEST(ReadRegularFile, RefusesEverythingButRegularFiles) {
  TempFolder folder;
  write(folder.path() / "LAND.EIF", bytes_of("land bytes"));
  write(folder.path() / "EMPTY.EIF", {});
  ASSERT_EQ(::mkfifo((folder.path() / "PIPE.EIF").c_str(), 0600), 0);
  fs::create_directory(folder.path() / "DIR.EIF");
  fs::create_symlink("/dev/null", folder.path() / "DEVICE.EIF");
  fs::create_symlink(folder.path() / "LAND.EIF", folder.path() / "LINK.EIF");

  const ArtReader reader = art_file_reader_folder(folder.path());
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> answer;
  };
  const Case cases[] = {
      {"land.eif", bytes_of("land bytes")},
      {"EMPTY.EIF", std::vector<std::uint8_t>{}},
      {"PIPE.EIF", std::nullopt},    // a pipe without a writer: refused, and the read does not block
      {"DIR.EIF", std::nullopt},     // a folder
      {"DEVICE.EIF", std::nullopt},  // a device behind a link
      {"LINK.EIF", bytes_of("land bytes")},
      {"NONE.EIF", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reader(c.name), c.answer);
  }
  EXPECT_EQ(read_regular_file_head(folder.path() / "LAND.EIF", 4), bytes_of("land"));
  EXPECT_FALSE(read_regular_file_head(folder.path() / "PIPE.EIF", 4).has_value());
}

// The quiet readers of a data folder: a file of 200 GiB (no room on disk)
// is nothing, refused by its size before anything is allocated for it (an
// allocation of its size would abort the sanitized test).
TEST(QuietReaders, AHugeFileIsNothing) {
  struct Case {
    const char* what;
    const char* sparse;  // relative to the folder above the data folder
    std::function<bool(const fs::path& data)> read;
  };
  const Case cases[] = {
      {"art by file name", "DATA/LAND.EIF",
       [](const fs::path& data) { return art_file_reader_folder(data)("LAND.EIF").has_value(); }},
      {"an EIF library", "DATA/LAND.EIF",
       [](const fs::path& data) { return load_eif(data, "LAND.EIF").has_value(); }},
      {"art by internal name", "DATA/HUGE.EIF",
       [](const fs::path& data) {
         const EifNameIndex index = index_eif_folder(data);  // a header of zero bytes: the empty key
         const auto found = index.find("");
         if (found == index.end() || found->second != "HUGE.EIF") return true;  // not what is checked
         return art_file_reader_map(data, index)("").has_value();
       }},
      {"the palette", "DATA/GAME.PAL", [](const fs::path& data) { return folder_palette(data).has_value(); }},
      {"the executable's resources", "TALV.EXE",
       [](const fs::path& data) { return load_game_exe_resources(data).has_value(); }},
      {"the executable's title", "TALV.EXE",
       [](const fs::path& data) { return exe_file_title(data.parent_path() / "TALV.EXE").has_value(); }},
  };
  const auto synthetic = testkit::synthetic_data_folder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder root;
    const fs::path data = root.path() / "DATA";
    fs::create_directory(data);
    synthetic.write_to(data);
    testkit::write_sparse_file(root.path() / c.sparse);
    EXPECT_FALSE(c.read(data));
  }
}

TEST(IndexEifNames, KeysAreHeaderNamesAndTheFirstFileWins) {
  std::vector<std::uint8_t> long_name(130, 'A');
  long_name[5] = 0xE9;
  std::vector<std::uint8_t> short_header = bytes_of("Short");  // a file shorter than the name field
  const std::vector<EifHeader> files = {
      {"A.EIF", bytes_of(std::string("Horse\0tail", 10))},
      {"B.EIF", bytes_of(std::string("Horse\0", 6))},  // same internal name: A.EIF keeps it
      {"C.EIF", long_name},
      {"D.EIF", short_header},
      {"E.EIF", std::vector<std::uint8_t>{0, 'x'}},
      {"F.eif", bytes_of(std::string("horse\0", 6))},  // letter case counts
  };
  const EifNameIndex index = index_eif_names(files);
  std::string long_key = "AAAAA\xc3\xa9" + std::string(122, 'A');
  const std::pair<std::string, std::string> expected[] = {
      {"Horse", "A.EIF"}, {long_key, "C.EIF"}, {"Short", "D.EIF"}, {"", "E.EIF"}, {"horse", "F.eif"}};
  EXPECT_EQ(index.size(), std::size(expected));
  for (const auto& [key, file] : expected) {
    auto it = index.find(key);
    ASSERT_NE(it, index.end()) << key;
    EXPECT_EQ(it->second, file);
  }
}

TEST(EifHeadersOfFolder, ListsEifFilesInNameOrderWithTheirFirstBytes) {
  TempFolder folder;
  write(folder.path() / "b.eif", eif_titled("Second"));
  write(folder.path() / "A.EIF", eif_titled("First"));
  write(folder.path() / "C.Eif", bytes_of("tiny"));
  write(folder.path() / "GAME.PAL", bytes_of("not art"));
  write(folder.path() / "EIF", bytes_of("no extension"));
  ASSERT_EQ(::mkfifo((folder.path() / "D.EIF").c_str(), 0600), 0);
  const auto headers = eif_headers_of_folder(folder.path());
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[0].file_name, "A.EIF");
  EXPECT_EQ(headers[1].file_name, "C.Eif");
  EXPECT_EQ(headers[2].file_name, "b.eif");
  EXPECT_EQ(headers[0].header.size(), 128u);
  EXPECT_EQ(headers[1].header, bytes_of("tiny"));
  EXPECT_TRUE(eif_headers_of_folder(folder.path() / "missing").empty());
}

TEST(ArtFileReaderMap, FindsArtByExactInternalName) {
  TempFolder folder;
  const auto horse = eif_titled("Horse (Half size)");
  write(folder.path() / "hrs2.eif", horse);
  write(folder.path() / "OTHER.EIF", eif_titled("Other"));
  EifNameIndex index = index_eif_folder(folder.path());
  index["Escape"] = "../outside.eif";  // an index entry that is no plain file name
  write(folder.path().parent_path() / "outside.eif", eif_titled("Escape"));

  const ArtReader borrowed = art_file_reader_map_borrowed(folder.path(), index);
  const ArtReader owned = art_file_reader_map(folder.path(), index);
  index.clear();  // the owning reader keeps its own index
  EXPECT_EQ(owned("Horse (Half size)"), horse);
  EXPECT_FALSE(owned("horse (half size)").has_value());
  EXPECT_FALSE(owned("Horse").has_value());
  EXPECT_FALSE(owned("Escape").has_value());
  EXPECT_FALSE(borrowed("Horse (Half size)").has_value());  // the borrowed index was emptied

  fs::remove(folder.path() / "hrs2.eif");
  EXPECT_FALSE(owned("Horse (Half size)").has_value());
  fs::remove(folder.path().parent_path() / "outside.eif");
}

TEST(ArtReaders, AnswerAsTheInMemoryFolderOfTheTestKit) {
  // The test kit's in-memory readers stand in for these in the renderer's
  // tests; both must answer alike over the same files.
  const auto data = testkit::synthetic_data_folder();
  TempFolder folder;
  data.write_to(folder.path());
  const ArtReader files = art_file_reader_folder(folder.path());
  const ArtReader art = art_file_reader_map(folder.path(), index_eif_folder(folder.path()));
  const auto memory_files = data.file_reader();
  const auto memory_art = data.art_reader();
  for (const char* name : {"game.pal", "LANDOVR2.EIF", "land4.eif", "WALKANIM.EIF", "MISSING.EIF"}) {
    EXPECT_EQ(files(name), memory_files(name)) << name;
  }
  const std::string unit_art = std::string(*unit_type_name(17)) + " (Half size)";
  for (const std::string& name :
       {std::string("Activation Unit Flags (Half size)"), std::string("Hex Grid"),
        std::string("Arrows (Quarter size)"), unit_art, std::string("hex grid"), std::string("LAND.EIF")}) {
    EXPECT_EQ(art(name), memory_art(name)) << name;
  }
  EXPECT_TRUE(art("Hex Grid").has_value());
  EXPECT_TRUE(art(unit_art).has_value());
}

// The game folder is the same however the data folder is written: a link
// to it placed elsewhere gives the folder its ".." names, a data folder that
// is a link in the game folder gives the folder holding the link.
TEST(GameFolderOf, EveryFormOfTheDataFolderGivesTheGameFolder) {
  TempFolder temp;
  const fs::path game = temp.path() / "game";
  fs::create_directories(game / "DATA");
  write(game / "TALV.EXE", bytes_of("MZ"));
  const fs::path real = fs::canonical(game);
  for (const testkit::DataFolderForm& form : testkit::data_folder_forms(game, temp.path() / "elsewhere")) {
    const testkit::WorkingFolder working(form.working);
    EXPECT_EQ(game_folder_of(form.path), real) << form.name;
    EXPECT_EQ(find_game_executable(form.path), real / "TALV.EXE") << form.name;
  }
}

// A link `y`/DATA to the data folder `store`/DATA, which stands for a data
// folder kept elsewhere as much as for a link placed on a desktop or in a
// downloads folder beside setup programs. In `y` only the game's own fixed
// name counts (letter case aside); a ".exe" titled for the game counts in
// `store` alone, the folder `y/DATA/..` names, which is the game folder when
// `y` holds no such name. A path ending in "." names the same entry as the
// path without it.
TEST(GameFolderOf, BesideALinkOnlyTheFixedNameCounts) {
  testkit::GameFolderSpec spec;
  spec.game = GameKind::Vorsanth;
  spec.title = "The Vandrelle of Vorsanth";
  const auto vorsanth = testkit::game_folder_executable(spec);
  spec.game = GameKind::Talvorian;
  spec.title = "The Vandrelle of Talvorian";
  const auto talvorian = testkit::game_folder_executable(spec);
  spec.title = "Setup of The Vandrelle of Talvorian";
  const auto setup = testkit::game_folder_executable(spec);
  // The contents of each program by its name.
  const std::map<std::string, std::vector<std::uint8_t>> programs = {
      {"TALV.EXE", talvorian}, {"Talv.exe", bytes_of("MZ")}, {"Talv95.exe", talvorian},
      {"Setup.exe", setup},    {"VORSANTH.EXE", vorsanth},   {"Vors95.exe", vorsanth},
  };
  struct Case {
    const char* what;
    const char* in_y;      // the program in `y`; null: none
    const char* in_store;  // the program in `store`; null: none
    const char* game;      // "y" or "store"
    const char* exe;       // in the game folder; null: none
  };
  const Case cases[] = {
      {"the game's executable", "TALV.EXE", "TALV.EXE", "y", "TALV.EXE"},
      {"the fixed name, letter case aside", "Talv.exe", "TALV.EXE", "y", "Talv.exe"},
      {"the fixed name beside, a renamed one in store", "TALV.EXE", "Talv95.exe", "y", "TALV.EXE"},
      {"another name, titled for the game", "Talv95.exe", "TALV.EXE", "store", "TALV.EXE"},
      {"a setup program beside, a renamed one in store", "Setup.exe", "Talv95.exe", "store", "Talv95.exe"},
      {"a setup program beside, none in store", "Setup.exe", nullptr, "store", nullptr},
      {"a renamed one in store", nullptr, "Talv95.exe", "store", "Talv95.exe"},
      {"another game's executable", "VORSANTH.EXE", "TALV.EXE", "store", "TALV.EXE"},
      {"another name, titled for another game", "Vors95.exe", "TALV.EXE", "store", "TALV.EXE"},
      {"no executable beside", nullptr, "TALV.EXE", "store", "TALV.EXE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    const fs::path y = temp.path() / "y";
    const fs::path store = temp.path() / "store";
    fs::create_directories(y);
    fs::create_directories(store / "DATA");
    write(store / "DATA" / "GAME.PAL", testkit::PaletteBuilder{}.build());
    fs::create_directory_symlink(store / "DATA", y / "DATA");
    if (c.in_y) write(y / c.in_y, programs.at(c.in_y));
    if (c.in_store) write(store / c.in_store, programs.at(c.in_store));
    const fs::path game = temp.path() / c.game;
    const std::optional<fs::path> exe = c.exe ? std::optional(game / c.exe) : std::nullopt;
    struct Form {
      fs::path working, path;
    };
    const Form forms[] = {
        {temp.path(), fs::path("y") / "DATA"},
        {y, "DATA"},  // the folder holding the entry is the working folder
        {temp.path(), y / "DATA" / ""},
        {temp.path(), y / "DATA" / "."},
        {y, fs::path("DATA") / "." / ""},
    };
    for (const Form& form : forms) {
      const testkit::WorkingFolder working(form.working);
      EXPECT_EQ(game_folder_of(form.path), game) << form.path;
      EXPECT_EQ(find_game_executable(form.path), exe) << form.path;
    }
  }
}

// A link to a data folder placed beside large programs (a downloads folder):
// finding the game folder and its executable opens none of them, nor does
// reading the executable's resources, whatever form names the link.
TEST(GameFolderOf, ReadsNoProgramBesideALink) {
  constexpr std::uint64_t kProgram = std::uint64_t{32} << 20;  // under the executable limit: read if opened
  TempFolder temp;
  const fs::path game = temp.path() / "game";
  const fs::path downloads = temp.path() / "downloads";
  fs::create_directories(game / "DATA");
  fs::create_directories(downloads);
  write(game / "DATA" / "GAME.PAL", testkit::PaletteBuilder{}.build());
  testkit::GameFolderSpec spec;
  spec.title = "The Vandrelle of Talvorian";
  write(game / "TALV.EXE", testkit::game_folder_executable(spec));
  for (const char* name : {"Setup.exe", "patch.EXE", "Tools.exe"})
    testkit::write_sparse_file(downloads / name, kProgram);
  fs::create_directory_symlink(game / "DATA", downloads / "DATA");
  const fs::path real = fs::canonical(game);
  const testkit::WorkingFolder working(downloads);
  for (const fs::path& path : {fs::path("DATA"), downloads / "DATA" / "", fs::path("DATA") / "."}) {
    SCOPED_TRACE(path.string());
    const std::uint64_t before = testkit::bytes_read_so_far();
    EXPECT_EQ(game_folder_of(path), real);
    EXPECT_EQ(find_game_executable(path), real / "TALV.EXE");
    EXPECT_TRUE(load_game_exe_resources(path));
    EXPECT_LT(testkit::bytes_read_so_far() - before, kProgram / 8);
  }
}

TEST(GameFolderOf, NothingForARootAMissingFolderOrAFile) {
  TempFolder temp;
  fs::create_directories(temp.path() / "game" / "DATA");
  write(temp.path() / "game" / "TALV.EXE", bytes_of("MZ"));
  fs::create_directory_symlink(temp.path() / "gone", temp.path() / "DANGLING");
  const testkit::WorkingFolder working(temp.path());
  for (const fs::path& path :
       {fs::path(), fs::path("/"), fs::path("/.."), fs::path("DATA"), fs::path("game/MISSING"),
        fs::path("game/TALV.EXE"), fs::path("game/TALV.EXE/"), fs::path("DANGLING")}) {
    EXPECT_FALSE(game_folder_of(path)) << path;
    EXPECT_FALSE(find_game_executable(path)) << path;
  }
}

}  // namespace
}  // namespace tolvaran
