#include "OpenPictureDialog.h"

#include <vector>

#include "app/win32/DesignText.h"
#include "app/win32/PicturePreview.h"
#include "platform/win32/WideText.h"

namespace win32app {
namespace {

// The longest path the system's wide-character calls take.
constexpr DWORD kLongestPath = 32768;

}  // namespace

TOpenPictureDialog::TOpenPictureDialog(HWND Owner, TShowDialog Show) : FOwner(Owner), FShow(Show) {}

void TOpenPictureDialog::SetFilter(std::u16string_view Filter) {
  FFilter.assign(WideOf(Filter));
  for (wchar_t& c : FFilter)
    if (c == L'|') c = L'\0';
  FFilter.append(2, L'\0');
  FFilterIndex = 1;
}

bool TOpenPictureDialog::Execute() {
  std::vector<wchar_t> name(kLongestPath, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = FOwner;
  dialog.lpstrFilter = FFilter.c_str();
  dialog.nFilterIndex = FFilterIndex;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = kLongestPath;
  // A typed name is taken as it stands: opening the file tells whether it is
  // there. Nothing of the run is kept: no change of the current folder, no
  // link among the user's recent documents.
  dialog.Flags =
      OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT;
  AddPreviewPane(dialog);
  if (!FShow(&dialog)) return false;
  FFileName = platform::Narrow(name.data());
  FFilterIndex = dialog.nFilterIndex;
  return true;
}

}  // namespace win32app
