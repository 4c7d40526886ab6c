/*
 * Tests path derivation from fake environments, parsing of both files, file round trips in a
 * temporary folder and the dialog mapping. env_of turns a map into an EnvLookup, and the TempDir
 * fixture gives each test a fresh folder as dir_.
 */
#include "app/settings.h"

#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "testkit/data_folder_builder.h"
#include "formats/file_read.h"

namespace tolvaran {
namespace {

// The lambda captures its own copy of the map, so the lookup outlives the argument. Unset names
// give nullopt.
EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

class TempDir : public ::testing::Test {
 protected:
  testkit::TempFolder temp_;
  // This initialiser reads temp_, which is constructed first only because it is declared first.
  std::filesystem::path dir_ = temp_.path();
};

// Each row gives the environment and then the expected saves folder, user data folder and
// preferences path.
TEST(UserFolders, FromTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    std::filesystem::path saves, user, prefs;
  } cases[] = {
      {{{"YELT_SAVES", "/x/mine"}, {"HOME", "/h"}}, "/x/mine", "/x", "/x/preferences.txt"},
      {{{"APPDATA", "/a"}, {"HOME", "/h"}}, "/a/tolvaran/saves", "/a/tolvaran", "/a/tolvaran/preferences.txt"},
      {{{"HOME", "/h"}}, "/h/tolvaran/saves", "/h/tolvaran", "/h/tolvaran/preferences.txt"},
      {{}, "tolvaran/saves", "tolvaran", "tolvaran/preferences.txt"},
      // A saves folder without a parent.
      {{{"YELT_SAVES", "saves"}}, "saves", "tolvaran", "preferences.txt"},
      // A trailing separator names the same folder: its parent holds the files.
      {{{"YELT_SAVES", "/x/mine/"}}, "/x/mine/", "/x", "/x/preferences.txt"},
      {{{"YELT_SAVES", "/x/mine//"}}, "/x/mine//", "/x", "/x/preferences.txt"},
      {{{"YELT_SAVES", "saves/"}}, "saves/", "tolvaran", "preferences.txt"},
      {{{"YELT_SAVES", "/"}}, "/", "tolvaran", "preferences.txt"},
  };
  // Streaming c.saves after each check names the failing row.
  for (const auto& c : cases) {
    auto env = env_of(c.env);
    EXPECT_EQ(saves_dir(env), c.saves);
    EXPECT_EQ(user_data_dir(env), c.user) << c.saves;
    EXPECT_EQ(preferences_path(env), c.prefs) << c.saves;
  }
}

// The rows cover the theme alias, the first recognised game winning, the case-sensitive key, only
// the first options line counting, CRLF endings and an unknown option word being dropped.
TEST(Settings, ParseGameAndOptions) {
  struct Case {
    const char* text;
    GameKind game;
    const char* options;
  } cases[] = {
      {"theme VorSanth \ngame talvorian\n", GameKind::Vorsanth, ""},
      {"game nothing\ngame ilvret\n", GameKind::Ilvret, ""},
      {"Game ilvret\n", GameKind::None, ""},
      {"options pursuit roads\noptions backward\n", GameKind::None, "pursuit roads"},
      {"game talvorian\r\noptions roads bogus\r\n", GameKind::Talvorian, "roads"},
      {"", GameKind::None, ""},
  };
  for (const auto& c : cases) {
    AppSettings s = settings_parse(c.text);
    EXPECT_EQ(s.game, c.game) << c.text;
    EXPECT_EQ(rule_options_to_text(s.options), c.options) << c.text;
  }
}

TEST_F(TempDir, SettingsWrittenAndReadBack) {
  // dir_/user/saves is never created; the settings file goes one level up, into dir_/user.
  auto env = env_of({{"YELT_SAVES", (dir_ / "user" / "saves").string()}});
  EXPECT_EQ(settings_load(env), AppSettings{});  // no file yet

  AppSettings none;
  ASSERT_TRUE(settings_save(none, env));
  // Default settings write only the options line.
  EXPECT_EQ(read_text_file(dir_ / "user" / "settings.txt", kSettingsLimit), "options \n");

  AppSettings chosen;
  chosen.game = GameKind::Vorsanth;
  chosen.options.pursuit = chosen.options.roads = true;
  ASSERT_TRUE(settings_save(chosen, env));
  EXPECT_EQ(read_text_file(dir_ / "user" / "settings.txt", kSettingsLimit),
            "game vorsanth\noptions pursuit roads\n");
  EXPECT_EQ(settings_load(env), chosen);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "user"), {}), 1);
}

TEST_F(TempDir, SettingsWriteFailureIsReported) {
  // The user folder is a file: nothing can be created in it.
  std::ofstream(dir_ / "user") << "x";
  auto env = env_of({{"YELT_SAVES", (dir_ / "user" / "saves").string()}});
  ::testing::internal::CaptureStderr();
  // create_directories fails because one component of the path is a regular file.
  EXPECT_FALSE(settings_save(AppSettings{}, env));
  const std::string err = ::testing::internal::GetCapturedStderr();
  // rfind with position 0 equal to 0 checks that the output starts with the prefix.
  EXPECT_EQ(err.rfind("settings: ", 0), 0u) << err;
  // A single newline means the failure was printed exactly once.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

// 70000 overflows 16 bits and keeps the default. "sounds\n" has no space, so it keeps 1, while
// "sounds \n" has an empty value and gives 0.
TEST(Preferences, Parse) {
  struct Case {
    const char* text;
    std::uint16_t volume;
    std::uint8_t sounds;
  } cases[] = {
      {"volume 12000\n", 10000, 1},
      {"volume -5\n", 5000, 1},
      {"volume 70000\n", 5000, 1},
      {"volume +300\n", 300, 1},
      {"volume +\n", 5000, 1},
      {"volume 3x\n", 5000, 1},
      {"volume 1e3\n", 5000, 1},
      {"volume  42 \n", 42, 1},
      {"volume 1\nvolume 2\n", 2, 1},
      {"sounds 0\n", 5000, 0},
      {"sounds yes\n", 5000, 0},
      {"sounds \n", 5000, 0},
      {"sounds\n", 5000, 1},
      {"sounds 1\r\nvolume 7\r\n", 7, 1},
      {"unknown 0\n", 5000, 1},
  };
  for (const auto& c : cases) {
    Preferences p = preferences_parse(c.text);
    EXPECT_EQ(p.volume, c.volume) << c.text;
    EXPECT_EQ(p.sounds, c.sounds) << c.text;
  }
}

TEST_F(TempDir, PreferencesFileRoundTrip) {
  const auto path = dir_ / "sub" / "preferences.txt";
  // Loading a file that does not exist gives the defaults.
  EXPECT_EQ(preferences_load(path), Preferences{});
  ASSERT_TRUE(preferences_save(Preferences{}, path));
  // The expected lines follow the preferences table's order.
  EXPECT_EQ(read_text_file(path, kSettingsLimit),
            "movement_animation 1\ncombat_animation 1\nsounds 1\nambient_sounds 1\nmusic 1\n"
            "finish_leader_dialog 1\noverall_combat_results 1\nintro_video 1\nauto_save 1\nquiet_missiles 0\n"
            "volume 5000\nmusic_volume 5000\ntriarii 1\nconfirm_group 1\nsparse_trees 0\n");
  Preferences changed;
  changed.volume = 0;
  changed.music_volume = 10000;
  changed.quiet_missiles = 1;
  changed.sparse_trees = 1;
  changed.music = 0;
  ASSERT_TRUE(preferences_save(changed, path));
  EXPECT_EQ(preferences_load(path), changed);
  // The target path lies beneath a regular file, so creating its folder fails.
  EXPECT_FALSE(preferences_save(changed, dir_ / "sub" / "preferences.txt" / "x"));
}

TEST(PreferencesDialog, ShowsAndReadsBack) {
  Preferences p;
  p.quiet_missiles = 1;
  p.music = 0;
  p.sparse_trees = 1;
  p.volume = 1234;
  OpenDialog d = open_preferences_dialog(p, GameKind::Talvorian);
  EXPECT_EQ(d.resource, "PREFERENCES");
  // music being 0 leaves 103 out, the other ids follow the box table's order, and 255 comes last
  // for sparse trees.
  EXPECT_EQ(d.ticked, (std::vector<std::uint16_t>{101, 102, 104, 15, 17, 20, 18, 19, 21, 22, 255}));
  // Talvorian uses rows 72 and 115, and music_volume keeps its default of 5000.
  EXPECT_EQ(d.sliders, (std::vector<DialogSlider>{{13, 72, 1234}, {13, 115, 5000}}));
  EXPECT_EQ(open_preferences_dialog(p, GameKind::Ilvret).sliders[1].y, 117);
  EXPECT_EQ(open_preferences_dialog(Preferences{}, GameKind::None).ticked.back(), 254);

  // Confirmed unchanged: the same preferences, quiet_missiles included.
  EXPECT_EQ(preferences_from_dialog(p, d), p);

  // With only 103 and 254 ticked, every other box is cleared and sparse trees turn off.
  d.ticked = {103, 254};
  d.sliders = {{13, 72, 1}};  // a template with one slider keeps both volumes
  Preferences back = preferences_from_dialog(p, d);
  EXPECT_EQ(back.music, 1);
  EXPECT_EQ(back.sounds, 0);
  EXPECT_EQ(back.sparse_trees, 0);
  EXPECT_EQ(back.volume, 1234);
  EXPECT_EQ(back.quiet_missiles, 1);

  for (std::uint16_t id : {15, 17, 18, 19, 20, 21, 22, 101, 102, 103, 104}) EXPECT_TRUE(preferences_is_toggle(id));
  // Neither sparse-tree id is a toggle, nor is 16, an id not in the box table.
  for (std::uint16_t id : {1, 2, 9, 16, 254, 255}) EXPECT_FALSE(preferences_is_toggle(id));
}

}  // namespace
}  // namespace tolvaran
