// The media type and the size told from real files' headers, read from the
// bytes and from their Base64 text alike, and the three forms to copy.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "convert/MediaType.h"
#include "convert/PictureBytes.h"
#include "convert/PictureText.h"
#include "convert/PixelSize.h"
#include "tests/support/Base64Rules.h"

namespace {

using convert::TCopyForm;
using convert::TPictureText;
using convert::TPixelSize;

const std::map<std::string, std::vector<std::uint8_t>>& Pictures() {
  static const std::map<std::string, std::vector<std::uint8_t>> pictures =
#include "Pictures.inc"
      ;
  return pictures;
}

std::u16string U16(const std::string& text) { return {text.begin(), text.end()}; }

struct Header {
  const char* file;
  const char* type;
  std::optional<TPixelSize> size;
};

// Made by pictures/make-pictures.sh with the tools' own writers.
const Header kHeaders[] = {
    {"picture.png", "image/png", TPixelSize{40, 30}},
    {"picture.gif", "image/gif", TPixelSize{40, 30}},
    {"old.gif", "image/gif", TPixelSize{40, 30}},
    {"picture.jpg", "image/jpeg", TPixelSize{40, 30}},
    {"turned.jpg", "image/jpeg", TPixelSize{30, 40}},
    {"picture2.bmp", "image/bmp", TPixelSize{40, 30}},
    {"picture3.bmp", "image/bmp", TPixelSize{40, 30}},
    {"picture5.bmp", "image/bmp", TPixelSize{40, 30}},
    {"picture.ico", "image/x-icon", TPixelSize{48, 48}},
    {"picture.cur", "image/x-icon", TPixelSize{48, 48}},
    {"little.tif", "image/tiff", TPixelSize{40, 30}},
    {"big.tif", "image/tiff", TPixelSize{40, 30}},
    {"picture.psd", "image/vnd.adobe.photoshop", TPixelSize{40, 30}},
    {"lossy.webp", "image/webp", TPixelSize{40, 30}},
    {"lossless.webp", "image/webp", TPixelSize{40, 30}},
    {"alpha.webp", "image/webp", TPixelSize{40, 30}},
    {"picture.avif", "image/avif", TPixelSize{40, 30}},
    {"picture.heic", "image/heic", TPixelSize{40, 30}},
    {"picture.svg", "image/svg+xml", TPixelSize{40, 30}},
};

class Headers : public testing::TestWithParam<Header> {};

TEST_P(Headers, TellTheTypeAndSizeFromTheBytesAndFromTheirText) {
  const auto found = Pictures().find(GetParam().file);
  ASSERT_NE(found, Pictures().end());
  const std::vector<std::uint8_t>& bytes = found->second;

  const convert::TBytesInMemory memory(bytes);
  convert::TPictureReader reader(memory);
  const std::string_view type = convert::SniffMediaType(
      std::span(bytes).first(std::min(bytes.size(), convert::kSniffedBytes)));
  EXPECT_EQ(type, GetParam().type);
  EXPECT_EQ(convert::PixelSize(reader, type), GetParam().size);

  // A name that says otherwise does not count where the bytes tell.
  for (const std::string& text : {rules::Encode(bytes), rules::Encode(bytes) + "\r\n"}) {
    const auto picture = TPictureText::Of(U16(text), "picture.bmp");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->MediaType(), GetParam().type);
    EXPECT_EQ(picture->Size(), GetParam().size);
  }
  // Cut after its first 8 KiB, a picture still has its type, and its size
  // unless that lies further on.
  const std::vector<std::uint8_t> head(bytes.begin(),
                                       bytes.begin() + std::min<std::size_t>(8192, bytes.size()));
  const auto cut = TPictureText::Of(U16(rules::Encode(head)), "");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->MediaType(), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, Headers, testing::ValuesIn(kHeaders), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.file))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

TEST(SniffMediaType, ReadsAnSvgsPrologAndNothingElseAsSvg) {
  struct Case {
    std::string head;
    std::string_view type;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
      {"\n  <svg>", "image/svg+xml"},
      {"<?xml version=\"1.0\"?>\n<!-- <html> -->\n<!DOCTYPE svg [ <!ENTITY a \"<b>\"> ]>\n<svg\n>",
       "image/svg+xml"},
      {"<svgx>", ""},
      {"<!-- <svg> -->\n<html>", ""},
      {"<?xml version=\"1.0\"?><html><svg>", ""},
      {"<!-- never closed <svg>", ""},
      {"GIF88a", ""},
      {"RIFF\x10\0\0\0WAVEfmt ", ""},
      {std::string("\0\0\0\x18"
                   "ftypmp42\0\0\0\0isommp42",
                   24),
       ""},
      {std::string("\0\0\0\x18"
                   "ftypmif1\0\0\0\0mif1miaf",
                   24),
       "image/heif"},
  };
  for (const Case& c : cases) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.head.data());
    EXPECT_EQ(convert::SniffMediaType({data, c.head.size()}), c.type) << c.head;
  }
}

TEST(MediaTypeOfFileName, GivesTheStandardNames) {
  EXPECT_EQ(convert::MediaTypeOfFileName("/pictures/photo.JPG"), "image/jpeg");
  EXPECT_EQ(convert::MediaTypeOfFileName("C:\\pictures\\photo.jpeg"), "image/jpeg");
  EXPECT_EQ(convert::MediaTypeOfFileName("scan.tif"), "image/tiff");
  EXPECT_EQ(convert::MediaTypeOfFileName("layers.psd"), "image/vnd.adobe.photoshop");
  EXPECT_EQ(convert::MediaTypeOfFileName("favicon.ico"), "image/x-icon");
  EXPECT_EQ(convert::MediaTypeOfFileName("notes.txt"), "");
  EXPECT_EQ(convert::MediaTypeOfFileName("/pictures.png/README"), "");
  EXPECT_EQ(convert::MediaTypeOfFileName(""), "");
}

TEST(PictureText, TakesTheExtensionWhereTheBytesTellNothing) {
  const std::u16string text = U16(rules::Encode(rules::Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(TPictureText::Of(text, "/pictures/broken.png")->MediaType(), "image/png");
  EXPECT_EQ(TPictureText::Of(text, "/pictures/notes.txt")->MediaType(), "application/octet-stream");
  EXPECT_EQ(TPictureText::Of(text, "")->MediaType(), "application/octet-stream");
}

TEST(PictureText, IsBase64AsABrowserReadsIt) {
  struct Case {
    std::u16string text;
    bool base64;
  };
  const Case cases[] = {
      {u"YWJj", true},
      {u"YWI=", true},
      {u"YQ==\r\n", true},
      {u"YQ", true},
      {u"YWI", true},
      {u"  YWJj\r\nYWJj\tYW Jj\r\n", true},
      {u"YWJjZ", false},
      {u"YQ===", false},
      {u"YQ=a", false},
      {u"YQ==YWJj", false},
      {u"====", false},
      {u"", false},
      {u" \r\n", false},
      {u" #\r\n # \u56FE\u7247\r\n #\r\n", false},
      {u"data:image/png;base64,YWJj", false},
      {u"YW-_", false},
      {u"YWJj\u00A0YWJj", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TPictureText::Holds(c.text, TPictureText::Scan(c.text)), c.base64)
        << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(TPictureText::Of(c.text, "").has_value(), c.base64);
  }
}

TEST(PictureText, WritesTheThreeForms) {
  const std::vector<std::uint8_t>& png = Pictures().at("picture.png");
  const std::string base64 = rules::Encode(png);
  const std::string wrapped = base64.substr(0, 76) + "\r\n" + base64.substr(76) + "\r\n";
  const auto picture = TPictureText::Of(U16(wrapped), "");
  ASSERT_TRUE(picture);
  const std::string uri = "data:image/png;base64," + base64;
  EXPECT_EQ(picture->Text(TCopyForm::DataUri), U16(uri));
  EXPECT_EQ(picture->Text(TCopyForm::CssBackground),
            U16("background-image: url(\"" + uri + "\");"));
  EXPECT_EQ(picture->Text(TCopyForm::HtmlImage),
            U16("<img width=\"40\" height=\"30\" src=\"" + uri + "\" />"));
  for (auto form : {TCopyForm::DataUri, TCopyForm::CssBackground, TCopyForm::HtmlImage})
    EXPECT_EQ(picture->Length(form), picture->Text(form).size());

  const auto unknown = TPictureText::Of(u"AAECAwQF", "");
  EXPECT_EQ(unknown->Text(TCopyForm::HtmlImage),
            u"<img src=\"data:application/octet-stream;base64,AAECAwQF\" />");
}

// A copy read only when pasted is made of the pieces: they are the form,
// and the Base64 is the area's own characters where no blank was left out.
TEST(PictureText, ItsPiecesMakeTheFormAndPointIntoTheArea) {
  struct Case {
    std::string area;
    std::optional<std::size_t> start;
  };
  const Case cases[] = {
      {"AAECAwQF", 0},
      {" \t\r\nAAECAwQF\r\n\r\n", 4},
      {"AAEC\r\nAwQF\r\n", std::nullopt},
      {"  AAEC AwQF", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::u16string wide = U16(c.area);
    for (const platform::TTextView area :
         {platform::TTextView(wide), platform::TTextView::Latin1(c.area)}) {
      const auto picture = TPictureText::Of(area, "");
      ASSERT_TRUE(picture) << c.area;
      EXPECT_EQ(picture->Base64Start(), c.start) << c.area;
      if (c.start) {
        EXPECT_EQ(area.substr(*c.start, 8), picture->Base64());
      }
      for (auto form : {TCopyForm::DataUri, TCopyForm::CssBackground, TCopyForm::HtmlImage}) {
        const std::u16string pieces = U16(picture->Prefix(form)) + picture->Base64().ToUtf16() +
                                      U16(std::string(TPictureText::Suffix(form)));
        EXPECT_EQ(pieces, picture->Text(form)) << c.area;
      }
    }
  }
}

TEST(PictureText, ReadsASizeFarIntoTheText) {
  // A JPEG whose frame header follows 64 KiB of comments: the size is read
  // from the groups that hold it, wherever they lie.
  std::vector<std::uint8_t> jpeg = {0xFF, 0xD8};
  for (int i = 0; i < 2; ++i) {
    jpeg.insert(jpeg.end(), {0xFF, 0xFE, 0x80, 0x00});
    jpeg.insert(jpeg.end(), 0x8000 - 2, 'c');
  }
  jpeg.insert(jpeg.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0x2C, 0x02, 0x58});
  const auto picture = TPictureText::Of(U16(rules::Encode(jpeg)), "");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Size(), (TPixelSize{600, 300}));
}

}  // namespace
