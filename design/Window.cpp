#include "Window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "design/Product.h"

namespace design {
namespace {

constexpr std::u16string_view kOutputFileLabel = u"生成的图片文件名 temp.png";

constexpr std::array<std::u16string_view, 4> kBannerLines{
    u" #",
    u" # 图片在线转换为Base64，移动开发、HTML5开发、必备的DataURI工具",
    u" # 支持 PNG、GIF、JPG、BMP、TIF、PSD、ICO 等格式",
    u" #",
};

// clang-format off
constexpr std::array<std::u16string_view, 10> kTipsLines{
    u"Base64目前主要用于HTML5、移动开发等不考虑IE6的场景中。",
    u"",
    u"Base64格式",
    u"data:[][;charset=][;base64],",
    u"",
    u"Base64 在CSS中的使用",
    u".demoImg{ background-image: url(\"data:image/jpg;base64,/9j/4QMZRXhpZgAASUkqAAgAAAAL....\"); }",
    u"",
    u"Base64 在HTML中的使用",
    u"<img width=\"40\" height=\"30\" src=\"data:image/jpg;base64,/9j/4QMZRXhpZgAASUkqAAgAAAAL....\" />",
};
// clang-format on

constexpr std::array kControls{
    Control{.name = "Button1",
            .kind = Kind::kButton,
            .parent = "Form1",
            .bounds = {447, 269, 75, 25},
            .text = u"退出",
            .tab_order = 0,
            .accessible_name = u"退出"},
    Control{.name = "Edit_SoftVer",
            .kind = Kind::kEdit,
            .parent = "Form1",
            .bounds = {16, 270, 121, 21},
            .text = kVersionText,
            .tab_order = 1,
            .visible = false,
            .accessible_name = u"软件版本"},
    Control{.name = "Button2",
            .kind = Kind::kButton,
            .parent = "Form1",
            .bounds = {357, 269, 75, 25},
            .text = u"软件更新",
            .tab_order = 2,
            .accessible_name = u"软件更新"},
    Control{.name = "PageControl1",
            .kind = Kind::kPageControl,
            .parent = "Form1",
            .bounds = {0, 0, kClientWidth, 265},
            .tab_order = 3,
            .accessible_name = u"页面"},
    Control{.name = "TabSheet1", .kind = Kind::kPage, .parent = "PageControl1"},
    Control{.name = "GroupBox1",
            .kind = Kind::kGroupBox,
            .parent = "TabSheet1",
            .bounds = {0, 0, 533, 233},
            .tab_order = 0,
            .accessible_name = u"图片与Base64编码转换"},
    Control{.name = "Label2",
            .kind = Kind::kLabel,
            .parent = "GroupBox1",
            .bounds = {360, 204, 145, 13},
            .text = kOutputFileLabel,
            .fits_text = true,
            .accessible_name = kOutputFileLabel},
    Control{.name = "Memo1",
            .kind = Kind::kMemo,
            .parent = "GroupBox1",
            .bounds = {2, 15, 529, 178},
            .lines = kBannerLines,
            .tab_order = 0,
            .scroll_bars = ScrollBars::kVertical,
            .accessible_name = u"Base64 文本",
            .accessible_description =
                u"所选图片的Base64编码文本；也可粘贴Base64编码，再转换为图片 temp.png"},
    Control{.name = "Button3",
            .kind = Kind::kButton,
            .parent = "GroupBox1",
            .bounds = {3, 199, 168, 25},
            .text = u"本地Orvanta编码",
            .tab_order = 1,
            .accessible_name = u"本地Orvanta编码",
            .accessible_description = u"选择一个图片文件，在文本框中显示其Base64编码"},
    Control{.name = "Button4",
            .kind = Kind::kButton,
            .parent = "GroupBox1",
            .bounds = {177, 199, 168, 25},
            .text = u"图片Base64编码转换图片",
            .tab_order = 2,
            .accessible_name = u"图片Base64编码转换图片",
            .accessible_description = u"把文本框中的Base64编码转换为图片 "
                                      u"temp.png，保存在程序所在的文件夹并打开该文件夹"},
    Control{.name = "TabSheet3",
            .kind = Kind::kPage,
            .parent = "PageControl1",
            .text = u"技巧",
            .accessible_name = u"技巧"},
    Control{.name = "GroupBox2",
            .kind = Kind::kGroupBox,
            .parent = "TabSheet3",
            .bounds = {0, 0, 533, 234},
            .tab_order = 0,
            .accessible_name = u"Base64 使用技巧"},
    Control{.name = "Memo2",
            .kind = Kind::kMemo,
            .parent = "GroupBox2",
            .bounds = {2, 15, 529, 217},
            .lines = kTipsLines,
            .tab_order = 0,
            .scroll_bars = ScrollBars::kBoth,
            .accessible_name = u"使用技巧",
            .accessible_description = u"在CSS和HTML中使用Base64 DataURI的说明"},
    Control{.name = "TabSheet2",
            .kind = Kind::kPage,
            .parent = "PageControl1",
            .text = u"关于",
            .accessible_name = u"关于"},
    Control{.name = "Label1",
            .kind = Kind::kLabel,
            .parent = "TabSheet2",
            .bounds = {216, 104, 75, 13},
            .text = kPublisherHost,
            .wraps = true,
            .accessible_name = kPublisherHost},
    Control{.name = "OpenPictureDialog1", .kind = Kind::kOpenDialog, .parent = "Form1"},
};

void AddInTabOrder(std::string_view parent, std::vector<const Control*>& order) {
  std::vector<const Control*> children;
  for (const Control& control : kControls)
    if (control.parent == parent && control.kind != Kind::kOpenDialog) children.push_back(&control);
  // Pages keep the order of their tabs; other siblings go by their place.
  std::stable_sort(children.begin(), children.end(),
                   [](const Control* a, const Control* b) { return a->tab_order < b->tab_order; });
  for (const Control* child : children) {
    if (child->tab_order != kNoTabStop || child->kind == Kind::kPage) {
      if (child->kind != Kind::kPage && child->kind != Kind::kGroupBox) order.push_back(child);
      AddInTabOrder(child->name, order);
    }
  }
}

}  // namespace

const Font& WindowFont() {
  static constexpr std::u16string_view kFallbacks[] = {u"DejaVu Sans", u"WenQuanYi Micro Hei"};
  static constexpr Font kFont{u"Tahoma", kFallbacks, 11};
  return kFont;
}

std::size_t MemoIndex(std::string_view name) {
  const auto found = std::find(std::begin(kMemoNames), std::end(kMemoNames), name);
  if (found == std::end(kMemoNames)) std::abort();
  return static_cast<std::size_t>(found - std::begin(kMemoNames));
}

std::span<const Control> Controls() { return kControls; }

const Control& ControlNamed(std::string_view name) {
  for (const Control& control : kControls)
    if (control.name == name) return control;
  std::abort();
}

std::span<const Control* const> TabOrder() {
  static const std::vector<const Control*> order = [] {
    std::vector<const Control*> controls;
    AddInTabOrder("Form1", controls);
    return controls;
  }();
  return order;
}

}  // namespace design
