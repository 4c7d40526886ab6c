/*
 * Checks menu_read and pe_menu against MenuBuilder output. The cases cover nested drop-downs, a
 * header size that moves the first item, truncation at every length, the depth limit, and lookup
 * by type and exact name.
 */
#include "formats/menu_resource.h"

#include <gtest/gtest.h>

#include "testkit/exe_resource_builders.h"

namespace tolvaran {
namespace {

using testkit::ByteVec;
using testkit::MenuBuilder;
using testkit::MenuEntry;

MenuBuilder child_menu() {
  MenuBuilder b;
  // The fourth field of each entry carries extra flag bits, 0x800 and 0x8. The expected items show
  // these bits are not kept.
  b.items = {
      {u"&Game", 0, {{u"&New", 101, {}, 0}, {u"", 0, {}, 0x800}, {u"E&xit", 102, {}, 0}}, 0},
      {u"&Options",
       0,
       {{u"&Sound", 201, {}, 0x8}, {u"&Speed", 0, {{u"Fast", 211, {}, 0}, {u"Slow", 212, {}, 0}}, 0}},
       0},
      {u"&Help", 301, {}, 0},
  };
  return b;
}

TEST(Menu, ReadsNestedLevels) {
  auto menu = menu_read(child_menu().build());
  ASSERT_TRUE(menu);
  // A MenuItem is written as text, children, id, and a drop-down's id is 0.
  std::vector<MenuItem> expected = {
      {"&Game", {{"&New", {}, 101}, {"", {}, 0}, {"E&xit", {}, 102}}, 0},
      {"&Options", {{"&Sound", {}, 201}, {"&Speed", {{"Fast", {}, 211}, {"Slow", {}, 212}}, 0}}, 0},
      {"&Help", {}, 301},
  };
  EXPECT_EQ(*menu, expected);

  // The header size moves the first item.
  MenuBuilder skipped = child_menu();
  skipped.header_size = 6;
  EXPECT_EQ(menu_read(skipped.build()), expected);
}

TEST(Menu, MissingEndOrTruncationGivesNoMenu) {
  MenuBuilder open = child_menu();
  open.end_top_level = false;
  EXPECT_FALSE(menu_read(open.build()));

  ByteVec full = child_menu().build();
  // Every shorter prefix of a valid menu must fail, including the empty one.
  for (std::size_t n = 0; n < full.size(); ++n) {
    EXPECT_FALSE(menu_read(ByteVec(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
  }
}

TEST(Menu, NestingIsBounded) {
  auto nested = [](int levels) {
    MenuEntry item{u"leaf", 7, {}, 0};
    // Wraps the leaf in levels - 1 drop-downs, so the menu has exactly `levels` levels.
    for (int i = 1; i < levels; ++i) item = MenuEntry{u"sub", 0, {item}, 0};
    MenuBuilder b;
    b.items = {item};
    return b.build();
  };
  auto deepest = menu_read(nested(kMaxMenuDepth));
  ASSERT_TRUE(deepest);
  const MenuItem* item = &(*deepest)[0];
  int levels = 1;
  for (; !item->children.empty(); item = &item->children[0]) ++levels;
  EXPECT_EQ(levels, kMaxMenuDepth);
  EXPECT_EQ(item->id, 7);
  // One level more than kMaxMenuDepth is refused, even though its bytes are whole.
  EXPECT_FALSE(menu_read(nested(kMaxMenuDepth + 1)));
}

TEST(Menu, FoundByExactName) {
  ExeResources res = {
      {ByteVec{}, ResourceName::id(5), ResourceName::named("CHILDMENU")},  // a dialog
      {child_menu().build(), ResourceName::id(4), ResourceName::named("CHILDMENU")},
  };
  auto menu = pe_menu(res, "CHILDMENU");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->size(), 3u);
  // Names are compared with their case, so the lower-case name finds nothing.
  EXPECT_FALSE(pe_menu(res, "childmenu"));
  EXPECT_FALSE(pe_menu(res, "OTHER"));
  // Three bytes is too short for menu_read, so the name still matches but no menu comes back.
  res[1].data = {0, 0, 0};  // not more than 3 bytes
  EXPECT_FALSE(pe_menu(res, "CHILDMENU"));
}

}  // namespace
}  // namespace tolvaran
