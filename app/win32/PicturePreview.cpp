#include "PicturePreview.h"

#include <commdlg.h>
#include <wincodec.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/win32/resources/PreviewTemplate.h"

namespace win32app {
namespace {

using platform::TComPtr;

std::int64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<std::int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The picture scaled to fit `width` x `height`, keeping its proportions and
// never enlarged, as a 32-bit bitmap with premultiplied alpha.
platform::TBitmap Fitted(IWICImagingFactory& factory, IWICBitmapSource& frame, UINT picture_width,
                         UINT picture_height, int width, int height) {
  const double scale = std::min({1.0, static_cast<double>(width) / picture_width,
                                 static_cast<double>(height) / picture_height});
  const UINT fitted_width = std::max(1u, static_cast<UINT>(picture_width * scale));
  const UINT fitted_height = std::max(1u, static_cast<UINT>(picture_height * scale));
  TComPtr<IWICBitmapScaler> scaler;
  TComPtr<IWICFormatConverter> converter;
  if (FAILED(factory.CreateBitmapScaler(scaler.Put())) ||
      FAILED(scaler->Initialize(&frame, fitted_width, fitted_height,
                                WICBitmapInterpolationModeFant)) ||
      FAILED(factory.CreateFormatConverter(converter.Put())) ||
      FAILED(converter->Initialize(scaler.get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)))
    return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(fitted_width);
  info.bmiHeader.biHeight = -static_cast<LONG>(fitted_height);  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  platform::TBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bitmap == nullptr) return nullptr;
  const UINT stride = fitted_width * 4;
  if (FAILED(
          converter->CopyPixels(nullptr, stride, stride * fitted_height, static_cast<BYTE*>(bits))))
    return nullptr;
  return bitmap;
}

UINT_PTR CALLBACK PreviewHook(HWND pane, UINT message, WPARAM, LPARAM l) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* preview = new TPicturePreview(::GetDlgItem(pane, IDC_PREVIEW_PICTURE),
                                          ::GetDlgItem(pane, IDC_PREVIEW_SIZE));
      ::SetWindowLongPtrW(pane, DWLP_USER, reinterpret_cast<LONG_PTR>(preview));
      return FALSE;  // the dialog puts the focus in its file name field
    }
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const OFNOTIFYW*>(l);
      auto* preview = reinterpret_cast<TPicturePreview*>(::GetWindowLongPtrW(pane, DWLP_USER));
      if (notice->hdr.code != CDN_SELCHANGE || preview == nullptr) return FALSE;
      wchar_t path[MAX_PATH * 4];
      const LRESULT length = ::SendMessageW(::GetParent(pane), CDM_GETFILEPATH, MAX_PATH * 4,
                                            reinterpret_cast<LPARAM>(path));
      if (length > 0 && length <= MAX_PATH * 4) {
        preview->Show(path);
      } else {
        preview->Clear();
      }
      return FALSE;
    }
    case WM_DESTROY:
      delete reinterpret_cast<TPicturePreview*>(::GetWindowLongPtrW(pane, DWLP_USER));
      ::SetWindowLongPtrW(pane, DWLP_USER, 0);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void TPicturePreview::Clear() {
  const auto shown =
      reinterpret_cast<HGDIOBJ>(::SendMessageW(FPicture, STM_SETIMAGE, IMAGE_BITMAP, 0));
  // Where the control drew from a copy of its own, that copy is ours to
  // delete as well.
  if (shown != nullptr && shown != FBitmap.get()) ::DeleteObject(shown);
  FBitmap.reset();
  ::SetWindowTextW(FSize, L"");
}

void TPicturePreview::Show(const std::wstring& Path) {
  Clear();
  TComPtr<IWICImagingFactory> factory;
  TComPtr<IWICBitmapDecoder> decoder;
  TComPtr<IWICBitmapFrameDecode> frame;
  UINT width = 0, height = 0;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Put()))) ||
      FAILED(factory->CreateDecoderFromFilename(Path.c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, decoder.Put())) ||
      FAILED(decoder->GetFrame(0, frame.Put())) || FAILED(frame->GetSize(&width, &height)) ||
      width == 0 || height == 0)
    return;
  const std::wstring size = std::to_wstring(width) + L" x " + std::to_wstring(height);
  ::SetWindowTextW(FSize, size.c_str());
  const std::int64_t bytes = FileSize(Path);
  if (bytes < 0 || bytes > kLargestPreviewedFile ||
      static_cast<std::int64_t>(width) * height > kMostPreviewedPixels)
    return;
  RECT box;
  ::GetClientRect(FPicture, &box);
  FBitmap = Fitted(*factory.get(), *frame.get(), width, height, box.right, box.bottom);
  if (FBitmap != nullptr)
    ::SendMessageW(FPicture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(FBitmap.get()));
}

void AddPreviewPane(OPENFILENAMEW& Dialog) {
  Dialog.Flags |= OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
  Dialog.hInstance = ::GetModuleHandleW(nullptr);
  Dialog.lpTemplateName = MAKEINTRESOURCEW(IDD_PICTURE_PREVIEW);
  Dialog.lpfnHook = PreviewHook;
}

}  // namespace win32app
