// The picture dialog's preview pane on its own: what it shows for pictures
// that fit, pictures over its budgets and files that are no picture.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/win32/PicturePreview.h"
#include "tests/app/win32/FreshFolder.h"

namespace {

namespace fs = std::filesystem;

// A 32-bit BMP file of `width` x `height` grey pixels, or only its headers
// when `whole` is false.
std::string Bitmap(int width, int height, bool whole = true) {
  const std::uint32_t pixels = static_cast<std::uint32_t>(width) * height * 4;
  std::string file(54, '\0');
  const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, 54 + pixels, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 32, 2);
  if (whole) file.append(pixels, '\x80');
  return file;
}

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    pane = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 400, 400, nullptr, nullptr,
                             nullptr, nullptr);
    picture = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_BITMAP | SS_REALSIZECONTROL, 0, 0,
                                150, 150, pane, nullptr, nullptr, nullptr);
    size = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 160, 150, 20, pane, nullptr, nullptr,
                             nullptr);
    fs::create_directories(folder);
  }
  void TearDown() override {
    ::DestroyWindow(pane);
    fs::remove_all(folder);
  }

  std::wstring Put(const std::string& name, const std::string& content) {
    std::ofstream(folder / name, std::ios::binary) << content;
    return (folder / name).wstring();
  }
  std::wstring SizeText() const {
    wchar_t text[64] = {};
    ::GetWindowTextW(size, text, 64);
    return text;
  }
  // The shown bitmap's size, or 0 x 0 for none.
  SIZE Shown() const {
    auto bitmap = reinterpret_cast<HBITMAP>(::SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP info{};
    if (bitmap == nullptr || !::GetObjectW(bitmap, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
  }

  HWND pane = nullptr, picture = nullptr, size = nullptr;
  fs::path folder = test::FreshFolder() / "pictures";
};

TEST_F(Preview, APictureIsScaledToFitAndItsSizeShown) {
  const struct {
    int width, height;
    LONG shown_width, shown_height;
  } cases[] = {{300, 200, 150, 100}, {100, 400, 37, 150}, {40, 30, 40, 30}};
  for (const auto& c : cases) {
    win32app::TPicturePreview preview(picture, size);
    preview.Show(Put("p.bmp", Bitmap(c.width, c.height)));
    EXPECT_EQ(SizeText(), std::to_wstring(c.width) + L" x " + std::to_wstring(c.height));
    const SIZE shown = Shown();
    EXPECT_EQ(shown.cx, c.shown_width) << c.width << "x" << c.height;
    EXPECT_EQ(shown.cy, c.shown_height) << c.width << "x" << c.height;
  }
}

TEST_F(Preview, OverItsBudgetsOnlyTheSizeIsShown) {
  win32app::TPicturePreview preview(picture, size);
  // More pixels than it decodes, given by the headers alone.
  preview.Show(Put("many.bmp", Bitmap(2500, 2000, false)));
  EXPECT_EQ(SizeText(), L"2500 x 2000");
  EXPECT_EQ(Shown().cx, 0);
  // A larger file than it reads.
  preview.Show(Put("large.bmp", Bitmap(1500, 1450)));
  EXPECT_EQ(SizeText(), L"1500 x 1450");
  EXPECT_EQ(Shown().cx, 0);
}

TEST_F(Preview, AFileThatIsNoPictureShowsNothingAndClearsTheLast) {
  win32app::TPicturePreview preview(picture, size);
  preview.Show(Put("p.bmp", Bitmap(10, 10)));
  ASSERT_EQ(Shown().cx, 10);
  preview.Show(Put("text.png", "no picture at all"));
  EXPECT_EQ(SizeText(), L"");
  EXPECT_EQ(Shown().cx, 0);
  preview.Show((folder / "missing.png").wstring());
  EXPECT_EQ(SizeText(), L"");
}

}  // namespace
