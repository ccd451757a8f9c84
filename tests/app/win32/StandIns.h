// Stand-ins for what window tests must not reach for real: the shell (the
// browser and the file manager), the boxes, and the picture dialog, whose
// answer a test scripts.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/win32/ErrorBox.h"
#include "app/win32/Shell.h"

namespace test {

struct ShellRequest {
  HWND owner;
  std::optional<std::wstring> operation;
  std::wstring file;
  std::optional<std::wstring> parameters;
  bool operator==(const ShellRequest&) const = default;
};

class RecordingShell : public win32app::TShell {
 public:
  std::vector<ShellRequest> requests;
  void Execute(HWND Owner, const wchar_t* Operation, const std::wstring& File,
               const std::wstring* Parameters) override {
    requests.push_back({Owner, Operation ? std::optional<std::wstring>(Operation) : std::nullopt,
                        File,
                        Parameters ? std::optional<std::wstring>(*Parameters) : std::nullopt});
  }
};

struct BoxSeen {
  HWND owner;
  std::u16string caption, text;
  bool close_button;
};

// Records each box in place of showing it, and sets itself as the boxes the
// program shows while it lives.
class RecordingBoxes : public win32app::TMessageBoxes {
 public:
  RecordingBoxes() { win32app::SetMessageBoxes(this); }
  ~RecordingBoxes() override { win32app::SetMessageBoxes(nullptr); }
  std::vector<BoxSeen> shown;
  void ShowError(HWND Owner, std::u16string_view Caption, std::u16string_view Message) override {
    shown.push_back({Owner, std::u16string(Caption), std::u16string(Message), false});
  }
  void ShowErrorWithClose(HWND Owner, std::u16string_view Caption,
                          std::u16string_view Text) override {
    shown.push_back({Owner, std::u16string(Caption), std::u16string(Text), true});
  }
};

// What the picture dialog was shown with, and what it answers: the answer of
// the next showing, then cancelled.
struct ScriptedDialog {
  struct Shown {
    HWND owner;
    std::wstring filter;  // the list of null-ended parts, up to the empty one
    DWORD filter_index;
    DWORD flags;
  };
  static inline std::vector<Shown> shown;
  static inline std::optional<std::wstring> chosen;
  static inline DWORD chosen_filter = 1;

  static BOOL WINAPI Show(OPENFILENAMEW* dialog) {
    std::wstring filter;
    for (const wchar_t* part = dialog->lpstrFilter; *part != L'\0'; part += wcslen(part) + 1)
      (filter += part) += L'\0';
    shown.push_back({dialog->hwndOwner, filter, dialog->nFilterIndex, dialog->Flags});
    if (!chosen) return FALSE;
    if (chosen->size() >= dialog->nMaxFile) return FALSE;
    wcscpy(dialog->lpstrFile, chosen->c_str());
    dialog->nFilterIndex = chosen_filter;
    chosen.reset();
    return TRUE;
  }
  static void Reset() {
    shown.clear();
    chosen.reset();
    chosen_filter = 1;
  }
};

}  // namespace test
