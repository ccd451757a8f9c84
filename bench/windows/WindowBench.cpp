// Times the Win32 window under Wine (or Windows) with the Base64 text of a
// 50 MB picture, the real main window shown on the display, its shell, boxes
// and picture dialog replaced by the window tests' stand-ins:
//   - Memo1 alone: the text (67,108,868 characters and CR LF) set through its
//     document until the area has painted, and until its idle layout is
//     complete; a paint with nothing changed, for scale; a key typed at the
//     end until painted; Ctrl+A until painted, and with WM_COPY until the
//     clipboard holds the text, beside what any program pays for that copy
//     (a fresh block of the text's UTF-16 written, a filled block handed to
//     the clipboard);
//   - the two converter actions: Button3 with the dialog answering a 50 MB
//     file of random bytes, from the click until Memo1 has painted (and
//     until its idle layout is complete), and Button4 from the click until
//     temp.png is complete on disk;
//   - between them, the picture's text copied as its Data URI (what
//     Ctrl+Shift+C does) until the clipboard holds it, and handed over to a
//     reader of the clipboard, beside Ctrl+A and WM_COPY of the same text
//     and its hand-over, with the ratios of each run;
//   - a picture pasted with Ctrl+V until Memo1 has painted: the same bytes
//     offered as "PNG", taken as they are, and a 3840 x 2160 screenshot's
//     32-bit CF_DIB, which WIC writes as PNG first (that part also alone).
// Each run does every step once; the figures are the medians of the runs,
// with their range. Prints the figures; checks only that each step did its
// work.
//
// With --once, a process of its own does one step, prints its time and
// waits for its input to end, so that bench/windows-bench.sh reads its peak
// memory (VmHWM) and sets it beside an idle instance's:
//   idle             the window shown, nothing done;
//   encode PICTURE   Button3 on the file PICTURE, until the layout is complete;
//   decode           Button4 on a 50 MB picture's text set in Memo1;
//   preview PICTURE  the picture dialog's preview pane shown for PICTURE;
//   paste            WM_PASTE into Memo1 of the clipboard's text, until painted;
//   own-paste        the same once the text has been handed over to the
//                    process, the area's own part;
//   paste-as-before  for reference, the paste as the area made it before, a
//                    copy of the clipboard's text put in the document;
//   hand-over        only the clipboard's text handed over (GetClipboardData).
//
//   window_bench [RUNS]     (5 runs unless given)
//   window_bench --once idle|encode PICTURE|decode|preview PICTURE|paste|own-paste|
//                       paste-as-before|hand-over
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/win32/Application.h"
#include "app/win32/PicturePreview.h"
#include "app/win32/PictureTransfer.h"
#include "app/win32/StartUp.h"
#include "app/win32/Unit1.h"
#include "bench/Median.h"
#include "convert/PictureText.h"
#include "tests/app/win32/FreshFolder.h"
#include "tests/app/win32/StandIns.h"
#include "textarea/core/TextStorage.h"
#include "textarea/win32/TextBufferWindow.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using textarea::TextBufferWindow;
using textarea::TextIndex;

// The Base64 text of a 50 MB picture, as the Linux text area benchmark has
// it, and the picture the actions convert.
constexpr TextIndex kCharacters = 67'108'868;
constexpr std::size_t kPictureBytes = 50'000'000;
// A screenshot of a 4K screen.
constexpr int kScreenWidth = 3840, kScreenHeight = 2160;
// Keys typed at the end in each run.
constexpr int kKeystrokes = 7;
// A step that has not finished after this long is reported as hung.
constexpr double kPatienceMs = 60'000;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
  std::vector<double> values;
  void Add(double value) { values.push_back(value); }
  double Median() const { return bench::Median(values); }
  double Min() const { return *std::min_element(values.begin(), values.end()); }
  double Max() const { return *std::max_element(values.begin(), values.end()); }
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "window_bench: %s\n", what);
  std::exit(1);
}

// Dispatches the waiting messages, the idle timers among them, until `done`
// holds; false when it did not within the patience.
bool PumpUntil(const std::function<bool()>& done) {
  const Clock::time_point start = Clock::now();
  while (!done()) {
    if (!win32app::Application()->ProcessMessages()) return false;
    if (done()) break;
    if (MillisecondsSince(start) > kPatienceMs) return false;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  return true;
}

// Dispatches messages until none has come for `quietMs`.
void Settle(DWORD quietMs = 50) {
  for (;;) {
    win32app::Application()->ProcessMessages();
    if (::MsgWaitForMultipleObjectsEx(0, nullptr, quietMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
        WAIT_TIMEOUT)
      return;
  }
}

// Lets the area paint what it has to, now.
void Painted(HWND window) {
  ::UpdateWindow(window);
  ::GdiFlush();
}

// Holds Ctrl down, as the thread's keyboard state tells the area, while
// `key` goes to the window.
void PressWithControl(HWND window, WPARAM key) {
  BYTE keys[256];
  ::GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  ::SendMessageW(window, WM_KEYDOWN, key, 1);
  ::SendMessageW(window, WM_KEYUP, key, 0xC0000001);
  keys[VK_CONTROL] = 0;
  ::SetKeyboardState(keys);
}

// Ctrl+V pressed in `window` through the program's loop, which sees the key
// before the window does.
void PressCtrlV(HWND window) {
  BYTE keys[256];
  ::GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  ::PostMessageW(window, WM_KEYDOWN, 'V', 1);
  ::PostMessageW(window, WM_KEYUP, 'V', 0xC0000001);
  win32app::Application()->ProcessMessages();
  keys[VK_CONTROL] = 0;
  ::SetKeyboardState(keys);
}

// One line of Base64 characters and a CR LF, one byte per character, as a
// picture's text is kept.
textarea::TextStorage Base64Text(TextIndex characters) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  textarea::TextStorage text;
  std::uint8_t* out = text.resizeLatin1(characters + 2);
  std::uint32_t state = 2463534242u;
  for (TextIndex i = 0; i < characters; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    out[i] = static_cast<std::uint8_t>(alphabet[state & 63]);
  }
  out[characters] = '\r';
  out[characters + 1] = '\n';
  return text;
}

// Random bytes: a compressed picture looks like this to the coder.
std::string RandomPicture(std::size_t bytes) {
  std::mt19937_64 random(50);
  std::string picture(bytes, '\0');
  for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
    const auto word = random();
    std::memcpy(&picture[i], &word, 8);
  }
  return picture;
}

// A 32-bit bottom-up DIB of a screen's size, as a screenshot tool leaves
// it: areas of flat colour (windows, bars) with rows of small marks (text)
// across them.
std::string Screenshot() {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = kScreenWidth;
  header.biHeight = kScreenHeight;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  std::string dib(sizeof header + std::size_t{4} * kScreenWidth * kScreenHeight, '\0');
  std::memcpy(dib.data(), &header, sizeof header);
  std::mt19937 random(4);
  auto* pixels = reinterpret_cast<std::uint32_t*>(dib.data() + sizeof header);
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint32_t background = 0xF0F0F0 - (y / 270) * 0x101010;
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool mark = y % 18 < 11 && x % 480 < 400 && random() % 3 == 0;
      pixels[y * kScreenWidth + x] = mark ? 0x202020 + random() % 0x40 : background;
    }
  }
  return dib;
}

// Puts `bytes` on the clipboard as `format`, and only that.
void Offer(UINT format, const std::string& bytes) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (block == nullptr) Fail("no memory for the clipboard's block");
  std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
  ::GlobalUnlock(block);
  if (!::OpenClipboard(nullptr)) Fail("cannot open the clipboard");
  ::EmptyClipboard();
  const bool held = ::SetClipboardData(format, block) != nullptr;
  ::CloseClipboard();
  if (!held) Fail("the clipboard did not take the picture");
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The size of the file now, -1 when there is none.
long long FileSize(const fs::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void EmptyClipboard() {
  if (!::OpenClipboard(nullptr)) Fail("cannot open the clipboard");
  ::EmptyClipboard();
  ::CloseClipboard();
}

// The characters on the clipboard as text, -1 when it holds none.
long long ClipboardCharacters() {
  long long count = -1;
  if (!::OpenClipboard(nullptr)) return count;
  if (HANDLE block = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const wchar_t*>(::GlobalLock(block))) {
      const std::size_t room = ::GlobalSize(block) / sizeof(wchar_t);
      count = std::find(units, units + room, L'\0') - units;
      ::GlobalUnlock(block);
    }
  }
  ::CloseClipboard();
  return count;
}

const char* WineVersion() {
  using Version = const char*(CDECL*)();
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  // Through void*, as every cast of GetProcAddress's answer must go.
  const auto version = ntdll ? reinterpret_cast<Version>(reinterpret_cast<void*>(
                                   ::GetProcAddress(ntdll, "wine_get_version")))
                             : nullptr;
  return version ? version() : nullptr;
}

struct Results {
  Figures setPainted, setLaidOut, repaint, keystroke, selectAll, copyAll;
  Figures freshBlock, clipboardHandOver;
  Figures pictureToText, pictureToTextLaidOut, textToPicture;
  Figures plainCopy, plainHandOver, formCopy, formHandOver;
  Figures copyRatio, handOverRatio, wholeRatio;
  Figures pastedPng, pngTaken, pngHandOver, pastedScreenshot, screenshotAsPng;
  std::size_t screenshotPngBytes = 0;
};

class Bench {
 public:
  Bench()
      : picturePath_(test::FreshFolder() / "picture.bin"),
        picture_(RandomPicture(kPictureBytes)),
        screenshot_(Screenshot()) {
    std::ofstream(picturePath_, std::ios::binary).write(picture_.data(), picture_.size());
    if (FileSize(picturePath_) != static_cast<long long>(kPictureBytes))
      Fail("cannot write the picture");
    win32app::Application()->CreateForm(win32app::Form1);
    form_ = win32app::Form1;
    form_->Shell = &shell_;
    form_->OpenPictureDialog1->SetShowDialog(test::ScriptedDialog::Show);
    form_->Show();
    ::SetForegroundWindow(form_->Handle());
    memo_ = form_->Memo1->Handle();
    area_ = TextBufferWindow::of(memo_);
    Settle();
  }

  ~Bench() {
    win32app::Application()->ReleaseMainForm();
    delete form_;
    win32app::Form1 = nullptr;
    std::error_code ignored;
    fs::remove(picturePath_, ignored);
    fs::remove(TempPng(), ignored);
  }

  void Run(Results& results) {
    TextArea(results);
    Actions(results);
    Pastes(results);
    if (!boxes_.shown.empty()) Fail("the window showed an error box");
  }

  TextIndex Rows() { return area_->rowCount(); }

 private:
  static fs::path TempPng() { return test::FreshFolder() / "temp.png"; }

  void TextArea(Results& results) {
    form_->Memo1->Clear();
    ::SetFocus(memo_);
    textarea::TextStorage text = Base64Text(kCharacters);
    Settle();

    const Clock::time_point set = Clock::now();
    area_->document().setText(std::move(text));
    Painted(memo_);
    results.setPainted.Add(MillisecondsSince(set));
    if (!PumpUntil([this] { return area_->isLaidOut(); })) Fail("the layout did not complete");
    results.setLaidOut.Add(MillisecondsSince(set));
    if (area_->document().size() != kCharacters + 2) Fail("the text was not set");
    Settle();

    PressWithControl(memo_, VK_END);
    Painted(memo_);
    Settle();
    // What any paint of the area costs, with nothing changed.
    Figures paints;
    for (int paint = 0; paint < kKeystrokes; ++paint) {
      const Clock::time_point invalidated = Clock::now();
      ::InvalidateRect(memo_, nullptr, FALSE);
      Painted(memo_);
      paints.Add(MillisecondsSince(invalidated));
      Settle(20);
    }
    results.repaint.Add(paints.Median());
    Figures keys;
    for (int key = 0; key < kKeystrokes; ++key) {
      const Clock::time_point typed = Clock::now();
      ::SendMessageW(memo_, WM_CHAR, L'a', 1);
      Painted(memo_);
      keys.Add(MillisecondsSince(typed));
      Settle(20);
    }
    results.keystroke.Add(keys.Median());
    if (area_->document().size() != kCharacters + 2 + kKeystrokes) Fail("the keys did not arrive");

    EmptyClipboard();
    Settle();
    const Clock::time_point copy = Clock::now();
    PressWithControl(memo_, 'A');
    Painted(memo_);
    results.selectAll.Add(MillisecondsSince(copy));
    ::SendMessageW(memo_, WM_COPY, 0, 0);
    const bool held = ::IsClipboardFormatAvailable(CF_UNICODETEXT);
    results.copyAll.Add(MillisecondsSince(copy));
    if (!held || ClipboardCharacters() != area_->document().size())
      Fail("the clipboard does not hold the whole text");
    EmptyClipboard();
    PressWithControl(memo_, VK_END);
    Settle();
    ClipboardYardsticks(area_->document().size(), results);
  }

  // What any program pays for a copy of that size: a fresh block of the
  // text's UTF-16 bytes written once, and a filled block handed to the
  // clipboard.
  static void ClipboardYardsticks(TextIndex characters, Results& results) {
    const std::size_t bytes = static_cast<std::size_t>(characters + 1) * sizeof(wchar_t);
    const Clock::time_point allocated = Clock::now();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr) Fail("no memory for the clipboard's block");
    auto* units = static_cast<wchar_t*>(::GlobalLock(block));
    std::fill(units, units + characters, L'A');
    units[characters] = L'\0';
    ::GlobalUnlock(block);
    results.freshBlock.Add(MillisecondsSince(allocated));
    if (!::OpenClipboard(nullptr)) Fail("cannot open the clipboard");
    ::EmptyClipboard();
    const Clock::time_point handed = Clock::now();
    const bool held = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    ::CloseClipboard();
    results.clipboardHandOver.Add(MillisecondsSince(handed));
    if (!held) Fail("the clipboard did not take the block");
    EmptyClipboard();
  }

  void Actions(Results& results) {
    // The text the window starts with, as before the first conversion.
    form_->Memo1->Clear();
    std::error_code ignored;
    fs::remove(TempPng(), ignored);
    test::ScriptedDialog::chosen = picturePath_.wstring();
    Settle();

    const Clock::time_point encode = Clock::now();
    ::SendMessageW(form_->Button3, BM_CLICK, 0, 0);
    Painted(memo_);
    results.pictureToText.Add(MillisecondsSince(encode));
    if (!PumpUntil([this] { return area_->isLaidOut(); })) Fail("the layout did not complete");
    results.pictureToTextLaidOut.Add(MillisecondsSince(encode));
    const TextIndex expected = static_cast<TextIndex>((kPictureBytes + 2) / 3 * 4 + 2);
    if (area_->document().size() != expected) Fail("Button3 did not set the picture's text");
    Settle();
    CopyForms(results, expected);

    const Clock::time_point decode = Clock::now();
    ::SendMessageW(form_->Button4, BM_CLICK, 0, 0);
    const bool complete = FileSize(TempPng()) == static_cast<long long>(kPictureBytes);
    results.textToPicture.Add(MillisecondsSince(decode));
    if (!complete || ReadFile(TempPng()) != picture_) Fail("temp.png is not the picture");
    fs::remove(TempPng(), ignored);
    Settle();
  }

  // The picture's text copied and handed over: whole, as Ctrl+A and WM_COPY
  // copy it, and as its Data URI; which goes first alternates from run to
  // run.
  void CopyForms(Results& results, TextIndex characters) {
    const auto handOver = [](Figures& figures, long long expected) {
      const Clock::time_point asked = Clock::now();
      const long long held = ClipboardCharacters();
      figures.Add(MillisecondsSince(asked));
      if (held != expected) Fail("the clipboard does not hold the copied text");
    };
    const auto plain = [&] {
      EmptyClipboard();
      Settle();
      const Clock::time_point copy = Clock::now();
      PressWithControl(memo_, 'A');
      Painted(memo_);
      ::SendMessageW(memo_, WM_COPY, 0, 0);
      if (!::IsClipboardFormatAvailable(CF_UNICODETEXT)) Fail("WM_COPY copied nothing");
      results.plainCopy.Add(MillisecondsSince(copy));
      handOver(results.plainHandOver, characters);
      EmptyClipboard();
      PressWithControl(memo_, VK_END);
      Settle();
    };
    const auto dataUri = [&] {
      EmptyClipboard();
      Settle();
      const Clock::time_point copy = Clock::now();
      form_->Memo1CopyAs(convert::TCopyForm::DataUri);
      if (!::IsClipboardFormatAvailable(CF_UNICODETEXT)) Fail("the Data URI was not copied");
      results.formCopy.Add(MillisecondsSince(copy));
      const auto uri = convert::TPictureText::Of(area_->document().text(), picturePath_.string());
      if (!uri) Fail("the picture's text is not Base64");
      handOver(results.formHandOver,
               static_cast<long long>(uri->Length(convert::TCopyForm::DataUri)));
      EmptyClipboard();
      Settle();
    };
    if (results.plainCopy.values.size() % 2 == 0) {
      plain();
      dataUri();
    } else {
      dataUri();
      plain();
    }

    const auto last = [](const Figures& figures) { return figures.values.back(); };
    results.copyRatio.Add(last(results.formCopy) / last(results.plainCopy));
    results.handOverRatio.Add(last(results.formHandOver) / last(results.plainHandOver));
    results.wholeRatio.Add((last(results.formCopy) + last(results.formHandOver)) /
                           (last(results.plainCopy) + last(results.plainHandOver)));
  }

  // Each step on a clipboard filled afresh: Wine keeps a block it has
  // handed over, and the CF_DIBV5 it made from a CF_DIB, for the next
  // asking.
  void Pastes(Results& results) {
    const UINT pngFormat = ::RegisterClipboardFormatW(L"PNG");
    const auto pasted = [&](UINT format, const std::string& bytes, Figures& figures) {
      Offer(format, bytes);
      form_->Memo1->Clear();
      ::SetFocus(memo_);
      Settle();
      const Clock::time_point start = Clock::now();
      PressCtrlV(memo_);
      Painted(memo_);
      figures.Add(MillisecondsSince(start));
      return area_->document().size();
    };
    const auto taken = [&](UINT format, const std::string& bytes, Figures& figures) {
      Offer(format, bytes);
      Settle();
      platform::TMemoryStream png;
      const Clock::time_point start = Clock::now();
      if (!win32app::PastedPicture(form_->Handle(), png)) Fail("no picture was taken");
      figures.Add(MillisecondsSince(start));
      return static_cast<std::size_t>(png.Size());
    };
    const auto textOf = [](std::size_t bytes) {
      return static_cast<TextIndex>((bytes + 2) / 3 * 4 + 2);
    };

    if (pasted(pngFormat, picture_, results.pastedPng) != textOf(kPictureBytes))
      Fail("Ctrl+V did not paste the PNG's text");
    if (taken(pngFormat, picture_, results.pngTaken) != kPictureBytes)
      Fail("the PNG was not taken whole");
    // Wine's part alone: the block handed over.
    Offer(pngFormat, picture_);
    Settle();
    const Clock::time_point handOver = Clock::now();
    if (!::OpenClipboard(nullptr)) Fail("cannot open the clipboard");
    HANDLE block = ::GetClipboardData(pngFormat);
    const bool whole = block != nullptr && ::GlobalSize(block) >= kPictureBytes;
    ::CloseClipboard();
    results.pngHandOver.Add(MillisecondsSince(handOver));
    if (!whole) Fail("the clipboard does not hold the PNG");

    const TextIndex screenshotText = pasted(CF_DIB, screenshot_, results.pastedScreenshot);
    results.screenshotPngBytes = taken(CF_DIB, screenshot_, results.screenshotAsPng);
    if (screenshotText != textOf(results.screenshotPngBytes))
      Fail("Ctrl+V did not paste the screenshot's text");
    EmptyClipboard();
    Settle();
  }

  fs::path picturePath_;
  std::string picture_;
  std::string screenshot_;
  win32app::TForm1* form_ = nullptr;
  HWND memo_ = nullptr;
  TextBufferWindow* area_ = nullptr;
  test::RecordingShell shell_;
  test::RecordingBoxes boxes_;
};

// One step in a process of its own: the main window shown with the stand-ins,
// then the step; prints "<step> <ms>".
int RunOnce(const std::string& step, const char* picture) {
  win32app::Application()->CreateForm(win32app::Form1);
  win32app::TForm1* form = win32app::Form1;
  test::RecordingShell shell;
  test::RecordingBoxes boxes;
  form->Shell = &shell;
  form->OpenPictureDialog1->SetShowDialog(test::ScriptedDialog::Show);
  form->Show();
  ::SetForegroundWindow(form->Handle());
  HWND memo = form->Memo1->Handle();
  TextBufferWindow* area = TextBufferWindow::of(memo);
  ::SetFocus(memo);
  Settle();
  const auto laidOut = [area] { return area->isLaidOut(); };
  // Wine offers another program's text once it has seen that program take
  // the clipboard.
  const auto offered = [] { return ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; };
  const bool fromClipboard = step == "hand-over" || step.find("paste") != std::string::npos;
  if (fromClipboard && !PumpUntil(offered)) Fail("no text was offered on the clipboard");
  const TextIndex pictureText = static_cast<TextIndex>((kPictureBytes + 2) / 3 * 4 + 2);

  Clock::time_point start = Clock::now();
  if (step == "encode" && picture != nullptr) {
    form->Memo1->Clear();
    test::ScriptedDialog::chosen = fs::path(picture).wstring();
    start = Clock::now();
    ::SendMessageW(form->Button3, BM_CLICK, 0, 0);
    if (!PumpUntil(laidOut)) Fail("the layout did not complete");
    if (area->document().size() != pictureText) Fail("Button3 did not set the picture's text");
  } else if (step == "preview" && picture != nullptr) {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND shown = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_BITMAP, 0, 0, 200, 200,
                                   form->Handle(), nullptr, nullptr, nullptr);
    HWND size = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 200, 20, form->Handle(),
                                  nullptr, nullptr, nullptr);
    start = Clock::now();
    win32app::TPicturePreview(shown, size).Show(fs::path(picture).wstring());
  } else if (step == "decode") {
    area->document().setText(Base64Text(kCharacters));
    if (!PumpUntil(laidOut)) Fail("the layout did not complete");
    Settle();
    start = Clock::now();
    ::SendMessageW(form->Button4, BM_CLICK, 0, 0);
    const fs::path png = test::FreshFolder() / "temp.png";
    if (FileSize(png) != static_cast<long long>(kCharacters / 4 * 3))
      Fail("temp.png is not complete");
  } else if (step == "paste" || step == "own-paste") {
    form->Memo1->Clear();
    // The area's own part alone: Wine has fetched the text already.
    if (step == "own-paste" && ClipboardCharacters() < kCharacters) Fail("no text to paste");
    Settle();
    start = Clock::now();
    ::SendMessageW(memo, WM_PASTE, 0, 0);
    Painted(memo);
    if (area->document().size() < kCharacters) Fail("the paste did not arrive");
  } else if (step == "paste-as-before") {
    // For reference, the paste as the area made it before: the clipboard's
    // text copied out whole, then put in the document.
    form->Memo1->Clear();
    Settle();
    start = Clock::now();
    std::u16string text;
    if (!::OpenClipboard(memo)) Fail("cannot open the clipboard");
    if (HANDLE block = ::GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* units = static_cast<const char16_t*>(::GlobalLock(block))) {
        const std::size_t room = ::GlobalSize(block) / sizeof(char16_t);
        text.assign(units, std::find(units, units + room, u'\0'));
        ::GlobalUnlock(block);
      }
    }
    ::CloseClipboard();
    area->document().replaceSelection(text, textarea::EditKind::Other);
    Painted(memo);
    if (area->document().size() < kCharacters) Fail("the paste did not arrive");
  } else if (step == "hand-over") {
    if (ClipboardCharacters() < kCharacters) Fail("the clipboard does not hold the text");
  } else if (step != "idle") {
    Fail("usage: window_bench --once STEP (see the top of WindowBench.cpp)");
  }
  const double ms = MillisecondsSince(start);
  if (!boxes.shown.empty()) Fail("the window showed an error box");
  std::printf("%s %.1f\n", step.c_str(), ms);
  std::fflush(stdout);
  // The process stays until its input ends, so that its peak can be read.
  while (std::fgetc(stdin) != EOF) {
  }
  win32app::Application()->ReleaseMainForm();
  delete form;
  win32app::Form1 = nullptr;
  return 0;
}

void Print(const char* what, const Figures& figures, const char* unit = "ms") {
  std::printf("  %-52s %9.2f %s   (%.2f to %.2f)\n", what, figures.Median(), unit, figures.Min(),
              figures.Max());
}

}  // namespace

int main(int argc, char** argv) {
  const bool once = argc > 2 && std::strcmp(argv[1], "--once") == 0;
  const int runs = once ? 0 : argc > 1 ? std::atoi(argv[1]) : 5;
  if (!once && runs < 1) Fail("usage: window_bench [RUNS]");
  // The window writes temp.png beside the program: it runs from a fresh
  // folder of its own.
  if (const int copy = test::RunCopyInFreshFolder(); copy >= 0) return copy;

  win32app::TApplication application(::GetModuleHandleW(nullptr));
  win32app::StartUp(application);
  if (once) return RunOnce(argv[2], argc > 3 ? argv[3] : nullptr);

  Results results;
  TextIndex rows = 0;
  {
    Bench bench;
    for (int run = 0; run < runs; ++run) {
      bench.Run(results);
      std::printf("run %d done\n", run + 1);
      std::fflush(stdout);
    }
    rows = bench.Rows();
  }

  const char* wine = WineVersion();
  std::printf("Win32 window%s%s, %d runs, medians (range)\n", wine ? " under Wine " : "",
              wine ? wine : "", runs);
  std::printf("Memo1 with %lld characters (one line and CR LF), %lld rows:\n",
              static_cast<long long>(kCharacters + 2), static_cast<long long>(rows));
  Print("set through the document, painted", results.setPainted);
  Print("set, idle layout complete", results.setLaidOut);
  Print("the area painted again, nothing changed (median of 7)", results.repaint);
  Print("keystroke at the end, painted (median of 7 a run)", results.keystroke);
  Print("Ctrl+A, painted", results.selectAll);
  Print("Ctrl+A and WM_COPY, on the clipboard", results.copyAll);
  Print("  yardstick: a fresh block of the text's UTF-16 written", results.freshBlock);
  Print("  yardstick: a filled block handed to the clipboard", results.clipboardHandOver);
  std::printf("The actions, a %zu-byte picture of random bytes:\n", kPictureBytes);
  Print("Button3 (picture to text), clicked until painted", results.pictureToText);
  Print("Button3, idle layout complete", results.pictureToTextLaidOut);
  Print("Button4 (text to temp.png), clicked until complete", results.textToPicture);
  std::printf("Its text copied (between the two actions):\n");
  Print("Ctrl+A and WM_COPY, on the clipboard", results.plainCopy);
  Print("  handed over to a reader", results.plainHandOver);
  Print("as its Data URI (Ctrl+Shift+C), on the clipboard", results.formCopy);
  Print("  handed over to a reader", results.formHandOver);
  Print("Data URI / plain copy, each run's ratio: the copy", results.copyRatio, "x");
  Print("  the hand-over", results.handOverRatio, "x");
  Print("  copy and hand-over together", results.wholeRatio, "x");
  std::printf("Ctrl+V of a picture on the clipboard, until painted:\n");
  Print("the same bytes as \"PNG\"", results.pastedPng);
  Print("  taken from the clipboard alone (PastedPicture)", results.pngTaken);
  Print("  yardstick: the block handed over (GetClipboardData)", results.pngHandOver);
  std::printf("  a %d x %d 32-bit CF_DIB (%zu bytes as PNG):\n", kScreenWidth, kScreenHeight,
              results.screenshotPngBytes);
  Print("  Ctrl+V, painted", results.pastedScreenshot);
  Print("  taken and written as PNG by WIC alone (PastedPicture)", results.screenshotAsPng);
  return 0;
}
