// The clipboard as window tests fill and read it, as other programs would.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Puts each (format, bytes) on the clipboard, and only those.
inline void PutOnClipboard(const std::vector<std::pair<UINT, std::string>>& offers) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  for (const auto& [format, bytes] : offers) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
    ::GlobalUnlock(block);
    ::SetClipboardData(format, block);
  }
  ::CloseClipboard();
}

// The clipboard's text, as a program that pastes it gets it.
inline std::u16string ClipboardText() {
  std::u16string text;
  if (!::OpenClipboard(nullptr)) return text;
  if (HANDLE block = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const char16_t*>(::GlobalLock(block))) {
      text.assign(units, std::char_traits<char16_t>::length(units));
      ::GlobalUnlock(block);
    }
  }
  ::CloseClipboard();
  return text;
}

inline void EmptyClipboard() {
  if (!::OpenClipboard(nullptr)) return;
  ::EmptyClipboard();
  ::CloseClipboard();
}

}  // namespace test
