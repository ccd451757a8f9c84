// Whatever is pasted into the text area that is no Data URI, no snippet
// holding one and no Base64 broken into lines (PastedPictureTest) decodes
// into temp.png exactly as the decoder's rules say, and nothing makes the
// conversion fail: each case's
// expected bytes come from the rules written out plainly, never from the
// coders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "convert/TextToPicture.h"
#include "tests/support/Base64Rules.h"
#include "tests/support/ConvertStandIns.h"
#include "tests/support/FileSandbox.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  std::u16string text;
};

std::u16string Wrapped(const std::string& text, std::size_t width, std::u16string_view line_break) {
  std::u16string wrapped;
  for (std::size_t i = 0; i < text.size(); i += width) {
    for (char c : text.substr(i, width)) wrapped += static_cast<char16_t>(c);
    wrapped += line_break;
  }
  return wrapped;
}

std::string EncodedPicture(std::size_t size) {
  rules::Bytes picture(size);
  for (std::size_t i = 0; i < size; ++i) picture[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return rules::Encode(picture);
}

std::u16string RandomUnits(std::size_t count) {
  std::mt19937 random(20150410);
  std::u16string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char16_t>(random());
  return text;
}

std::vector<Case> Cases() {
  using namespace std::string_literals;
  return {
      {"plain Base64", u"YWJjZGVm"},
      {"control characters inside and at the ends", u"\x01YW\x02Jj\x7FZG\x1BVm\x1F"},
      {"C1 controls and DEL", u"\x80\x85\x9F\x7FYWJjZA=="},
      {"NULs inside and at the ends", u"\0\0YWJj\0ZGVm\0"s},
      {"lone surrogates", u"\xD800YWJj\xDC00ZGV\xDBFF"},
      {"a surrogate pair (an emoji)", u"YWJj\U0001F600\U0001F600"},
      {"Chinese text", u"图片在线转换为Base64，移动开发"},
      {"Chinese text around Base64", u"图片YWJjZGVm编码"},
      {"Base64 lines with a dot among them", Wrapped(EncodedPicture(300) + ".", 76, u"\r\n")},
      {"a byte-order mark first", u"\xFEFFYWJjZGVm"},
      {"Latin-1 letters", u"YWJj\u00E9\u00FFZA=="},
      {"U+013D, whose low byte is '=', at the end", u"YWJjYQ\u013D\u013D"},
      {"U+FF1D, a full-width '=', at the end", u"YWJjYQ\uFF1D\uFF1D"},
      {"fill in the middle", u"YQ==YWJj"},
      {"fill only in the dropped tail", u"YWJjZGVmYQ="},
      {"only fill", u"========"},
      {"only blanks and breaks", u" \r\n\t \r\n"},
      {"one byte comes out", u"YQ=="},
      {"random UTF-16 code units", RandomUnits(4099)},
  };
}

class PastedTexts : public testing::TestWithParam<Case>, protected test::FileSandbox {
 protected:
  void DecodeAsTheRulesSay(platform::TTextView text);
};

// The text as the area would keep it: one byte per character where every
// character fits, or UTF-16.
std::vector<platform::TTextView> FormsOf(const std::u16string& text, std::string& bytes) {
  std::vector<platform::TTextView> forms{text};
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; })) {
    bytes.assign(text.begin(), text.end());
    forms.push_back(platform::TTextView::Latin1(bytes));
  }
  return forms;
}

TEST_P(PastedTexts, DecodeAsTheRulesSay) {
  std::string bytes;
  for (const platform::TTextView form : FormsOf(GetParam().text, bytes)) {
    SCOPED_TRACE(form.IsLatin1() ? "one byte per character" : "UTF-16");
    DecodeAsTheRulesSay(form);
  }
}

void PastedTexts::DecodeAsTheRulesSay(platform::TTextView text) {
  fs::remove(dir_ / "temp.png");
  test::FixedTextArea memo;
  memo.text = text;
  test::RecordingFileManager files;
  convert::TextToPicture(memo, (dir_ / "quenderel").string(), files);

  const rules::Bytes expected = rules::Decode(rules::Trimmed(GetParam().text));
  const fs::path output = dir_ / "temp.png";
  if (expected.size() > 1) {
    std::ifstream in(output, std::ios::binary);
    const rules::Bytes written{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(written, expected);
    EXPECT_EQ(files.opened, std::vector<std::string>{dir_.string()});
  } else {
    EXPECT_FALSE(fs::exists(output));
    EXPECT_TRUE(files.opened.empty());
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), expected.size() > 1 ? 1 : 0)
      << "nothing but temp.png is left in the folder";
}

INSTANTIATE_TEST_SUITE_P(Cases, PastedTexts, testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.name))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

}  // namespace
