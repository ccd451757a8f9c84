// The entries the converter's text area adds to its context menu, in the
// language of the window's captions; the text is also what screen readers
// read for the entry.
#pragma once

#include <string_view>

namespace design {

struct MenuEntry {
  std::string_view name;
  std::u16string_view text;
};

inline constexpr MenuEntry kCopyAsDataUri{"CopyAsDataUri", u"复制为 Data URI"};
inline constexpr MenuEntry kCopyAsCssBackground{"CopyAsCssBackground", u"复制为 CSS 背景"};
inline constexpr MenuEntry kCopyAsHtmlImage{"CopyAsHtmlImage", u"复制为 HTML 图片"};
inline constexpr MenuEntry kPastePicture{"PastePicture", u"粘贴图片"};

}  // namespace design
