/*
 * Tests the dialog parser on templates made by the test kit's DialogBuilder. It covers a full
 * template with font fields and four controls mixing ordinal and named classes and titles, and raw
 * name-or-ordinal fields decoded byte by byte. It also covers rejection of every truncated prefix
 * and lookup of a dialog among executable resources.
 */
#include "formats/dialog_template.h"

#include <gtest/gtest.h>

#include "testkit/exe_resource_builders.h"

namespace tolvaran {
namespace {

using testkit::ByteVec;
using testkit::DialogBuilder;
using testkit::DialogItemFields;

// A font-style dialog with four controls: an ordinal class with a text title, a named class with
// an ordinal title and 3 bytes of creation data, an empty title with id 0xFFFF, and a non-ASCII
// title with 2 bytes of creation data.
DialogBuilder load_save_dialog() {
  DialogBuilder b;
  b.style = 0x40;  // with font
  b.cx = 300, b.cy = 180;
  b.class_name = u"GameDlg";
  b.title = u"Load a battle";
  b.items.push_back(DialogItemFields{0x50010000, 10, 20, 50, 14, 1, std::uint16_t{0x80}, u"&OK", {}});
  b.items.push_back(
      DialogItemFields{0x50000000, -4, 40, 120, 80, 1001, u"Button", std::uint16_t{3}, {9, 9, 9}});
  b.items.push_back(DialogItemFields{0x50000002, 130, 40, 30, 12, 0xFFFF, std::uint16_t{0x82}, u"", {}});
  b.items.push_back(
      DialogItemFields{0x50800000, 0, 150, 200, 12, 1002, std::uint16_t{0x81}, u"caf\u00E9", {1, 2}});
  return b;
}

TEST(DialogTemplate, ReadsHeaderAndItems) {
  auto dlg = dialog_template_read(load_save_dialog().build());
  ASSERT_TRUE(dlg);
  DialogTemplate expected;
  expected.title = "Load a battle";
  expected.class_name = "GameDlg";
  expected.cx = 300, expected.cy = 180;
  // Creation data is skipped rather than kept, so the expected items carry none; the ordinal title
  // 3 reads back as "#3".
  expected.items = {
      {0x50010000, 10, 20, 50, 14, 1, ResourceName::id(0x80), "&OK"},
      {0x50000000, -4, 40, 120, 80, 1001, ResourceName::named("Button"), "#3"},
      {0x50000002, 130, 40, 30, 12, 0xFFFF, ResourceName::id(0x82), ""},
      {0x50800000, 0, 150, 200, 12, 1002, ResourceName::id(0x81), "caf\u00E9"},
  };
  EXPECT_EQ(*dlg, expected);
}

TEST(DialogTemplate, OrdinalsBecomeNumberedTexts) {
  DialogBuilder b;
  b.title = std::uint16_t{3};
  // 0x8002 is 32770 in decimal, hence "#32770"; the menu ordinal is read but not kept.
  b.class_name = std::uint16_t{0x8002};
  b.menu = std::uint16_t{7};
  auto dlg = dialog_template_read(b.build());
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->title, "#3");
  EXPECT_EQ(dlg->class_name, "#32770");
  EXPECT_TRUE(dlg->items.empty());

  EXPECT_EQ(pe_sz_or_ord_to_string(ResourceName::id(0)), "#0");
  // Three fields back to back: an ordinal at 0 (FF FF 05 00), the text "A" at 4 (41 00 00 00) and
  // an empty field at 8 (00 00).
  ByteVec field = {0xFF, 0xFF, 0x05, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00};
  auto ord = pe_sz_or_ord_read(field, 0);
  ASSERT_TRUE(ord);
  EXPECT_EQ(ord->value, ResourceName::id(5));
  EXPECT_EQ(ord->next, 4u);
  auto text = pe_sz_or_ord_read(field, 4);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->value, ResourceName::named("A"));
  EXPECT_EQ(text->next, 8u);
  auto empty = pe_sz_or_ord_read(field, 8);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->value, ResourceName::named(""));
  EXPECT_EQ(empty->next, 10u);
  // Offset 9 has one byte left, too few for a u16.
  EXPECT_FALSE(pe_sz_or_ord_read(field, 9));  // half a unit
  // At offset 2 the first unit is 5, neither 0 nor 0xFFFF, so text is read up to the terminator at
  // 6.
  EXPECT_EQ(pe_sz_or_ord_read(field, 2)->value, ResourceName::named("\x05"
                                                                    "A"));  // not an ordinal
  // 0xFFFF followed by only one byte of ordinal fails.
  EXPECT_FALSE(pe_sz_or_ord_read(ByteVec{0xFF, 0xFF, 1}, 0));
  EXPECT_FALSE(pe_sz_or_ord_read(ByteVec{0x41, 0x00, 0x42, 0x00}, 0));  // no terminator
}

TEST(DialogTemplate, AnyTruncationGivesNoTemplate) {
  // Cutting the data anywhere, even inside the last item's creation data,
  // gives no template rather than a template with fewer items.
  ByteVec full = load_save_dialog().build();
  // n covers every prefix length from 0 up to one short of the whole data.
  for (std::size_t n = 0; n < full.size(); ++n) {
    EXPECT_FALSE(dialog_template_read(ByteVec(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n))))
        << n;
  }
  // An item count above the items present runs past the data too.
  DialogBuilder more = load_save_dialog();
  // Only four items are written, so the fifth item header reads past the end.
  more.item_count = 5;
  EXPECT_FALSE(dialog_template_read(more.build()));
}

TEST(DialogTemplate, FontFieldsOnlyWithTheFontStyle) {
  DialogBuilder b = load_save_dialog();
  b.style = 0;  // no font fields written or read
  auto dlg = dialog_template_read(b.build());
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->items.size(), 4u);
  // The last item still parses with its id, so the item offsets follow the title directly when no
  // font fields are present.
  EXPECT_EQ(dlg->items[3].id, 1002);
}

TEST(DialogTemplate, FoundByExactName) {
  ByteVec data = load_save_dialog().build();
  // The list holds a menu with the wanted name, a dialog with an Id name, the wanted dialog, and a
  // later empty dialog with the same name.
  ExeResources res = {
      {ByteVec{1, 2, 3}, ResourceName::id(4), ResourceName::named("LOADSAVEDLG")},  // a menu
      {ByteVec{}, ResourceName::id(5), ResourceName::id(100)},
      {data, ResourceName::id(5), ResourceName::named("LOADSAVEDLG")},
      {ByteVec{}, ResourceName::id(5), ResourceName::named("LOADSAVEDLG")},
  };
  // The first matching dialog is parsed, so the later empty one is never reached.
  auto dlg = pe_dialog_template(res, "LOADSAVEDLG");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->title, "Load a battle");
  // Lookup is case-sensitive and never matches an Id name by its number as text.
  EXPECT_FALSE(pe_dialog_template(res, "loadsavedlg"));
  EXPECT_FALSE(pe_dialog_template(res, "100"));
  EXPECT_FALSE(pe_dialog_template(res, "MESSAGEBOX"));
}

}  // namespace
}  // namespace tolvaran
