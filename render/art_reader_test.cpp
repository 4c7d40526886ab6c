/*
 * Checks load_art_eif and art_error_display with an in-memory reader. A well-formed library
 * parses, an unknown name gives "not found", and truncated bytes give an Eif error whose text ends
 * with the format error's own text.
 */
#include "render/art_reader.h"

#include <gtest/gtest.h>

#include "testkit/eif_builder.h"

namespace tolvaran {
namespace {

TEST(LoadArtEif, ParsesOrSaysWhichFileFailed) {
  testkit::EifBuilder good;
  good.group("Blocks").solid_cel("c", 2, 2, 9);
  const auto good_bytes = good.build();
  auto bad_bytes = good_bytes;
  bad_bytes.resize(140);  // ends inside the first group
  // Answers only the two names it holds; any other name reads as missing.
  const ArtReader reader = [&](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
    if (name == "LANDBACK.EIF") return good_bytes;
    if (name == "LAND2.EIF") return bad_bytes;
    return std::nullopt;
  };

  auto loaded = load_art_eif(reader, "LANDBACK.EIF");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->groups.at(0).name, "Blocks");

  auto missing = load_art_eif(reader, "LANDOVR2.EIF");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(art_error_display(missing.error()), "LANDOVR2.EIF not found");

  auto broken = load_art_eif(reader, "LAND2.EIF");
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error().kind, ArtError::Kind::Eif);
  EXPECT_EQ(art_error_display(broken.error()), "LAND2.EIF: " + broken.error().format_error.text());

  EXPECT_EQ(art_error_display(ArtError::missing_terrain_strips("LAND4.EIF")),
            "LAND4.EIF: missing terrain strips");
  EXPECT_FALSE(load_art_eif(ArtReader{}, "LAND.EIF").has_value());  // no reader reads nothing
}

}  // namespace
}  // namespace tolvaran
