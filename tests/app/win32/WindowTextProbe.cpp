// Reads a window of another program of the same Wine prefix (or Windows
// session), as the end-to-end test cannot from outside: prints one line per
// child of the top-level window with the given caption, its class and its
// text, in UTF-8, the text's CR and LF written as "\r" and "\n" so that each
// control takes one line. Ends with 1 when there is no such window.
//
//   window_text_probe CAPTION
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/WideText.h"

namespace {

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
  wchar_t kind[64] = {};
  ::GetClassNameW(child, kind, 64);
  // GetWindowTextW gives another program's edit controls no text: asked by
  // message, the control itself answers.
  const auto length = ::SendMessageW(child, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::SendMessageW(child, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  std::string line = platform::Narrow(kind) + ": ";
  for (const char c : platform::Narrow(text))
    line += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  std::puts(line.c_str());
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HWND window = ::FindWindowW(nullptr, argv[1]);
  if (window == nullptr) return 1;
  ::EnumChildWindows(window, PrintChild, 0);
  return 0;
}
