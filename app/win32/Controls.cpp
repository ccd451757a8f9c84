#include "Controls.h"

#include <commctrl.h>

#include <string>

#include "app/win32/DesignText.h"
#include "platform/Errors.h"

namespace win32app {
namespace {

struct TSystemClass {
  const wchar_t* name;
  DWORD style;
  DWORD extended_style;
};

TSystemClass SystemClassOf(const design::Control& control) {
  switch (control.kind) {
    case design::Kind::kButton:
      return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
    case design::Kind::kEdit:
      return {WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case design::Kind::kPageControl:
      // Pages are its children; it draws none of their area.
      return {WC_TABCONTROLW, TCS_BUTTONS | TCS_FOCUSONBUTTONDOWN | WS_TABSTOP | WS_CLIPCHILDREN,
              0};
    case design::Kind::kGroupBox:
      // Below the controls it frames, and clipped by them: its theme's
      // frame image would otherwise paint over their edges.
      return {WC_BUTTONW, BS_GROUPBOX | WS_CLIPSIBLINGS, 0};
    case design::Kind::kLabel:
      // Plain text: "&" is a character, not a mnemonic.
      return {WC_STATICW,
              SS_NOPREFIX | static_cast<DWORD>(control.wraps ? SS_LEFT : SS_LEFTNOWORDWRAP), 0};
    default:
      throw platform::EInvalidOperation("No system control for " + std::string(control.name));
  }
}

}  // namespace

void RaiseLastError(const std::string& what) {
  const DWORD error = ::GetLastError();
  throw platform::Exception(what + ". " + platform::SystemErrorText(static_cast<int>(error)));
}

HWND CreateControl(const design::Control& Control, HWND Parent, int Id) {
  const TSystemClass system = SystemClassOf(Control);
  const std::wstring text(WideOf(Control.text));
  const DWORD style = WS_CHILD | system.style | (Control.visible ? WS_VISIBLE : 0);
  HWND control = ::CreateWindowExW(system.extended_style, system.name, text.c_str(), style, 0, 0, 0,
                                   0, Parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                                   ::GetModuleHandleW(nullptr), nullptr);
  if (control == nullptr) RaiseLastError("Cannot create the control " + std::string(Control.name));
  return control;
}

std::string_view WindowParentOf(const design::Control& Control) {
  std::string_view parent = Control.parent;
  while (parent != kWindowName && design::ControlNamed(parent).kind == design::Kind::kGroupBox)
    parent = design::ControlNamed(parent).parent;
  return parent;
}

RECT PlaceOf(const design::Control& Control, UINT dpi) {
  int left = Control.bounds.left, top = Control.bounds.top;
  for (std::string_view parent = Control.parent; parent != WindowParentOf(Control);
       parent = design::ControlNamed(parent).parent) {
    left += design::ControlNamed(parent).bounds.left;
    top += design::ControlNamed(parent).bounds.top;
  }
  return {Scaled(left, dpi), Scaled(top, dpi), Scaled(left + Control.bounds.width, dpi),
          Scaled(top + Control.bounds.height, dpi)};
}

platform::TFont CreateWindowFont(UINT dpi) {
  // The design's family alone: Windows completes it through font linking.
  const design::Font& font = design::WindowFont();
  const std::wstring family(WideOf(font.family));
  return platform::TFont(::CreateFontW(-Scaled(font.pixel_height, dpi), 0, 0, 0, FW_NORMAL, FALSE,
                                       FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                       DEFAULT_PITCH | FF_DONTCARE, family.c_str()));
}

SIZE TextSize(HWND Control, HFONT Font) {
  std::wstring text(::GetWindowTextLengthW(Control) + 1, L'\0');
  text.resize(::GetWindowTextW(Control, text.data(), static_cast<int>(text.size())));
  SIZE size{};
  const platform::TWindowDC dc(Control);
  if (dc.Get() != nullptr) {
    const HGDIOBJ previous = ::SelectObject(dc.Get(), Font);
    ::GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc.Get(), previous);
  }
  return size;
}

}  // namespace win32app
