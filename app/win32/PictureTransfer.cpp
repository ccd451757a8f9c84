#include "PictureTransfer.h"

#include <objidl.h>
#include <wincodec.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win32/Handles.h"

namespace win32app {
namespace {

using platform::TComPtr;

UINT PngFormat() {
  static const UINT format = ::RegisterClipboardFormatW(L"PNG");
  return format;
}

bool HoldsText() {
  return ::IsClipboardFormatAvailable(CF_UNICODETEXT) || ::IsClipboardFormatAvailable(CF_TEXT);
}

// Writes the bytes of `Block` into `Out`; false for no block, or an empty one.
bool CopyBlock(HANDLE Block, platform::TMemoryStream& Out) {
  const platform::TGlobalLock<const std::uint8_t> bytes(Block);
  if (bytes.Units() == nullptr || bytes.Size() == 0) return false;
  Out.Write(bytes.Units(), static_cast<std::int64_t>(bytes.Size()));
  return true;
}

// The rows of a device-independent bitmap as the clipboard holds it (its
// header, then the colour masks or table, then the rows), in WIC's terms.
struct TDibRows {
  UINT Width;
  UINT Height;
  bool BottomUp;
  WICPixelFormatGUID Format;
  UINT Stride;
  const std::uint8_t* Rows;
  // The colour table of indexed rows (RGBQUADs), else none.
  const std::uint8_t* Colours = nullptr;
  UINT ColourCount = 0;
};

// The format of pixels of `Bits` bits with these masks (red, green, blue,
// alpha); false where WIC has none.
bool FormatOf(WORD Bits, const DWORD (&Masks)[4], WICPixelFormatGUID* Format) {
  const struct {
    WORD bits;
    DWORD masks[4];
    const WICPixelFormatGUID& format;
  } kFormats[] = {
      {16, {0x7C00, 0x03E0, 0x001F, 0}, GUID_WICPixelFormat16bppBGR555},
      {16, {0xF800, 0x07E0, 0x001F, 0}, GUID_WICPixelFormat16bppBGR565},
      {24, {0xFF0000, 0x00FF00, 0x0000FF, 0}, GUID_WICPixelFormat24bppBGR},
      {32, {0xFF0000, 0x00FF00, 0x0000FF, 0}, GUID_WICPixelFormat32bppBGR},
      {32, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}, GUID_WICPixelFormat32bppBGRA},
      {32, {0x0000FF, 0x00FF00, 0xFF0000, 0}, GUID_WICPixelFormat32bppRGB},
      {32, {0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000}, GUID_WICPixelFormat32bppRGBA},
  };
  for (const auto& known : kFormats) {
    if (known.bits == Bits && std::memcmp(known.masks, Masks, sizeof Masks) == 0) {
      *Format = known.format;
      return true;
    }
  }
  return false;
}

// The format of rows of `Bits`-bit indices into a colour table; false for
// a count that has none.
bool IndexedFormatOf(WORD Bits, WICPixelFormatGUID* Format) {
  switch (Bits) {
    case 1:
      *Format = GUID_WICPixelFormat1bppIndexed;
      return true;
    case 4:
      *Format = GUID_WICPixelFormat4bppIndexed;
      return true;
    case 8:
      *Format = GUID_WICPixelFormat8bppIndexed;
      return true;
    default:
      return false;
  }
}

// Reads the DIB in `Block`; false for one that is cut short or of a kind
// left out: run-length, or embedded JPEG and PNG.
bool ReadDib(const std::uint8_t* Block, std::size_t Size, TDibRows* Dib) {
  BITMAPINFOHEADER header;
  if (Size < sizeof header) return false;
  std::memcpy(&header, Block, sizeof header);
  if (header.biSize < sizeof header || header.biSize > Size || header.biPlanes != 1 ||
      header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN)
    return false;
  // Without masks, the bits are BI_RGB's: blue in the low byte, and no
  // alpha (the fourth byte of 32 is unused).
  DWORD masks[4] = {0x7C00, 0x03E0, 0x001F, 0};
  if (header.biBitCount > 16) masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
  std::uint64_t offset = header.biSize;
  if (header.biCompression == BI_BITFIELDS) {
    // A V4 or V5 header holds the masks, alpha's too; the plain header is
    // followed by three.
    const bool inHeader = header.biSize >= sizeof(BITMAPV4HEADER);
    if (!inHeader && offset + 3 * sizeof(DWORD) > Size) return false;
    std::memcpy(masks, Block + (inHeader ? offsetof(BITMAPV4HEADER, bV4RedMask) : offset),
                (inHeader ? 4 : 3) * sizeof(DWORD));
    if (!inHeader) offset += 3 * sizeof(DWORD);
  } else if (header.biCompression != BI_RGB) {
    return false;
  }
  std::uint64_t colours = header.biClrUsed;
  if (header.biBitCount <= 8) {
    // Indices, into a table of as many colours as they reach unless it says
    // fewer.
    const std::uint64_t reach = std::uint64_t{1} << header.biBitCount;
    if (colours == 0) colours = reach;
    if (header.biCompression != BI_RGB || colours > reach ||
        !IndexedFormatOf(header.biBitCount, &Dib->Format) ||
        offset + colours * sizeof(RGBQUAD) > Size)
      return false;
    Dib->Colours = Block + offset;
    Dib->ColourCount = static_cast<UINT>(colours);
  } else if (!FormatOf(header.biBitCount, masks, &Dib->Format)) {
    return false;
  }
  // Before true-colour rows, a colour table is only a hint for displays.
  offset += colours * sizeof(RGBQUAD);
  Dib->Width = static_cast<UINT>(header.biWidth);
  Dib->Height = static_cast<UINT>(std::abs(header.biHeight));
  Dib->BottomUp = header.biHeight > 0;
  const std::uint64_t stride = (std::uint64_t{Dib->Width} * header.biBitCount + 31) / 32 * 4;
  // WIC takes the rows' size as 32 bits.
  if (stride > UINT_MAX / Dib->Height || offset > Size || (Size - offset) / stride < Dib->Height)
    return false;
  Dib->Stride = static_cast<UINT>(stride);
  Dib->Rows = Block + offset;
  return true;
}

// Writes `Source` into `Out` as a PNG file, in the pixel format closest to
// its own that the encoder writes, with `Palette` for indexed pixels; false
// when WIC fails.
bool EncodedAsPng(IWICImagingFactory& Factory, IWICBitmapSource& Source, IWICPalette* Palette,
                  platform::TMemoryStream& Out) {
  TComPtr<IStream> stream;
  TComPtr<IWICBitmapEncoder> encoder;
  TComPtr<IWICBitmapFrameEncode> frame;
  UINT width = 0, height = 0;
  WICPixelFormatGUID given{}, written{};
  if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Put())) ||
      FAILED(Factory.CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Put())) ||
      FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.Put(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
      FAILED(Source.GetSize(&width, &height)) || FAILED(frame->SetSize(width, height)) ||
      FAILED(Source.GetPixelFormat(&given)))
    return false;
  written = given;
  if (FAILED(frame->SetPixelFormat(&written))) return false;
  if (Palette != nullptr && ::IsEqualGUID(given, written) && FAILED(frame->SetPalette(Palette)))
    return false;
  // Where the encoder takes another format, WIC's converter makes it.
  IWICBitmapSource* rows = &Source;
  TComPtr<IWICFormatConverter> converter;
  if (!::IsEqualGUID(given, written)) {
    if (FAILED(Factory.CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(&Source, written, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)))
      return false;
    rows = converter.get();
  }
  STATSTG written_stream{};
  HGLOBAL memory = nullptr;
  if (FAILED(frame->WriteSource(rows, nullptr)) || FAILED(frame->Commit()) ||
      FAILED(encoder->Commit()) || FAILED(stream->Stat(&written_stream, STATFLAG_NONAME)) ||
      FAILED(::GetHGlobalFromStream(stream.get(), &memory)))
    return false;
  const platform::TGlobalLock<const std::uint8_t> bytes(memory);
  const std::uint64_t size = written_stream.cbSize.QuadPart;
  if (bytes.Units() == nullptr || size > bytes.Size()) return false;
  Out.Write(bytes.Units(), static_cast<std::int64_t>(size));
  return true;
}

// Writes the DIB in `Block` into `Out` as PNG; false where it cannot be read.
bool DibAsPng(IWICImagingFactory& Factory, const std::uint8_t* Block, std::size_t Size,
              platform::TMemoryStream& Out) {
  TDibRows dib;
  if (!ReadDib(Block, Size, &dib)) return false;
  // The bitmap copies the rows, as they lie; a bottom-up DIB's last row
  // first is turned by WIC.
  TComPtr<IWICBitmap> bitmap;
  if (FAILED(Factory.CreateBitmapFromMemory(dib.Width, dib.Height, dib.Format, dib.Stride,
                                            dib.Stride * dib.Height, const_cast<BYTE*>(dib.Rows),
                                            bitmap.Put())))
    return false;
  TComPtr<IWICPalette> palette;
  if (dib.ColourCount > 0) {
    std::vector<WICColor> colours(dib.ColourCount);
    for (UINT i = 0; i < dib.ColourCount; ++i) {
      const std::uint8_t* quad = dib.Colours + i * sizeof(RGBQUAD);  // blue, green, red, unused
      colours[i] = 0xFF000000u | WICColor{quad[2]} << 16 | WICColor{quad[1]} << 8 | quad[0];
    }
    if (FAILED(Factory.CreatePalette(palette.Put())) ||
        FAILED(palette->InitializeCustom(colours.data(), dib.ColourCount)) ||
        FAILED(bitmap->SetPalette(palette.get())))
      return false;
  }
  if (!dib.BottomUp) return EncodedAsPng(Factory, *bitmap.get(), palette.get(), Out);
  TComPtr<IWICBitmapFlipRotator> flipped;
  if (FAILED(Factory.CreateBitmapFlipRotator(flipped.Put())) ||
      FAILED(flipped->Initialize(bitmap.get(), WICBitmapTransformFlipVertical)))
    return false;
  return EncodedAsPng(Factory, *flipped.get(), palette.get(), Out);
}

}  // namespace

bool ClipboardHoldsPicture() {
  return !HoldsText() &&
         (::IsClipboardFormatAvailable(PngFormat()) || ::IsClipboardFormatAvailable(CF_DIBV5) ||
          ::IsClipboardFormatAvailable(CF_DIB));
}

bool PastedPicture(HWND Owner, platform::TMemoryStream& Png) {
  if (!ClipboardHoldsPicture()) return false;
  const platform::TOpenClipboard clipboard(Owner);
  if (!clipboard.IsOpen()) return false;
  if (CopyBlock(::GetClipboardData(PngFormat()), Png)) return true;
  TComPtr<IWICImagingFactory> factory;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Put()))))
    return false;
  // The V5 bitmap first: it can carry alpha. The system makes either from
  // the other.
  for (const UINT format : {CF_DIBV5, CF_DIB}) {
    const platform::TGlobalLock<const std::uint8_t> dib(::GetClipboardData(format));
    if (dib.Units() == nullptr) continue;
    if (DibAsPng(*factory.get(), dib.Units(), dib.Size(), Png)) return true;
  }
  return false;
}

}  // namespace win32app
