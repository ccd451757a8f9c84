// The window's design as data: a table each front end builds from, and the
// two text rules beside it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "design/ErrorText.h"
#include "design/Product.h"
#include "design/Window.h"

namespace {

TEST(ErrorText, AFullStopFollowsAMessageWhoseLastCodeIsAboveAStops) {
  const struct {
    std::u16string_view message, shown;
  } cases[] = {
      {u"Stream write error", u"Stream write error."},
      {u"Done.", u"Done."},
      {u"a/", u"a/."},  // "/" is 47
      {u"a-", u"a-"},   // "-" is 45
      {u"x \"y\"", u"x \"y\""},
      {u"错误", u"错误."},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_TRUE(design::MessageWithStop(c.message) == c.shown);
}

TEST(Product, TheUpdateAddressJoinsBaseCodeAndVersionAsTheyAre) {
  EXPECT_TRUE(design::UpdateAddress(design::kProductCode, design::kVersionText) ==
              u"https://orvanta.com/?qq=Morvellan1.0.20150410");
  EXPECT_TRUE(design::UpdateAddress(u"a b", u"&1") == u"https://orvanta.com/?qq=a b&1");
}

// A front end builds the controls in table order into parents it has made,
// so a misspelt or later parent would leave a control nowhere.
TEST(Window, EveryControlSitsInTheWindowOrAControlBeforeIt) {
  std::set<std::string_view> made{"Form1"};
  for (const design::Control& control : design::Controls()) {
    EXPECT_TRUE(made.count(control.parent)) << control.name << " in " << control.parent;
    EXPECT_TRUE(made.insert(control.name).second) << control.name << " twice";
  }
}

TEST(Window, SiblingsHoldDistinctPlacesInTheKeyboardOrder) {
  std::set<std::pair<std::string_view, int>> places;
  for (const design::Control& control : design::Controls()) {
    if (control.tab_order == design::kNoTabStop) continue;
    EXPECT_TRUE(places.insert({control.parent, control.tab_order}).second) << control.name;
  }
}

TEST(Window, TheKeyboardVisitsTheBottomRowThenThePagesInTabOrder) {
  std::vector<std::string_view> order;
  for (const design::Control* control : design::TabOrder()) order.push_back(control->name);
  EXPECT_EQ(order,
            (std::vector<std::string_view>{"Button1", "Edit_SoftVer", "Button2", "PageControl1",
                                           "Memo1", "Button3", "Button4", "Memo2"}));
  EXPECT_FALSE(design::ControlNamed("Edit_SoftVer").visible);
}

// Each front end keeps a field for each text area by its place in
// kMemoNames: a text area without a name there would have no field.
TEST(Window, EveryTextAreaHasItsPlaceAmongTheMemos) {
  std::set<std::string_view> memos;
  for (const design::Control& control : design::Controls()) {
    if (control.kind == design::Kind::kMemo) memos.insert(control.name);
  }
  EXPECT_EQ(memos, std::set<std::string_view>(std::begin(design::kMemoNames),
                                              std::end(design::kMemoNames)));
  for (std::size_t i = 0; i < std::size(design::kMemoNames); ++i) {
    EXPECT_EQ(design::MemoIndex(design::kMemoNames[i]), i);
  }
  EXPECT_EQ(design::kMemoNames[0], "Memo1") << "the converter's text area comes first";
}

TEST(Window, ThePagesShowConverterTipsAbout) {
  std::vector<std::string_view> pages;
  for (const design::Control& control : design::Controls())
    if (control.kind == design::Kind::kPage) pages.push_back(control.name);
  EXPECT_EQ(pages, (std::vector<std::string_view>{"TabSheet1", "TabSheet3", "TabSheet2"}));
  EXPECT_TRUE(design::ControlNamed("TabSheet1").text.empty());
}

}  // namespace
