// The picture dialog's preview: the selected picture scaled to fit its box,
// with its size in pixels below. It decodes only what it can decode at
// once, so that selecting any file leaves the dialog answering at once.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <commdlg.h>

#include <cstdint>
#include <string>

#include "platform/win32/Handles.h"

namespace win32app {

// A file larger than this, or a picture of more pixels, shows only its size.
inline constexpr std::int64_t kLargestPreviewedFile = 8 * 1024 * 1024;
inline constexpr std::int64_t kMostPreviewedPixels = 4'000'000;

class TPicturePreview {
 public:
  // The two controls of the pane: a bitmap static for the picture and a
  // label for its size. The preview owns the bitmaps it puts in the first.
  TPicturePreview(HWND Picture, HWND Size) : FPicture(Picture), FSize(Size) {}
  ~TPicturePreview() { Clear(); }
  TPicturePreview(const TPicturePreview&) = delete;
  TPicturePreview& operator=(const TPicturePreview&) = delete;

  // Shows the picture at `Path` (Windows' own form). A file that is no
  // picture, or one the system cannot decode, shows nothing and reports
  // nothing.
  void Show(const std::wstring& Path);
  void Clear();

 private:
  HWND FPicture;
  HWND FSize;
  // The bitmap given to the picture control, which may draw from a copy of
  // its own (one with alpha, in common controls 6).
  platform::TBitmap FBitmap;
};

// The hook and template of the picture dialog: sets `Dialog` up to show a
// preview pane beside the file list.
void AddPreviewPane(OPENFILENAMEW& Dialog);

}  // namespace win32app
