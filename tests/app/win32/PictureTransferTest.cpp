// A picture pasted into Memo1 from the clipboard: PNG bytes as offered, a
// bitmap (CF_DIB, CF_DIBV5) as WIC writes it, read back here with WIC pixel
// for pixel; text on the clipboard still pasted as text; and what screen
// readers are told, the same as for a picked file.
#include <windows.h>
// after windows.h, which they need
#include <gtest/gtest.h>
#include <objidl.h>
#include <wincodec.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/win32/PictureTransfer.h"
#include "coder/CoderMIME.h"
#include "platform/win32/Handles.h"
#include "tests/app/win32/Clipboard.h"
#include "tests/app/win32/FreshFolder.h"
#include "tests/app/win32/MainWindow.h"
#include "textarea/win32/TextBufferUiaApi.h"

namespace {

namespace fs = std::filesystem;
using platform::TComPtr;
using Bytes = std::string;

// Pixels as 0xAARRGGBB, the top row first.
struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;
};

// Six pixels of different colours, some partly transparent.
const Picture kPicture{3,
                       2,
                       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,  //
                        0x80FFFFFF, 0x00000000, 0xC0123456}};

Picture Opaque(Picture picture) {
  for (std::uint32_t& pixel : picture.pixels) pixel |= 0xFF000000;
  return picture;
}

// Colours that 5 bits a channel hold exactly: each channel all or nothing.
const Picture kFullChannels{
    3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFF00}};

// The colour masks that follow a plain header for BI_BITFIELDS.
using Masks = std::array<DWORD, 3>;
constexpr Masks k565{0xF800, 0x07E0, 0x001F};

// `pixel` as `bits` bits of a DIB: 16 as 5-6-5 or (with no masks) 5-5-5,
// 24 and 32 as the low bytes of 0xAARRGGBB.
std::uint32_t DibPixel(std::uint32_t pixel, WORD bits, const std::optional<Masks>& masks) {
  if (bits != 16) return pixel;
  const std::uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  return masks ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3 : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
}

// A plain header for the picture's size, bottom row first.
BITMAPINFOHEADER PlainHeader(const Picture& picture, WORD bits, DWORD compression) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = picture.width;
  header.biHeight = picture.height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = compression;
  return header;
}

// A DIB with a plain header, BI_RGB or, with masks, BI_BITFIELDS: of 32
// bits, the fourth byte is left holding alpha, which it does not mean. Its
// rows are padded to four bytes, the bottom row first.
Bytes Dib(const Picture& picture, WORD bits, const std::optional<Masks>& masks = std::nullopt) {
  const int stride = (picture.width * bits / 8 + 3) / 4 * 4;
  const std::size_t masksSize = masks ? sizeof(Masks) : 0;
  Bytes dib(sizeof(BITMAPINFOHEADER) + masksSize + stride * picture.height,
            'Z');  // padding not zero
  const BITMAPINFOHEADER header = PlainHeader(picture, bits, masks ? BI_BITFIELDS : BI_RGB);
  std::memcpy(dib.data(), &header, sizeof header);
  if (masks) std::memcpy(dib.data() + sizeof header, masks->data(), masksSize);
  for (int y = 0; y < picture.height; ++y) {
    char* row = dib.data() + sizeof header + masksSize + (picture.height - 1 - y) * stride;
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t pixel = DibPixel(picture.pixels[y * picture.width + x], bits, masks);
      std::memcpy(row + x * bits / 8, &pixel, bits / 8);
    }
  }
  return dib;
}

// A DIB of `bits`-bit indices into `colours` (0xRRGGBB), the picture's
// pixels, which must all be among them; its rows padded to four bytes, the
// bottom row first, the highest bits the leftmost pixel.
Bytes IndexedDib(const Picture& picture, WORD bits, const std::vector<std::uint32_t>& colours) {
  const int stride = (picture.width * bits + 31) / 32 * 4;
  const std::size_t table = 4 * colours.size();
  Bytes dib(sizeof(BITMAPINFOHEADER) + table + stride * picture.height, '\0');
  BITMAPINFOHEADER header = PlainHeader(picture, bits, BI_RGB);
  header.biClrUsed = static_cast<DWORD>(colours.size());
  std::memcpy(dib.data(), &header, sizeof header);
  std::memcpy(dib.data() + sizeof header, colours.data(), table);  // as RGBQUADs
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<std::uint8_t*>(dib.data() + sizeof header + table +
                                                (picture.height - 1 - y) * stride);
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t pixel = picture.pixels[y * picture.width + x] & 0xFFFFFF;
      const auto index = std::find(colours.begin(), colours.end(), pixel) - colours.begin();
      const int bit = x * bits, shift = 8 - bits - bit % 8;
      row[bit / 8] |= static_cast<std::uint8_t>(index << shift);
    }
  }
  return dib;
}

// A DIB with a V5 header, 32 bits with BI_BITFIELDS masks and alpha, the
// top row first.
Bytes DibV5(const Picture& picture) {
  Bytes dib(sizeof(BITMAPV5HEADER) + 4 * picture.pixels.size(), '\0');
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = picture.width;
  header.bV5Height = -picture.height;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  header.bV5CSType = 0x73524742;  // LCS_sRGB, 'sRGB'
  std::memcpy(dib.data(), &header, sizeof header);
  std::memcpy(dib.data() + sizeof header, picture.pixels.data(), 4 * picture.pixels.size());
  return dib;
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The PNG's pixels, read by WIC, in straight alpha; nothing if it is none.
std::optional<Picture> PixelsOfPng(const Bytes& png) {
  TComPtr<IWICImagingFactory> factory;
  TComPtr<IWICStream> stream;
  TComPtr<IWICBitmapDecoder> decoder;
  TComPtr<IWICBitmapFrameDecode> frame;
  TComPtr<IWICFormatConverter> converter;
  GUID container{};
  UINT width = 0, height = 0;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Put()))) ||
      FAILED(factory->CreateStream(stream.Put())) ||
      FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(png.data())),
                                          static_cast<DWORD>(png.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Put())) ||
      FAILED(decoder->GetContainerFormat(&container)) ||
      !::IsEqualGUID(container, GUID_ContainerFormatPng) ||
      FAILED(decoder->GetFrame(0, frame.Put())) || FAILED(frame->GetSize(&width, &height)) ||
      FAILED(factory->CreateFormatConverter(converter.Put())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)))
    return std::nullopt;
  Picture picture{static_cast<int>(width), static_cast<int>(height),
                  std::vector<std::uint32_t>(width * height)};
  if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                   reinterpret_cast<BYTE*>(picture.pixels.data()))))
    return std::nullopt;
  return picture;
}

using Offers = std::vector<std::pair<UINT, Bytes>>;

UINT PngFormat() { return ::RegisterClipboardFormatW(L"PNG"); }

std::pair<UINT, Bytes> Text(std::u16string_view text) {
  const std::u16string ended(text);
  return {CF_UNICODETEXT,
          Bytes(reinterpret_cast<const char*>(ended.c_str()), 2 * (ended.size() + 1))};
}

// The WinEvents the process raises for one window, as an out-of-context
// hook gets them.
struct WinEvents {
  static inline HWND watched = nullptr;
  static inline std::vector<DWORD> seen;
  static void CALLBACK Record(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD, DWORD) {
    if (window == watched) seen.push_back(event);
  }
};

class PastedPicture : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ::SetFocus(form->Memo1->Handle());
  }

  void TearDown() override {
    SetHeld({});
    MainWindowTest::TearDown();
    test::EmptyClipboard();
    fs::remove_all(folder);
  }

  static void SetHeld(std::initializer_list<int> keys) {
    BYTE state[256];
    ::GetKeyboardState(state);
    for (int key : {VK_CONTROL, VK_SHIFT, VK_MENU}) state[key] = 0;
    for (int key : keys) state[key] = 0x80;
    ::SetKeyboardState(state);
  }

  // `key` pressed in Memo1 with `held` down, through the program's loop.
  void Press(std::initializer_list<int> held, WPARAM key) {
    SetHeld(held);
    HWND memo = form->Memo1->Handle();
    ::PostMessageW(memo, WM_KEYDOWN, key, 1);
    ::PostMessageW(memo, WM_KEYUP, key, 0xC0000001);
    Pump();
    SetHeld({});
  }

  // Memo1's text, which must be one line of Base64, decoded.
  Bytes Memo1Bytes() const {
    std::u16string text = Memo1Text();
    EXPECT_TRUE(text.ends_with(u"\r\n"));
    if (text.ends_with(u"\r\n")) text.resize(text.size() - 2);
    EXPECT_EQ(text.find_first_of(u"\r\n"), std::u16string::npos);
    const coder::TBytes bytes = coder::TDecoderMIME::Class().DecodeBytes(text);
    return Bytes(bytes.begin(), bytes.end());
  }

  fs::path folder = test::FreshFolder() / "pasted";
};

const fs::path kPng = fs::path(QUENDEREL_SOURCE_DIR) / "tests/convert/pictures/picture.png";

TEST_F(PastedPicture, ThePngIsTakenAsOfferedAndABitmapIsWrittenAsPng) {
  const Bytes png = ReadFile(kPng);
  // A table larger than the picture needs, in another order.
  const std::vector<std::uint32_t> full{0x000000, 0xFF00FF, 0xFFFFFF, 0xFFFF00,
                                        0x0000FF, 0x00FF00, 0xFF0000};
  const Picture kTwoColours{9,
                            2,
                            {0xFF123456, 0xFFFFFFFF, 0xFF123456, 0xFF123456, 0xFFFFFFFF, 0xFFFFFFFF,
                             0xFFFFFFFF, 0xFF123456, 0xFFFFFFFF,  //
                             0xFFFFFFFF, 0xFF123456, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF123456, 0xFF123456,
                             0xFF123456, 0xFFFFFFFF, 0xFF123456}};
  ASSERT_FALSE(png.empty());
  const struct {
    const char* name;
    Offers offers;
    std::optional<Picture> pixels;  // what the PNG shows; none: the PNG's own bytes
  } cases[] = {
      {"PNG alone", {{PngFormat(), png}}, std::nullopt},
      {"PNG before a bitmap", {{CF_DIB, Dib(kPicture, 24)}, {PngFormat(), png}}, std::nullopt},
      {"24-bit bottom-up DIB", {{CF_DIB, Dib(kPicture, 24)}}, Opaque(kPicture)},
      {"32-bit BI_RGB DIB, its fourth byte no alpha",
       {{CF_DIB, Dib(kPicture, 32)}},
       Opaque(kPicture)},
      {"32-bit top-down V5 with alpha", {{CF_DIBV5, DibV5(kPicture)}}, kPicture},
      {"32-bit bit fields after a plain header",
       {{CF_DIB, Dib(kPicture, 32, Masks{0xFF0000, 0x00FF00, 0x0000FF})}},
       Opaque(kPicture)},
      {"16-bit BI_RGB, 5-5-5", {{CF_DIB, Dib(kFullChannels, 16)}}, kFullChannels},
      {"16-bit 5-6-5 bit fields", {{CF_DIB, Dib(kFullChannels, 16, k565)}}, kFullChannels},
      {"8-bit indices", {{CF_DIB, IndexedDib(kFullChannels, 8, full)}}, kFullChannels},
      {"4-bit indices", {{CF_DIB, IndexedDib(kFullChannels, 4, full)}}, kFullChannels},
      {"1-bit indices", {{CF_DIB, IndexedDib(kTwoColours, 1, {0x123456, 0xFFFFFF})}}, kTwoColours},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->Memo1->Clear();
    test::PutOnClipboard(c.offers);
    EXPECT_TRUE(win32app::ClipboardHoldsPicture());
    Press({VK_CONTROL}, 'V');
    const Bytes pasted = Memo1Bytes();
    if (!c.pixels) {
      EXPECT_EQ(pasted, png);
      continue;
    }
    const std::optional<Picture> read = PixelsOfPng(pasted);
    ASSERT_TRUE(read) << "not a PNG";
    EXPECT_EQ(read->width, c.pixels->width);
    EXPECT_EQ(read->height, c.pixels->height);
    EXPECT_EQ(read->pixels, c.pixels->pixels);
  }
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PastedPicture, TextOnTheClipboardIsPastedAsTextAndOnlyThePasteKeysTakeAPicture) {
  const Bytes png = ReadFile(kPng);
  const std::u16string base64 = u"aGVsbG8=";
  Bytes shortDib = Dib(kPicture, 24);
  shortDib.pop_back();
  const struct {
    const char* name;
    Offers offers;
    std::initializer_list<int> held;
    WPARAM key;
    bool picture;         // the clipboard holds a picture and no text
    std::u16string text;  // Memo1's text after the key; empty: the picture's
  } cases[] = {
      {"text and a PNG", {Text(u"typed"), {PngFormat(), png}}, {VK_CONTROL}, 'V', false, u"typed"},
      {"text and a DIB",
       {Text(u"typed"), {CF_DIB, Dib(kPicture, 24)}},
       {VK_CONTROL},
       'V',
       false,
       u"typed"},
      {"Shift+Insert with text", {Text(u"typed")}, {VK_SHIFT}, VK_INSERT, false, u"typed"},
      {"Shift+Insert with a PNG", {{PngFormat(), png}}, {VK_SHIFT}, VK_INSERT, true, u""},
      {"Ctrl+Shift+V is no paste key",
       {{PngFormat(), png}},
       {VK_CONTROL, VK_SHIFT},
       'V',
       true,
       base64},
      {"Ctrl+Insert copies", {{PngFormat(), png}}, {VK_CONTROL}, VK_INSERT, true, base64},
      {"a DIB cut short", {{CF_DIB, shortDib}}, {VK_CONTROL}, 'V', true, base64},
      {"an empty clipboard", {}, {VK_CONTROL}, 'V', false, base64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring start(base64.begin(), base64.end());
    ::SetWindowTextW(form->Memo1->Handle(), start.c_str());
    ::SendMessageW(form->Memo1->Handle(), EM_SETSEL, 0, -1);
    test::PutOnClipboard(c.offers);
    EXPECT_EQ(win32app::ClipboardHoldsPicture(), c.picture);
    Press(c.held, c.key);
    if (c.text.empty()) {
      EXPECT_EQ(Memo1Bytes(), png);
    } else {
      EXPECT_TRUE(Memo1Text() == c.text);
    }
  }
  // Read-only, Memo1 takes a picture no more than text.
  ::SendMessageW(form->Memo1->Handle(), EM_SETREADONLY, TRUE, 0);
  test::PutOnClipboard({{PngFormat(), png}});
  Press({VK_CONTROL}, 'V');
  EXPECT_TRUE(Memo1Text() == base64);
  ::SendMessageW(form->Memo1->Handle(), EM_SETREADONLY, FALSE, 0);
}

// What the text areas tell UI Automation, recorded in place of the
// library, which a client has loaded.
struct UiaEvents {
  static inline std::vector<EVENTID> seen;
  static HRESULT WINAPI Raise(IRawElementProviderSimple*, EVENTID event) {
    seen.push_back(event);
    return S_OK;
  }
  static BOOL WINAPI Listening() { return TRUE; }
  static LRESULT WINAPI Answer(HWND, WPARAM, LPARAM, IRawElementProviderSimple*) { return 0; }
  static constexpr textarea::uia::Core kRecording{&Answer, nullptr, &Raise, &Listening, nullptr};
};

// Screen readers hear of a pasted picture as of an encoded file: the same
// events, Active Accessibility's and UI Automation's, for the same text.
TEST_F(PastedPicture, ScreenReadersAreToldWhatAnEncodeTellsThem) {
  const Bytes png = ReadFile(kPng);
  WinEvents::watched = form->Memo1->Handle();
  const HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &WinEvents::Record,
                                               ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  const textarea::uia::Core* const library = textarea::uia::loaded();
  textarea::uia::use(&UiaEvents::kRecording);
  const auto heard = [&](auto action) {
    form->Memo1->Clear();
    Pump();
    WinEvents::seen.clear();
    UiaEvents::seen.clear();
    action();
    Pump();
    return std::pair(WinEvents::seen, UiaEvents::seen);
  };
  const auto encoded = heard([&] {
    fs::create_directories(folder);
    fs::copy_file(kPng, folder / "picture.png", fs::copy_options::overwrite_existing);
    test::ScriptedDialog::chosen = (folder / "picture.png").wstring();
    form->Button3Click();
  });
  const std::u16string encodedText = Memo1Text();
  const auto pasted = heard([&] {
    test::PutOnClipboard({{PngFormat(), png}});
    Press({VK_CONTROL}, 'V');
  });
  textarea::uia::use(library);
  ::UnhookWinEvent(hook);
  EXPECT_TRUE(Memo1Text() == encodedText);
  const auto& [winEvents, uiaEvents] = encoded;
  EXPECT_NE(std::find(winEvents.begin(), winEvents.end(), EVENT_OBJECT_VALUECHANGE),
            winEvents.end());
  EXPECT_NE(std::find(uiaEvents.begin(), uiaEvents.end(), textarea::uia::kTextChangedEvent),
            uiaEvents.end());
  EXPECT_EQ(pasted, encoded);
}

}  // namespace
