// The fingerprint of a battle's files: XXH3 of their bytes, the editor's
// save ids taken as zeros, and its text form.
#include "formats/battle_fingerprint.h"

#include <gtest/gtest.h>

#include <xxhash.h>

#include "testkit/map_builder.h"
#include "testkit/scenario_builder.h"

namespace tolvaran {
namespace {

std::array<std::uint8_t, 16> id_of(std::uint8_t first) {
  std::array<std::uint8_t, 16> id{};
  for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<std::uint8_t>(first + i);
  return id;
}

TEST(BattleFingerprint, IsTheXxh3OfTheBytes) {
  // XXH3's own value for no bytes: another hash (XXH64, a seed) differs.
  EXPECT_EQ(scenario_file_fingerprint({}), 0x2d06800538d394c2u);
  EXPECT_EQ(map_file_fingerprint({}), 0x2d06800538d394c2u);
  testkit::ScnBuilder scn;
  const testkit::ByteVec game_scenario = scn.build();
  EXPECT_EQ(scenario_file_fingerprint(game_scenario),
            XXH3_64bits(game_scenario.data(), game_scenario.size()));
  testkit::MapBuilder map;
  const testkit::ByteVec game_map = map.build();
  EXPECT_EQ(map_file_fingerprint(game_map), XXH3_64bits(game_map.data(), game_map.size()));
}

// The editor writes a new save id into both files at every save: those 16
// bytes are left out, every other byte counts.
TEST(BattleFingerprint, LeavesOutTheEditorsSaveIdsAndNothingElse) {
  testkit::EditorScnBuilder scn;
  scn.id = id_of(1);
  const testkit::ByteVec first = scn.build();
  scn.id = id_of(100);
  const testkit::ByteVec again = scn.build();
  ASSERT_NE(first, again);
  EXPECT_EQ(scenario_file_fingerprint(first), scenario_file_fingerprint(again));
  // The id hashed as zeros, the rest as it is.
  scn.id = {};
  const testkit::ByteVec zeroed = scn.build();
  EXPECT_EQ(scenario_file_fingerprint(first), XXH3_64bits(zeroed.data(), zeroed.size()));

  testkit::MapBuilder map;
  map.prefix_id = id_of(7);
  const testkit::ByteVec map_first = map.build();
  map.prefix_id = id_of(200);
  EXPECT_EQ(map_file_fingerprint(map_first), map_file_fingerprint(map.build()));
  map.prefix_id = std::array<std::uint8_t, 16>{};
  const testkit::ByteVec map_zeroed = map.build();
  EXPECT_EQ(map_file_fingerprint(map_first), XXH3_64bits(map_zeroed.data(), map_zeroed.size()));

  // Any other byte changed changes the fingerprint: each byte of the
  // scenario outside the id, and of the map outside its id.
  for (std::size_t at = 0; at < first.size(); ++at) {
    if (at >= 8 && at < 24) continue;
    testkit::ByteVec changed = first;
    changed[at] ^= 0x01;
    EXPECT_NE(scenario_file_fingerprint(changed), scenario_file_fingerprint(first)) << "scenario byte " << at;
  }
  for (std::size_t at = 0; at < map_first.size(); ++at) {
    if (at >= 4 && at < 20) continue;
    testkit::ByteVec changed = map_first;
    changed[at] ^= 0x01;
    EXPECT_NE(map_file_fingerprint(changed), map_file_fingerprint(map_first)) << "map byte " << at;
  }
  // The games' own files have no id: their first bytes count.
  testkit::ScnBuilder game;
  testkit::ByteVec game_scn = game.build();
  const std::uint64_t before = scenario_file_fingerprint(game_scn);
  game_scn[10] ^= 0x01;
  EXPECT_NE(scenario_file_fingerprint(game_scn), before);
}

// A real map's terrain grid and a scenario's last units lie far beyond the
// first pages of the file: every byte counts, the middle and the last too.
TEST(BattleFingerprint, TheWholeFileCounts) {
  testkit::MapBuilder bare;
  bare.size(200, 200);
  testkit::MapBuilder prefixed = bare;
  prefixed.prefix_id = id_of(3);
  testkit::ScnBuilder game;
  testkit::EditorScnBuilder editor;
  for (std::uint16_t i = 0; i < 1000; ++i) {
    game.unit(testkit::ScnUnitRecord{.hex = static_cast<std::uint16_t>(1000 + i)});
    editor.units.push_back(testkit::EditorUnitRecord{.hex = static_cast<std::uint16_t>(1000 + i)});
  }
  struct Case {
    const char* file;
    testkit::ByteVec bytes;
    std::uint64_t (*fingerprint)(Bytes);
  };
  const Case cases[] = {
      {"a bare 200 x 200 map", bare.build(), map_file_fingerprint},
      {"a 200 x 200 map with the editor's prefix", prefixed.build(), map_file_fingerprint},
      {"a scenario of 1000 units", game.build(), scenario_file_fingerprint},
      {"an editor scenario of 1000 units", editor.build(), scenario_file_fingerprint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_GT(c.bytes.size(), 16'384u);
    const std::uint64_t whole = c.fingerprint(c.bytes);
    for (const std::size_t at : {c.bytes.size() / 2, c.bytes.size() - 1}) {
      testkit::ByteVec changed = c.bytes;
      changed[at] ^= 0x01;
      EXPECT_NE(c.fingerprint(changed), whole) << "byte " << at;
    }
  }
}

// Files too short to hold an id, or cut inside it, are hashed whole.
TEST(BattleFingerprint, ShortFilesAreHashedWhole) {
  testkit::EditorScnBuilder scn;
  const testkit::ByteVec whole = scn.build();
  for (const std::size_t size : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{23}}) {
    const testkit::ByteVec cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(scenario_file_fingerprint(cut), XXH3_64bits(cut.data(), cut.size())) << size;
  }
  const testkit::ByteVec just_the_id(whole.begin(), whole.begin() + 24);
  testkit::ByteVec zeroed = just_the_id;
  std::fill(zeroed.begin() + 8, zeroed.end(), 0);
  EXPECT_EQ(scenario_file_fingerprint(just_the_id), XXH3_64bits(zeroed.data(), zeroed.size()));
  const testkit::ByteVec prefix_only(20, 0);
  EXPECT_EQ(map_file_fingerprint(prefix_only), XXH3_64bits(prefix_only.data(), prefix_only.size()));
}

TEST(BattleFingerprint, Text) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> value;
  };
  const Case cases[] = {
      {"0123456789abcdef", 0x0123456789abcdefu},
      {"FFFFFFFFFFFFFFFF", 0xffffffffffffffffu},
      {"0000000000000000", 0u},
      {"0123456789abcde", std::nullopt},
      {"0123456789abcdef0", std::nullopt},
      {"0123456789abcdeg", std::nullopt},
      {"+123456789abcdef", std::nullopt},
      {" 123456789abcdef", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(fingerprint_parse(c.text), c.value) << c.text;
  EXPECT_EQ(fingerprint_text(0xabcu), "0000000000000abc");
  EXPECT_EQ(fingerprint_parse(fingerprint_text(0x8000000000000001u)), 0x8000000000000001u);
}

}  // namespace
}  // namespace tolvaran
