#include "StyleManager.h"

#include <optional>

#include "app/win32/Application.h"
#include "app/win32/DesignText.h"
#include "app/win32/ErrorBox.h"
#include "platform/win32/Handles.h"

namespace win32app {
namespace {

constexpr wchar_t kStyleResourceType[] = L"VCLSTYLE";

BOOL CALLBACK AddStyle(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR styles) {
  HRSRC found = ::FindResourceW(module, name, type);
  HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes != nullptr) {
    const std::string_view file(static_cast<const char*>(bytes), ::SizeofResource(module, found));
    if (std::optional<TStyle> style = ParseStyle(file))
      reinterpret_cast<std::vector<TStyle>*>(styles)->push_back(std::move(*style));
  }
  return TRUE;
}

const std::vector<TStyle>& Registered() {
  static const std::vector<TStyle> styles = [] {
    std::vector<TStyle> loaded;
    ::EnumResourceNamesW(nullptr, kStyleResourceType, AddStyle,
                         reinterpret_cast<LONG_PTR>(&loaded));
    return loaded;
  }();
  return styles;
}

struct TApplied {
  TPalette palette;
  platform::TBrush window, base;
};

std::optional<TApplied>& Applied() {
  static std::optional<TApplied> applied;
  return applied;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  return ::CompareStringOrdinal(WideOf(a).data(), static_cast<int>(a.size()), WideOf(b).data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

bool TStyleManager::TrySetStyle(std::u16string_view Name, bool ShowErrorDialog) {
  for (const TStyle& style : Registered()) {
    if (!SameName(style.Name, Name)) continue;
    const TPalette& p = style.Palette;
    Applied().emplace(TApplied{p, platform::TBrush(::CreateSolidBrush(p.Window)),
                               platform::TBrush(::CreateSolidBrush(p.Base))});
    return true;
  }
  if (ShowErrorDialog) {
    const std::u16string text = u"Style '" + std::u16string(Name) + u"' not found";
    const TApplication* application = Application();
    MessageBoxes().ShowErrorWithClose(nullptr, application ? application->Title() : u"", text);
  }
  return false;
}

std::vector<std::u16string> TStyleManager::StyleNames() {
  std::vector<std::u16string> names;
  for (const TStyle& style : Registered()) names.push_back(style.Name);
  return names;
}

TPalette TStyleManager::Palette() {
  if (Applied()) return Applied()->palette;
  return {::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWTEXT),
          ::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_WINDOWTEXT)};
}

HBRUSH TStyleManager::WindowBrush() {
  return Applied() ? Applied()->window.get() : ::GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TStyleManager::BaseBrush() {
  return Applied() ? Applied()->base.get() : ::GetSysColorBrush(COLOR_WINDOW);
}

}  // namespace win32app
