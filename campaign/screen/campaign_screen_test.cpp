/*
 * Checks that campaign_screen_load picks each game's layout and art from a synthetic game folder,
 * and that a missing or partial file empties only its own parts. It also checks that
 * campaign_names_at_address walks zero-terminated names in an executable's data. Each case writes
 * its folder with the testkit builders, often overwriting one file afterwards, then loads and
 * compares fields of the resulting CampaignScreen.
 */
#include "campaign/screen/campaign_screen.h"

#include <gtest/gtest.h>

#include "testkit/campaign_art_builder.h"
#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "testkit/palette_builder.h"

namespace tolvaran {
namespace {

namespace cc = testkit::campaign_colour;

// An absent image reads as 0, so a missing picture fails its colour check instead of dereferencing
// an empty optional.
std::uint8_t first_pixel(const std::optional<Canvas>& image) { return image ? image->pixels.at(0) : 0; }

// Table-driven: one row per game, each loaded from its own temporary folder and compared field by
// field.
TEST(CampaignScreenLoad, EachGameLoadsItsOwnLayout) {
  // The flags say which optional art the game has: shading fills area_shadows, icons the four-cel
  // troop icons, labels both the ten battle labels and the ten numerals, insets the result insets
  // and enemy_flags both enemy flags.
  struct Case {
    GameKind game;
    std::size_t provinces;
    CampaignPoint view_origin;
    std::int32_t map_top;
    std::uint64_t block;
    bool shading, icons, labels, insets, enemy_flags;
  };
  const Case cases[] = {
      {GameKind::Talvorian, 8, {35, 17}, 0, 5, true, true, true, false, false},
      {GameKind::Vorsanth, 10, {35, 8}, 11, 2, true, true, false, true, false},
      {GameKind::Ilvret, 13, {35, 15}, 0, 2, false, false, false, true, true},
  };
  // A fresh TempFolder per row keeps one game's files out of the next game's load.
  for (const Case& c : cases) {
    testkit::TempFolder root;
    const auto data = testkit::write_game_folder(root.path(), testkit::GameFolderSpec{c.game});
    const CampaignScreen screen = campaign_screen_load(data);
    // Tags any failure below with the game's number, since the loop body is shared by all rows.
    SCOPED_TRACE(static_cast<int>(c.game));
    EXPECT_EQ(screen.game, static_cast<std::uint8_t>(c.game));
    EXPECT_EQ(screen.area_origins.size(), c.provinces);
    EXPECT_EQ(screen.flag_points.size(), c.provinces);
    EXPECT_EQ(screen.view_origin, c.view_origin);
    EXPECT_EQ(screen.map_top, c.map_top);
    EXPECT_EQ(screen.dissolve_block, c.block);
    EXPECT_EQ(screen.province_names, testkit::campaign_province_names(c.game));
    EXPECT_EQ(first_pixel(screen.dialog_background), cc::kDialog);
    EXPECT_EQ(first_pixel(screen.map), cc::kMap);
    EXPECT_EQ(first_pixel(screen.army_flag), cc::kFlag);
    EXPECT_EQ(first_pixel(screen.victory_picture), cc::kVictory);
    EXPECT_EQ(first_pixel(screen.defeat_picture), cc::kDefeat);
    EXPECT_EQ(screen.area_blackouts.size(), c.provinces);
    // Only games with shading get shadows, one per province; the others leave the vector empty
    // rather than filled with blank images.
    EXPECT_EQ(screen.area_shadows.size(), c.shading ? c.provinces : 0);
    if (c.shading) {
      EXPECT_EQ(screen.area_shadows[0].pixels[0], 255);
    }
    EXPECT_EQ(screen.infantry_icons.size(), c.icons ? 4u : 0u);
    EXPECT_EQ(screen.cavalry_icons.size(), c.icons ? 4u : 0u);
    EXPECT_EQ(screen.battle_labels.size(), c.labels ? 10u : 0u);
    EXPECT_EQ(screen.numerals.size(), c.labels ? 10u : 0u);
    EXPECT_EQ(screen.battle_labels_shown, c.labels);
    EXPECT_EQ(screen.victory_inset.has_value(), c.insets);
    EXPECT_EQ(screen.enemy_flag.has_value(), c.enemy_flags);
    EXPECT_EQ(screen.last_enemy_flag.has_value(), c.enemy_flags);
    EXPECT_EQ(screen.push_button.size(), 2u);
    // ASSERT, not EXPECT, so the dialog->items check below never runs on an absent dialog.
    ASSERT_TRUE(screen.dialog.has_value());
    EXPECT_EQ(screen.dialog->items.size(), 4u);
    EXPECT_TRUE(screen.resources.has_value());
    // The synthetic palette's first remap table halves an index.
    EXPECT_EQ(screen.shadow_table[42], 21);
    EXPECT_FALSE(screen.button_font.glyphs.empty());
    EXPECT_FALSE(screen.report_font.glyphs.empty());
  }
}

// Each block builds its own folder, breaks one piece, and checks that only the parts fed by that
// piece come out empty or default.
TEST(CampaignScreenLoad, MissingPiecesLeaveTheirPartsEmpty) {
  {
    // A folder of no known game (no palette) loads the first game's layout
    // and files; its shading leaves everything as it is.
    testkit::TempFolder root;
    testkit::GameFolderSpec spec;
    spec.palette = false;
    const CampaignScreen screen = campaign_screen_load(testkit::write_game_folder(root.path(), spec));
    EXPECT_EQ(screen.game, 0);
    EXPECT_EQ(screen.area_origins.size(), 8u);
    EXPECT_EQ(screen.province_names.size(), 8u);
    // With no palette the shadow table is the identity, so index 42 stays 42 instead of being
    // halved.
    EXPECT_EQ(screen.shadow_table[42], 42);
  }
  {
    // Third game: a "Flags" group of one cel shows the player's flag only.
    testkit::TempFolder root;
    const auto data = testkit::write_game_folder(root.path(), testkit::GameFolderSpec{GameKind::Ilvret});
    testkit::DataFolderBuilder art;
    // The rewritten CAMPAIGN.EIF has a "Flags" group of a single cel, so there is nothing for the
    // two enemy flags.
    art.file("CAMPAIGN.EIF", testkit::campaign_eif({GameKind::Ilvret, 1}));
    art.write_to(data);
    const CampaignScreen screen = campaign_screen_load(data);
    EXPECT_TRUE(screen.army_flag.has_value());
    EXPECT_FALSE(screen.enemy_flag.has_value());
    EXPECT_FALSE(screen.last_enemy_flag.has_value());
  }
  {
    // Third game without CAMPAIGN.EIF: no map, flags or shading; the names
    // still come from the executable.
    testkit::TempFolder root;
    const auto data = testkit::write_game_folder(root.path(), testkit::GameFolderSpec{GameKind::Ilvret});
    // The file is removed after the folder is written, so everything else in the folder stays as
    // the other tests have it.
    std::filesystem::remove(data / "CAMPAIGN.EIF");
    const CampaignScreen screen = campaign_screen_load(data);
    EXPECT_FALSE(screen.map || screen.army_flag || screen.enemy_flag || screen.dialog_background);
    EXPECT_TRUE(screen.area_shadows.empty() && screen.area_blackouts.empty());
    EXPECT_EQ(screen.province_names, testkit::campaign_province_names(GameKind::Ilvret));
  }
  for (const GameKind game : {GameKind::Vorsanth, GameKind::Ilvret}) {
    // A later game without its executable: empty names, no dialog, no texts.
    testkit::TempFolder root;
    testkit::GameFolderSpec spec{game};
    spec.executable = false;
    const CampaignScreen screen = campaign_screen_load(testkit::write_game_folder(root.path(), spec));
    // The name list still has one entry per province (10 and 13, as in the layout table) but each
    // is empty, since the names come only from the executable.
    EXPECT_EQ(screen.province_names, std::vector<std::string>(game == GameKind::Vorsanth ? 10 : 13, ""));
    EXPECT_FALSE(screen.dialog.has_value());
    EXPECT_FALSE(screen.resources.has_value());
  }
  {
    // A palette without remap tables shades nothing.
    testkit::TempFolder root;
    const auto data = testkit::write_game_folder(root.path(), testkit::GameFolderSpec{GameKind::Vorsanth});
    testkit::DataFolderBuilder art;
    // Overwrites the folder's palette with a default-built one, which per the block's comment has
    // no remap tables.
    art.file("VORSANTH.PAL", testkit::PaletteBuilder{}.build());
    art.write_to(data);
    const CampaignScreen screen = campaign_screen_load(data);
    // All 256 entries are checked, not only 42, so any entry that shades counts as a failure.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(screen.shadow_table[static_cast<std::size_t>(i)], i);
  }
  {
    // First game without "Area Names": no province names.
    testkit::TempFolder root;
    const auto data = testkit::write_game_folder(root.path());
    testkit::DataFolderBuilder art;
    testkit::CampaignArtSpec spec;
    spec.area_names = false;
    art.file("CAMPAIGN.EIF", testkit::campaign_eif(spec));
    art.write_to(data);
    const CampaignScreen screen = campaign_screen_load(data);
    EXPECT_TRUE(screen.province_names.empty());
    EXPECT_TRUE(screen.area_names.empty());
  }
}

TEST(CampaignScreenLoad, NamesFollowOneAnotherInTheExecutable) {
  testkit::PeBuilder pe;
  pe.image_base = 0x600000;
  pe.text_at(0x655500, "One");
  pe.text_at(0x655504, "Tw\xE9");  // an 8-bit letter takes one byte
  pe.text_at(0x655508, "Three");
  const std::vector<std::uint8_t> exe = pe.build();
  // "One" plus its terminator takes four bytes, so the next name starts at 0x655504, and "Tw\xE9"
  // likewise ends before 0x655508; the one-byte letter comes back as two bytes.
  EXPECT_EQ(campaign_names_at_address(exe, 0x655500, 3), (std::vector<std::string>{"One", "Tw\xC3\xA9", "Three"}));
  // Before any section: each unreadable name is empty, one byte further on.
  EXPECT_EQ(campaign_names_at_address(exe, 0x100, 2), (std::vector<std::string>{"", ""}));
  // An empty executable reads no names, yet still gives the requested count of empty strings.
  EXPECT_EQ(campaign_names_at_address({}, 0x655500, 2), (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace tolvaran
