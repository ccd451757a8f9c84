// The design's texts are UTF-16, as Windows' own are: on Windows a wchar_t is
// one UTF-16 code unit, so the two views are the same characters.
#pragma once

#include <string>
#include <string_view>

namespace win32app {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::wstring_view WideOf(std::u16string_view text) {
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

inline std::u16string_view Utf16Of(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

}  // namespace win32app
