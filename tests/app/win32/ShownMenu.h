// A text area's context menu as a user meets it: opened from the keyboard
// (the message Shift+F10 and the menu key send), read while it is shown,
// and an entry chosen with the arrow keys and Enter, or none with Escape.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace test {

struct ShownEntry {
  std::u16string caption;  // empty for a separator
  bool enabled;
};

class ShownMenu {
 public:
  // Opens `area`'s menu, reads it, and chooses the enabled entry whose
  // caption is `choose`; none when there is none. The entries, empty when no menu showed.
  static std::vector<ShownEntry> Open(HWND area, std::u16string_view choose = {}) {
    state = {std::u16string(choose), {}, false};
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &Read);
    ::SendMessageW(area, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(area), MAKELPARAM(-1, -1));
    ::KillTimer(nullptr, timer);
    return state.entries;
  }

 private:
  struct State {
    std::u16string choose;
    std::vector<ShownEntry> entries;
    bool read;
  };
  static inline State state;

  static void Post(HWND popup, WPARAM key) {
    const LPARAM scan =
        static_cast<LPARAM>(::MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageW(popup, WM_KEYDOWN, key, scan | 1);
    ::PostMessageW(popup, WM_KEYUP, key, scan | 0xC0000001);
  }

  // Runs in the menu's own loop, which dispatches the timer.
  static void CALLBACK Read(HWND, UINT, UINT_PTR, DWORD) {
    HWND popup = ::FindWindowW(L"#32768", nullptr);
    if (state.read || popup == nullptr || !::IsWindowVisible(popup)) return;
    state.read = true;
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
    int downs = 0, chosen = 0;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      wchar_t caption[128] = {};
      MENUITEMINFOW item{};
      item.cbSize = sizeof item;
      item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
      item.dwTypeData = caption;
      item.cch = 128;
      ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
      const bool separator = (item.fType & MFT_SEPARATOR) != 0;
      ShownEntry entry{reinterpret_cast<const char16_t*>(caption),
                       !(item.fState & (MFS_GRAYED | MFS_DISABLED))};
      if (!separator) ++downs;
      // A disabled entry would keep the menu open on Enter: it is not chosen.
      if (!separator && entry.enabled && entry.caption == state.choose) chosen = downs;
      state.entries.push_back(std::move(entry));
    }
    if (chosen == 0) {
      Post(popup, VK_ESCAPE);
      return;
    }
    for (int i = 0; i < chosen; ++i) Post(popup, VK_DOWN);
    Post(popup, VK_RETURN);
  }
};

}  // namespace test
