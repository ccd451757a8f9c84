#include "TextAreaWindow.h"

#include <string>

#include "app/win32/Controls.h"
#include "textarea/win32/TextBufferWindow.h"

namespace win32app {

using textarea::TextBufferWindow;

TTextAreaWindow::TTextAreaWindow(HWND Handle)
    : TDocumentMemo(TextBufferWindow::of(Handle)->document()), FHandle(Handle) {}

std::unique_ptr<TTextAreaWindow> CreateTextAreaWindow(HWND Parent, const design::Control& Control,
                                                      int Id) {
  TextBufferWindow::registerClass();
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL;
  if (Control.scroll_bars == design::ScrollBars::kBoth) style |= WS_HSCROLL;
  HWND window = ::CreateWindowExW(WS_EX_CLIENTEDGE, TextBufferWindow::kClassName, L"", style, 0, 0,
                                  0, 0, Parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                                  ::GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) {
    RaiseLastError("Cannot create the text area " + std::string(Control.name));
  }
  auto area = std::make_unique<TTextAreaWindow>(window);
  std::u16string text;
  for (std::u16string_view line : Control.lines) (text += line) += u"\r\n";
  TextBufferWindow::of(window)->document().setText(text);
  TextBufferWindow::of(window)->setAccessibleName(std::u16string(Control.accessible_name),
                                                  std::u16string(Control.accessible_description));
  return area;
}

}  // namespace win32app
