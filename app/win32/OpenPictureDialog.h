// The picture open dialog: the system's file open dialog with the design's
// filter, opening on the filter entry chosen last.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>
#include <string_view>

#include "convert/Surfaces.h"

namespace win32app {

class TOpenPictureDialog : public convert::IOpenDialog {
 public:
  // Shows the dialog: GetOpenFileNameW, or a test's stand-in for it.
  using TShowDialog = BOOL(WINAPI*)(OPENFILENAMEW*);

  explicit TOpenPictureDialog(HWND Owner, TShowDialog Show = ::GetOpenFileNameW);
  void SetShowDialog(TShowDialog Show) { FShow = Show; }

  // "description|patterns|description|patterns...", patterns separated by ";".
  void SetFilter(std::u16string_view Filter);
  // The entry the dialog opens on, counted from 1 as the system counts: the
  // first at first, then the one chosen in the last confirmed run.
  DWORD FilterIndex() const { return FFilterIndex; }

  bool Execute() override;
  // The chosen file's full path (UTF-8).
  std::string FileName() const override { return FFileName; }

 private:
  HWND FOwner;
  TShowDialog FShow;
  // The filter's parts, each ended by a null character, the whole list by
  // one more.
  std::wstring FFilter;
  DWORD FFilterIndex = 1;
  std::string FFileName;
};

}  // namespace win32app
